// FloodRegion: matching, the per-row states and the scanline search.
#include "raster/flood_region.h"

#include <new>

#include "storage.h"

namespace mmfs2::raster {

FloodRegion::FloodRegion(const HostImage& image, const ClipBox& clip, int32_t tolerance)
    : image_(image), clip_(clip) {
    tolerance_ = tolerance < 0 ? 0 : tolerance > 255 ? 255 : tolerance;
    rows_.resize(size_t(clip.bottom > clip.top ? clip.bottom - clip.top : 0));
}

uint32_t FloodRegion::Distance(uint32_t colour) const {
    uint32_t widest = 0;
    for (int shift = 0; shift < (image_.GetDepth() == 8 ? 8 : 24); shift += 8) {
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
    slot.reset(new (std::nothrow) uint8_t[size_t(width)]);
    uint8_t* row = slot.get();
    if (!row) {
        outOfMemory_ = true;
        return nullptr;
    }
    if (image_.GetDepth() == 8) {
        const uint8_t* values = image_.Row(y) + clip_.left;
        for (int32_t i = 0; i < width; ++i) row[i] = matches_[values[i]] & 1;
        return row;
    }
    const uint8_t* pixel = image_.Row(y) + clip_.left * 3;
    for (int32_t i = 0; i < width; ++i, pixel += 3) {
        row[i] = (matches_[pixel[0]] >> 2) & (matches_[pixel[1]] >> 1) & matches_[pixel[2]] & 1;
    }
    return row;
}

void FloodRegion::Take(int32_t y, int32_t left, int32_t right, uint8_t* row, SpanSink& sink) {
    for (int32_t x = left; x <= right; ++x) row[x - clip_.left] = kRegion;
    if (left < bounds_.left) bounds_.left = left;
    if (right + 1 > bounds_.right) bounds_.right = right + 1;
    if (y < bounds_.top) bounds_.top = y;
    if (y + 1 > bounds_.bottom) bounds_.bottom = y + 1;
    sink.Span(y, left, right + 1, Ink::Fill);
    pending_.push_back(Run{y, left, right});
    found_.push_back(Run{y, left, right});
}

bool FloodRegion::Find(int32_t seedX, int32_t seedY, SpanSink& sink) {
    seed_ = image_.GetPixelValue(seedX, seedY);
    // matches_[v]: bit 0 red (or the 8-bit value), bit 1 green, bit 2 blue.
    const int32_t seedChannel[3] = {int32_t(seed_ & 0xFF), int32_t((seed_ >> 8) & 0xFF),
                                    int32_t((seed_ >> 16) & 0xFF)};
    for (int32_t v = 0; v < 256; ++v) {
        uint8_t bits = 0;
        for (int c = 0; c < 3; ++c) {
            const int32_t d = v > seedChannel[c] ? v - seedChannel[c] : seedChannel[c] - v;
            if (d <= tolerance_) bits |= uint8_t(1 << c);
        }
        matches_[v] = bits;
    }
    bounds_ = ImageRect{seedX, seedY, seedX + 1, seedY + 1};
    try {
        uint8_t* row = StateRow(seedY);
        if (!row) return false;
        int32_t left = seedX, right = seedX;
        while (left > clip_.left && row[left - 1 - clip_.left] == kMatch) --left;
        while (right + 1 < clip_.right && row[right + 1 - clip_.left] == kMatch) ++right;
        Take(seedY, left, right, row, sink);
        while (!pending_.empty()) {
            const Run run = pending_.back();
            pending_.pop_back();
            for (int32_t ny : {run.y - 1, run.y + 1}) {
                if (ny < clip_.top || ny >= clip_.bottom) continue;
                uint8_t* next = StateRow(ny);
                if (!next) return false;
                for (int32_t x = run.left; x <= run.right; ++x) {
                    if (next[x - clip_.left] != kMatch) continue;
                    int32_t a = x, b = x;
                    while (a > clip_.left && next[a - 1 - clip_.left] == kMatch) --a;
                    while (b + 1 < clip_.right && next[b + 1 - clip_.left] == kMatch) ++b;
                    Take(ny, a, b, next, sink);
                    x = b + 1;
                }
            }
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    return !outOfMemory_;
}

}  // namespace mmfs2::raster
