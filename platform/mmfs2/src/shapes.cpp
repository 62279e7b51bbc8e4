// The shape operations: clip once, let the rasteriser find the spans, paint
// them. The rules are in raster/coverage.h and docs/host-image-library.md.
#include <new>

#include "image_state.h"
#include "mmfs2/mmfs2.h"
#include "paint/solid_painter.h"
#include "raster/coverage.h"

using namespace mmfs2;

void HostImage::Line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t thickness,
                     uint32_t colour) {
    if (!state_->HasPixels()) return;
    SolidPainter painter(*state_, colour, colour);
    raster::LineCoverage(x1, y1, x2, y2, thickness, ClipOf(*state_), painter);
}

void HostImage::Rectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t fillColour,
                          int32_t thickness, uint32_t outlineColour, bool fill) {
    if (!state_->HasPixels()) return;
    SolidPainter painter(*state_, fillColour, outlineColour);
    raster::RectangleCoverage(raster::BoxShape{x1, y1, x2, y2, thickness, fill}, ClipOf(*state_),
                              painter);
}

void HostImage::Ellipse(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t fillColour,
                        int32_t thickness, uint32_t outlineColour, bool fill) {
    if (!state_->HasPixels()) return;
    SolidPainter painter(*state_, fillColour, outlineColour);
    raster::EllipseCoverage(raster::BoxShape{x1, y1, x2, y2, thickness, fill}, ClipOf(*state_),
                            painter);
}

void HostImage::Polygon(const int32_t* points, int32_t count, uint32_t fillColour,
                        int32_t thickness, uint32_t outlineColour, bool fill) {
    if (!state_->HasPixels()) return;
    SolidPainter painter(*state_, fillColour, outlineColour);
    // The polygon's edge lists are the only allocation of the shapes; without
    // the memory nothing is drawn.
    try {
        raster::PolygonCoverage(points, count, thickness, fill, ClipOf(*state_), painter);
    } catch (const std::bad_alloc&) {
    }
}
