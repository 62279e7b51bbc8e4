// The AVX2 row loops of the colour operations, used where the processor has
// AVX2 (cpu_features.h): the SSE2 loops' work 32 bytes at a time.
#include <immintrin.h>

#include <cstdint>

#include "process/colour_rows.h"

namespace {

#define KANVO_AVX2 __attribute__((target("avx2")))

KANVO_AVX2 inline __m256i Load(const uint8_t* p) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

}  // namespace

// Bytes before the first 32-byte boundary of a row: the aligned loop's
// accesses never straddle two cache lines.
inline int32_t HeadBytes(const uint8_t* row, int32_t bytes) {
    const int32_t head = int32_t((32 - (reinterpret_cast<uintptr_t>(row) & 31)) & 31);
    return head < bytes ? head : bytes;
}

KANVO_AVX2 void InvertRowAvx2(uint8_t* row, int32_t bytes) {
    const int32_t head = HeadBytes(row, bytes);
    for (int32_t i = 0; i < head; ++i) row[i] = uint8_t(~row[i]);
    const __m256i ones = _mm256_set1_epi8(-1);
    auto aligned = reinterpret_cast<__m256i*>(row + head);
    const int32_t blocks = (bytes - head) / 32;
    int32_t b = 0;
    for (; b + 4 <= blocks; b += 4) {
        const __m256i v0 = _mm256_load_si256(aligned + b), v1 = _mm256_load_si256(aligned + b + 1);
        const __m256i v2 = _mm256_load_si256(aligned + b + 2),
                      v3 = _mm256_load_si256(aligned + b + 3);
        _mm256_store_si256(aligned + b, _mm256_xor_si256(v0, ones));
        _mm256_store_si256(aligned + b + 1, _mm256_xor_si256(v1, ones));
        _mm256_store_si256(aligned + b + 2, _mm256_xor_si256(v2, ones));
        _mm256_store_si256(aligned + b + 3, _mm256_xor_si256(v3, ones));
    }
    for (; b < blocks; ++b)
        _mm256_store_si256(aligned + b, _mm256_xor_si256(_mm256_load_si256(aligned + b), ones));
    _mm256_zeroupper();
    const int32_t done = head + blocks * 32;
    for (int32_t i = done; i < bytes; ++i) row[i] = uint8_t(~row[i]);
}

KANVO_AVX2 void AddSubtractRowAvx2(uint8_t* row, int32_t bytes, const SaturatingPattern& pattern) {
    // 96 bytes hold 32 pixels exactly: three vectors of each pattern, read
    // from the phase (0, 1 or 2 bytes into a pixel) the aligned part starts at.
    const int32_t head = HeadBytes(row, bytes), phase = head % 3;
    const __m256i a0 = Load(pattern.add + phase), a1 = Load(pattern.add + phase + 32),
                  a2 = Load(pattern.add + phase + 64);
    const __m256i s0 = Load(pattern.subtract + phase), s1 = Load(pattern.subtract + phase + 32),
                  s2 = Load(pattern.subtract + phase + 64);
    AddSubtractBytes(row, 0, head, pattern);
    int32_t i = head;
    for (; i + 96 <= bytes; i += 96) {
        auto at = reinterpret_cast<__m256i*>(row + i);
        const __m256i v0 = _mm256_load_si256(at), v1 = _mm256_load_si256(at + 1),
                      v2 = _mm256_load_si256(at + 2);
        _mm256_store_si256(at, _mm256_subs_epu8(_mm256_adds_epu8(v0, a0), s0));
        _mm256_store_si256(at + 1, _mm256_subs_epu8(_mm256_adds_epu8(v1, a1), s1));
        _mm256_store_si256(at + 2, _mm256_subs_epu8(_mm256_adds_epu8(v2, a2), s2));
    }
    for (; i + 32 <= bytes; i += 32) {
        const int32_t k = i % 3;
        auto at = reinterpret_cast<__m256i*>(row + i);
        _mm256_store_si256(
            at, _mm256_subs_epu8(_mm256_adds_epu8(_mm256_load_si256(at), Load(pattern.add + k)),
                                 Load(pattern.subtract + k)));
    }
    _mm256_zeroupper();
    AddSubtractBytes(row, i, bytes, pattern);
}

// Bit k of m0, m1, m2: byte k, 32 + k, 64 + k of 32 pixels is the colour's.
// Pixel i starts at byte 3i: bits 0, 3, .. 30 of m0 (pixels 0-10), 1, 4, ..
// 31 of m1 (11-21), 2, 5, .. 29 of m2 (22-31); it is of the colour when the
// bits of its three bytes are set. The first pixel that is (`Matching`
// false) or is not (true) of it, or 32.
template <bool Matching>
int32_t FirstChange(uint32_t m0, uint32_t m1, uint32_t m2) {
    constexpr uint32_t kStarts0 = 0x49249249, kStarts1 = 0x92492492, kStarts2 = 0x24924924;
    uint32_t p0 = m0 & (m0 >> 1 | m1 << 31) & (m0 >> 2 | m1 << 30);
    uint32_t p1 = m1 & (m1 >> 1 | m2 << 31) & (m1 >> 2 | m2 << 30);
    uint32_t p2 = m2 & m2 >> 1 & m2 >> 2;
    if (Matching) p0 = ~p0, p1 = ~p1, p2 = ~p2;
    p0 &= kStarts0, p1 &= kStarts1, p2 &= kStarts2;
    if (p0) return __builtin_ctz(p0) / 3;
    if (p1) return (32 + __builtin_ctz(p1)) / 3;
    if (p2) return (64 + __builtin_ctz(p2)) / 3;
    return 32;
}

template <bool Matching>
KANVO_AVX2 int32_t RunEndAvx2(const uint8_t* row, int32_t x, int32_t width, uint32_t colour) {
    // 96 bytes, 32 pixels: the 12-byte period of the colour's bytes, from
    // bytes 0, 32 and 64 (each a multiple of 4 into the period).
    const ColourPeriod period(colour);
    const __m256i c0 = _mm256_setr_epi32(period.w0, period.w1, period.w2, period.w0, period.w1,
                                         period.w2, period.w0, period.w1),
                  c1 = _mm256_setr_epi32(period.w2, period.w0, period.w1, period.w2, period.w0,
                                         period.w1, period.w2, period.w0),
                  c2 = _mm256_setr_epi32(period.w1, period.w2, period.w0, period.w1, period.w2,
                                         period.w0, period.w1, period.w2);
    // Other colours: a block where no pixel's first byte (its blue) is the
    // colour's holds none of it, told by one mask: blue's bytes compared.
    const __m256i blue0 = _mm256_setr_epi8(-1, 0, 0, -1, 0, 0, -1, 0, 0, -1, 0, 0, -1, 0, 0, -1, 0,
                                           0, -1, 0, 0, -1, 0, 0, -1, 0, 0, -1, 0, 0, -1, 0),
                  blue1 = _mm256_setr_epi8(0, -1, 0, 0, -1, 0, 0, -1, 0, 0, -1, 0, 0, -1, 0, 0, -1,
                                           0, 0, -1, 0, 0, -1, 0, 0, -1, 0, 0, -1, 0, 0, -1),
                  blue2 = _mm256_setr_epi8(0, 0, -1, 0, 0, -1, 0, 0, -1, 0, 0, -1, 0, 0, -1, 0, 0,
                                           -1, 0, 0, -1, 0, 0, -1, 0, 0, -1, 0, 0, -1, 0, 0);
    for (; x + 32 <= width; x += 32) {
        const uint8_t* p = row + 3 * x;
        const __m256i e0 = _mm256_cmpeq_epi8(Load(p), c0), e1 = _mm256_cmpeq_epi8(Load(p + 32), c1),
                      e2 = _mm256_cmpeq_epi8(Load(p + 64), c2);
        if (Matching) {
            if (_mm256_movemask_epi8(_mm256_and_si256(_mm256_and_si256(e0, e1), e2)) == -1)
                continue;
        } else {
            const __m256i blues = _mm256_or_si256(
                _mm256_or_si256(_mm256_and_si256(e0, blue0), _mm256_and_si256(e1, blue1)),
                _mm256_and_si256(e2, blue2));
            if (_mm256_testz_si256(blues, blues)) continue;
        }
        const int32_t change = FirstChange<Matching>(uint32_t(_mm256_movemask_epi8(e0)),
                                                     uint32_t(_mm256_movemask_epi8(e1)),
                                                     uint32_t(_mm256_movemask_epi8(e2)));
        if (change < 32) return x + change;
    }
    // Fewer than 32 pixels are left.
    return ColourRunEndSse2(row, x, width, colour, Matching);
}

KANVO_AVX2 int32_t ColourRunEndAvx2(const uint8_t* row, int32_t x, int32_t width, uint32_t colour,
                                    bool matching) {
    return matching ? RunEndAvx2<true>(row, x, width, colour)
                    : RunEndAvx2<false>(row, x, width, colour);
}
