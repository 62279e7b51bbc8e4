// The SSSE3 row loops of the colour operations (used where the processor has
// SSSE3, cpu_features.h): byte shuffles regroup the interleaved
// blue, green and red bytes.
#include <tmmintrin.h>

#include "process/colour_rows.h"

namespace {

#define KANVO_SSSE3 __attribute__((target("ssse3")))

KANVO_SSSE3 inline __m128i Load(const uint8_t* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}
KANVO_SSSE3 inline void Store(uint8_t* p, __m128i v) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
}
KANVO_SSSE3 inline __m128i Bytes(const int8_t (&b)[16]) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(b));
}

// Picks one channel of 16 pixels (48 bytes in three vectors) into one vector:
// byte j of the result is byte 3j + channel of the 48.
struct ChannelGather {
    __m128i from0, from1, from2;
};

KANVO_SSSE3 ChannelGather MakeGather(int channel) {
    int8_t m0[16], m1[16], m2[16];
    for (int j = 0; j < 16; ++j) {
        const int at = 3 * j + channel;
        m0[j] = int8_t(at < 16 ? at : -1);
        m1[j] = int8_t(at >= 16 && at < 32 ? at - 16 : -1);
        m2[j] = int8_t(at >= 32 ? at - 32 : -1);
    }
    return ChannelGather{Bytes(m0), Bytes(m1), Bytes(m2)};
}

KANVO_SSSE3 inline __m128i Gather(const ChannelGather& g, __m128i v0, __m128i v1, __m128i v2) {
    return _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(v0, g.from0), _mm_shuffle_epi8(v1, g.from1)),
                        _mm_shuffle_epi8(v2, g.from2));
}

// (a + b + c) / 3 of 16-bit sums up to 765: (n * 43691) >> 17 is n / 3 for
// every n below 98304.
KANVO_SSSE3 inline __m128i DivideByThree(__m128i sums) {
    return _mm_srli_epi16(_mm_mulhi_epu16(sums, _mm_set1_epi16(-21845 /* 43691 */)), 1);
}

}  // namespace

KANVO_SSSE3 int32_t GreyRowSsse3(uint8_t* row, int32_t width) {
    const ChannelGather blue = MakeGather(0), green = MakeGather(1), red = MakeGather(2);
    // Each grey value back to the three bytes of its pixel.
    int8_t s0[16], s1[16], s2[16];
    for (int i = 0; i < 16; ++i) {
        s0[i] = int8_t(i / 3);
        s1[i] = int8_t((i + 16) / 3);
        s2[i] = int8_t((i + 32) / 3);
    }
    const __m128i spread0 = Bytes(s0), spread1 = Bytes(s1), spread2 = Bytes(s2);
    const __m128i zero = _mm_setzero_si128();
    int32_t x = 0;
    for (; x + 16 <= width; x += 16) {
        uint8_t* p = row + x * 3;
        const __m128i v0 = Load(p), v1 = Load(p + 16), v2 = Load(p + 32);
        const __m128i b = Gather(blue, v0, v1, v2), g = Gather(green, v0, v1, v2),
                      r = Gather(red, v0, v1, v2);
        const __m128i low =
            _mm_add_epi16(_mm_add_epi16(_mm_unpacklo_epi8(b, zero), _mm_unpacklo_epi8(g, zero)),
                          _mm_unpacklo_epi8(r, zero));
        const __m128i high =
            _mm_add_epi16(_mm_add_epi16(_mm_unpackhi_epi8(b, zero), _mm_unpackhi_epi8(g, zero)),
                          _mm_unpackhi_epi8(r, zero));
        const __m128i grey = _mm_packus_epi16(DivideByThree(low), DivideByThree(high));
        Store(p, _mm_shuffle_epi8(grey, spread0));
        Store(p + 16, _mm_shuffle_epi8(grey, spread1));
        Store(p + 32, _mm_shuffle_epi8(grey, spread2));
    }
    return x;
}

KANVO_SSSE3 int32_t ShuffleRowSsse3(uint8_t* row, int32_t width, const uint8_t shuffle[3]) {
    // Five pixels (15 bytes) a step; byte 15, the next step's first, stays.
    int8_t m[16];
    for (int i = 0; i < 15; ++i) m[i] = int8_t(i / 3 * 3 + shuffle[i % 3]);
    m[15] = 15;
    const __m128i mask = Bytes(m);
    const int32_t bytes = width * 3;
    if (bytes < 16) return 0;
    // Each block is loaded before the previous block's store, which rewrites
    // its first byte with the same value: no load waits on an overlapping store.
    int32_t at = 0;
    __m128i v = Load(row);
    for (; at + 15 + 16 <= bytes; at += 15) {
        const __m128i next = Load(row + at + 15);
        Store(row + at, _mm_shuffle_epi8(v, mask));
        v = next;
    }
    Store(row + at, _mm_shuffle_epi8(v, mask));
    return (at + 15) / 3;
}
