// Colour replacement along a row: every pixel of exactly one colour gets
// another. SSE2: replace_row_sse2.cpp, 16 pixels a block, blocks where
// nothing matches only read; AVX2 where the processor has it,
// replace_row_avx2.cpp, 32 a block; the plain loops beside them in
// replace_row.cpp, which the fast ones must match byte for byte.
#pragma once

#include <cstddef>
#include <cstdint>

namespace mmfs2 {

// `count` 24-bit pixels (blue, green, red); colours 0x00BBGGRR, the top byte
// ignored.
void ReplaceRow24(uint8_t* pixels, size_t count, uint32_t oldColour, uint32_t newColour);
// The two loops it chooses from: SSE2, and AVX2 (needs HasAvx2()) for whole
// blocks of 32 pixels, returning how many pixels it did. `oldRepeated` and
// `newRepeated` hold 96 bytes of the colours from a pixel boundary.
void ReplaceRow24Sse2(uint8_t* pixels, size_t count, uint32_t oldColour, uint32_t newColour);
size_t ReplaceBlocks24Avx2(uint8_t* pixels, size_t count, const uint8_t* oldRepeated,
                           const uint8_t* newRepeated, uint32_t oldColour, uint32_t newColour);
void ReplaceRow24Reference(uint8_t* pixels, size_t count, uint32_t oldColour, uint32_t newColour);
// `count` 8-bit values.
void ReplaceRow8(uint8_t* values, size_t count, uint8_t oldValue, uint8_t newValue);
void ReplaceRow8Reference(uint8_t* values, size_t count, uint8_t oldValue, uint8_t newValue);

}  // namespace mmfs2
