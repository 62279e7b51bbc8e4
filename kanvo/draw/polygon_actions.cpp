// Drawing the point list as a polygon with plain colours.
#include <exception>

#include "ace/params.h"
#include "ace/routines.h"
#include "draw/polygon_vertices.h"
#include "draw/shape_geometry.h"

KANVO_ACTION(ActDrawPolygon) {
    (void)param1, (void)param2;
    if (!EditingImageUsable(rd) || !rd->points) return 0;
    int32_t x = ReadX(rd);
    int32_t y = ReadY(rd);
    uint32_t fillColour = ReadColour(rd);
    int32_t thickness = ReadInt(rd);
    uint32_t outlineColour = ReadColour(rd);
    try {
        std::vector<int32_t> vertices = PolygonVertices(*rd->points, x, y);
        rd->editImage->Polygon(vertices.data(), int32_t(vertices.size() / 2), fillColour, thickness,
                               outlineColour, FillFlag(fillColour));
    } catch (const std::exception&) {
        // No memory for the vertex array: nothing is drawn, and the points
        // stay for another try.
        return 0;
    }
    ForgetPointsUnlessKept(rd);
    RedrawIfEditingDisplayed(rd);
    return 0;
}
