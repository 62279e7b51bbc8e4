// The polygon point list: the vertices the next polygon is drawn from, as
// offsets from the position the drawing action receives. Points stay floats
// while the list is built and transformed; they become integers only when a
// polygon is drawn (polygon_vertices.h).
#pragma once

#include <cstddef>
#include <vector>

#include "sdk/calling.h"

struct PolygonPoint {
    float x, y;
};

struct PointList {
    std::vector<PolygonPoint> points;
};

// ---- Editing the list --------------------------------------------------------
// Each edit leaves the list unchanged when it refuses, and none of them throws.

// An insert position: -1 (append), or 0 up to the length (the length appends).
bool IsInsertPosition(const PointList& list, int32_t index);
// Inserts `point` so that it takes `index` (-1 or the length: at the end).
// False, list unchanged, when `index` is not an insert position or memory runs out.
bool InsertPoint(PointList& list, int32_t index, PolygonPoint point);
// Removes one point, the index clamped into the list: a negative index removes
// the first point, one at or beyond the length the last. Nothing on an empty list.
void RemovePointClamped(PointList& list, int32_t index);
// Empties the list and gives its memory back.
void ClearPoints(PointList& list);
// Appends `more`; false, list unchanged, when memory runs out.
bool AppendPoints(PointList& list, const std::vector<PolygonPoint>& more);
// Makes room for `extra` more points; false when the list can't grow that far.
bool ReserveMorePoints(std::vector<PolygonPoint>& points, size_t extra);
