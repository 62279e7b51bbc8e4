// Ellipses, rectangles and lines with plain colours on the editing image.
// Each action refuses before reading anything while the editing image can't
// be drawn on, reads its parameters in display order, hands the shape to the
// host unchanged (corners in any order, negative sizes and thicknesses pass
// through), and asks for a redraw when the editing image is on display.
#include "ace/params.h"
#include "ace/routines.h"
#include "draw/shape_geometry.h"

namespace {

// The colours and outline every filled shape of this family takes after its
// geometry: fill colour, outline thickness, outline colour.
struct ShapeColours {
    uint32_t fillColour;
    int32_t thickness;
    uint32_t outlineColour;
};

ShapeColours ReadShapeColours(RunData* rd) {
    ShapeColours colours;
    colours.fillColour = ReadColour(rd);
    colours.thickness = ReadInt(rd);
    colours.outlineColour = ReadColour(rd);
    return colours;
}

void DrawEllipse(RunData* rd, const ShapeCorners& c, const ShapeColours& colours) {
    rd->editImage->Ellipse(c.x1, c.y1, c.x2, c.y2, colours.fillColour, colours.thickness,
                           colours.outlineColour, FillFlag(colours.fillColour));
    RedrawIfEditingDisplayed(rd);
}

void DrawRectangle(RunData* rd, const ShapeCorners& c, const ShapeColours& colours) {
    rd->editImage->Rectangle(c.x1, c.y1, c.x2, c.y2, colours.fillColour, colours.thickness,
                             colours.outlineColour, FillFlag(colours.fillColour));
    RedrawIfEditingDisplayed(rd);
}

}  // namespace

KANVO_ACTION(ActDrawEllipse) {
    (void)param1, (void)param2;
    if (!EditingImageUsable(rd)) return 0;
    ShapeCorners corners = ReadCorners(rd);
    DrawEllipse(rd, corners, ReadShapeColours(rd));
    return 0;
}

KANVO_ACTION(ActDrawRectangle) {
    (void)param1, (void)param2;
    if (!EditingImageUsable(rd)) return 0;
    ShapeCorners corners = ReadCorners(rd);
    DrawRectangle(rd, corners, ReadShapeColours(rd));
    return 0;
}

KANVO_ACTION(ActDrawLine) {
    (void)param1, (void)param2;
    if (!EditingImageUsable(rd)) return 0;
    ShapeCorners c = ReadCorners(rd);
    // Displayed as "... with color %4 and thickness %5": the colour comes
    // first, the host takes the thickness first.
    uint32_t colour = ReadColour(rd);
    int32_t thickness = ReadInt(rd);
    rd->editImage->Line(c.x1, c.y1, c.x2, c.y2, thickness, colour);
    RedrawIfEditingDisplayed(rd);
    return 0;
}

KANVO_ACTION(ActDrawEllipseAtSize) {
    (void)param1, (void)param2;
    if (!EditingImageUsable(rd)) return 0;
    int32_t centreX = ReadX(rd);
    int32_t centreY = ReadY(rd);
    int32_t width = ReadInt(rd);
    int32_t height = ReadInt(rd);
    ShapeColours colours = ReadShapeColours(rd);
    DrawEllipse(rd, EllipseAroundCentre(centreX, centreY, width, height), colours);
    return 0;
}

KANVO_ACTION(ActDrawRectangleAtSize) {
    (void)param1, (void)param2;
    if (!EditingImageUsable(rd)) return 0;
    int32_t x = ReadX(rd);
    int32_t y = ReadY(rd);
    int32_t width = ReadInt(rd);
    int32_t height = ReadInt(rd);
    ShapeColours colours = ReadShapeColours(rd);
    DrawRectangle(rd, CornerAndSize(x, y, width, height), colours);
    return 0;
}
