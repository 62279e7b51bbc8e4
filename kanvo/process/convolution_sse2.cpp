// The convolution's row loops with SSE2: four lanes of single precision, or
// eight 16-bit integer lanes for whole weights (convolution.h says when the
// two agree). Each lane is one channel byte of the row, and each lane does
// exactly the reference's operations in the reference's order.
#include <emmintrin.h>

#include "process/convolution.h"

namespace {

struct Tail {
    __m128 scale, offset, zero, top;
};

Tail MakeTail(const ConvolutionTaps& taps) {
    return Tail{_mm_set1_ps(taps.useReciprocal ? taps.reciprocal : taps.divisor),
                _mm_set1_ps(taps.offset), _mm_setzero_ps(), _mm_set1_ps(255)};
}

// v = sum / divisor + offset, clamped (max with 0 first: it turns NaN into
// 0), the fraction dropped.
template <bool kReciprocal>
inline __m128i Finish(__m128 sum, const Tail& t) {
    const __m128 scaled = kReciprocal ? _mm_mul_ps(sum, t.scale) : _mm_div_ps(sum, t.scale);
    const __m128 v = _mm_add_ps(scaled, t.offset);
    return _mm_cvttps_epi32(_mm_min_ps(_mm_max_ps(v, t.zero), t.top));
}

inline void StoreBytes(uint8_t* out, const __m128i ints[4]) {
    const __m128i words =
        _mm_packus_epi16(_mm_packs_epi32(ints[0], ints[1]), _mm_packs_epi32(ints[2], ints[3]));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), words);
}

template <bool kReciprocal>
void FloatRow(const float* const rows[3], const ConvolutionTaps& taps, uint8_t* out,
              int32_t lanes) {
    __m128 w[3][3];
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) w[r][c] = _mm_set1_ps(taps.weights[r][c]);
    }
    const Tail tail = MakeTail(taps);
    for (int32_t j = 0; j < lanes; j += 16) {
        __m128i ints[4];
        for (int v = 0; v < 4; ++v) {
            const int32_t at = j + 4 * v;
            // Group by group; in each, column x + 1 (3 lanes to the right)
            // first, then x, then x - 1.
            // Unrolled: the weights stay in registers (rolled, the pass takes
            // twice the time).
            __m128 sum = _mm_mul_ps(_mm_loadu_ps(rows[0] + at + 6), w[0][0]);
#pragma GCC unroll 8
            for (int k = 1; k < 9; ++k) {
                const __m128 in = _mm_loadu_ps(rows[k / 3] + at + 6 - 3 * (k % 3));
                sum = _mm_add_ps(sum, _mm_mul_ps(in, w[k / 3][k % 3]));
            }
            ints[v] = Finish<kReciprocal>(sum, tail);
        }
        StoreBytes(out + j, ints);
    }
}

inline __m128i Load16(const int16_t* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

template <bool kReciprocal>
void WholeRow(const int16_t* const rows[3], const ConvolutionTaps& taps, uint8_t* out,
              int32_t lanes) {
    __m128i w[3][3];
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) w[r][c] = _mm_set1_epi16(taps.wholeWeights[r][c]);
    }
    const Tail tail = MakeTail(taps);
    for (int32_t j = 0; j < lanes; j += 16) {
        __m128i ints[4];
        for (int v = 0; v < 2; ++v) {
            const int32_t at = j + 8 * v;
            __m128i sum = _mm_mullo_epi16(Load16(rows[0] + at + 6), w[0][0]);
#pragma GCC unroll 8
            for (int k = 1; k < 9; ++k) {
                const __m128i in = Load16(rows[k / 3] + at + 6 - 3 * (k % 3));
                sum = _mm_add_epi16(sum, _mm_mullo_epi16(in, w[k / 3][k % 3]));
            }
            // Sign-extended to 32 bits, then exactly to float.
            const __m128i low = _mm_srai_epi32(_mm_unpacklo_epi16(sum, sum), 16);
            const __m128i high = _mm_srai_epi32(_mm_unpackhi_epi16(sum, sum), 16);
            ints[2 * v] = Finish<kReciprocal>(_mm_cvtepi32_ps(low), tail);
            ints[2 * v + 1] = Finish<kReciprocal>(_mm_cvtepi32_ps(high), tail);
        }
        StoreBytes(out + j, ints);
    }
}

}  // namespace

void ConvolveRowFloatSse2(const float* const rows[3], const ConvolutionTaps& taps, uint8_t* out,
                          int32_t lanes) {
    if (taps.useReciprocal) return FloatRow<true>(rows, taps, out, lanes);
    FloatRow<false>(rows, taps, out, lanes);
}

void ConvolveRowWholeSse2(const int16_t* const rows[3], const ConvolutionTaps& taps, uint8_t* out,
                          int32_t lanes) {
    if (taps.useReciprocal) return WholeRow<true>(rows, taps, out, lanes);
    WholeRow<false>(rows, taps, out, lanes);
}

void WidenRowSse2(const uint8_t* bytes, int32_t count, int16_t* lanes) {
    const __m128i zero = _mm_setzero_si128();
    int32_t i = 0;
    for (; i + 16 <= count; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(lanes + i), _mm_unpacklo_epi8(v, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(lanes + i + 8), _mm_unpackhi_epi8(v, zero));
    }
    for (; i < count; ++i) lanes[i] = bytes[i];
}

void WidenRowSse2(const uint8_t* bytes, int32_t count, float* lanes) {
    const __m128i zero = _mm_setzero_si128();
    int32_t i = 0;
    for (; i + 16 <= count; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
        const __m128i low = _mm_unpacklo_epi8(v, zero), high = _mm_unpackhi_epi8(v, zero);
        _mm_storeu_ps(lanes + i, _mm_cvtepi32_ps(_mm_unpacklo_epi16(low, zero)));
        _mm_storeu_ps(lanes + i + 4, _mm_cvtepi32_ps(_mm_unpackhi_epi16(low, zero)));
        _mm_storeu_ps(lanes + i + 8, _mm_cvtepi32_ps(_mm_unpacklo_epi16(high, zero)));
        _mm_storeu_ps(lanes + i + 12, _mm_cvtepi32_ps(_mm_unpackhi_epi16(high, zero)));
    }
    for (; i < count; ++i) lanes[i] = bytes[i];
}
