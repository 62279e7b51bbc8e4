// SolidPainter: writes the spans of a shape with one colour per ink.
#pragma once

#include <cstring>

#include "image_state.h"
#include "paint/row_fill.h"
#include "raster/coverage.h"

namespace mmfs2 {

class SolidPainter final : public raster::SpanSink {
public:
    SolidPainter(const ImageState& image, uint32_t fillColour, uint32_t outlineColour)
        : image_(image),
          fill_(fillColour),
          outline_(outlineColour),
          fillRow_(fillColour),
          outlineRow_(outlineColour) {}

    void Spans(const raster::Span* spans, size_t count) override {
        if (image_.Depth() == 8) {
            for (size_t i = 0; i < count; ++i) {
                const raster::Span& s = spans[i];
                memset(image_.RowUnchecked(s.y) + s.x0,
                       uint8_t(s.ink == raster::Ink::Fill ? fill_ : outline_), size_t(s.x1 - s.x0));
            }
            return;
        }
        for (size_t i = 0; i < count; ++i) {
            const raster::Span& s = spans[i];
            (s.ink == raster::Ink::Fill ? fillRow_ : outlineRow_)
                .Fill(image_.RowUnchecked(s.y) + s.x0 * 3, size_t(s.x1 - s.x0));
        }
    }

private:
    const ImageState& image_;
    const uint32_t fill_, outline_;
    const SolidRow24 fillRow_, outlineRow_;
};

// The image's clipping rectangle as the rasteriser takes it.
inline raster::ClipBox ClipOf(const ImageState& image) {
    const ImageRect r = image.ClipRect();
    return raster::ClipBox{r.left, r.top, r.right, r.bottom};
}

}  // namespace mmfs2
