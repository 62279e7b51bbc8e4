/*
 * Each setter points the one surface that Pieces walks at its pixels, a colour row held here or
 * the caller's tile or layer, and sets the kind that picks the walk.
 */
#include "paint/fill_source.h"

#include "storage.h"

namespace mmfs2 {

void FillSource::SetColour(uint32_t colour, int32_t widest) {
    // At least one pixel: with a width of 0, Pieces would step by 0 and never end.
    const int32_t pixels = widest < 1 ? 1 : widest;
    colourRow_.resize(size_t(pixels) * 3);
    for (int32_t i = 0; i < pixels; ++i) StoreBgr(colourRow_.data() + 3 * size_t(i), colour);
    kind_ = Kind::Colour;
    solid_ = SolidRow24(colour);
    surface_ = blit::Surface{};
    surface_.top = colourRow_.data();
    surface_.pitchBytes = pixels * 3;
    surface_.width = pixels;
    surface_.height = 1;
    surface_.clip = ImageRect{0, 0, pixels, 1};
    keyed_ = false;
}

void FillSource::SetTile(const blit::Surface& tile, int64_t originX, int64_t originY, bool keyed) {
    kind_ = Kind::Tile;
    surface_ = tile;
    surface_.alpha = nullptr;  // a fill paints colours
    originX_ = originX;
    originY_ = originY;
    keyed_ = keyed;
}

void FillSource::SetLayer(const blit::Surface& layer, int64_t originX, int64_t originY) {
    kind_ = Kind::Layer;
    surface_ = layer;
    surface_.alpha = nullptr;
    originX_ = originX;
    originY_ = originY;
    // Unkeyed, so layer pixels equal to the key are painted too.
    keyed_ = false;
}

}  // namespace mmfs2
