// ReplaceColor: every pixel of one exact colour becomes another, inside the
// clipping rectangle.
#include "image_state.h"
#include "mmfs2/mmfs2.h"
#include "storage.h"

using namespace mmfs2;

void HostImage::ReplaceColor(uint32_t newColour, uint32_t oldColour) {
    const ImageState& image = *state_;
    if (!image.HasPixels()) return;
    const ImageRect clip = image.ClipRect();
    if (image.Depth() == 8) {
        for (int32_t y = clip.top; y < clip.bottom; ++y) {
            uint8_t* row = image.RowUnchecked(y);
            for (int32_t x = clip.left; x < clip.right; ++x) {
                if (row[x] == uint8_t(oldColour)) row[x] = uint8_t(newColour);
            }
        }
        return;
    }
    const uint32_t match = oldColour & 0xFFFFFF;
    for (int32_t y = clip.top; y < clip.bottom; ++y) {
        uint8_t* pixel = image.RowUnchecked(y) + clip.left * 3;
        for (int32_t x = clip.left; x < clip.right; ++x, pixel += 3) {
            if (LoadBgr(pixel) == match) StoreBgr(pixel, newColour);
        }
    }
}
