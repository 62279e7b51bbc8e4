// Shapes not drawn yet: the rasteriser replaces these.
#include "mmfs2/mmfs2.h"

// shapes.cpp defines this method and the next three as well, so one program can link only one of
// the two files.
void HostImage::Line(int32_t, int32_t, int32_t, int32_t, int32_t, uint32_t) {}
void HostImage::Rectangle(int32_t, int32_t, int32_t, int32_t, uint32_t, int32_t, uint32_t, bool) {}
void HostImage::Ellipse(int32_t, int32_t, int32_t, int32_t, uint32_t, int32_t, uint32_t, bool) {}
void HostImage::Polygon(const int32_t*, int32_t, uint32_t, int32_t, uint32_t, bool) {}
bool HostImage::FloodFill(int32_t, int32_t, int32_t*, int32_t*, int32_t*, int32_t*, uint32_t, bool,
                          int32_t, int32_t, int32_t, int32_t) {
    // The four pointers are not written, so their targets keep the values they had.
    return false;
}
