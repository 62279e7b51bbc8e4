// The one place for size, pitch and row arithmetic of the library's images.
#pragma once

#include <cstddef>
#include <cstdint>

namespace mmfs2 {

// Bytes of one row of `width` pixels of `depth` bits, padded to 4 bytes; 0
// when the width is not positive or the row would not fit in 31 bits.
inline int32_t RowBytes(int32_t width, int32_t depth) {
    if (width <= 0) return 0;
    int64_t bytes = (int64_t(width) * (depth / 8) + 3) & ~int64_t(3);
    return bytes > INT32_MAX ? 0 : int32_t(bytes);
}

// Bytes of `height` rows, or 0 when the total does not fit in this process's
// address space (a 30000 × 30000 image on a 32-bit process).
inline size_t ImageBytes(int32_t rowBytes, int32_t height) {
    if (rowBytes <= 0 || height <= 0) return 0;
    uint64_t bytes = uint64_t(rowBytes) * uint64_t(height);
    return bytes > uint64_t(INT32_MAX) ? 0 : size_t(bytes);
}

// Colour 0x00BBGGRR to and from the blue, green, red bytes of a pixel.
inline void StoreBgr(uint8_t* pixel, uint32_t colour) {
    pixel[0] = uint8_t(colour >> 16);
    pixel[1] = uint8_t(colour >> 8);
    pixel[2] = uint8_t(colour);
}
inline uint32_t LoadBgr(const uint8_t* pixel) {
    return uint32_t(pixel[2]) | (uint32_t(pixel[1]) << 8) | (uint32_t(pixel[0]) << 16);
}

// Clamps [a, b) to [lo, hi); empty when the result has b <= a.
inline void ClampSpan(int64_t& a, int64_t& b, int64_t lo, int64_t hi) {
    if (a < lo) a = lo;
    if (b > hi) b = hi;
}

}  // namespace mmfs2
