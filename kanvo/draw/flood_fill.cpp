// Flood fill from a seed, and the rectangle the last fill touched.
#include "ace/params.h"
#include "ace/routines.h"

KANVO_ACTION(ActFloodFill) {
    (void)param1, (void)param2;
    if (!EditingImageUsable(rd)) return 0;
    int32_t x = ReadX(rd);
    int32_t y = ReadY(rd);
    uint32_t colour = ReadColour(rd);
    // Passed as given, not clamped to 0..255: the host decides what a
    // tolerance outside that range means.
    int32_t tolerance = ReadInt(rd);
    const bool antiAliasing = (rd->header.displayFlags & kDisplayAntiAliasing) != 0;
    rd->editImage->FloodFill(x, y, &rd->floodX1, &rd->floodY1, &rd->floodX2, &rd->floodY2, colour,
                             antiAliasing, tolerance, 0, 0, 0);
    RedrawIfEditingDisplayed(rd);
    return 0;
}

// The four edges of the last flood fill's rectangle, in the editing image's
// coordinates; 0 until the first fill. They need no image.
KANVO_EXPRESSION(ExpFloodX1) {
    ExpressionCall call(rd, paramHandle);
    return rd->floodX1;
}
KANVO_EXPRESSION(ExpFloodY1) {
    ExpressionCall call(rd, paramHandle);
    return rd->floodY1;
}
KANVO_EXPRESSION(ExpFloodX2) {
    ExpressionCall call(rd, paramHandle);
    return rd->floodX2;
}
KANVO_EXPRESSION(ExpFloodY2) {
    ExpressionCall call(rd, paramHandle);
    return rd->floodY2;
}
