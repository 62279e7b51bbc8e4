// SolidPainter: writes the spans of a shape with one colour per ink.
#pragma once

#include <cstring>

#include "mmfs2/mmfs2.h"
#include "paint/row_fill.h"
#include "raster/coverage.h"

namespace mmfs2 {

class SolidPainter final : public raster::SpanSink {
public:
    SolidPainter(HostImage& image, uint32_t fillColour, uint32_t outlineColour)
        : image_(image), fill_(fillColour), outline_(outlineColour) {}

    void Span(int32_t y, int32_t x0, int32_t x1, raster::Ink ink) override {
        const uint32_t colour = ink == raster::Ink::Fill ? fill_ : outline_;
        const size_t count = size_t(x1 - x0);
        if (image_.GetDepth() == 8) {
            memset(image_.Row(y) + x0, uint8_t(colour), count);
        } else {
            FillRow24(image_.Row(y) + x0 * 3, count, colour);
        }
    }

private:
    HostImage& image_;
    const uint32_t fill_, outline_;
};

// The image's clipping rectangle as the rasteriser takes it.
inline raster::ClipBox ClipOf(const HostImage& image) {
    const ImageRect r = image.GetClipRect();
    return raster::ClipBox{r.left, r.top, r.right, r.bottom};
}

}  // namespace mmfs2
