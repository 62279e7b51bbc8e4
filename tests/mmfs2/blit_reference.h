// The plain per-pixel blits every fast loop of src/blit/ must match bit for
// bit: each destination pixel of the clipping rectangle is taken in turn, the
// source position it shows is worked out from the rectangles alone, and the
// pixel is written by the ink structs' formulas. The source is read from a
// copy made first, as the library's rule for overlapping images says.
#pragma once

#include "blit/blit.h"

namespace blit_reference {

using mmfs2::blit::BlitOptions;
using mmfs2::blit::FilterRoutine;
using mmfs2::blit::Resampling;
using mmfs2::blit::SourceRect;
using mmfs2::blit::Surface;

bool Blit(const Surface& source, SourceRect from, const Surface& destination, int32_t x, int32_t y,
          const BlitOptions& options);
bool Stretch(const Surface& source, SourceRect from, const Surface& destination, SourceRect to,
             const BlitOptions& options, Resampling resampling);
bool FilterBlit(const Surface& source, SourceRect from, const Surface& destination, int32_t x,
                int32_t y, bool transparent, FilterRoutine routine, uint32_t userValue);

}  // namespace blit_reference
