// The second pass of a plain resampled copy (no key, no alpha plane, ink
// none): a destination row's bytes straight from the one or two rows of the
// first pass it mixes, each byte (a · w0 + b · w1 + 2^20) >> 21 of the two
// rows' values (7 bits of fraction) and their 14-bit weights; without a
// second row, b is a and w1 is 0.
#pragma once

#include <cstddef>
#include <cstdint>

namespace mmfs2::blit {

void MixRowsPlain(const int16_t* a, const int16_t* b, int32_t w0, int32_t w1, uint8_t* out,
                  size_t bytes);
void MixRowsSse2(const int16_t* a, const int16_t* b, int32_t w0, int32_t w1, uint8_t* out,
                 size_t bytes);
void MixRowsAvx2(const int16_t* a, const int16_t* b, int32_t w0, int32_t w1, uint8_t* out,
                 size_t bytes);  // needs HasAvx2()

}  // namespace mmfs2::blit
