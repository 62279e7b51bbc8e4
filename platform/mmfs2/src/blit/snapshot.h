// A copy of a rectangle of a surface, taken before a blit whose source may
// change under it: the source is the destination, or shares its memory, or is
// open to the code a filter routine runs.
#pragma once

#include <cstdlib>
#include <cstring>

#include "blit/surface.h"

namespace mmfs2::blit {

class Snapshot {
public:
    Snapshot() = default;
    ~Snapshot() { std::free(bytes_); }
    Snapshot(const Snapshot&) = delete;
    Snapshot& operator=(const Snapshot&) = delete;

    // Copies count × rows pixels from (x, y), which lie inside `source`, and
    // their alpha values when `withAlpha` and the source has a plane. False
    // without the memory.
    bool Take(const Surface& source, int32_t x, int32_t y, int32_t count, int32_t rows,
              bool withAlpha) {
        const size_t rowBytes = size_t(count) * size_t(source.bytesPerPixel);
        const bool alpha = withAlpha && source.alpha;
        const size_t pixelBytes = rowBytes * size_t(rows);
        // Each rectangle lies inside an image of at most 2^31 bytes: no overflow.
        bytes_ =
            static_cast<uint8_t*>(std::malloc(pixelBytes + (alpha ? size_t(count) * rows : 0)));
        if (!bytes_) return false;
        surface_.top = bytes_;
        surface_.pitchBytes = int32_t(rowBytes);
        surface_.width = count;
        surface_.height = rows;
        surface_.bytesPerPixel = source.bytesPerPixel;
        surface_.key = source.key;
        surface_.clip = ImageRect{0, 0, count, rows};
        for (int32_t r = 0; r < rows; ++r) {
            memcpy(bytes_ + rowBytes * size_t(r), source.Pixel(x, y + r), rowBytes);
        }
        if (alpha) {
            surface_.alpha = bytes_ + pixelBytes;
            surface_.alphaPitchBytes = count;
            for (int32_t r = 0; r < rows; ++r) {
                memcpy(surface_.alpha + size_t(count) * size_t(r), source.AlphaRow(y + r) + x,
                       size_t(count));
            }
        }
        return true;
    }

    const Surface& surface() const { return surface_; }

private:
    uint8_t* bytes_ = nullptr;
    Surface surface_;
};

}  // namespace mmfs2::blit
