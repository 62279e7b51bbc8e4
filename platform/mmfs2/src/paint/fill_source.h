// FillSource: what a fill object paints under a shape, seen from the image
// the shape is drawn on. For target pixels [x0, x1) of row y it hands out
// the fill's pixels there, in pieces of contiguous source row:
//   - a colour: pieces of a row of that colour, made once per shape;
//   - a tiled image: pieces of the tile's row, one per repeat;
//   - a layer: the row of an image the fill object painted beforehand.
// Nothing is copied per span: each piece points into memory the source holds.
#pragma once

#include <cstdint>
#include <vector>

#include "blit/surface.h"
#include "paint/row_fill.h"

namespace mmfs2 {

// The non-negative remainder of a by b (b > 0), for positions left of or above
// a tiling's origin.
inline int64_t FloorMod(int64_t a, int64_t b) {
    const int64_t m = a % b;
    return m < 0 ? m + b : m;
}

// Made empty, then set to one of the three kinds; it points into what it was
// set from (the tile, the layer), which must outlive it.
class FillSource {
public:
    FillSource() = default;
    FillSource(const FillSource&) = delete;
    FillSource& operator=(const FillSource&) = delete;

    // `widest`: the longest piece of colour handed out at once (longer runs
    // come in several pieces). Throws std::bad_alloc without memory.
    void SetColour(uint32_t colour, int32_t widest);
    // Target pixel (x, y) takes tile pixel ((x - originX) mod width,
    // (y - originY) mod height). `keyed`: the tile's transparent colour is
    // left out when the shape is drawn with transparency.
    void SetTile(const blit::Surface& tile, int64_t originX, int64_t originY, bool keyed);
    // Target pixel (x, y) takes layer pixel (x - originX, y - originY); the
    // shape asks only for pixels inside the layer.
    void SetLayer(const blit::Surface& layer, int64_t originX, int64_t originY);

    // A colour source's colour, ready to write runs with (SolidRow24), or
    // null for the other kinds.
    const SolidRow24* Solid() const { return kind_ == Kind::Colour ? &solid_ : nullptr; }
    // The source's transparent colour takes part.
    bool Keyed() const { return keyed_; }
    uint32_t Key() const { return surface_.key; }
    int32_t BytesPerPixel() const { return surface_.bytesPerPixel; }

    // Calls piece(pixels, x, count) for consecutive pieces covering [x0, x1)
    // of row y: `count` source pixels at `pixels`, for target pixels x to
    // x + count - 1.
    template <class Piece>
    void Pieces(int32_t y, int32_t x0, int32_t x1, Piece&& piece) const {
        switch (kind_) {
            case Kind::Colour:
                for (int32_t x = x0; x < x1;) {
                    const int32_t n = x1 - x < surface_.width ? x1 - x : surface_.width;
                    piece(surface_.top, x, n);
                    x += n;
                }
                return;
            case Kind::Tile: {
                const uint8_t* row = surface_.Row(int32_t(FloorMod(y - originY_, surface_.height)));
                int32_t column = int32_t(FloorMod(x0 - originX_, surface_.width));
                for (int32_t x = x0; x < x1;) {
                    const int32_t room = surface_.width - column;
                    const int32_t n = x1 - x < room ? x1 - x : room;
                    piece(row + ptrdiff_t(column) * surface_.bytesPerPixel, x, n);
                    x += n;
                    column = 0;
                }
                return;
            }
            case Kind::Layer:
                piece(surface_.Pixel(int32_t(x0 - originX_), int32_t(y - originY_)), x0, x1 - x0);
                return;
        }
    }

private:
    enum class Kind : uint8_t { Colour, Tile, Layer };

    Kind kind_ = Kind::Colour;
    blit::Surface surface_;  // the colour row, the tile or the layer
    int64_t originX_ = 0, originY_ = 0;
    bool keyed_ = false;
    std::vector<uint8_t> colourRow_;  // a colour source's row
    SolidRow24 solid_;                // and its colour (unset for the other kinds)
};

}  // namespace mmfs2
