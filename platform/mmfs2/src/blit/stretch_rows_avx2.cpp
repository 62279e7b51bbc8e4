// The second pass of a plain resampled copy (stretch_rows.h) with AVX2,
// where the processor has it (stretch.cpp decides): 32 bytes a round, the
// last round ending with the row.
#include <immintrin.h>

#include "blit/stretch_rows.h"

namespace mmfs2::blit {

namespace {

#define KANVO_AVX2 __attribute__((target("avx2")))

// Sixteen mixed values from `at` on. Unpacking and packing work within each
// half of the register alike, so they come back in order.
KANVO_AVX2 inline __m256i Sixteen(const int16_t* a, const int16_t* b, __m256i weights,
                                  __m256i half) {
    const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a));
    const __m256i y = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b));
    const __m256i lo = _mm256_madd_epi16(_mm256_unpacklo_epi16(x, y), weights);
    const __m256i hi = _mm256_madd_epi16(_mm256_unpackhi_epi16(x, y), weights);
    return _mm256_packs_epi32(_mm256_srli_epi32(_mm256_add_epi32(lo, half), 21),
                              _mm256_srli_epi32(_mm256_add_epi32(hi, half), 21));
}

}  // namespace

KANVO_AVX2 void MixRowsAvx2(const int16_t* a, const int16_t* b, int32_t w0, int32_t w1,
                            uint8_t* out, size_t bytes) {
    if (bytes < 32) {
        MixRowsSse2(a, b, w0, w1, out, bytes);
        return;
    }
    const __m256i weights = _mm256_set1_epi32(int32_t(uint32_t(uint16_t(w0)) | uint32_t(w1) << 16));
    const __m256i half = _mm256_set1_epi32(1 << 20);
    for (size_t j = 0;; j += 32) {
        if (j + 32 > bytes) j = bytes - 32;
        // Packing the two sets of sixteen interleaves their halves: 0-7,
        // 16-23, 8-15, 24-31; the permutation puts them back.
        const __m256i bytes32 = _mm256_permute4x64_epi64(
            _mm256_packus_epi16(Sixteen(a + j, b + j, weights, half),
                                Sixteen(a + j + 16, b + j + 16, weights, half)),
            0xD8);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + j), bytes32);
        if (j + 32 == bytes) break;
    }
    _mm256_zeroupper();
}

#undef KANVO_AVX2

}  // namespace mmfs2::blit
