// Building and transforming the point list. These actions need no image: they
// make no image, file or redraw test, and none of their coordinates is
// converted for absolute coordinates, being offsets in point space.
#include <cstring>
#include <exception>

#include "ace/params.h"
#include "ace/routines.h"
#include "draw/point_geometry.h"
#include "draw/point_list.h"
#include "draw/point_string.h"

KANVO_ACTION(ActInsertPoint) {
    (void)param1, (void)param2;
    if (!rd->points) return 0;
    int32_t index = ReadInt(rd);
    // An index outside -1..length is refused before the point is read.
    if (!IsInsertPosition(*rd->points, index)) return 0;
    float x = ReadFloat(rd);
    float y = ReadFloat(rd);
    InsertPoint(*rd->points, index, {x, y});
    return 0;
}

KANVO_ACTION(ActRemoveAllPoints) {
    (void)param1, (void)param2;
    if (rd->points) ClearPoints(*rd->points);
    return 0;
}

KANVO_ACTION(ActAddPointsFromString) {
    (void)param1, (void)param2;
    if (!rd->points) return 0;
    const char* text = ReadString(rd);
    try {
        AppendPoints(*rd->points, ParsePointString(std::string_view(text, strlen(text))));
    } catch (const std::exception&) {
        // Out of memory while parsing: the list keeps what it had.
    }
    return 0;
}

KANVO_ACTION(ActMovePoints) {
    (void)param1, (void)param2;
    if (!rd->points) return 0;
    float dx = ReadFloat(rd);
    float dy = ReadFloat(rd);
    MovePoints(*rd->points, dx, dy);
    return 0;
}

KANVO_ACTION(ActRotatePoints) {
    (void)param1, (void)param2;
    if (!rd->points) return 0;
    float pivotX = ReadFloat(rd);
    float pivotY = ReadFloat(rd);
    float degrees = ReadFloat(rd);
    RotatePoints(*rd->points, pivotX, pivotY, degrees);
    return 0;
}

KANVO_ACTION(ActRemovePoint) {
    (void)param1, (void)param2;
    if (!rd->points || rd->points->points.empty()) return 0;
    RemovePointClamped(*rd->points, ReadInt(rd));
    return 0;
}

KANVO_ACTION(ActScalePoints) {
    (void)param1, (void)param2;
    if (!rd->points) return 0;
    float centreX = ReadFloat(rd);
    float centreY = ReadFloat(rd);
    float scaleX = ReadFloat(rd);
    float scaleY = ReadFloat(rd);
    ScalePoints(*rd->points, centreX, centreY, scaleX, scaleY);
    return 0;
}

KANVO_ACTION(ActAddStarPoints) {
    (void)param1, (void)param2;
    if (!rd->points) return 0;
    float innerRadius = ReadFloat(rd);
    float outerRadius = ReadFloat(rd);
    // Only both radii zero stop it; the spike count is then left unread.
    if (innerRadius == 0.0f && outerRadius == 0.0f) return 0;
    int32_t spikes = ReadInt(rd);
    AppendStar(*rd->points, innerRadius, outerRadius, spikes);
    return 0;
}

KANVO_ACTION(ActAddRegularPolygonPoints) {
    (void)param1, (void)param2;
    if (!rd->points) return 0;
    float radius = ReadFloat(rd);
    if (radius == 0.0f) return 0;
    int32_t edges = ReadInt(rd);
    AppendRegularPolygon(*rd->points, radius, edges);
    return 0;
}

KANVO_ACTION(ActSetKeepPoints) {
    (void)param1, (void)param2;
    rd->keepPoints = ReadInt(rd) != 0 ? 1 : 0;
    return 0;
}
