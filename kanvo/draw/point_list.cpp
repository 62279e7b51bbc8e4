/*
 * Edits the polygon point list in place. Insertions and appends reserve room first, so running out
 * of memory shows up as false before any point moves, and the vector call that follows has no need
 * to reallocate.
 */
#include "draw/point_list.h"

#include <new>
#include <stdexcept>

bool IsInsertPosition(const PointList& list, int32_t index) {
    return index == -1 || (index >= 0 && size_t(index) <= list.points.size());
}

bool ReserveMorePoints(std::vector<PolygonPoint>& points, size_t extra) {
    // Subtracting from max_size() can't wrap, whereas size() + extra could for a huge `extra`.
    if (extra > points.max_size() - points.size()) return false;
    try {
        points.reserve(points.size() + extra);
    } catch (const std::bad_alloc&) {
        return false;
    } catch (const std::length_error&) {
        return false;
    }
    return true;
}

bool InsertPoint(PointList& list, int32_t index, PolygonPoint point) {
    if (!IsInsertPosition(list, index)) return false;
    if (!ReserveMorePoints(list.points, 1)) return false;
    if (index == -1 || size_t(index) == list.points.size()) {
        list.points.push_back(point);
    } else {
        list.points.insert(list.points.begin() + index, point);
    }
    return true;
}

void RemovePointClamped(PointList& list, int32_t index) {
    if (list.points.empty()) return;
    size_t last = list.points.size() - 1;
    // With three points, -5 gives position 0 and 7 gives position 2.
    size_t position = index < 0 ? 0 : (size_t(index) > last ? last : size_t(index));
    list.points.erase(list.points.begin() + std::ptrdiff_t(position));
}

bool AppendPoints(PointList& list, const std::vector<PolygonPoint>& more) {
    if (!ReserveMorePoints(list.points, more.size())) return false;
    list.points.insert(list.points.end(), more.begin(), more.end());
    return true;
}

void ClearPoints(PointList& list) {
    // clear() would keep the capacity; the temporary takes the buffer and frees it.
    std::vector<PolygonPoint>().swap(list.points);
}
