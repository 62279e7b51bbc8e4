// The polygon point list: the points the next polygon is drawn from.
#pragma once

#include <vector>

#include "sdk/calling.h"

struct PolygonPoint {
    int32_t x, y;
};

struct PointList {
    std::vector<PolygonPoint> points;
};
