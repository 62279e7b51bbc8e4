// The row loops with SSE2 (row_kernels.h).
//
// Byte-wise inks: 16 bytes a round over the row's bytes, then byte by byte.
// Keyed: 16 pixels a round, in three vectors that begin on a pixel boundary
// (48 = 16 × 3). Each byte is compared with the key's byte at its place and
// the 48 answers taken as bits; a pixel is a key pixel when its three bits
// are set. Rounds of key pixels only write nothing, rounds without any write
// the effect's result outright (the common cases: sprites have runs), the rest
// spread the pixels' bits back into byte masks and blend by them.
#include <emmintrin.h>

#include "blit/row_kernels.h"
#include "blit/row_ops_sse2.h"
#include "blit/surface.h"

namespace mmfs2::blit {

namespace {

using namespace sse2;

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

// Byte masks of 8 bits: entry b has byte i 0xFF where bit i of b is set.
struct ByteMasks {
    uint64_t of[256];
    constexpr ByteMasks() : of() {
        for (int b = 0; b < 256; ++b) {
            for (int i = 0; i < 8; ++i) of[b] |= (b >> i & 1) ? uint64_t(0xFF) << (8 * i) : 0;
        }
    }
};
constexpr ByteMasks kByteMasks;

// The 16 low bits of `bits` as 16 bytes, 0xFF where the bit is set.
inline __m128i BytesOfBits(uint32_t bits) {
    return _mm_unpacklo_epi64(
        _mm_loadl_epi64(reinterpret_cast<const __m128i*>(&kByteMasks.of[bits & 0xFF])),
        _mm_loadl_epi64(reinterpret_cast<const __m128i*>(&kByteMasks.of[(bits >> 8) & 0xFF])));
}

// Bit 3p of the 48: pixel p starts there.
constexpr uint64_t kPixelStartBits = 0x249249249249ull;
constexpr uint64_t kAllBits = 0xFFFFFFFFFFFFull;

template <typename Op>
void KeyedRow(const uint8_t* source, uint8_t* destination, size_t count, const RowParams& params) {
    const Constants c(params);
    const uint32_t key = params.key & 0xFFFFFF;
    alignas(16) uint8_t pattern[48];
    for (int i = 0; i < 48; i += 3) StoreColour(pattern + i, 3, key);
    const __m128i k0 = Load(pattern), k1 = Load(pattern + 16), k2 = Load(pattern + 32);
    const __m128i zero = _mm_setzero_si128();
    size_t i = 0;
    for (; i + 16 <= count; i += 16) {
        const uint8_t* s = source + 3 * i;
        uint8_t* d = destination + 3 * i;
        const __m128i s0 = Load(s), s1 = Load(s + 16), s2 = Load(s + 32);
        // One bit per byte equal to the key's byte at its place; a key pixel
        // has all three of its bits.
        const uint64_t equal = uint64_t(uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(s0, k0)))) |
                               uint64_t(uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(s1, k1)))) << 16 |
                               uint64_t(uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(s2, k2)))) << 32;
        if (equal == kAllBits) continue;  // 16 key pixels: nothing to write
        const uint64_t starts = equal & (equal >> 1) & (equal >> 2) & kPixelStartBits;
        if (starts == 0) {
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
        // Some of each: keep the destination's bytes under the key pixels.
        const uint64_t keep = starts | (starts << 1) | (starts << 2);
        const __m128i m0 = BytesOfBits(uint32_t(keep) & 0xFFFF);
        const __m128i m1 = BytesOfBits(uint32_t(keep >> 16) & 0xFFFF);
        const __m128i m2 = BytesOfBits(uint32_t(keep >> 32) & 0xFFFF);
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
