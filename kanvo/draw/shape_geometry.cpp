/*
 * Turns a position and size into two corners, either by saturating integer sums or, for ellipses,
 * by float steps on each axis separately.
 */
#include "draw/shape_geometry.h"

#include <cmath>
#include <limits>

#include "draw/float_to_int.h"

namespace {

int32_t SaturatingAdd(int32_t a, int32_t b) {
    // Two int32 values always fit in a 64-bit sum, so the range tests see the true result.
    const int64_t sum = int64_t(a) + b;
    if (sum > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (sum < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return int32_t(sum);
}

// One axis of EllipseAroundCentre: the low and the high edge.
void EllipseSpan(int32_t centre, int32_t size, int32_t& low, int32_t& high) {
    const float half = float(double(size) * 0.5);
    const float centreF = float(centre);
    const float lowF = centreF - std::floor(half);
    // Centre 100 and size 11: half is 5.5, so low is 100 - 5 = 95 and high is 100 + 6 + 1 = 107.
    const float highF = centreF + UpperHalf(half) + 1.0f;
    low = TruncateToInt32(lowF);
    high = TruncateToInt32(highF);
}

}  // namespace

float UpperHalf(float half) {
    const float whole = std::trunc(half);
    // A negative half is always truncated, its difference being zero or less: -5.5 gives -5.
    return half - whole < 0.5f ? whole : std::ceil(half);
}

ShapeCorners CornerAndSize(int32_t x, int32_t y, int32_t width, int32_t height) {
    return {x, y, SaturatingAdd(x, width), SaturatingAdd(y, height)};
}

ShapeCorners EllipseAroundCentre(int32_t cx, int32_t cy, int32_t width, int32_t height) {
    ShapeCorners corners;
    EllipseSpan(cx, width, corners.x1, corners.x2);
    EllipseSpan(cy, height, corners.y1, corners.y2);
    return corners;
}
