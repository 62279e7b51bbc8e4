// The convolution's row loops with AVX2, where the processor has it
// (cpu_features.h): eight lanes of single precision, or sixteen
// 16-bit integer lanes for whole weights, each doing the reference's
// operations in its order. No FMA: a fused multiply-add would round once
// where the reference rounds twice.
#include <immintrin.h>

#include "process/convolution.h"

namespace {

// Enables AVX2 for one function at a time, so the file itself needs no AVX2 build flag. Each
// helper carries it too, since the intrinsics and inlining need a matching target.
#define KANVO_AVX2 __attribute__((target("avx2")))

struct Tail {
    __m256 scale, offset, zero, top;
};

// The scale is either a factor or a divisor, so the row loops must be instantiated with
// kReciprocal equal to taps.useReciprocal; the two entry points at the end see to that.
KANVO_AVX2 Tail MakeTail(const ConvolutionTaps& taps) {
    return Tail{_mm256_set1_ps(taps.useReciprocal ? taps.reciprocal : taps.divisor),
                _mm256_set1_ps(taps.offset), _mm256_setzero_ps(), _mm256_set1_ps(255)};
}

template <bool kReciprocal>
KANVO_AVX2 inline __m256i Finish(__m256 sum, const Tail& t) {
    const __m256 scaled = kReciprocal ? _mm256_mul_ps(sum, t.scale) : _mm256_div_ps(sum, t.scale);
    const __m256 v = _mm256_add_ps(scaled, t.offset);
    // The operand order matters: max returns its second operand when the first is NaN, which gives
    // 0. The clamp comes before the conversion because a float beyond 32 bits would convert to
    // INT32_MIN and end up as 0 instead of 255.
    return _mm256_cvttps_epi32(_mm256_min_ps(_mm256_max_ps(v, t.zero), t.top));
}

// 32 lanes of 0..255 from four vectors of eight; the in-lane packs leave the
// groups of four in the order 0, 2, 4, 6, 1, 3, 5, 7.
KANVO_AVX2 inline void StoreBytes(uint8_t* out, const __m256i ints[4]) {
    const __m256i packed = _mm256_packus_epi16(_mm256_packs_epi32(ints[0], ints[1]),
                                               _mm256_packs_epi32(ints[2], ints[3]));
    // Group 1 sits at position 4 after the packs, so indices 0, 4, 1, 5 fetch groups 0, 1, 2, 3.
    const __m256i ordered =
        _mm256_permutevar8x32_epi32(packed, _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), ordered);
}

template <bool kReciprocal>
KANVO_AVX2 void FloatRow(const float* const rows[3], const ConvolutionTaps& taps, uint8_t* out,
                         int32_t lanes) {
    __m256 w[3][3];
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) w[r][c] = _mm256_set1_ps(taps.weights[r][c]);
    }
    const Tail tail = MakeTail(taps);
    // Whole blocks only: 40 lanes write 64 bytes, and the last load ends at lane 69, hence the 6
    // extra lanes a row must hold.
    for (int32_t j = 0; j < lanes; j += 32) {
        __m256i ints[4];
        for (int v = 0; v < 4; ++v) {
            const int32_t at = j + 8 * v;
            // Unrolled: the weights stay in registers (rolled, the pass takes
            // twice the time).
            __m256 sum = _mm256_mul_ps(_mm256_loadu_ps(rows[0] + at + 6), w[0][0]);
#pragma GCC unroll 8
            // k runs through the weights in the reference's order: k = 5 is group 1, column 2,
            // read at + 0, the pixel to the left; + 3 is the pixel itself and + 6 the one to the
            // right.
            for (int k = 1; k < 9; ++k) {
                const __m256 in = _mm256_loadu_ps(rows[k / 3] + at + 6 - 3 * (k % 3));
                sum = _mm256_add_ps(sum, _mm256_mul_ps(in, w[k / 3][k % 3]));
            }
            ints[v] = Finish<kReciprocal>(sum, tail);
        }
        StoreBytes(out + j, ints);
    }
}

KANVO_AVX2 inline __m256i Load16(const int16_t* p) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

template <bool kReciprocal>
KANVO_AVX2 void WholeRow(const int16_t* const rows[3], const ConvolutionTaps& taps, uint8_t* out,
                         int32_t lanes) {
    __m256i w[3][3];
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) w[r][c] = _mm256_set1_epi16(taps.wholeWeights[r][c]);
    }
    const Tail tail = MakeTail(taps);
    for (int32_t j = 0; j < lanes; j += 32) {
        __m256i ints[4];
        for (int v = 0; v < 2; ++v) {
            const int32_t at = j + 16 * v;
            // Keeping the low 16 bits loses nothing while 255 × the sum of the weights' magnitudes
            // stays within 32767, so that sum may be 128 at most.
            __m256i sum = _mm256_mullo_epi16(Load16(rows[0] + at + 6), w[0][0]);
#pragma GCC unroll 8
            for (int k = 1; k < 9; ++k) {
                const __m256i in = Load16(rows[k / 3] + at + 6 - 3 * (k % 3));
                sum = _mm256_add_epi16(sum, _mm256_mullo_epi16(in, w[k / 3][k % 3]));
            }
            // Sign-extended, as negative weights can make the sum negative. The halves are taken
            // in lane order, so StoreBytes gets the same layout as from FloatRow.
            const __m256i low = _mm256_cvtepi16_epi32(_mm256_castsi256_si128(sum));
            const __m256i high = _mm256_cvtepi16_epi32(_mm256_extracti128_si256(sum, 1));
            ints[2 * v] = Finish<kReciprocal>(_mm256_cvtepi32_ps(low), tail);
            ints[2 * v + 1] = Finish<kReciprocal>(_mm256_cvtepi32_ps(high), tail);
        }
        StoreBytes(out + j, ints);
    }
}

}  // namespace

KANVO_AVX2 void ConvolveRowFloatAvx2(const float* const rows[3], const ConvolutionTaps& taps,
                                     uint8_t* out, int32_t lanes) {
    if (taps.useReciprocal) {
        FloatRow<true>(rows, taps, out, lanes);
    } else {
        FloatRow<false>(rows, taps, out, lanes);
    }
    // Clears the upper register halves, so that SSE code run afterwards pays no transition
    // penalty.
    _mm256_zeroupper();
}

KANVO_AVX2 void ConvolveRowWholeAvx2(const int16_t* const rows[3], const ConvolutionTaps& taps,
                                     uint8_t* out, int32_t lanes) {
    if (taps.useReciprocal) {
        WholeRow<true>(rows, taps, out, lanes);
    } else {
        WholeRow<false>(rows, taps, out, lanes);
    }
    _mm256_zeroupper();
}
