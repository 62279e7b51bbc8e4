/*
 * Converts float point offsets into a flat x, y array of integers, and empties the list after
 * drawing unless keepPoints is set.
 */
#include "draw/polygon_vertices.h"

#include "draw/float_to_int.h"

std::vector<int32_t> PolygonVertices(const PointList& list, int32_t x, int32_t y) {
    std::vector<int32_t> vertices;
    vertices.reserve(2 * list.points.size());
    // Passing through float rounds positions beyond 2^24: 16777217 becomes 16777216.
    const double originX = float(x);
    const double originY = float(y);
    for (const PolygonPoint& p : list.points) {
        vertices.push_back(TruncateToInt32(originX + p.x));
        vertices.push_back(TruncateToInt32(originY + p.y));
    }
    return vertices;
}

void ForgetPointsUnlessKept(RunData* rd) {
    if (!rd->keepPoints && rd->points) ClearPoints(*rd->points);
}
