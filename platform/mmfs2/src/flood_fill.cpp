// FloodFill: the region from raster/flood_region.h painted with one colour,
// then, with anti-aliasing, its border shifted towards the fill colour
// (paint/colour_shift.h).
#include <cstring>

#include "image_state.h"
#include "mmfs2/mmfs2.h"
#include "paint/colour_shift.h"
#include "paint/row_fill.h"
#include "paint/solid_painter.h"
#include "raster/flood_region.h"
#include "storage.h"

using namespace mmfs2;

namespace {

// Each run is painted as it is found, inline: most runs of a maze are a
// pixel long.
struct PaintRuns24 {
    const ImageState& image;
    const SolidRow24 colour;
    void operator()(int32_t y, int32_t x, int32_t count) {
        colour.Fill(image.RowUnchecked(y) + x * 3, size_t(count));
    }
};

// Filling with the colour the region already has, exactly (no tolerance, no
// anti-aliasing), changes no pixel: the region is still found, for the
// rectangle, but nothing is written.
struct PaintNothing {
    void operator()(int32_t, int32_t, int32_t) {}
};

struct PaintRuns8 {
    const ImageState& image;
    const uint8_t value;
    void operator()(int32_t y, int32_t x, int32_t count) {
        memset(image.RowUnchecked(y) + x, value, size_t(count));
    }
};

}  // namespace

bool HostImage::FloodFill(int32_t x, int32_t y, int32_t* x1, int32_t* y1, int32_t* x2, int32_t* y2,
                          uint32_t colour, bool antiAliasing, int32_t tolerance, int32_t, int32_t,
                          int32_t) {
    ImageState& image = *state_;
    if (!image.HasPixels()) return false;
    const raster::ClipBox clip = ClipOf(image);
    if (x < clip.left || x >= clip.right || y < clip.top || y >= clip.bottom) return false;
    raster::FloodRegion region(image, clip, tolerance);
    bool complete = false;
    const uint32_t written = image.Depth() == 8 ? colour & 0xFF : colour & 0xFFFFFF;
    if (tolerance <= 0 && !antiAliasing && image.ValueAt(x, y) == written) {
        PaintNothing paint;
        complete = region.Find(x, y, paint, false);
    } else if (image.Depth() == 8) {
        PaintRuns8 paint{image, uint8_t(colour)};
        complete = region.Find(x, y, paint, antiAliasing);
    } else {
        PaintRuns24 paint{image, SolidRow24(colour)};
        complete = region.Find(x, y, paint, antiAliasing);
    }
    ImageRect bounds = region.Bounds();
    if (antiAliasing && complete) {
        const uint32_t seed = region.SeedColour();
        const int channels = image.Depth() == 8 ? 1 : 3;
        region.ForEachBorderPixel([&](int32_t px, int32_t py) {
            const uint32_t old = image.ValueAt(px, py);
            const uint32_t distance = region.Distance(old);
            if (distance >= 255) return;
            image.StoreAt(px, py, ShiftColour(old, seed, colour, 255 - distance, channels));
            if (px < bounds.left) bounds.left = px;
            if (px + 1 > bounds.right) bounds.right = px + 1;
            if (py < bounds.top) bounds.top = py;
            if (py + 1 > bounds.bottom) bounds.bottom = py + 1;
        });
    }
    if (x1) *x1 = bounds.left;
    if (y1) *y1 = bounds.top;
    if (x2) *x2 = bounds.right;
    if (y2) *y2 = bounds.bottom;
    return complete;
}
