// Where positions are measured, and the clipping rectangle of the editing
// image that limits every drawing operation on it.
#include "ace/params.h"
#include "ace/routines.h"
#include "images/image_list.h"

// From now on every position is read as a frame position (non-zero) or an
// image position (0).
KANVO_ACTION(ActUseAbsoluteCoords) {
    (void)param2;
    rd->useAbsoluteCoords = param1 != 0 ? 1 : 0;
    return 0;
}

// The corners are kept as given: swapped corners clip everything away. The
// rectangle belongs to the image, so each image keeps its own.
KANVO_ACTION(ActSetClipRect) {
    (void)param1, (void)param2;
    if (!EditingImageUsable(rd)) return 0;
    const Corners c = ReadCorners(rd);
    rd->editImage->SetClipRect(c.x1, c.y1, c.x2, c.y2);
    return 0;
}

KANVO_ACTION(ActClearClipRect) {
    (void)param1, (void)param2;
    if (!EditingImageUsable(rd)) return 0;
    rd->editImage->ClearClipRect();
    return 0;
}

// Column 0 and row 0 count as outside: the lower bounds are strict, as games
// built on this test expect.
KANVO_CONDITION(CndIsInsideImage) {
    (void)param1, (void)param2;
    const int32_t x = ReadX(rd);
    const int32_t y = ReadY(rd);
    if (!EditingImageUsable(rd)) return 0;
    const HostImage* image = rd->editImage;
    return 0 < x && x < image->GetWidth() && 0 < y && y < image->GetHeight() ? 1 : 0;
}
