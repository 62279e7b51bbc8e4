// A Surface is what the blit loops see of an image: the address of its top
// row, the step to the next row down, its size, its pixel size, its alpha
// plane, its transparent colour and its clipping rectangle. It is built from
// the image's state once per operation, so the loops carry no calls and no
// checks.
#pragma once

#include <cstddef>
#include <cstdint>

#include "sdk/host_image.h"

namespace mmfs2::blit {

struct Surface {
    uint8_t* top = nullptr;  // row 0; null: no pixels
    int32_t pitchBytes = 0;  // from one row to the next going down (negative: bottom-up)
    int32_t width = 0, height = 0;
    int32_t bytesPerPixel = 3;  // 3 (blue, green, red) or 1 (a value read as its grey)
    uint8_t* alpha = nullptr;   // the alpha plane, top row first, or null
    int32_t alphaPitchBytes = 0;
    uint32_t key = 0;  // the transparent colour, 24 bits
    ImageRect clip{0, 0, 0, 0};

    bool valid() const { return top != nullptr && width > 0 && height > 0; }
    uint8_t* Row(int32_t y) const { return top + ptrdiff_t(y) * pitchBytes; }
    uint8_t* Pixel(int32_t x, int32_t y) const { return Row(y) + ptrdiff_t(x) * bytesPerPixel; }
    uint8_t* AlphaRow(int32_t y) const { return alpha + ptrdiff_t(y) * alphaPitchBytes; }
    // The lowest and one past the highest byte of the pixels and of the plane.
    const uint8_t* PixelsBegin() const;
    const uint8_t* PixelsEnd() const;
    const uint8_t* AlphaBegin() const { return alpha; }
    const uint8_t* AlphaEnd() const {
        return alpha ? alpha + ptrdiff_t(height) * alphaPitchBytes : nullptr;
    }
};

// The surface of an image (the lent alpha plane is an 8-bit image like any
// other). An image without pixels, or of a depth the loops don't know, gives
// a surface that is not valid. The surface may write what the image holds.
Surface SurfaceOf(const HostImage& image);

// Whether [a0, a1) and [b0, b1) share a byte (null ranges share none).
inline bool Overlap(const uint8_t* a0, const uint8_t* a1, const uint8_t* b0, const uint8_t* b1) {
    return a0 && b0 && a0 < b1 && b0 < a1;
}

// A pixel as a colour 0x00BBGGRR, and a colour stored as a pixel: an 8-bit
// value reads as the grey of that level and stores the colour's low byte.
inline uint32_t LoadColour(const uint8_t* pixel, int32_t bytesPerPixel) {
    if (bytesPerPixel == 1) return uint32_t(pixel[0]) * 0x010101u;
    return uint32_t(pixel[2]) | (uint32_t(pixel[1]) << 8) | (uint32_t(pixel[0]) << 16);
}
inline void StoreColour(uint8_t* pixel, int32_t bytesPerPixel, uint32_t colour) {
    if (bytesPerPixel == 1) {
        pixel[0] = uint8_t(colour);
        return;
    }
    pixel[0] = uint8_t(colour >> 16);
    pixel[1] = uint8_t(colour >> 8);
    pixel[2] = uint8_t(colour);
}

}  // namespace mmfs2::blit
