// The byte-wise inks as SSE2 vector operations, shared by the SSE2 and SSSE3
// row loops: each op has its vector form, its byte form (the formula of its
// Ink struct, one channel), and says whether it reads the destination.
#pragma once

#include <emmintrin.h>

#include "blit/row_kernels.h"

namespace mmfs2::blit::sse2 {

// Gives the row loops their per-byte arithmetic in two matching forms. A loop builds one Constants
// from the row's parameters, feeds 16-byte blocks to an op's Vector and the leftover bytes to its
// Byte, so both forms must give equal results or a row's tail would differ from its body. The two
// weights always sum to 128, which is why the semi-transparent mix can end in a shift by 7.
struct Constants {
    __m128i q, w, round, ones;
    uint32_t semiKeep, semiWeight;
    explicit Constants(const RowParams& params) {
        const uint32_t p = SemiWeight(params.modeParam);
        semiKeep = 128 - p;
        semiWeight = p;
        q = _mm_set1_epi16(int16_t(semiKeep));
        w = _mm_set1_epi16(int16_t(semiWeight));
        round = _mm_set1_epi16(64);
        ones = _mm_set1_epi8(-1);
    }
};

// Each op: its vector form, its byte form (the same formula as its Ink struct
// per channel), and whether it reads the destination.
struct OpCopy {
    // False lets the loops pass a filler vector instead of loading the destination, so Vector must
    // then ignore its second argument.
    static constexpr bool kReadsDestination = false;
    static __m128i Vector(__m128i s, __m128i, const Constants&) { return s; }
    static uint8_t Byte(uint8_t s, uint8_t, const Constants&) { return s; }
};
struct OpSemi {
    static constexpr bool kReadsDestination = true;
    // Works on 16-bit lanes holding one byte value each. With weights of 0 to 128 the sum is at
    // most 255 × 128 + 64 = 32704, so no lane overflows. At weight 32, s = 201 and d = 100 give
    // (19296 + 3200 + 64) >> 7 = 176.
    static __m128i Half(__m128i s, __m128i d, const Constants& c) {
        return _mm_srli_epi16(
            _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(s, c.q), _mm_mullo_epi16(d, c.w)), c.round),
            7);
    }
    static __m128i Vector(__m128i s, __m128i d, const Constants& c) {
        const __m128i zero = _mm_setzero_si128();
        // Interleaving with zero widens bytes 0-7 here and 8-15 below; the pack restores their
        // order.
        const __m128i lo = Half(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero), c);
        const __m128i hi = Half(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero), c);
        return _mm_packus_epi16(lo, hi);
    }
    static uint8_t Byte(uint8_t s, uint8_t d, const Constants& c) {
        return uint8_t((s * c.semiKeep + d * c.semiWeight + 64) >> 7);
    }
};
struct OpInvert {
    static constexpr bool kReadsDestination = false;
    static __m128i Vector(__m128i s, __m128i, const Constants& c) {
        return _mm_xor_si128(s, c.ones);
    }
    static uint8_t Byte(uint8_t s, uint8_t, const Constants&) { return uint8_t(~s); }
};
struct OpXor {
    static constexpr bool kReadsDestination = true;
    static __m128i Vector(__m128i s, __m128i d, const Constants&) { return _mm_xor_si128(s, d); }
    static uint8_t Byte(uint8_t s, uint8_t d, const Constants&) { return uint8_t(s ^ d); }
};
struct OpAnd {
    static constexpr bool kReadsDestination = true;
    static __m128i Vector(__m128i s, __m128i d, const Constants&) { return _mm_and_si128(s, d); }
    static uint8_t Byte(uint8_t s, uint8_t d, const Constants&) { return uint8_t(s & d); }
};
struct OpOr {
    static constexpr bool kReadsDestination = true;
    static __m128i Vector(__m128i s, __m128i d, const Constants&) { return _mm_or_si128(s, d); }
    static uint8_t Byte(uint8_t s, uint8_t d, const Constants&) { return uint8_t(s | d); }
};
struct OpAdd {
    static constexpr bool kReadsDestination = true;
    // Saturates per byte: 200 + 100 gives 255 and carries nothing into the neighbouring channel.
    static __m128i Vector(__m128i s, __m128i d, const Constants&) { return _mm_adds_epu8(d, s); }
    static uint8_t Byte(uint8_t s, uint8_t d, const Constants&) {
        return uint8_t(s + d > 255 ? 255 : s + d);
    }
};
struct OpSub {
    static constexpr bool kReadsDestination = true;
    // The source is taken from the destination, so operand order matters: d = 50, s = 80 gives 0.
    static __m128i Vector(__m128i s, __m128i d, const Constants&) { return _mm_subs_epu8(d, s); }
    static uint8_t Byte(uint8_t s, uint8_t d, const Constants&) {
        return uint8_t(d > s ? d - s : 0);
    }
};

// Unaligned, because a row may start at any address.
inline __m128i Load(const uint8_t* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}
// Writes all 16 bytes, so keyed loops must blend the destination's bytes back in under key pixels
// first.
inline void Store(uint8_t* p, __m128i v) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
}

}  // namespace mmfs2::blit::sse2
