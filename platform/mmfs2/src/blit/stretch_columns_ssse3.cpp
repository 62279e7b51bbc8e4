// The first pass of resampling over plain 24-bit rows with SSSE3's byte
// shuffle, where the processor has it (stretch.cpp decides). Each column's
// source pixels go in pairs of neighbours: one 8-byte load holds both, a
// shuffle spreads their channels into 16-bit lanes side by side (blue of
// the first, blue of the second, green, green, red, red), and one multiply-
// add by the pair's two weights gives the three channel sums at once.
#include <tmmintrin.h>

#include "blit/stretch_columns.h"

namespace mmfs2::blit {

__attribute__((target("ssse3"))) void ColumnPairsSsse3(const uint8_t* row, const ColumnPairs& pairs,
                                                       int16_t* out) {
    // By the first pixel's start in the 8 bytes: indices past them read 0
    // (only the pairs whose second pixel does not exist reach so far, and
    // those weigh it 0).
    __m128i spread[6];
    for (int s = 0; s < 6; ++s) {
        spread[s] = _mm_setr_epi8(char(s), -1, char(s + 3), -1, char(s + 1), -1, char(s + 4), -1,
                                  char(s + 2), -1, char(s + 5), -1, -1, -1, -1, -1);
    }
    const __m128i half = _mm_set1_epi32(64);
    const int32_t* start = pairs.start.data();
    const int32_t* offset = pairs.offset.data();
    const uint8_t* shift = pairs.shift.data();
    const __m128i* weights = reinterpret_cast<const __m128i*>(pairs.weights.data());
    for (int32_t c = 0; c < pairs.count; ++c, out += 3) {
        __m128i sum = _mm_setzero_si128();
        for (int32_t p = start[c]; p < start[c + 1]; ++p) {
            const __m128i bytes =
                _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + offset[p]));
            sum = _mm_add_epi32(sum, _mm_madd_epi16(_mm_shuffle_epi8(bytes, spread[shift[p]]),
                                                    _mm_loadu_si128(weights + p)));
        }
        const __m128i values = _mm_packs_epi32(_mm_srai_epi32(_mm_add_epi32(sum, half), 7), sum);
        // Four values written, the fourth overwritten by the next column (the
        // rows are padded past the last).
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out), values);
    }
}

bool HasSsse3() {
    static const bool has = __builtin_cpu_supports("ssse3");
    return has;
}

}  // namespace mmfs2::blit
