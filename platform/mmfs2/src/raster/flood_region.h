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
// The search is the scanline fill (Heckbert, "A Seed Fill Algorithm",
// Graphics Gems, 1990) in its plain form: each run found is handed to the
// sink at once and pushed; popping a run scans the rows above and below it
// across its columns. Every pixel is looked at a bounded number of times.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "image_state.h"
#include "raster/coverage.h"
#include "raster/flood_scan.h"

namespace mmfs2::raster {

class FloodRegion {
public:
    // `tolerance` is clamped to 0..255.
    FloodRegion(const ImageState& image, const ClipBox& clip, int32_t tolerance);

    // Finds the region of seed (x, y), which must lie inside the clip, and
    // hands each run to `sink` (Ink::Fill) as it is found. False when memory
    // for the search ran out (runs handed over so far stay). With
    // `keepRuns`, the runs are kept for ForEachBorderPixel.
    bool Find(int32_t x, int32_t y, SpanSink& sink, bool keepRuns);

    // After Find with keepRuns: each pixel inside the clip and outside the
    // region with a 4-neighbour in the region, once, as visit(x, y).
    template <class Visit>
    void ForEachBorderPixel(Visit visit);

    // The seed's colour, and the region's bounds (right and bottom exclusive).
    uint32_t SeedColour() const { return seed_; }
    ImageRect Bounds() const { return bounds_; }

    // How far a colour lies from the seed's: the largest channel difference.
    uint32_t Distance(uint32_t colour) const;

private:
    enum State : uint8_t { kOther = 0, kMatch = 1, kRegion = 2, kBorder = 3 };
    struct Run {
        int32_t y, left, right;  // right inclusive
        // The run it was found from, in row y - down: the part of that row
        // beneath it is the parent itself and needs no second look.
        int32_t down, parentLeft, parentRight;
    };

    uint8_t* StateRow(int32_t y);  // computed on first use; null without memory
    SeedMatch match_{};
    [[gnu::always_inline]] inline void Take(const Run& run, uint8_t* row, SpanBatch& batch);
    // Finds the runs of row y = from.y + down that touch [left, right] of
    // `from`, takes them, and pends them. False without memory.
    [[gnu::always_inline]] inline bool Scan(const Run& from, int32_t down, int32_t left,
                                            int32_t right, SpanBatch& batch);
    void GrowPending();
    uint8_t* CachedStateRow(int32_t y) {
        uint8_t* row = rows_[size_t(y - clip_.top)].get();
        return row ? row : StateRow(y);
    }

    const ImageState& image_;
    const ClipBox clip_;
    int32_t tolerance_;
    uint32_t seed_ = 0;
    bool keepRuns_ = false;
    std::vector<std::unique_ptr<uint8_t[]>> rows_;
    // The runs still to look beside: a plain stack, as it is pushed once
    // for every run of the region.
    std::unique_ptr<Run[]> pending_;
    size_t pendingCount_ = 0, pendingCapacity_ = 0;
    std::vector<Run> found_;
    ImageRect bounds_{0, 0, 0, 0};
    bool outOfMemory_ = false;
};

template <class Visit>
void FloodRegion::ForEachBorderPixel(Visit visit) {
    auto consider = [&](int32_t x, int32_t y) {
        if (x < clip_.left || x >= clip_.right || y < clip_.top || y >= clip_.bottom) return;
        uint8_t* row = rows_[size_t(y - clip_.top)].get();
        if (!row) return;  // a row the search never reached holds no border
        uint8_t& state = row[x - clip_.left];
        if (state == kRegion || state == kBorder) return;
        state = kBorder;
        visit(x, y);
    };
    for (const Run& run : found_) {
        consider(run.left - 1, run.y);
        consider(run.right + 1, run.y);
        for (int32_t x = run.left; x <= run.right; ++x) {
            consider(x, run.y - 1);
            consider(x, run.y + 1);
        }
    }
}

}  // namespace mmfs2::raster
