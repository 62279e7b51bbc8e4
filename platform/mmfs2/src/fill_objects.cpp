// The fill objects' operations: the base class's, and the library's two fills,
// the colour (CFillFlat) and the tiled image (CFillMosaic).
#include "blit/snapshot.h"
#include "image_state.h"
#include "mmfs2/mmfs2.h"
#include "paint/tile_rows.h"
#include "sdk/fill_data.h"

using namespace mmfs2;

namespace {

// The inclusive rectangle (x1, y1)..(x2, y2) within the clipping rectangle,
// as a rectangle of the library (right and bottom outside); false when empty.
bool AreaInClip(const ImageRect& clip, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                ImageRect& area) {
    int64_t left = x1, right = int64_t(x2) + 1, top = y1, bottom = int64_t(y2) + 1;
    ClampSpan(left, right, clip.left, clip.right);
    ClampSpan(top, bottom, clip.top, clip.bottom);
    if (right <= left || bottom <= top) return false;
    area = ImageRect{int32_t(left), int32_t(top), int32_t(right), int32_t(bottom)};
    return true;
}

}  // namespace

void CFillData::SetOffset(int32_t, int32_t) {}
int32_t CFillData::Reserved() {
    return 0;
}

CFillFlat::CFillFlat(uint32_t colour) : colour(colour) {}
CFillFlat::~CFillFlat() = default;
void CFillFlat::Destroy(uint32_t flags) {
    DestroyFill(this, flags);
}

int32_t CFillFlat::FillArea(HostImage* target, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                            int32_t) {
    if (!target) return 0;
    ImageRect area;
    if (AreaInClip(target->GetClipRect(), x1, y1, x2, y2, area)) {
        target->FillRect(area.left, area.top, area.right - area.left, area.bottom - area.top,
                         colour);
    }
    return 1;
}

CFillMosaic::CFillMosaic(HostImage* source, int32_t xOffset, int32_t yOffset)
    : source(source), xOffset_(xOffset), yOffset_(yOffset) {}
CFillMosaic::~CFillMosaic() = default;
void CFillMosaic::Destroy(uint32_t flags) {
    DestroyFill(this, flags);
}

void CFillMosaic::SetOffset(int32_t xOffset, int32_t yOffset) {
    xOffset_ = xOffset;
    yOffset_ = yOffset;
}

int32_t CFillMosaic::FillArea(HostImage* target, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                              int32_t) {
    if (!target || !source) return 0;
    blit::Surface tile = blit::SurfaceOf(*source);
    const blit::Surface destination = blit::SurfaceOf(*target);
    if (!tile.valid() || !destination.valid()) return 0;
    ImageRect area;
    if (!AreaInClip(destination.clip, x1, y1, x2, y2, area)) return 1;
    // Tiling an image with itself (or with memory it shares) reads the tile
    // as it was before.
    blit::Snapshot copy;
    if (blit::Overlap(tile.PixelsBegin(), tile.PixelsEnd(), destination.PixelsBegin(),
                      destination.PixelsEnd())) {
        if (!copy.Take(tile, 0, 0, tile.width, tile.height, false)) return 0;
        tile = copy.surface();
    }
    FillSource tiles;
    tiles.SetTile(tile, xOffset_, yOffset_, false);
    WriteTileRows(tiles, tile.height, destination, area);
    return 1;
}
