// The bilinear rotation's inner loop with SSE2: two destination pixels a
// step, each from its four source pixels, exactly the careful loop's
// arithmetic (rotate.cpp): per channel
//     top    = p00 × (128 - fx) + p01 × fx        (at most 32640: 16 bits)
//     bottom = p10 × (128 - fx) + p11 × fx
//     out    = (top × (128 - fy) + bottom × fy + 8192) >> 14
// both products by pmaddwd on interleaved pairs. The source pixels are read
// four bytes at a time, which the span's column to spare keeps in the row.
#include <emmintrin.h>

#include <cstring>

#include "transform/rotate.h"

namespace mmfs2 {

namespace {

inline __m128i Load4(const uint8_t* p) {
    int32_t v;
    memcpy(&v, p, 4);
    return _mm_cvtsi32_si128(v);
}

struct Point {
    const uint8_t* pixel;  // p00
    int32_t fx, fy;
};

inline Point Locate(const Plane& source, int32_t sx, int32_t sy) {
    const int32_t u = sx - 32768, v = sy - 32768;
    return Point{source.Row(v >> 16) + (u >> 16) * 3, (u >> 9) & 127, (v >> 9) & 127};
}

// The two pixels' blue, green, red (and a fourth byte to drop), as bytes
// 0-3 and 4-7 of the result.
inline __m128i SamplePair(const Point& a, const Point& b, int32_t pitch) {
    const __m128i zero = _mm_setzero_si128();
    // Rows of p00, p01 interleaved by byte: b b' g g' r r' x x'.
    const __m128i topA = _mm_unpacklo_epi8(Load4(a.pixel), Load4(a.pixel + 3));
    const __m128i topB = _mm_unpacklo_epi8(Load4(b.pixel), Load4(b.pixel + 3));
    const __m128i bottomA = _mm_unpacklo_epi8(Load4(a.pixel + pitch), Load4(a.pixel + pitch + 3));
    const __m128i bottomB = _mm_unpacklo_epi8(Load4(b.pixel + pitch), Load4(b.pixel + pitch + 3));
    const __m128i weightXA = _mm_set1_epi32((a.fx << 16) | (128 - a.fx));
    const __m128i weightXB = _mm_set1_epi32((b.fx << 16) | (128 - b.fx));
    const __m128i hTopA = _mm_madd_epi16(_mm_unpacklo_epi8(topA, zero), weightXA);
    const __m128i hTopB = _mm_madd_epi16(_mm_unpacklo_epi8(topB, zero), weightXB);
    const __m128i hBottomA = _mm_madd_epi16(_mm_unpacklo_epi8(bottomA, zero), weightXA);
    const __m128i hBottomB = _mm_madd_epi16(_mm_unpacklo_epi8(bottomB, zero), weightXB);
    // top and bottom of each channel side by side, then weighed by row.
    const __m128i tops = _mm_packs_epi32(hTopA, hTopB),
                  bottoms = _mm_packs_epi32(hBottomA, hBottomB);
    const __m128i weightYA = _mm_set1_epi32((a.fy << 16) | (128 - a.fy));
    const __m128i weightYB = _mm_set1_epi32((b.fy << 16) | (128 - b.fy));
    const __m128i round = _mm_set1_epi32(8192);
    const __m128i outA = _mm_srai_epi32(
        _mm_add_epi32(_mm_madd_epi16(_mm_unpacklo_epi16(tops, bottoms), weightYA), round), 14);
    const __m128i outB = _mm_srai_epi32(
        _mm_add_epi32(_mm_madd_epi16(_mm_unpackhi_epi16(tops, bottoms), weightYB), round), 14);
    const __m128i words = _mm_packs_epi32(outA, outB);
    return _mm_packus_epi16(words, words);
}

}  // namespace

void BilinearSpan24Sse2(const Plane& source, uint8_t* out, int32_t first, int32_t end,
                        int32_t sourceX, int32_t sourceY, int32_t stepX, int32_t stepY) {
    int32_t dx = first, sx = sourceX, sy = sourceY;
    // Four-byte stores while another pixel of the span follows to take the
    // overlapping byte back.
    for (; dx + 2 < end; dx += 2, sx += 2 * stepX, sy += 2 * stepY) {
        const __m128i pair = SamplePair(Locate(source, sx, sy),
                                        Locate(source, sx + stepX, sy + stepY), source.pitchBytes);
        const int32_t a = _mm_cvtsi128_si32(pair), b = _mm_cvtsi128_si32(_mm_srli_si128(pair, 4));
        memcpy(out + dx * 3, &a, 4);
        memcpy(out + dx * 3 + 3, &b, 4);
    }
    for (; dx < end; ++dx, sx += stepX, sy += stepY) {
        const Point p = Locate(source, sx, sy);
        const int32_t a = _mm_cvtsi128_si32(SamplePair(p, p, source.pitchBytes));
        memcpy(out + dx * 3, &a, 3);
    }
}

}  // namespace mmfs2
