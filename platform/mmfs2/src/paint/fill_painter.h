// FillPainter: writes a shape's coverage with fill sources, as a blit writes.
//
// Each run of a shape (a span, or a run of partly covered pixels) is written
// from its ink's source piece by piece, every piece as a one-row blit
// (blit/blit.h) with the shape's ink effect and, for a keyed source, its
// transparent colour left out; the coverage of a partly covered run is that
// blit's alpha plane, so an edge pixel becomes (a·e + (255 − a)·d) / 255, e
// the effect's result. The blit engine's loops (memcpy, the row kernels, the
// general loop) thus do all the writing, and write it exactly as they write
// any blit; a plain colour copied whole is written by the solid shapes'
// stores (SolidRow24), which write the same bytes.
#pragma once

#include "blit/blit.h"
#include "paint/fill_source.h"
#include "raster/antialiased.h"

namespace mmfs2 {

class FillPainter final : public raster::CoverageSink {
public:
    // `target` is the image drawn on; `fill` and `outline` the sources of the
    // two inks (null: that ink is not drawn; they may be the same).
    // `options.transparent` applies to keyed sources only.
    FillPainter(const blit::Surface& target, const FillSource* fill, const FillSource* outline,
                const blit::BlitOptions& options)
        : target_(target), fill_(fill), outline_(outline), options_(options) {}

    void Spans(const raster::Span* spans, size_t count) override {
        for (size_t i = 0; i < count; ++i) {
            Write(spans[i].y, spans[i].x0, spans[i].x1, nullptr, spans[i].ink);
        }
    }
    void PartialRun(int32_t y, int32_t x0, int32_t x1, const uint8_t* coverage,
                    raster::Ink ink) override {
        Write(y, x0, x1, coverage, ink);
    }

private:
    void Write(int32_t y, int32_t x0, int32_t x1, const uint8_t* coverage, raster::Ink ink);

    const blit::Surface target_;
    const FillSource* const fill_;
    const FillSource* const outline_;
    const blit::BlitOptions options_;
};

}  // namespace mmfs2
