// The second pass of a plain resampled copy (stretch_rows.h): the plain loop
// and SSE2's, 16 bytes a round; a row's last bytes are done by a round that
// ends with the row (it writes some bytes twice, alike).
#include "blit/stretch_rows.h"

#include <emmintrin.h>

namespace mmfs2::blit {

void MixRowsPlain(const int16_t* a, const int16_t* b, int32_t w0, int32_t w1, uint8_t* out,
                  size_t bytes) {
    for (size_t j = 0; j < bytes; ++j) out[j] = uint8_t((a[j] * w0 + b[j] * w1 + (1 << 20)) >> 21);
}

void MixRowsSse2(const int16_t* a, const int16_t* b, int32_t w0, int32_t w1, uint8_t* out,
                 size_t bytes) {
    if (bytes < 16) {
        MixRowsPlain(a, b, w0, w1, out, bytes);
        return;
    }
    const __m128i weights = _mm_set1_epi32(int32_t(uint32_t(uint16_t(w0)) | uint32_t(w1) << 16));
    const __m128i half = _mm_set1_epi32(1 << 20);
    auto eight = [&](size_t at) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + at));
        const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + at));
        const __m128i lo = _mm_madd_epi16(_mm_unpacklo_epi16(x, y), weights);
        const __m128i hi = _mm_madd_epi16(_mm_unpackhi_epi16(x, y), weights);
        return _mm_packs_epi32(_mm_srli_epi32(_mm_add_epi32(lo, half), 21),
                               _mm_srli_epi32(_mm_add_epi32(hi, half), 21));
    };
    for (size_t j = 0;; j += 16) {
        if (j + 16 > bytes) j = bytes - 16;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + j),
                         _mm_packus_epi16(eight(j), eight(j + 8)));
        if (j + 16 == bytes) break;
    }
}

}  // namespace mmfs2::blit
