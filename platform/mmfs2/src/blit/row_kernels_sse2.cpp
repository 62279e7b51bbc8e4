// The row loops with SSE2 (row_kernels.h).
//
// Byte-wise inks: 16 bytes a round over the row's bytes, then byte by byte.
// Keyed: 16 pixels a round, in three vectors that begin on a pixel boundary
// (48 = 16 × 3). A byte compares equal with the key's byte at its place; a
// pixel is a key pixel when its three bytes are, which the round finds by
// ANDing each byte with the next two (across vector boundaries), keeping the
// result at each pixel's first byte, and spreading it back over the pixel's
// three bytes. Rounds of no key pixel write the effect's result outright, rounds
// of key pixels only write nothing, the rest blend by the mask.
#include <emmintrin.h>

#include "blit/row_kernels.h"
#include "blit/surface.h"

namespace mmfs2::blit {

namespace {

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
    static constexpr bool kReadsDestination = false;
    static __m128i Vector(__m128i s, __m128i, const Constants&) { return s; }
    static uint8_t Byte(uint8_t s, uint8_t, const Constants&) { return s; }
};
struct OpSemi {
    static constexpr bool kReadsDestination = true;
    static __m128i Half(__m128i s, __m128i d, const Constants& c) {
        return _mm_srli_epi16(
            _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(s, c.q), _mm_mullo_epi16(d, c.w)), c.round),
            7);
    }
    static __m128i Vector(__m128i s, __m128i d, const Constants& c) {
        const __m128i zero = _mm_setzero_si128();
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
    static __m128i Vector(__m128i s, __m128i d, const Constants&) { return _mm_adds_epu8(d, s); }
    static uint8_t Byte(uint8_t s, uint8_t d, const Constants&) {
        return uint8_t(s + d > 255 ? 255 : s + d);
    }
};
struct OpSub {
    static constexpr bool kReadsDestination = true;
    static __m128i Vector(__m128i s, __m128i d, const Constants&) { return _mm_subs_epu8(d, s); }
    static uint8_t Byte(uint8_t s, uint8_t d, const Constants&) {
        return uint8_t(d > s ? d - s : 0);
    }
};

inline __m128i Load(const uint8_t* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}
inline void Store(uint8_t* p, __m128i v) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
}

template <typename Op>
void BytesRow(const uint8_t* source, uint8_t* destination, size_t count, const RowParams& params) {
    const Constants c(params);
    const size_t bytes = count * 3;
    size_t i = 0;
    for (; i + 16 <= bytes; i += 16) {
        const __m128i d = Op::kReadsDestination ? Load(destination + i) : _mm_setzero_si128();
        Store(destination + i, Op::Vector(Load(source + i), d, c));
    }
    for (; i < bytes; ++i) destination[i] = Op::Byte(source[i], destination[i], c);
}

// Byte b of the result: x's byte b + n, taking the bytes past x from y.
template <int n>
inline __m128i Next(__m128i x, __m128i y) {
    return _mm_or_si128(_mm_srli_si128(x, n), _mm_slli_si128(y, 16 - n));
}
// Byte b of the result: y's byte b - n, taking the bytes before y from x.
template <int n>
inline __m128i Previous(__m128i x, __m128i y) {
    return _mm_or_si128(_mm_slli_si128(y, n), _mm_srli_si128(x, 16 - n));
}

alignas(16) constexpr uint8_t kPixelStarts[48] = {
    0xFF, 0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0xFF, 0, 0,
    0xFF, 0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0xFF, 0, 0};

template <typename Op>
void KeyedRow(const uint8_t* source, uint8_t* destination, size_t count, const RowParams& params) {
    const Constants c(params);
    const uint32_t key = params.key & 0xFFFFFF;
    alignas(16) uint8_t pattern[48];
    for (int i = 0; i < 48; i += 3) StoreColour(pattern + i, 3, key);
    const __m128i k0 = Load(pattern), k1 = Load(pattern + 16), k2 = Load(pattern + 32);
    const __m128i p0 = Load(kPixelStarts), p1 = Load(kPixelStarts + 16),
                  p2 = Load(kPixelStarts + 32);
    const __m128i zero = _mm_setzero_si128();
    size_t i = 0;
    for (; i + 16 <= count; i += 16) {
        const uint8_t* s = source + 3 * i;
        uint8_t* d = destination + 3 * i;
        const __m128i s0 = Load(s), s1 = Load(s + 16), s2 = Load(s + 32);
        const __m128i e0 = _mm_cmpeq_epi8(s0, k0), e1 = _mm_cmpeq_epi8(s1, k1),
                      e2 = _mm_cmpeq_epi8(s2, k2);
        // At each pixel's first byte: all three of its bytes equal the key's.
        const __m128i t0 =
            _mm_and_si128(_mm_and_si128(e0, p0), _mm_and_si128(Next<1>(e0, e1), Next<2>(e0, e1)));
        const __m128i t1 =
            _mm_and_si128(_mm_and_si128(e1, p1), _mm_and_si128(Next<1>(e1, e2), Next<2>(e1, e2)));
        const __m128i t2 = _mm_and_si128(_mm_and_si128(e2, p2),
                                         _mm_and_si128(Next<1>(e2, zero), Next<2>(e2, zero)));
        const int any = _mm_movemask_epi8(_mm_or_si128(_mm_or_si128(t0, t1), t2));
        if (any == 0) {
            // No key pixel: the effect's result as it is.
            if (Op::kReadsDestination) {
                Store(d, Op::Vector(s0, Load(d), c));
                Store(d + 16, Op::Vector(s1, Load(d + 16), c));
                Store(d + 32, Op::Vector(s2, Load(d + 32), c));
            } else {
                Store(d, Op::Vector(s0, zero, c));
                Store(d + 16, Op::Vector(s1, zero, c));
                Store(d + 32, Op::Vector(s2, zero, c));
            }
            continue;
        }
        // Every first byte is one: all 16 pixels are key pixels.
        const int all = _mm_movemask_epi8(_mm_cmpeq_epi8(t0, p0)) &
                        _mm_movemask_epi8(_mm_cmpeq_epi8(t1, p1)) &
                        _mm_movemask_epi8(_mm_cmpeq_epi8(t2, p2));
        if (all == 0xFFFF) {
            continue;
        }
        const __m128i m0 =
            _mm_or_si128(t0, _mm_or_si128(_mm_slli_si128(t0, 1), _mm_slli_si128(t0, 2)));
        const __m128i m1 = _mm_or_si128(t1, _mm_or_si128(Previous<1>(t0, t1), Previous<2>(t0, t1)));
        const __m128i m2 = _mm_or_si128(t2, _mm_or_si128(Previous<1>(t1, t2), Previous<2>(t1, t2)));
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

template <typename Op>
RowKernel Pick(bool keyed) {
    return keyed ? KeyedRow<Op> : BytesRow<Op>;
}

}  // namespace

RowKernel Row24Sse2(Ink ink, bool keyed) {
    switch (ink) {
        case Ink::Copy:
            return keyed ? KeyedRow<OpCopy> : nullptr;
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
