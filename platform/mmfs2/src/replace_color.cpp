// ReplaceColor: every pixel of one exact colour becomes another, inside the
// clipping rectangle.
#include "image_state.h"
#include "mmfs2/mmfs2.h"
#include "paint/replace_row.h"

using namespace mmfs2;

void HostImage::ReplaceColor(uint32_t newColour, uint32_t oldColour) {
    const ImageState& image = *state_;
    if (!image.HasPixels()) return;
    const ImageRect clip = image.ClipRect();
    // An inverted clip would wrap to a huge count in the cast below; an empty height needs no
    // test, as the row loop then never runs.
    if (clip.right <= clip.left) return;
    const size_t count = size_t(clip.right - clip.left);
    for (int32_t y = clip.top; y < clip.bottom; ++y) {
        uint8_t* row = image.RowUnchecked(y);
        if (image.Depth() == 8) {
            // Only the low byte of each colour counts at this depth: 0x105 matches pixels of value
            // 5.
            ReplaceRow8(row + clip.left, count, uint8_t(oldColour), uint8_t(newColour));
        } else {
            ReplaceRow24(row + clip.left * 3, count, oldColour, newColour);
        }
    }
}
