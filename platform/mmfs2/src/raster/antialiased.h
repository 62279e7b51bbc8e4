// Anti-aliased coverage: how much of each pixel a shape covers, 0 to 255.
//
// The shapes are those of coverage.h, filled, without outline: the ellipse
// inscribed in a box, a polygon by the even-odd rule, a line as the band of
// its thickness with round ends (thickness 1 at least; the band lies around
// the segment between the end pixels' centres, or their top-left corners for
// an even thickness, as the aliased thick line's). A rectangle's edges lie on
// pixel edges: it has no partly covered pixel and is drawn by coverage.h.
//
// A pixel's coverage is its share of the shape, measured on 64 sub-rows at
// y + (k + 0.5) / 64: on each, the length of the sub-row inside the shape
// within the pixel, to 1/256 of a pixel; their sum over the 64 sub-rows,
// 16384 for a whole pixel, is scaled to 0..255 rounded to nearest. A pixel
// inside the shape has 255; a pixel the shape misses has 0 and is not
// reported. Against the exact share, a polygon's and an ellipse's coverage
// are within 2 of 255 (tests/mmfs2/raster_antialiased_test.cpp).
//
// Positions are any 32-bit values (edges are followed in double precision);
// only the rows and columns inside the clip box are visited.
#pragma once

#include "raster/coverage.h"

namespace mmfs2::raster {

// Receives a shape's coverage: runs of whole pixels as spans (SpanSink, the
// shape's ink), and runs of partly covered pixels here. Runs of one shape
// never overlap.
class CoverageSink : public SpanSink {
public:
    // Pixels [x0, x1) of row y, inside the clip box: pixel x0 + i is covered
    // by coverage[i] / 255 (1 to 254).
    virtual void PartialRun(int32_t y, int32_t x0, int32_t x1, const uint8_t* coverage,
                            Ink ink) = 0;

protected:
    ~CoverageSink() = default;
};

// Each throws std::bad_alloc when its working memory (a row of the clip box,
// a polygon's edge list) can't be had.

// The ellipse in the box (x1, y1, x2, y2), corners in any order; Ink::Fill.
void AntialiasedEllipse(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const ClipBox& clip,
                        CoverageSink& sink);
// `count` vertices (x, y pairs), closed; fewer than 3 cover nothing. Ink::Fill.
void AntialiasedPolygon(const int32_t* points, int32_t count, const ClipBox& clip,
                        CoverageSink& sink);
// From pixel (x1, y1) to pixel (x2, y2); Ink::Outline, as LineCoverage.
void AntialiasedLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t thickness,
                     const ClipBox& clip, CoverageSink& sink);

}  // namespace mmfs2::raster
