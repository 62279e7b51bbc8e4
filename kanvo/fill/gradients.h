// The object's own fills: a linear and a radial gradient between two colours,
// each pixel computed on its own and written through the image's SetPixel.
//
// Both measure from the coordinate 0 of the image they paint, not from the
// area's first column or row: the library's shapes hand them their bounding
// box in its own coordinates, so they span a shape from edge to edge.
// Colours are 0x00BBGGRR; their fourth byte is ignored, and painted pixels
// carry 0 there.
#pragma once

#include "sdk/fill_data.h"

// Linear: from colour A at coordinate 0 to colour B at the area's span (x2 -
// x1, or y2 - y1 when vertical). For each column x from x1 to x2 and each row
// y within it:
//     t = x / (x2 - x1)  (vertical: y / (y2 - y1)), rounded to a float
//     channel = A + (B - A) * t in double precision, truncated toward zero,
//               its low 8 bits kept (t is not clamped)
// An area of span 0 is painted colour A.
class CFillDirEx final : public CFillData {
public:
    CFillDirEx(uint32_t colourA, uint32_t colourB, int32_t vertical)
        : colourA(colourA), colourB(colourB), vertical(vertical) {}
    void Destroy(uint32_t flags) override { DestroyFill(this, flags); }
    // Always 1; a null target or an empty area paints nothing.
    int32_t FillArea(HostImage* target, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                     int32_t extra) override;

    uint32_t colourA, colourB;
    int32_t vertical;  // 0: horizontal; any other value: vertical
};

// Radial: colour A at the centre (rx, ry) = (0.5 (x2 - x1), 0.5 (y2 - y1)),
// counted from coordinate 0, colour B on the ellipse inscribed in the area
// and beyond it. For each pixel, every step rounded to a float:
//     ux = (x - rx) / rx, uy = (y - ry) / ry
//     d = sqrt(ux^2 + uy^2), each square, the sum and the root rounded
//     channel = A + (B - A) * min(d, 1) in double, truncated toward zero
// An area of span 0 in either direction is painted colour A.
class CFillRadial final : public CFillData {
public:
    CFillRadial(uint32_t colourA, uint32_t colourB) : colourA(colourA), colourB(colourB) {}
    void Destroy(uint32_t flags) override { DestroyFill(this, flags); }
    int32_t FillArea(HostImage* target, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                     int32_t extra) override;

    uint32_t colourA, colourB;
};
