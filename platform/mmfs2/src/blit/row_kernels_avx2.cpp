// The byte-wise row loops with AVX2, used where the processor has it
// (row_kernels.cpp decides): byte by byte to a 32-byte boundary of the
// destination, 32 bytes a round, then byte by byte. The keyed
// loops stay SSE2: a pixel's bytes cross the two halves of an AVX2 register,
// which its byte shifts do not.
#include <immintrin.h>

#include <algorithm>

#include "blit/row_kernels.h"
#include "paint/row_fill.h"

namespace mmfs2::blit {

namespace {

#define KANVO_AVX2 __attribute__((target("avx2")))

struct Constants {
    uint32_t keep, weight;
    explicit Constants(const RowParams& params) {
        weight = SemiWeight(params.modeParam);
        keep = 128 - weight;
    }
};

struct OpSemi {
    static constexpr bool kReadsDestination = true;
    KANVO_AVX2 static __m256i Half(__m256i s, __m256i d, __m256i q, __m256i w) {
        return _mm256_srli_epi16(
            _mm256_add_epi16(_mm256_add_epi16(_mm256_mullo_epi16(s, q), _mm256_mullo_epi16(d, w)),
                             _mm256_set1_epi16(64)),
            7);
    }
    KANVO_AVX2 static __m256i Vector(__m256i s, __m256i d, const Constants& c) {
        const __m256i zero = _mm256_setzero_si256();
        const __m256i q = _mm256_set1_epi16(int16_t(c.keep)),
                      w = _mm256_set1_epi16(int16_t(c.weight));
        // Unpacking and packing work within each 128-bit half alike, so the
        // bytes come back in their places.
        const __m256i lo = Half(_mm256_unpacklo_epi8(s, zero), _mm256_unpacklo_epi8(d, zero), q, w);
        const __m256i hi = Half(_mm256_unpackhi_epi8(s, zero), _mm256_unpackhi_epi8(d, zero), q, w);
        return _mm256_packus_epi16(lo, hi);
    }
    static uint8_t Byte(uint8_t s, uint8_t d, const Constants& c) {
        return uint8_t((s * c.keep + d * c.weight + 64) >> 7);
    }
};
struct OpInvert {
    static constexpr bool kReadsDestination = false;
    KANVO_AVX2 static __m256i Vector(__m256i s, __m256i, const Constants&) {
        return _mm256_xor_si256(s, _mm256_set1_epi8(-1));
    }
    static uint8_t Byte(uint8_t s, uint8_t, const Constants&) { return uint8_t(~s); }
};
struct OpXor {
    static constexpr bool kReadsDestination = true;
    KANVO_AVX2 static __m256i Vector(__m256i s, __m256i d, const Constants&) {
        return _mm256_xor_si256(s, d);
    }
    static uint8_t Byte(uint8_t s, uint8_t d, const Constants&) { return uint8_t(s ^ d); }
};
struct OpAnd {
    static constexpr bool kReadsDestination = true;
    KANVO_AVX2 static __m256i Vector(__m256i s, __m256i d, const Constants&) {
        return _mm256_and_si256(s, d);
    }
    static uint8_t Byte(uint8_t s, uint8_t d, const Constants&) { return uint8_t(s & d); }
};
struct OpOr {
    static constexpr bool kReadsDestination = true;
    KANVO_AVX2 static __m256i Vector(__m256i s, __m256i d, const Constants&) {
        return _mm256_or_si256(s, d);
    }
    static uint8_t Byte(uint8_t s, uint8_t d, const Constants&) { return uint8_t(s | d); }
};
struct OpAdd {
    static constexpr bool kReadsDestination = true;
    KANVO_AVX2 static __m256i Vector(__m256i s, __m256i d, const Constants&) {
        return _mm256_adds_epu8(d, s);
    }
    static uint8_t Byte(uint8_t s, uint8_t d, const Constants&) {
        return uint8_t(s + d > 255 ? 255 : s + d);
    }
};
struct OpSub {
    static constexpr bool kReadsDestination = true;
    KANVO_AVX2 static __m256i Vector(__m256i s, __m256i d, const Constants&) {
        return _mm256_subs_epu8(d, s);
    }
    static uint8_t Byte(uint8_t s, uint8_t d, const Constants&) {
        return uint8_t(d > s ? d - s : 0);
    }
};

template <typename Op>
KANVO_AVX2 void BytesRow(const uint8_t* source, uint8_t* destination, size_t count,
                         const RowParams& params) {
    const Constants c(params);
    const size_t bytes = count * 3;
    size_t i = 0;
    for (; i + 32 <= bytes; i += 32) {
        const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + i));
        const __m256i d =
            Op::kReadsDestination
                ? _mm256_loadu_si256(reinterpret_cast<const __m256i*>(destination + i))
                : _mm256_setzero_si256();
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(destination + i), Op::Vector(s, d, c));
    }
    _mm256_zeroupper();
    for (; i < bytes; ++i) destination[i] = Op::Byte(source[i], destination[i], c);
}

#undef KANVO_AVX2

}  // namespace

RowKernel Row24Avx2(Ink ink, bool keyed) {
    if (keyed || !HasAvx2()) return nullptr;
    switch (ink) {
        case Ink::Semi:
            return BytesRow<OpSemi>;
        case Ink::Invert:
            return BytesRow<OpInvert>;
        case Ink::Xor:
            return BytesRow<OpXor>;
        case Ink::And:
            return BytesRow<OpAnd>;
        case Ink::Or:
            return BytesRow<OpOr>;
        case Ink::Add:
            return BytesRow<OpAdd>;
        case Ink::Sub:
            return BytesRow<OpSub>;
        case Ink::Copy:
        case Ink::Mono:
            break;
    }
    return nullptr;
}

}  // namespace mmfs2::blit
