// The one place for size, pitch and row arithmetic of the library's images.
//
// Every allocation size and every row offset is computed here, in 64 bits, and
// refused when it would not fit: an image never holds more than INT32_MAX
// bytes, so `y * pitchBytes` and `x * bytesPerPixel` of any pixel inside it
// fit in a signed 32-bit value, and the loops that use them need no checks.
#pragma once

#include <cstddef>
#include <cstdint>

namespace mmfs2 {

// The largest pixel buffer, alpha plane or work buffer of one image.
constexpr uint64_t kMaxImageBytes = uint64_t(INT32_MAX);

// Bytes of one row of `width` pixels of `depth` bits, padded to 4 bytes as a
// Windows DIB row is; 0 when the width is not positive or the depth is not 8
// or 24 or the row alone would be larger than kMaxImageBytes.
inline int32_t RowBytes(int32_t width, int32_t depth) {
    if (width <= 0 || (depth != 8 && depth != 24)) return 0;
    uint64_t bytes = (uint64_t(width) * uint64_t(depth / 8) + 3) & ~uint64_t(3);
    return bytes > kMaxImageBytes ? 0 : int32_t(bytes);
}

// Bytes of one alpha row: one value per pixel, no padding.
inline int32_t AlphaRowBytes(int32_t width) {
    return width > 0 ? width : 0;
}

// Bytes of `height` rows of `rowBytes`, or 0 when that is more than
// kMaxImageBytes (a 30000 x 30000 image, 2.7 GB, on this 32-bit process).
inline size_t ImageBytes(int32_t rowBytes, int32_t height) {
    if (rowBytes <= 0 || height <= 0) return 0;
    uint64_t bytes = uint64_t(rowBytes) * uint64_t(height);
    return bytes > kMaxImageBytes ? 0 : size_t(bytes);
}

// Where row 0 lies in a buffer of `height` rows and how to step down the
// image. A 24-bit buffer is bottom-up, as a DIB: row 0 (the top row) is the
// last in memory and the pitch is negative. An 8-bit buffer is top row first.
struct RowLayout {
    size_t topRowOffset;
    int32_t pitchBytes;
};
inline RowLayout LayoutRows(int32_t rowBytes, int32_t height, int32_t depth) {
    if (depth == 24) return RowLayout{size_t(height - 1) * size_t(rowBytes), -rowBytes};
    return RowLayout{0, rowBytes};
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

// [a, b) narrowed to [lo, hi); the result is empty when b <= a.
inline void ClampSpan(int64_t& a, int64_t& b, int64_t lo, int64_t hi) {
    if (a < lo) a = lo;
    if (b > hi) b = hi;
}

}  // namespace mmfs2
