// Tiles written straight onto an image: what CFillMosaic paints.
#pragma once

#include "blit/surface.h"
#include "paint/fill_source.h"

namespace mmfs2 {

// Writes `tiles` (a tile source, tileHeight rows high) into `area` of
// `target`, which lies inside it. Rows a tile's height below the first
// repeat a row already written, and are copied from it whole.
void WriteTileRows(const FillSource& tiles, int32_t tileHeight, const blit::Surface& target,
                   const ImageRect& area);

}  // namespace mmfs2
