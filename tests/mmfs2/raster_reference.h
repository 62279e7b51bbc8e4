// Plain per-pixel versions of the shape and flood operations: for every pixel
// of the clipping rectangle, the rule itself decides, in exact arithmetic,
// with no stepping, no spans and no clamping. The library's operations must
// match them byte for byte.
#pragma once

#include <cstdint>

#include "mmfs2/mmfs2.h"

namespace reference {

void Rectangle(HostImage& image, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
               uint32_t fillColour, int32_t thickness, uint32_t outlineColour, bool fill);
void Ellipse(HostImage& image, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t fillColour,
             int32_t thickness, uint32_t outlineColour, bool fill);
void Line(HostImage& image, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t thickness,
          uint32_t colour);
void Polygon(HostImage& image, const int32_t* points, int32_t count, uint32_t fillColour,
             int32_t thickness, uint32_t outlineColour, bool fill);
// Breadth-first, one pixel at a time; `rect` as the library's outputs.
bool FloodFill(HostImage& image, int32_t x, int32_t y, int32_t rect[4], uint32_t colour,
               bool antiAliasing, int32_t tolerance);

// The predicates themselves, for property tests.
bool InEllipse(int64_t left, int64_t top, int64_t right, int64_t bottom, int64_t x, int64_t y);
// Whether pixel (x, y)'s centre lies within `radius` of the segment between
// (c1x, c1y) and (c2x, c2y), all in doubled units.
bool InCapsule(int64_t c1x, int64_t c1y, int64_t c2x, int64_t c2y, int64_t radius, int64_t x,
               int64_t y);
bool InPolygon(const int32_t* points, int32_t count, int64_t x, int64_t y);

}  // namespace reference
