// The SSE2 row loops of the colour operations. Rows of 3-byte pixels are plain byte runs here:
// every byte is a channel, so a loop over 16-byte blocks needs no pixel boundaries.
#include <emmintrin.h>

#include "process/colour_rows.h"

namespace {

inline __m128i Load(const uint8_t* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}
inline void Store(uint8_t* p, __m128i v) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
}

}  // namespace

void InvertRowSse2(uint8_t* row, int32_t bytes) {
    const __m128i ones = _mm_set1_epi8(-1);
    int32_t i = 0;
    for (; i + 64 <= bytes; i += 64) {
        const __m128i a = Load(row + i), b = Load(row + i + 16);
        const __m128i c = Load(row + i + 32), d = Load(row + i + 48);
        Store(row + i, _mm_xor_si128(a, ones));
        Store(row + i + 16, _mm_xor_si128(b, ones));
        Store(row + i + 32, _mm_xor_si128(c, ones));
        Store(row + i + 48, _mm_xor_si128(d, ones));
    }
    for (; i + 16 <= bytes; i += 16) Store(row + i, _mm_xor_si128(Load(row + i), ones));
    for (; i < bytes; ++i) row[i] = uint8_t(~row[i]);
}

SaturatingPattern::SaturatingPattern(const uint8_t addPerChannel[3],
                                     const uint8_t subtractPerChannel[3]) {
    for (int i = 0; i < 128; ++i) {
        add[i] = addPerChannel[i % 3];
        subtract[i] = subtractPerChannel[i % 3];
    }
}

void AddSubtractRowSse2(uint8_t* row, int32_t bytes, const SaturatingPattern& pattern) {
    // 48 bytes hold 16 pixels exactly: three vectors of each pattern.
    const __m128i a0 = Load(pattern.add), a1 = Load(pattern.add + 16), a2 = Load(pattern.add + 32);
    const __m128i s0 = Load(pattern.subtract), s1 = Load(pattern.subtract + 16),
                  s2 = Load(pattern.subtract + 32);
    int32_t i = 0;
    for (; i + 48 <= bytes; i += 48) {
        const __m128i v0 = Load(row + i), v1 = Load(row + i + 16), v2 = Load(row + i + 32);
        Store(row + i, _mm_subs_epu8(_mm_adds_epu8(v0, a0), s0));
        Store(row + i + 16, _mm_subs_epu8(_mm_adds_epu8(v1, a1), s1));
        Store(row + i + 32, _mm_subs_epu8(_mm_adds_epu8(v2, a2), s2));
    }
    AddSubtractBytes(row, i, bytes, pattern);
}
