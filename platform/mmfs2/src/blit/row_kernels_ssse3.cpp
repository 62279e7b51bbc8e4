// The keyed row loops with SSSE3's byte shuffle, used where the processor has
// it (row_kernels.cpp decides). 16 pixels a round: the three vectors' pixels
// are spread into four vectors of four 32-bit lanes (the fourth byte zero) and
// compared with the key as whole lanes; the lanes' answers are packed to one
// byte per pixel and shuffled back over each pixel's three bytes.
#include <tmmintrin.h>

#include "blit/row_kernels.h"
#include "blit/row_ops_sse2.h"
#include "blit/surface.h"

namespace mmfs2::blit {

namespace {

using namespace sse2;

#define KANVO_SSSE3 __attribute__((target("ssse3")))

template <typename Op>
KANVO_SSSE3 void KeyedRow(const uint8_t* source, uint8_t* destination, size_t count,
                          const RowParams& params) {
    const Constants c(params);
    const uint32_t key = params.key & 0xFFFFFF;
    // The key as a pixel's bytes in a lane: blue, green, red, 0.
    const __m128i keys =
        _mm_set1_epi32(int32_t(((key >> 16) & 0xFF) | (key & 0xFF00) | ((key & 0xFF) << 16)));
    const __m128i spread = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    // Byte j of vector v belongs to pixel (16v + j) / 3.
    const __m128i back0 = _mm_setr_epi8(0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5);
    const __m128i back1 = _mm_setr_epi8(5, 5, 6, 6, 6, 7, 7, 7, 8, 8, 8, 9, 9, 9, 10, 10);
    const __m128i back2 =
        _mm_setr_epi8(10, 11, 11, 11, 12, 12, 12, 13, 13, 13, 14, 14, 14, 15, 15, 15);
    size_t i = 0;
    for (; i + 16 <= count; i += 16) {
        const uint8_t* s = source + 3 * i;
        uint8_t* d = destination + 3 * i;
        const __m128i s0 = Load(s), s1 = Load(s + 16), s2 = Load(s + 32);
        const __m128i e0 = _mm_cmpeq_epi32(_mm_shuffle_epi8(s0, spread), keys);
        const __m128i e1 =
            _mm_cmpeq_epi32(_mm_shuffle_epi8(_mm_alignr_epi8(s1, s0, 12), spread), keys);
        const __m128i e2 =
            _mm_cmpeq_epi32(_mm_shuffle_epi8(_mm_alignr_epi8(s2, s1, 8), spread), keys);
        const __m128i e3 = _mm_cmpeq_epi32(_mm_shuffle_epi8(_mm_srli_si128(s2, 4), spread), keys);
        const __m128i pixels = _mm_packs_epi16(_mm_packs_epi32(e0, e1), _mm_packs_epi32(e2, e3));
        const int keyPixels = _mm_movemask_epi8(pixels);
        if (keyPixels == 0xFFFF) continue;  // nothing to write
        if (keyPixels == 0) {
            if (Op::kReadsDestination) {
                Store(d, Op::Vector(s0, Load(d), c));
                Store(d + 16, Op::Vector(s1, Load(d + 16), c));
                Store(d + 32, Op::Vector(s2, Load(d + 32), c));
            } else {
                Store(d, Op::Vector(s0, s0, c));
                Store(d + 16, Op::Vector(s1, s1, c));
                Store(d + 32, Op::Vector(s2, s2, c));
            }
            continue;
        }
        const __m128i m0 = _mm_shuffle_epi8(pixels, back0);
        const __m128i m1 = _mm_shuffle_epi8(pixels, back1);
        const __m128i m2 = _mm_shuffle_epi8(pixels, back2);
        const __m128i d0 = Load(d), d1 = Load(d + 16), d2 = Load(d + 32);
        Store(d, _mm_or_si128(_mm_andnot_si128(m0, Op::Vector(s0, d0, c)), _mm_and_si128(m0, d0)));
        Store(d + 16,
              _mm_or_si128(_mm_andnot_si128(m1, Op::Vector(s1, d1, c)), _mm_and_si128(m1, d1)));
        Store(d + 32,
              _mm_or_si128(_mm_andnot_si128(m2, Op::Vector(s2, d2, c)), _mm_and_si128(m2, d2)));
    }
    for (; i < count; ++i) {
        const uint8_t* s = source + 3 * i;
        if (LoadColour(s, 3) == key) continue;
        uint8_t* d = destination + 3 * i;
        for (int b = 0; b < 3; ++b) d[b] = Op::Byte(s[b], d[b], c);
    }
}

#undef KANVO_SSSE3

const bool kHasSsse3 = __builtin_cpu_supports("ssse3");

}  // namespace

RowKernel Row24Ssse3(Ink ink, bool keyed) {
    if (!keyed || !kHasSsse3) return nullptr;
    switch (ink) {
        case Ink::Copy:
            return KeyedRow<OpCopy>;
        case Ink::Semi:
            return KeyedRow<OpSemi>;
        case Ink::Invert:
            return KeyedRow<OpInvert>;
        case Ink::Xor:
            return KeyedRow<OpXor>;
        case Ink::And:
            return KeyedRow<OpAnd>;
        case Ink::Or:
            return KeyedRow<OpOr>;
        case Ink::Add:
            return KeyedRow<OpAdd>;
        case Ink::Sub:
            return KeyedRow<OpSub>;
        case Ink::Mono:
            break;
    }
    return nullptr;
}

}  // namespace mmfs2::blit
