// What Minimize keeps: the smallest rectangle holding every pixel that shows.
//
// A pixel is empty when its colour is the transparent colour (24 bits
// compared) and, where the image has an alpha plane, its alpha is 0; the
// border rows and columns holding only empty pixels are trimmed. An image
// whose every pixel is empty is kept as it is: there is no content to
// shrink to, and an image is never left without pixels by a trim.
#pragma once

#include <cstdint>

#include "mmfs2/mmfs2.h"
#include "transform/rotate.h"

namespace mmfs2 {

// The bounds (right and bottom exclusive) of the pixels that are not empty;
// false when there are none. `alpha` is null without a plane.
bool ContentBounds(const Plane& pixels, const Plane* alpha, int32_t width, int32_t height,
                   uint32_t transparentColour, ImageRect& bounds);

}  // namespace mmfs2
