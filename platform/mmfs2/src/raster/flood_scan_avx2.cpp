// The whole-row match of the flood fill with AVX2 (used where the processor
// has it; flood_scan_sse2.cpp decides): 32 pixels (96 bytes) a block.
#include <immintrin.h>

#include <cstddef>
#include <cstdint>

#include "raster/flood_scan.h"

namespace mmfs2::raster {

// Tests blocks of 96 bytes against per-byte bounds, stopping at the first block with a miss.
// RowMatches24 builds the bounds, calls this only after its processor check, and tests the pixels
// left over itself.
#define LOAD(p) _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p))

__attribute__((target("avx2"))) bool BlocksMatch24Avx2(const uint8_t* pixels, size_t blocks,
                                                       const uint8_t* low, const uint8_t* high,
                                                       bool exact) {
    // 96 is a multiple of both 3 and 32, so the channel pattern starts afresh with each block and
    // the same three vectors serve them all.
    const __m256i lo0 = LOAD(low), lo1 = LOAD(low + 32), lo2 = LOAD(low + 64);
    const __m256i hi0 = LOAD(high), hi1 = LOAD(high + 32), hi2 = LOAD(high + 64);
    bool all = true;
    if (exact) {
        for (size_t b = 0; b < blocks && all; ++b, pixels += 96) {
            const __m256i e =
                _mm256_and_si256(_mm256_and_si256(_mm256_cmpeq_epi8(LOAD(pixels), lo0),
                                                  _mm256_cmpeq_epi8(LOAD(pixels + 32), lo1)),
                                 _mm256_cmpeq_epi8(LOAD(pixels + 64), lo2));
            // All 32 mask bits set read as -1 in a signed int. A miss ends the loop through its
            // condition, not by a return, so the zeroupper below still runs.
            all = _mm256_movemask_epi8(e) == -1;
        }
    } else {
        for (size_t b = 0; b < blocks && all; ++b, pixels += 96) {
            const __m256i v0 = LOAD(pixels), v1 = LOAD(pixels + 32), v2 = LOAD(pixels + 64);
            const __m256i e = _mm256_and_si256(
                _mm256_and_si256(
                    _mm256_cmpeq_epi8(_mm256_min_epu8(_mm256_max_epu8(v0, lo0), hi0), v0),
                    _mm256_cmpeq_epi8(_mm256_min_epu8(_mm256_max_epu8(v1, lo1), hi1), v1)),
                _mm256_cmpeq_epi8(_mm256_min_epu8(_mm256_max_epu8(v2, lo2), hi2), v2));
            all = _mm256_movemask_epi8(e) == -1;
        }
    }
    // Clears the upper register halves, so that SSE code run afterwards pays no transition
    // penalty.
    _mm256_zeroupper();
    return all;
}

#undef LOAD

}  // namespace mmfs2::raster
