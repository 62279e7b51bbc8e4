/*
 * Asks the tile source for the first tileHeight rows at most and makes later rows from the
 * target's own pixels, so any conversion between pixel sizes is done once per tile row.
 */
#include "paint/tile_rows.h"

#include <cstring>

namespace mmfs2 {

void WriteTileRows(const FillSource& tiles, int32_t tileHeight, const blit::Surface& target,
                   const ImageRect& area) {
    const int32_t bytesPerPixel = target.bytesPerPixel, tileBytes = tiles.BytesPerPixel();
    const size_t rowBytes = size_t(area.right - area.left) * size_t(bytesPerPixel);
    for (int32_t y = area.top; y < area.bottom; ++y) {
        uint8_t* row = target.Pixel(area.left, y);
        // Needs the top-down order: with area.top 10 and tileHeight 4, row 14 copies row 10 and
        // row 18 copies row 14, each already finished.
        if (y - area.top >= tileHeight) {
            memcpy(row, target.Pixel(area.left, y - tileHeight), rowBytes);
            continue;
        }
        tiles.Pieces(y, area.left, area.right,
                     [&](const uint8_t* pixels, int32_t x, int32_t count) {
                         uint8_t* to = target.Pixel(x, y);
                         if (tileBytes == bytesPerPixel) {
                             memcpy(to, pixels, size_t(count) * size_t(bytesPerPixel));
                             // Ends this piece only; the row loop goes on.
                             return;
                         }
                         for (int32_t i = 0; i < count; ++i) {
                             blit::StoreColour(to + i * bytesPerPixel, bytesPerPixel,
                                               blit::LoadColour(pixels + i * tileBytes, tileBytes));
                         }
                     });
    }
}

}  // namespace mmfs2
