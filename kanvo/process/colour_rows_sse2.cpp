// The SSE2 row loops of the colour operations, and the processor check for
// the SSSE3 ones. Rows of 3-byte pixels are plain byte runs here: every byte
// is a channel, so a loop over 16-byte blocks needs no pixel boundaries.
#include <emmintrin.h>

#include "process/colour_rows.h"

namespace {

const bool kHasSsse3 = __builtin_cpu_supports("ssse3");

inline __m128i Load(const uint8_t* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}
inline void Store(uint8_t* p, __m128i v) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
}

}  // namespace

bool HasSsse3() {
    return kHasSsse3;
}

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

void AddSubtractRowSse2(uint8_t* row, int32_t bytes, const uint8_t add[3],
                        const uint8_t subtract[3]) {
    // 48 bytes hold 16 pixels exactly: three vectors of each pattern.
    alignas(16) uint8_t addPattern[48], subtractPattern[48];
    for (int i = 0; i < 48; ++i) {
        addPattern[i] = add[i % 3];
        subtractPattern[i] = subtract[i % 3];
    }
    const __m128i a0 = _mm_load_si128(reinterpret_cast<const __m128i*>(addPattern));
    const __m128i a1 = _mm_load_si128(reinterpret_cast<const __m128i*>(addPattern + 16));
    const __m128i a2 = _mm_load_si128(reinterpret_cast<const __m128i*>(addPattern + 32));
    const __m128i s0 = _mm_load_si128(reinterpret_cast<const __m128i*>(subtractPattern));
    const __m128i s1 = _mm_load_si128(reinterpret_cast<const __m128i*>(subtractPattern + 16));
    const __m128i s2 = _mm_load_si128(reinterpret_cast<const __m128i*>(subtractPattern + 32));
    int32_t i = 0;
    for (; i + 48 <= bytes; i += 48) {
        const __m128i v0 = Load(row + i), v1 = Load(row + i + 16), v2 = Load(row + i + 32);
        Store(row + i, _mm_subs_epu8(_mm_adds_epu8(v0, a0), s0));
        Store(row + i + 16, _mm_subs_epu8(_mm_adds_epu8(v1, a1), s1));
        Store(row + i + 32, _mm_subs_epu8(_mm_adds_epu8(v2, a2), s2));
    }
    for (; i < bytes; ++i) {
        const int up = row[i] + addPattern[i % 48];
        const int down = (up > 255 ? 255 : up) - subtractPattern[i % 48];
        row[i] = uint8_t(down < 0 ? 0 : down);
    }
}
