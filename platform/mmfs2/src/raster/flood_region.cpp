// FloodRegion: matching, the per-row states and the scanline search.
#include "raster/flood_region.h"

#include <cstring>
#include <new>

#include "storage.h"

namespace mmfs2::raster {

FloodRegion::FloodRegion(const ImageState& image, const ClipBox& clip, int32_t tolerance)
    : image_(image), clip_(clip) {
    tolerance_ = tolerance < 0 ? 0 : tolerance > 255 ? 255 : tolerance;
    rows_.resize(size_t(clip.bottom > clip.top ? clip.bottom - clip.top : 0));
}

uint32_t FloodRegion::Distance(uint32_t colour) const {
    uint32_t widest = 0;
    for (int shift = 0; shift < (image_.Depth() == 8 ? 8 : 24); shift += 8) {
        const int32_t a = int32_t((colour >> shift) & 0xFF), b = int32_t((seed_ >> shift) & 0xFF);
        const uint32_t d = uint32_t(a > b ? a - b : b - a);
        if (d > widest) widest = d;
    }
    return widest;
}

uint8_t* FloodRegion::StateRow(int32_t y) {
    std::unique_ptr<uint8_t[]>& slot = rows_[size_t(y - clip_.top)];
    if (slot) return slot.get();
    const int32_t width = clip_.right - clip_.left;
    slot.reset(new (std::nothrow) uint8_t[size_t(width) + kStateRowPadding]);
    uint8_t* row = slot.get();
    if (!row) {
        outOfMemory_ = true;
        return nullptr;
    }
    memset(row + width, kOther, kStateRowPadding);
    if (image_.Depth() == 8) {
        MatchRow8(image_.RowUnchecked(y) + clip_.left, size_t(width), match_, row);
    } else {
        MatchRow24(image_.RowUnchecked(y) + clip_.left * 3, size_t(width), match_, row);
    }
    return row;
}

void FloodRegion::GrowPending() {
    const size_t capacity = pendingCapacity_ ? 2 * pendingCapacity_ : 1024;
    std::unique_ptr<Run[]> grown(new Run[capacity]);  // bad_alloc: caught in Find
    for (size_t i = 0; i < pendingCount_; ++i) grown[i] = pending_[i];
    pending_ = std::move(grown);
    pendingCapacity_ = capacity;
}

inline void FloodRegion::Take(const Run& run, uint8_t* row, SpanBatch& batch) {
    // Most runs of a maze are a pixel or two long: stores, not a call.
    uint8_t* state = row + (run.left - clip_.left);
    const size_t n = size_t(run.right - run.left + 1);
    if (n <= 4) {
        state[0] = kRegion;
        state[n / 2] = kRegion;
        state[n - 1] = kRegion;
        if (n == 4) state[1] = kRegion;
    } else {
        memset(state, kRegion, n);
    }
    if (run.left < bounds_.left) bounds_.left = run.left;
    if (run.right + 1 > bounds_.right) bounds_.right = run.right + 1;
    if (run.y < bounds_.top) bounds_.top = run.y;
    if (run.y + 1 > bounds_.bottom) bounds_.bottom = run.y + 1;
    batch.Add(run.y, run.left, run.right + 1, Ink::Fill);
    if (pendingCount_ == pendingCapacity_) GrowPending();
    pending_[pendingCount_++] = run;
    if (keepRuns_) found_.push_back(run);
}

inline bool FloodRegion::Scan(const Run& from, int32_t down, int32_t left, int32_t right,
                              SpanBatch& batch) {
    const int32_t y = from.y + down;
    if (y < clip_.top || y >= clip_.bottom || left > right) return true;
    uint8_t* row = CachedStateRow(y);
    if (!row) return false;
    const size_t width = size_t(clip_.right - clip_.left);
    if (left == right) {
        // Most runs of a maze are one pixel wide, and so is the range beside
        // them: one byte decides, without setting up a block scan.
        const size_t x = size_t(left - clip_.left);
        if (row[x] != kMatch) return true;
        const size_t a = RunStart(row, x, kMatch);
        const size_t b = FindOtherState(row, x + 1, width, kMatch);
        Take(Run{y, clip_.left + int32_t(a), clip_.left + int32_t(b) - 1, down, from.left,
                 from.right},
             row, batch);
        return true;
    }
    const size_t end = size_t(right - clip_.left) + 1;
    // Each matching pixel beside the run starts a run of its own, which may
    // reach beyond the run's ends.
    for (size_t x = FindState(row, size_t(left - clip_.left), end, kMatch); x < end;
         x = FindState(row, x, end, kMatch)) {
        const size_t a = RunStart(row, x, kMatch);
        const size_t b = FindOtherState(row, x, width, kMatch);
        Take(Run{y, clip_.left + int32_t(a), clip_.left + int32_t(b) - 1, down, from.left,
                 from.right},
             row, batch);
        x = b;
    }
    return true;
}

bool FloodRegion::Find(int32_t seedX, int32_t seedY, SpanSink& sink, bool keepRuns) {
    keepRuns_ = keepRuns;
    seed_ = image_.ValueAt(seedX, seedY);
    const uint8_t tolerance = uint8_t(tolerance_);
    if (image_.Depth() == 8) {
        match_ = SeedMatch{0, 0, uint8_t(seed_), tolerance};
    } else {
        match_ = SeedMatch{uint8_t(seed_ >> 16), uint8_t(seed_ >> 8), uint8_t(seed_), tolerance};
    }
    bounds_ = ImageRect{seedX, seedY, seedX + 1, seedY + 1};
    SpanBatch batch(sink);
    try {
        uint8_t* row = StateRow(seedY);
        if (!row) return false;
        const size_t width = size_t(clip_.right - clip_.left), seed = size_t(seedX - clip_.left);
        const int32_t left = clip_.left + int32_t(RunStart(row, seed, kMatch));
        const int32_t right = clip_.left + int32_t(FindOtherState(row, seed, width, kMatch)) - 1;
        // The seed's run has no parent: both rows beside it are scanned whole.
        Take(Run{seedY, left, right, 0, 0, -1}, row, batch);
        while (pendingCount_ > 0) {
            const Run run = pending_[--pendingCount_];
            if (run.down == 0) {
                if (!Scan(run, -1, run.left, run.right, batch)) return false;
                if (!Scan(run, 1, run.left, run.right, batch)) return false;
                continue;
            }
            // Onwards: the whole run. Back towards the parent: only where the
            // run reaches past it.
            if (!Scan(run, run.down, run.left, run.right, batch)) return false;
            if (run.left < run.parentLeft &&
                !Scan(run, -run.down, run.left, run.parentLeft - 1, batch)) {
                return false;
            }
            if (run.right > run.parentRight &&
                !Scan(run, -run.down, run.parentRight + 1, run.right, batch)) {
                return false;
            }
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    return !outOfMemory_;
}

}  // namespace mmfs2::raster
