// SolidPainter: writes the spans of a shape with one colour per ink.
#pragma once

#include <cstring>

#include "image_state.h"
#include "paint/row_fill.h"
#include "raster/coverage.h"

namespace mmfs2 {

// Each ink's colour row is built when its first span comes: a shape that
// draws nothing, or no outline, pays nothing for it.
class SolidPainter final : public raster::SpanSink {
public:
    SolidPainter(const ImageState& image, uint32_t fillColour, uint32_t outlineColour)
        : image_(image), fill_(fillColour), outline_(outlineColour) {}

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
            (s.ink == raster::Ink::Fill ? FillRow() : OutlineRow())
                .Fill(image_.RowUnchecked(s.y) + s.x0 * 3, size_t(s.x1 - s.x0));
        }
    }

private:
    const SolidRow24& FillRow() {
        if (!fillBuilt_) fillRow_ = SolidRow24(fill_), fillBuilt_ = true;
        return fillRow_;
    }
    const SolidRow24& OutlineRow() {
        if (!outlineBuilt_) outlineRow_ = SolidRow24(outline_), outlineBuilt_ = true;
        return outlineRow_;
    }

    const ImageState& image_;
    const uint32_t fill_, outline_;
    bool fillBuilt_ = false, outlineBuilt_ = false;
    SolidRow24 fillRow_, outlineRow_;  // unset until built
};

// The image's clipping rectangle as the rasteriser takes it.
inline raster::ClipBox ClipOf(const ImageState& image) {
    const ImageRect r = image.ClipRect();
    return raster::ClipBox{r.left, r.top, r.right, r.bottom};
}

}  // namespace mmfs2
