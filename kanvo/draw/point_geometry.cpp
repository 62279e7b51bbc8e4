/*
 * Moves, turns and scales the listed points in place, and appends star and regular polygon
 * outlines centred on the origin. Both appenders refuse a bad count or failed reservation before
 * adding a point.
 */
#include "draw/point_geometry.h"

#include <cmath>
#include <cstdint>
#include <limits>

void MovePoints(PointList& list, float dx, float dy) {
    for (PolygonPoint& p : list.points) {
        p.x = p.x + dx;
        p.y = p.y + dy;
    }
}

void RotatePoints(PointList& list, float pivotX, float pivotY, float degrees) {
    const float radians = float(double(degrees) / 180.0 * kRotationPi);
    const double c = float(std::cos(double(radians)));
    const double s = float(std::sin(double(radians)));
    for (PolygonPoint& p : list.points) {
        // Both offsets are taken before p.x is overwritten, since the new y needs the old x. About
        // pivot 0,0, 90 degrees takes (1, 0) to about (0, 1).
        const double dx = p.x - pivotX;
        const double dy = p.y - pivotY;
        p.x = float(c * dx - s * dy + pivotX);
        p.y = float(s * dx + c * dy + pivotY);
    }
}

void ScalePoints(PointList& list, float centreX, float centreY, float scaleX, float scaleY) {
    for (PolygonPoint& p : list.points) {
        // With centre 4 and scale 2, x 10 becomes 16; a negative scale mirrors.
        p.x = float((double(p.x) - centreX) * scaleX + centreX);
        p.y = float((double(p.y) - centreY) * scaleY + centreY);
    }
}

namespace {

// One vertex at `angle` on a circle of `radius`: the cosine and sine are
// rounded to floats before the float products.
PolygonPoint OnCircle(float angle, float radius) {
    const float c = float(std::cos(double(angle)));
    const float s = float(std::sin(double(angle)));
    return {c * radius, s * radius};
}

}  // namespace

bool AppendStar(PointList& list, float innerRadius, float outerRadius, int32_t spikes) {
    // Keeps the highest vertex index, 2 * spikes + 1, within int32.
    if (spikes <= 0 || spikes > (std::numeric_limits<int32_t>::max() - 1) / 2) return false;
    if (!ReserveMorePoints(list.points, 2 * size_t(spikes) + 2)) return false;
    const float step = float(double(kOutlinePi) / spikes);
    // Inner and outer vertices alternate; 5 spikes give six pairs, 12 points, the last pair
    // falling about on the first to close the outline.
    for (int64_t i = 0; i <= 2 * int64_t(spikes); i += 2) {
        list.points.push_back(OnCircle(float(double(i) * step), innerRadius));
        list.points.push_back(OnCircle(float(double(i + 1) * step), outerRadius));
    }
    return true;
}

bool AppendRegularPolygon(PointList& list, float radius, int32_t edges) {
    if (edges <= 0 || edges == std::numeric_limits<int32_t>::max()) return false;
    if (!ReserveMorePoints(list.points, size_t(edges) + 1)) return false;
    const float step = float(double(kOutlinePi) / edges);
    // The step is half an edge's angle, hence the doubling; 4 edges give 5 points, the last
    // closing the outline.
    for (int64_t i = 0; i <= int64_t(edges); ++i) {
        list.points.push_back(OnCircle(float(double(i) * step * 2.0), radius));
    }
    return true;
}
