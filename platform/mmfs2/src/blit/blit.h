// The blit engine: copies a rectangle of one surface onto another with the
// transparent-colour key, an ink effect, the alpha plane, and stretching.
// HostImage's blit operations are these on the surfaces of their images.
//
// Every operation clips once, up front: the source rectangle to the source
// image, the destination to the destination's clipping rectangle, in 64-bit
// arithmetic, so rectangles may lie anywhere in the 32-bit plane and be of any
// size or sign. When what is read can overlap what is written (an image onto
// itself, an image onto its own alpha plane), the part of the source that is
// read is copied first, so the result is that of a source copied beforehand.
// The rules are in docs/host-image-library.md.
#pragma once

#include <cstdint>

#include "blit/ink.h"
#include "blit/surface.h"

namespace mmfs2::blit {

// A rectangle by its corner and size, as the caller gives it.
struct SourceRect {
    int32_t x, y, width, height;
};

struct BlitOptions {
    bool transparent = false;  // leave out the source pixels of its transparent colour
    Ink ink = Ink::Copy;
    int32_t modeParam = 0;   // the semi-transparency, 0..128
    bool copyAlpha = false;  // the source's alpha values replace the destination's
};

enum class Resampling : uint8_t {
    Nearest,  // each destination pixel takes the source pixel its centre falls on
    Smooth,   // bilinear when enlarging, area average when shrinking; keyed pixels left out
    Opaque,   // the same, with every source pixel taking part and every pixel written
};

// Copies `from` of `source` onto `destination` with its corner at (x, y).
// False when a surface has no pixels or the rectangle is empty (width or
// height not positive); true otherwise, also when nothing is visible.
bool BlitSurface(const Surface& source, SourceRect from, const Surface& destination, int32_t x,
                 int32_t y, const BlitOptions& options);

// Copies `from` of `source` stretched onto the destination rectangle `to`.
bool StretchSurface(const Surface& source, SourceRect from, const Surface& destination,
                    SourceRect to, const BlitOptions& options, Resampling resampling);

// The per-pixel routine of FilterBlit (sdk/host_image.h).
using FilterRoutine = HostImage::FilterRoutine;
// Asked after each call of the routine, which may run any code: whether the
// destination is still the surface the operation started with. The operation
// ends at the first "no".
using StillThere = bool (*)(void* context);

// Calls `routine` for every pixel the blit would write, in rows from the top,
// each from left to right, and writes what it returns. With `transparent`,
// the pixels of the source's key colour are left out and the routine is not
// called for them. The source is read from a copy made beforehand, so the
// routine may change or destroy it. False as BlitSurface, and when the
// destination went away before the end.
bool FilterBlitSurface(const Surface& source, SourceRect from, const Surface& destination,
                       int32_t x, int32_t y, bool transparent, FilterRoutine routine,
                       uintptr_t userValue, StillThere stillThere, void* context);

// ---- The clipping, shared with the tests ---------------------------------------------

// What one blit without stretching touches: `count` columns and `rows` rows,
// from source pixel (sourceX, sourceY) and destination pixel (x, y) on.
struct BlitArea {
    int32_t sourceX, sourceY;
    int32_t x, y;
    int32_t count, rows;
    bool empty() const { return count <= 0 || rows <= 0; }
};
BlitArea ClipBlit(const Surface& source, SourceRect from, const Surface& destination, int32_t x,
                  int32_t y);

}  // namespace mmfs2::blit
