// FloodRegion: the 4-connected region of pixels whose colour lies within a
// tolerance of the seed's, found as horizontal runs.
//
// A pixel matches when each of its channels (blue, green, red; the value of
// an 8-bit image) differs from the seed's by at most the tolerance. Matching
// is decided on the colours as they were before the fill: a state byte per
// pixel of every row the search reaches (computed when the search first
// reaches the row) remembers "matches", "in the region" and "seen as border",
// so a fill colour within the tolerance neither loops nor leaks.
//
// The states form one plane with a border of one cell that never matches all
// round the clipping rectangle, so the search walks off no edge and checks no
// bounds. The plane and the stack of runs are kept from one fill to the next
// (flood_region.cpp: up to a bound), so a fill neither allocates nor faults
// pages in.
//
// The search is the scanline fill (Heckbert, "A Seed Fill Algorithm",
// Graphics Gems, 1990) in its plain form: each run found is painted at once
// and pushed; popping a run scans the rows above and below it across its
// columns. Every pixel is looked at a bounded number of times. Most runs of a
// maze, and most ranges beside them, are a pixel or two long: those are
// decided by plain byte tests, the long ones by the SIMD scans.
#pragma once

#include <cstdint>
#include <cstring>
#include <new>

#include "image_state.h"
#include "mmfs2/mmfs2.h"
#include "raster/coverage.h"
#include "raster/flood_scan.h"
#include "raster/work_memory.h"

namespace mmfs2::raster {

class FloodRegion {
public:
    // `tolerance` is clamped to 0..255.
    FloodRegion(const ImageState& image, const ClipBox& clip, int32_t tolerance);
    FloodRegion(const FloodRegion&) = delete;
    FloodRegion& operator=(const FloodRegion&) = delete;

    // Finds the region of seed (x, y), which must lie inside the clip, and
    // paints each run as it is found: paint(y, x, count), in image
    // coordinates. False when memory for the search ran out (runs painted so
    // far stay). With `keepRuns`, the runs are kept for ForEachBorderPixel.
    template <class Paint>
    bool Find(int32_t x, int32_t y, Paint& paint, bool keepRuns);

    // After Find with keepRuns: each pixel inside the clip and outside the
    // region with a 4-neighbour in the region, once, as visit(x, y).
    template <class Visit>
    void ForEachBorderPixel(Visit visit);

    // The seed's colour, and the region's bounds (right and bottom exclusive).
    uint32_t SeedColour() const { return seed_; }
    ImageRect Bounds() const;

    // How far a colour lies from the seed's: the largest channel difference.
    uint32_t Distance(uint32_t colour) const;

    // The working memory kept between fills, in bytes (for the tests).
    static size_t KeptBytes();

private:
    enum State : uint8_t { kOther = 0, kMatch = 1, kRegion = 2, kBorder = 3 };
    // Rows and columns of the plane: the clip's, shifted by one for the border.
    struct Run {
        int32_t row, left, right;  // right inclusive
        // The run it was found from, in row `row - down`: the part of that
        // row beneath it is the parent itself and needs no second look.
        int32_t down, parentLeft, parentRight;
    };

    uint8_t* Row(int32_t row) {
        uint8_t* states = plane_ + size_t(row) * stride_;
        if (!matched_[row]) MatchRow(row, states);
        return states;
    }
    void MatchRow(int32_t row, uint8_t* states);
    bool WholeRowMatches(int32_t row) const;
    bool GrowPending();
    bool GrowFound();

    template <class Paint>
    [[gnu::always_inline]] inline bool Take(const Run& run, uint8_t* states, Paint& paint);
    // Takes the runs of row from.row + down that touch columns [left, right]
    // of `from`. False without memory.
    template <class Paint>
    [[gnu::always_inline]] inline bool Scan(const Run& from, int32_t down, int32_t left,
                                            int32_t right, Paint& paint);

    const ImageState& image_;
    const ClipBox clip_;
    const int32_t width_, height_;  // the clip's
    int32_t tolerance_;
    uint32_t seed_ = 0;
    SeedMatch match_{};
    bool keepRuns_ = false;
    WorkMemory planeMemory_, runMemory_, foundMemory_;
    uint8_t* plane_ = nullptr;    // null when memory ran out
    uint8_t* matched_ = nullptr;  // per plane row: its states are computed
    size_t stride_ = 0;
    // The runs still to look beside: a plain stack, pushed once for every
    // run of the region.
    Run* pending_ = nullptr;
    size_t pendingCount_ = 0, pendingCapacity_ = 0;
    // The runs found, for ForEachBorderPixel.
    Run* found_ = nullptr;
    size_t foundCount_ = 0, foundCapacity_ = 0;
    int32_t minColumn_ = 0, maxColumn_ = 0, minRow_ = 0, maxRow_ = 0;
};

template <class Paint>
inline bool FloodRegion::Take(const Run& run, uint8_t* states, Paint& paint) {
    const size_t n = size_t(run.right - run.left + 1);
    uint8_t* s = states + run.left;
    if (n <= 4) {
        s[0] = kRegion;
        s[n / 2] = kRegion;
        s[n - 1] = kRegion;
        if (n == 4) s[1] = kRegion;
    } else {
        memset(s, kRegion, n);
    }
    if (run.left < minColumn_) minColumn_ = run.left;
    if (run.right > maxColumn_) maxColumn_ = run.right;
    if (run.row < minRow_) minRow_ = run.row;
    if (run.row > maxRow_) maxRow_ = run.row;
    paint(clip_.top + run.row - 1, clip_.left + run.left - 1, int32_t(n));
    if (pendingCount_ == pendingCapacity_ && !GrowPending()) return false;
    pending_[pendingCount_++] = run;
    if (!keepRuns_) return true;
    if (foundCount_ == foundCapacity_ && !GrowFound()) return false;
    found_[foundCount_++] = run;
    return true;
}

template <class Paint>
inline bool FloodRegion::Scan(const Run& from, int32_t down, int32_t left, int32_t right,
                              Paint& paint) {
    const int32_t row = from.row + down;
    uint8_t* states = Row(row);
    int32_t x = left;
    for (;;) {
        if (states[x] != kMatch) {
            // The next matching cell up to `right`: a few byte tests for the
            // short ranges beside a maze's runs, blocks of 16 for long ones.
            if (right - x < 8) {
                do {
                    if (++x > right) return true;
                } while (states[x] != kMatch);
            } else {
                x = int32_t(FindState(states, size_t(x) + 1, size_t(right) + 1, kMatch));
                if (x > right) return true;
            }
        }
        // The border cells stop both ends.
        int32_t start = x;
        while (states[start - 1] == kMatch) --start;
        int32_t end = x + 1;
        while (states[end] == kMatch) {
            if (++end - x == 8) {
                end = int32_t(FindOtherState(states, size_t(end), stride_, kMatch));
                break;
            }
        }
        if (!Take(Run{row, start, end - 1, down, from.left, from.right}, states, paint)) {
            return false;
        }
        x = end + 1;  // `end` does not match
        if (x > right) return true;
    }
}

template <class Paint>
bool FloodRegion::Find(int32_t seedX, int32_t seedY, Paint& paint, bool keepRuns) {
    keepRuns_ = keepRuns;
    seed_ = image_.ValueAt(seedX, seedY);
    const uint8_t tolerance = uint8_t(tolerance_);
    if (image_.Depth() == 8) {
        match_ = SeedMatch{0, 0, uint8_t(seed_), tolerance};
    } else {
        match_ = SeedMatch{uint8_t(seed_ >> 16), uint8_t(seed_ >> 8), uint8_t(seed_), tolerance};
    }
    const int32_t seedRow = seedY - clip_.top + 1, seedColumn = seedX - clip_.left + 1;
    minColumn_ = maxColumn_ = seedColumn;
    minRow_ = maxRow_ = seedRow;
    if (!plane_) return false;
    uint8_t* states = Row(seedRow);
    int32_t left = seedColumn, right = seedColumn;
    while (states[left - 1] == kMatch) --left;
    while (states[right + 1] == kMatch) ++right;
    if (left == 1 && right == width_) {
        // The seed's run is the clip's whole row, as on a plain background:
        // the whole rows that match above and below it are all in the region
        // (each row joins the one beside it). Each is checked and painted
        // at once, as Fill would, without states or runs; only the rows at
        // the block's two ends carry the search on beyond it.
        int32_t top = seedRow, bottom = seedRow;
        paint(clip_.top + seedRow - 1, clip_.left, width_);
        while (top > 1 && WholeRowMatches(top - 1))
            paint(clip_.top + --top - 1, clip_.left, width_);
        while (bottom < height_ && WholeRowMatches(bottom + 1)) {
            paint(clip_.top + ++bottom - 1, clip_.left, width_);
        }
        minColumn_ = 1;
        maxColumn_ = width_;
        minRow_ = top;
        maxRow_ = bottom;
        // The rows inside the block keep no states: none of them is ever
        // scanned again, and they hold no border (the seed row's matching
        // states are forgotten).
        matched_[seedRow] = 0;
        for (int32_t row : {top, bottom}) {
            uint8_t* edge = plane_ + size_t(row) * stride_;
            edge[0] = edge[width_ + 1] = kOther;
            memset(edge + 1, kRegion, size_t(width_));
            matched_[row] = 1;
        }
        const Run ends[2] = {{top, 1, width_, -1, 1, width_}, {bottom, 1, width_, 1, 1, width_}};
        for (const Run& run : ends) {
            const bool onwards = run.down < 0 ? top > 1 : bottom < height_;
            if (onwards) {
                if (pendingCount_ == pendingCapacity_ && !GrowPending()) return false;
                pending_[pendingCount_++] = run;
            }
            if (keepRuns_ && (run.down < 0 || bottom != top)) {
                if (foundCount_ == foundCapacity_ && !GrowFound()) return false;
                found_[foundCount_++] = run;
            }
        }
    } else if (!Take(Run{seedRow, left, right, 0, 0, -1}, states, paint)) {
        // The seed's run has no parent: both rows beside it are scanned whole.
        return false;
    }
    while (pendingCount_ > 0) {
        const Run run = pending_[--pendingCount_];
        if (run.down == 0) {
            if (!Scan(run, -1, run.left, run.right, paint)) return false;
            if (!Scan(run, 1, run.left, run.right, paint)) return false;
            continue;
        }
        // Onwards: the whole run. Back towards the parent: only where the
        // run reaches past it.
        if (!Scan(run, run.down, run.left, run.right, paint)) return false;
        if (run.left < run.parentLeft &&
            !Scan(run, -run.down, run.left, run.parentLeft - 1, paint)) {
            return false;
        }
        if (run.right > run.parentRight &&
            !Scan(run, -run.down, run.parentRight + 1, run.right, paint)) {
            return false;
        }
    }
    return true;
}

template <class Visit>
void FloodRegion::ForEachBorderPixel(Visit visit) {
    auto consider = [&](int32_t column, int32_t row) {
        if (column < 1 || column > width_ || row < 1 || row > height_) return;
        if (!matched_[row]) return;  // a row the search never reached holds no border
        uint8_t& state = plane_[size_t(row) * stride_ + size_t(column)];
        if (state == kRegion || state == kBorder) return;
        state = kBorder;
        visit(clip_.left + column - 1, clip_.top + row - 1);
    };
    for (size_t i = 0; i < foundCount_; ++i) {
        const Run& run = found_[i];
        consider(run.left - 1, run.row);
        consider(run.right + 1, run.row);
        for (int32_t x = run.left; x <= run.right; ++x) {
            consider(x, run.row - 1);
            consider(x, run.row + 1);
        }
    }
}

}  // namespace mmfs2::raster
