// Compositing of solid colour: whole runs of pixels written with one colour.
// The rasteriser decides which pixels a shape covers; these loops write them.
#pragma once

#include <cstddef>
#include <cstdint>

namespace mmfs2 {

// Writes `count` 24-bit pixels (blue, green, red bytes) of `colour`
// (0x00BBGGRR) from `pixels` onwards. SSE2: row_fill_sse2.cpp.
void FillRow24(uint8_t* pixels, size_t count, uint32_t colour);

// The plain per-pixel loop FillRow24 must match byte for byte.
void FillRow24Reference(uint8_t* pixels, size_t count, uint32_t colour);

// Writes `count` 8-bit values (the low byte of `colour`).
inline void FillRow8(uint8_t* values, size_t count, uint32_t colour) {
    for (size_t i = 0; i < count; ++i) values[i] = uint8_t(colour);
}

}  // namespace mmfs2
