// Fill and FillRect: rectangles of one colour, clipped once, written row by row.
#include <cstring>

#include "image_state.h"
#include "mmfs2/mmfs2.h"
#include "paint/row_fill.h"
#include "storage.h"

using namespace mmfs2;

// Fill hands the clipping rectangle to FillRect, which clips whatever it gets and then writes
// bytes for 8-bit images or three-byte pixels for the rest.
void HostImage::Fill(uint32_t colour) {
    const ImageRect clip = state_->ClipRect();
    FillRect(clip.left, clip.top, clip.right - clip.left, clip.bottom - clip.top, colour);
}

void HostImage::FillRect(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t colour) {
    const ImageState& image = *state_;
    if (!image.HasPixels() || w <= 0 || h <= 0) return;
    const ImageRect clip = image.ClipRect();
    // The ends are summed in 64 bits: x = 2147483647 with w = 10 would overflow int32_t before
    // clipping.
    int64_t x1 = x, x2 = int64_t(x) + w, y1 = y, y2 = int64_t(y) + h;
    ClampSpan(x1, x2, clip.left, clip.right);
    ClampSpan(y1, y2, clip.top, clip.bottom);
    if (x2 <= x1 || y2 <= y1) return;
    const int32_t left = int32_t(x1), top = int32_t(y1), bottom = int32_t(y2);
    const size_t count = size_t(x2 - x1);

    if (image.Depth() == 8) {
        for (int32_t row = top; row < bottom; ++row)
            memset(image.RowUnchecked(row) + left, uint8_t(colour), count);
        return;
    }
    const SolidRow24 solid(colour);
    // Whole rows without padding lie end to end (bottom row lowest): one run.
    const int32_t rowBytes = -image.PitchBytes();
    // The run starts at bottom - 1, the lowest address, since the pitch is negative. A width of 4
    // with a pitch of -12 qualifies; a width of 5 with -16 has a padding byte and goes row by row.
    if (count == size_t(image.Width()) && size_t(rowBytes) == count * 3) {
        solid.Fill(image.RowUnchecked(bottom - 1), count * size_t(bottom - top));
        return;
    }
    for (int32_t row = top; row < bottom; ++row) {
        solid.Fill(image.RowUnchecked(row) + left * 3, count);
    }
}
