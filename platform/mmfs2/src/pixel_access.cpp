// Single pixels: reads and writes by position.
//
// Positions are any 32-bit values; a position outside the image reads as
// "outside" and writes nothing. SetPixel is a drawing operation and obeys the
// clipping rectangle; the fast forms, used while the buffer is locked, only
// respect the image bounds.
#include "image_state.h"
#include "mmfs2/mmfs2.h"

using namespace mmfs2;

bool HostImage::GetPixel(int32_t x, int32_t y, uint32_t& colour) const {
    if (!state_->Inside(x, y)) return false;
    colour = GetPixelFast(x, y);
    return true;
}

uint32_t HostImage::GetPixel(int32_t x, int32_t y) const {
    uint32_t colour = 0;
    GetPixel(x, y, colour);
    return colour;
}

uint32_t HostImage::GetPixelFast(int32_t x, int32_t y) const {
    const uint32_t value = state_->ValueAt(x, y);
    // An 8-bit value reads as the grey of that level.
    return state_->Depth() == 8 ? value * 0x010101u : value;
}

void HostImage::SetPixelFast(int32_t x, int32_t y, uint32_t colour) {
    state_->StoreAt(x, y, colour);
}

// The fill objects' gradients write every pixel through here: the test and
// the store, inline, with no call.
void HostImage::SetPixel(int32_t x, int32_t y, uint32_t colour) {
    if (state_->InClip(x, y)) state_->StoreAt(x, y, colour);
}

uint32_t HostImage::GetPixelValue(int32_t x, int32_t y) const {
    return state_->ValueAt(x, y);
}
