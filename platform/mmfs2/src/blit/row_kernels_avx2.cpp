// The row loops with AVX2, used where the processor has it (row_kernels.cpp
// decides). The byte-wise loops: 32 bytes a round, then byte by byte. The
// keyed loops: 32 pixels a round, as two runs of 16, one in each half of the
// registers (AVX2's byte shuffles work within each half, and a pixel's bytes
// would cross them): the halves' three vectors are found and written as the
// SSSE3 loop finds and writes one run's (row_kernels_ssse3.cpp).
#include <immintrin.h>

#include <algorithm>

#include "blit/row_kernels.h"
#include "blit/surface.h"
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

struct OpCopy {
    static constexpr bool kReadsDestination = false;
    KANVO_AVX2 static __m256i Vector(__m256i s, __m256i, const Constants&) { return s; }
    static uint8_t Byte(uint8_t s, uint8_t, const Constants&) { return s; }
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
    // Byte by byte to the destination's next 32-byte boundary: image rows
    // start 16 bytes into a cache line, and a 32-byte access that crosses
    // two lines costs two.
    size_t i = std::min(bytes, size_t(-reinterpret_cast<uintptr_t>(destination) & 31));
    for (size_t j = 0; j < i; ++j) destination[j] = Op::Byte(source[j], destination[j], c);
    for (; i + 32 <= bytes; i += 32) {
        const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + i));
        const __m256i d = Op::kReadsDestination
                              ? _mm256_load_si256(reinterpret_cast<const __m256i*>(destination + i))
                              : _mm256_setzero_si256();
        _mm256_store_si256(reinterpret_cast<__m256i*>(destination + i), Op::Vector(s, d, c));
    }
    _mm256_zeroupper();
    for (; i < bytes; ++i) destination[i] = Op::Byte(source[i], destination[i], c);
}

// 16 bytes at `low` in the lower half, 16 at `high` in the upper.
KANVO_AVX2 inline __m256i Halves(const uint8_t* low, const uint8_t* high) {
    return _mm256_inserti128_si256(
        _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(low))),
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(high)), 1);
}

KANVO_AVX2 inline void StoreHalves(uint8_t* low, uint8_t* high, __m256i v) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(low), _mm256_castsi256_si128(v));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(high), _mm256_extracti128_si256(v, 1));
}

template <typename Op>
KANVO_AVX2 void KeyedRow(const uint8_t* source, uint8_t* destination, size_t count,
                         const RowParams& params) {
    const Constants c(params);
    const uint32_t key = params.key & 0xFFFFFF;
    // The key as a pixel's bytes in a lane: blue, green, red, 0.
    const __m256i keys =
        _mm256_set1_epi32(int32_t(((key >> 16) & 0xFF) | (key & 0xFF00) | ((key & 0xFF) << 16)));
    const __m256i spread = _mm256_broadcastsi128_si256(
        _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1));
    // Byte j of vector v belongs to pixel (16v + j) / 3 of the half's run.
    const __m256i back0 =
        _mm256_broadcastsi128_si256(_mm_setr_epi8(0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5));
    const __m256i back1 = _mm256_broadcastsi128_si256(
        _mm_setr_epi8(5, 5, 6, 6, 6, 7, 7, 7, 8, 8, 8, 9, 9, 9, 10, 10));
    const __m256i back2 = _mm256_broadcastsi128_si256(
        _mm_setr_epi8(10, 11, 11, 11, 12, 12, 12, 13, 13, 13, 14, 14, 14, 15, 15, 15));
    size_t i = 0;
    for (; i + 32 <= count; i += 32) {
        const uint8_t* s = source + 3 * i;
        uint8_t* d = destination + 3 * i;
        // The lower halves hold pixels 0-15 (bytes 0-47), the upper 16-31.
        const __m256i s0 = Halves(s, s + 48), s1 = Halves(s + 16, s + 64),
                      s2 = Halves(s + 32, s + 80);
        const __m256i e0 = _mm256_cmpeq_epi32(_mm256_shuffle_epi8(s0, spread), keys);
        const __m256i e1 =
            _mm256_cmpeq_epi32(_mm256_shuffle_epi8(_mm256_alignr_epi8(s1, s0, 12), spread), keys);
        const __m256i e2 =
            _mm256_cmpeq_epi32(_mm256_shuffle_epi8(_mm256_alignr_epi8(s2, s1, 8), spread), keys);
        const __m256i e3 =
            _mm256_cmpeq_epi32(_mm256_shuffle_epi8(_mm256_srli_si256(s2, 4), spread), keys);
        const __m256i pixels =
            _mm256_packs_epi16(_mm256_packs_epi32(e0, e1), _mm256_packs_epi32(e2, e3));
        const uint32_t keyPixels = uint32_t(_mm256_movemask_epi8(pixels));
        if (keyPixels == 0xFFFFFFFFu) continue;  // nothing to write
        if (keyPixels == 0 && !Op::kReadsDestination) {
            StoreHalves(d, d + 48, Op::Vector(s0, s0, c));
            StoreHalves(d + 16, d + 64, Op::Vector(s1, s1, c));
            StoreHalves(d + 32, d + 80, Op::Vector(s2, s2, c));
            continue;
        }
        const __m256i d0 = Halves(d, d + 48), d1 = Halves(d + 16, d + 64),
                      d2 = Halves(d + 32, d + 80);
        // Key pixels keep the destination's bytes.
        StoreHalves(
            d, d + 48,
            _mm256_blendv_epi8(Op::Vector(s0, d0, c), d0, _mm256_shuffle_epi8(pixels, back0)));
        StoreHalves(
            d + 16, d + 64,
            _mm256_blendv_epi8(Op::Vector(s1, d1, c), d1, _mm256_shuffle_epi8(pixels, back1)));
        StoreHalves(
            d + 32, d + 80,
            _mm256_blendv_epi8(Op::Vector(s2, d2, c), d2, _mm256_shuffle_epi8(pixels, back2)));
    }
    _mm256_zeroupper();
    for (; i < count; ++i) {
        const uint8_t* s = source + 3 * i;
        if (LoadColour(s, 3) == key) continue;
        uint8_t* d = destination + 3 * i;
        for (int b = 0; b < 3; ++b) d[b] = Op::Byte(s[b], d[b], c);
    }
}

#undef KANVO_AVX2

template <typename Op>
RowKernel Pick(bool keyed) {
    return keyed ? KeyedRow<Op> : BytesRow<Op>;
}

}  // namespace

RowKernel Row24Avx2(Ink ink, bool keyed) {
    if (!HasAvx2()) return nullptr;
    switch (ink) {
        case Ink::Copy:
            return keyed ? KeyedRow<OpCopy> : nullptr;  // a plain copy is memcpy
        case Ink::Semi:
            return Pick<OpSemi>(keyed);
        case Ink::Invert:
            return Pick<OpInvert>(keyed);
        case Ink::Xor:
            return Pick<OpXor>(keyed);
        case Ink::And:
            return Pick<OpAnd>(keyed);
        case Ink::Or:
            return Pick<OpOr>(keyed);
        case Ink::Add:
            return Pick<OpAdd>(keyed);
        case Ink::Sub:
            return Pick<OpSub>(keyed);
        case Ink::Mono:
            break;
    }
    return nullptr;
}

}  // namespace mmfs2::blit
