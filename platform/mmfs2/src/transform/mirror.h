// Mirrors: a plane's pixels reversed left to right, or its rows top to bottom.
#pragma once

#include <cstdint>

#include "transform/rotate.h"

namespace mmfs2 {

// Pixels of `bytesPerPixel` bytes (3, or 1 for an alpha plane).
void ReverseColumns(const Plane& plane, int32_t width, int32_t height, int32_t bytesPerPixel);
void ReverseRows(const Plane& plane, int32_t width, int32_t height, int32_t bytesPerPixel);

}  // namespace mmfs2
