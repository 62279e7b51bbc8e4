// The corner arithmetic of the shapes drawn from a position and a size. The
// host draws from two corners; these turn the other forms into them.
#pragma once

#include <cstdint>

#include "ace/corners.h"

using ShapeCorners = Corners;

// A fill colour of -1 means "no fill"; every other value, black included, fills.
inline constexpr uint32_t kNoFill = 0xFFFFFFFF;
inline bool FillFlag(uint32_t fillColour) {
    return fillColour != kNoFill;
}

// The rectangle from corner (x, y) with size (w, h): (x, y, x + w, y + h). The
// sums stop at the int32 range instead of wrapping, so a rectangle near the
// range's edge doesn't flip to the far side of the plane.
ShapeCorners CornerAndSize(int32_t x, int32_t y, int32_t width, int32_t height);

// The bounding box of the ellipse centred on (cx, cy) with size (w, h), in
// single-precision steps: half = size * 0.5; the box runs from
// centre - floor(half) to centre + UpperHalf(half) + 1, each truncated toward
// zero. Centre 100 and width 10 give 95..106, width 11 gives 95..107.
ShapeCorners EllipseAroundCentre(int32_t cx, int32_t cy, int32_t width, int32_t height);

// The part of a half size above the centre: v truncated toward zero when its
// fraction is below one half, else rounded up (5.5 gives 6, 5.25 gives 5).
float UpperHalf(float half);
