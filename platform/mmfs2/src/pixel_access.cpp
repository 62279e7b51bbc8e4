// Single pixels: reads and writes by position.
//
// Positions are any 32-bit values; a position outside the image reads as
// "outside" and writes nothing. SetPixel is a drawing operation and obeys the
// clipping rectangle; the fast forms, used while the buffer is locked, only
// respect the image bounds.
#include "mmfs2/mmfs2.h"
#include "storage.h"

using namespace mmfs2;

namespace {

bool Inside(const HostImage& image, int32_t x, int32_t y) {
    return image.IsValid() && x >= 0 && y >= 0 && x < image.GetWidth() && y < image.GetHeight();
}

}  // namespace

bool HostImage::GetPixel(int32_t x, int32_t y, uint32_t& colour) const {
    if (!Inside(*this, x, y)) return false;
    colour = GetPixelFast(x, y);
    return true;
}

uint32_t HostImage::GetPixel(int32_t x, int32_t y) const {
    uint32_t colour = 0;
    GetPixel(x, y, colour);
    return colour;
}

uint32_t HostImage::GetPixelFast(int32_t x, int32_t y) const {
    if (!Inside(*this, x, y)) return 0;
    // An 8-bit value reads as the grey of that level.
    if (depth_ == 8) return uint32_t(Row(y)[x]) * 0x010101u;
    return LoadBgr(Row(y) + x * 3);
}

void HostImage::SetPixelFast(int32_t x, int32_t y, uint32_t colour) {
    if (!Inside(*this, x, y)) return;
    if (depth_ == 8) {
        Row(y)[x] = uint8_t(colour);
    } else {
        StoreBgr(Row(y) + x * 3, colour);
    }
}

void HostImage::SetPixel(int32_t x, int32_t y, uint32_t colour) {
    const ImageRect clip = GetClipRect();
    if (x < clip.left || y < clip.top || x >= clip.right || y >= clip.bottom) return;
    SetPixelFast(x, y, colour);
}

uint32_t HostImage::GetPixelValue(int32_t x, int32_t y) const {
    if (!Inside(*this, x, y)) return 0;
    if (depth_ == 8) return Row(y)[x];
    return LoadBgr(Row(y) + x * 3);
}
