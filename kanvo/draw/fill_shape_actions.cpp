// Rectangles, ellipses, polygons and lines drawn with fill data, and the
// whole editing image cleared with one.
//
// Each action refuses before reading anything while the editing image can't
// be drawn on, reads its geometry as the plain-colour shapes do, then turns
// the fill and outline names into fill objects (fill/fill_registry.h). A
// name the registry doesn't hold counts as empty; a tiled fill whose image
// is gone stops the action before anything is drawn or any redraw is asked
// for. A shape with an outline goes to the host's outlined operation,
// always without anti-aliasing; a shape with an inside only to the
// fill-only operation with the object's anti-aliasing setting. Both blend
// with the blit settings' transparency, mode and mode parameter.
#include <exception>
#include <string>

#include "ace/params.h"
#include "ace/routines.h"
#include "draw/polygon_vertices.h"
#include "draw/shape_geometry.h"
#include "fill/fill_registry.h"

namespace {

// What follows a shape's geometry: the fill name, the outline thickness and
// the outline name.
struct FillNames {
    std::string fill;
    int32_t thickness = 0;
    std::string outline;
};

FillNames ReadFillNames(RunData* rd) {
    FillNames names;
    names.fill = ReadString(rd);
    names.thickness = ReadInt(rd);
    names.outline = ReadString(rd);
    return names;
}

bool AntiAliasing(const RunData* rd) {
    return (rd->header.displayFlags & kDisplayAntiAliasing) != 0;
}

// The fill objects of a shape, resolved; false when the resolution fails.
struct ShapeFills {
    CFillData* fill = nullptr;  // the inside, when there is one
    int32_t thickness = 0;
    CFillData* outline = nullptr;  // the outline, when there is one
};
bool ResolveShapeFills(RunData* rd, const FillNames& names, ShapeFills& shape) {
    ResolvedFills fills;
    fills.hasFill = !names.fill.empty();
    fills.hasOutline = names.thickness != 0 && !names.outline.empty();
    if (!ResolveFills(rd, names.fill, names.outline, fills)) return false;
    shape.fill = fills.hasFill ? fills.fill->fill.get() : nullptr;
    shape.thickness = names.thickness;
    shape.outline = fills.hasOutline ? fills.outline->fill.get() : nullptr;
    return true;
}

enum class Box : uint8_t { Rectangle, Ellipse };

void DrawBox(RunData* rd, Box kind, const ShapeCorners& c, const FillNames& names) {
    ShapeFills shape;
    if (!ResolveShapeFills(rd, names, shape)) return;
    HostImage& image = *rd->editImage;
    const BlitSettings& blit = rd->blit;
    const bool transparent = blit.transparent != 0;
    if (shape.outline) {
        const bool fillFlag = shape.fill != nullptr;
        if (kind == Box::Rectangle) {
            image.RectangleWithFill(c.x1, c.y1, c.x2, c.y2, shape.fill, shape.thickness,
                                    shape.outline, false, transparent, blit.mode, blit.modeParam,
                                    fillFlag);
        } else {
            image.EllipseWithFill(c.x1, c.y1, c.x2, c.y2, shape.fill, shape.thickness,
                                  shape.outline, false, transparent, blit.mode, blit.modeParam,
                                  fillFlag);
        }
    } else if (shape.fill) {
        if (kind == Box::Rectangle) {
            image.RectangleWithFill(c.x1, c.y1, c.x2, c.y2, shape.fill, AntiAliasing(rd),
                                    transparent, blit.mode, blit.modeParam);
        } else {
            image.EllipseWithFill(c.x1, c.y1, c.x2, c.y2, shape.fill, AntiAliasing(rd), transparent,
                                  blit.mode, blit.modeParam);
        }
    }
    // Also when nothing was drawn.
    RedrawIfEditingDisplayed(rd);
}

// The fill of a line or a cleared image: one name, which must be held.
CFillData* ResolveSingleFill(RunData* rd, const std::string& name) {
    if (name.empty()) return nullptr;
    ResolvedFills fills;
    fills.hasFill = true;
    if (!ResolveFills(rd, name, {}, fills) || !fills.hasFill) return nullptr;
    return fills.fill->fill.get();
}

}  // namespace

KANVO_ACTION(ActDrawRectangleFill) {
    (void)param1, (void)param2;
    if (!EditingImageUsable(rd)) return 0;
    const ShapeCorners corners = ReadCorners(rd);
    DrawBox(rd, Box::Rectangle, corners, ReadFillNames(rd));
    return 0;
}

KANVO_ACTION(ActDrawEllipseFill) {
    (void)param1, (void)param2;
    if (!EditingImageUsable(rd)) return 0;
    const ShapeCorners corners = ReadCorners(rd);
    DrawBox(rd, Box::Ellipse, corners, ReadFillNames(rd));
    return 0;
}

KANVO_ACTION(ActDrawEllipseAtSizeFill) {
    (void)param1, (void)param2;
    if (!EditingImageUsable(rd)) return 0;
    const int32_t centreX = ReadX(rd);
    const int32_t centreY = ReadY(rd);
    const int32_t width = ReadInt(rd);
    const int32_t height = ReadInt(rd);
    const FillNames names = ReadFillNames(rd);
    DrawBox(rd, Box::Ellipse, EllipseAroundCentre(centreX, centreY, width, height), names);
    return 0;
}

KANVO_ACTION(ActDrawRectangleAtSizeFill) {
    (void)param1, (void)param2;
    if (!EditingImageUsable(rd)) return 0;
    const int32_t x = ReadX(rd);
    const int32_t y = ReadY(rd);
    const int32_t width = ReadInt(rd);
    const int32_t height = ReadInt(rd);
    const FillNames names = ReadFillNames(rd);
    DrawBox(rd, Box::Rectangle, CornerAndSize(x, y, width, height), names);
    return 0;
}

KANVO_ACTION(ActDrawPolygonFill) {
    (void)param1, (void)param2;
    if (!EditingImageUsable(rd) || !rd->points) return 0;
    const int32_t x = ReadX(rd);
    const int32_t y = ReadY(rd);
    const FillNames names = ReadFillNames(rd);
    ShapeFills shape;
    // A failed resolution keeps the points, whatever keepPoints says.
    if (!ResolveShapeFills(rd, names, shape)) return 0;
    std::vector<int32_t> vertices;
    try {
        vertices = PolygonVertices(*rd->points, x, y);
    } catch (const std::exception&) {
        // No memory for the vertex array: nothing is drawn, and the points
        // stay for another try.
        return 0;
    }
    ForgetPointsUnlessKept(rd);
    const int32_t count = int32_t(vertices.size() / 2);
    HostImage& image = *rd->editImage;
    const BlitSettings& blit = rd->blit;
    const bool transparent = blit.transparent != 0;
    if (shape.outline) {
        image.PolygonWithFill(vertices.data(), count, shape.fill, shape.thickness, shape.outline,
                              false, transparent, blit.mode, blit.modeParam, shape.fill != nullptr);
    } else if (shape.fill) {
        image.PolygonWithFill(vertices.data(), count, shape.fill, AntiAliasing(rd), transparent,
                              blit.mode, blit.modeParam);
    }
    RedrawIfEditingDisplayed(rd);
    return 0;
}

KANVO_ACTION(ActDrawLineFill) {
    (void)param1, (void)param2;
    if (!EditingImageUsable(rd)) return 0;
    const ShapeCorners c = ReadCorners(rd);
    const std::string name = ReadString(rd);
    const int32_t thickness = ReadInt(rd);
    CFillData* fill = ResolveSingleFill(rd, name);
    if (!fill) return 0;
    const BlitSettings& blit = rd->blit;
    rd->editImage->LineWithFill(c.x1, c.y1, c.x2, c.y2, thickness, fill, AntiAliasing(rd),
                                blit.transparent != 0, blit.mode, blit.modeParam);
    // A line asks for a redraw whether or not the editing image is displayed.
    RequestRedraw(rd);
    return 0;
}

KANVO_ACTION(ActClearWithFill) {
    (void)param1, (void)param2;
    if (!EditingImageUsable(rd)) return 0;
    const std::string name = ReadString(rd);
    CFillData* fill = ResolveSingleFill(rd, name);
    if (!fill) return 0;
    // The whole image, without the blit settings or anti-aliasing.
    rd->editImage->FillWith(fill);
    RedrawIfEditingDisplayed(rd);
    return 0;
}
