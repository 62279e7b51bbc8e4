// Turning the point list into the integer vertices the host draws.
#pragma once

#include <vector>

#include "draw/point_list.h"
#include "shell/run_data.h"

// The vertex array of the list drawn at (x, y), as (x, y) pairs: each
// coordinate is the position, as a float, plus the point's offset, added in
// double precision and truncated toward zero (TruncateToInt32). Throws
// std::bad_alloc when memory runs out.
std::vector<int32_t> PolygonVertices(const PointList& list, int32_t x, int32_t y);

// After a polygon was drawn from the list: it is emptied unless the object
// keeps its points.
void ForgetPointsUnlessKept(RunData* rd);
