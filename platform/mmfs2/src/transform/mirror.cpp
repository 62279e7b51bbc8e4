/*
 * Mirrors a plane in place by swapping from the outside in: pixels within each row, or whole rows
 * with each other. Both go through Plane::Row and touch only the pixels' own bytes, so padding up
 * to the pitch stays put.
 */
#include "transform/mirror.h"

#include <cstring>

namespace mmfs2 {

namespace {

// Each pixel moves whole, so its channels keep their order. With a width of 5 the swaps are 0 with
// 4 and 1 with 3; the middle pixel stays.
template <int32_t kBytes>
void ReverseRow(uint8_t* row, int32_t width) {
    uint8_t* left = row;
    uint8_t* right = row + (width - 1) * kBytes;
    for (; left < right; left += kBytes, right -= kBytes) {
        uint8_t kept[kBytes];
        memcpy(kept, left, kBytes);
        memcpy(left, right, kBytes);
        memcpy(right, kept, kBytes);
    }
}

}  // namespace

void ReverseColumns(const Plane& plane, int32_t width, int32_t height, int32_t bytesPerPixel) {
    for (int32_t y = 0; y < height; ++y) {
        if (bytesPerPixel == 3) {
            ReverseRow<3>(plane.Row(y), width);
        } else {
            ReverseRow<1>(plane.Row(y), width);
        }
    }
}

void ReverseRows(const Plane& plane, int32_t width, int32_t height, int32_t bytesPerPixel) {
    const size_t bytes = size_t(width) * size_t(bytesPerPixel);
    // Swapped a block at a time through the stack: no allocation to fail.
    uint8_t kept[4096];
    for (int32_t top = 0, bottom = height - 1; top < bottom; ++top, --bottom) {
        uint8_t* a = plane.Row(top);
        uint8_t* b = plane.Row(bottom);
        for (size_t at = 0; at < bytes; at += sizeof kept) {
            // The last block is shorter: a 5000-byte row goes as 4096, then 904.
            const size_t n = bytes - at < sizeof kept ? bytes - at : sizeof kept;
            memcpy(kept, a + at, n);
            memcpy(a + at, b + at, n);
            memcpy(b + at, kept, n);
        }
    }
}

}  // namespace mmfs2
