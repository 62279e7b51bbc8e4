// The SSE2 row loops of the colour operations. Rows of 3-byte pixels are plain byte runs here:
// every byte is a channel, so a loop over 16-byte blocks needs no pixel boundaries.
#include <emmintrin.h>

#include "process/colour_rows.h"

namespace {

inline __m128i Load(const uint8_t* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}
inline void Store(uint8_t* p, __m128i v) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
}

}  // namespace

void InvertRowSse2(uint8_t* row, int32_t bytes) {
    const __m128i ones = _mm_set1_epi8(-1);
    int32_t i = 0;
    for (; i + 64 <= bytes; i += 64) {
        const __m128i a = Load(row + i), b = Load(row + i + 16);
        const __m128i c = Load(row + i + 32), d = Load(row + i + 48);
        Store(row + i, _mm_xor_si128(a, ones));
        Store(row + i + 16, _mm_xor_si128(b, ones));
        Store(row + i + 32, _mm_xor_si128(c, ones));
        Store(row + i + 48, _mm_xor_si128(d, ones));
    }
    for (; i + 16 <= bytes; i += 16) Store(row + i, _mm_xor_si128(Load(row + i), ones));
    for (; i < bytes; ++i) row[i] = uint8_t(~row[i]);
}

SaturatingPattern::SaturatingPattern(const uint8_t addPerChannel[3],
                                     const uint8_t subtractPerChannel[3]) {
    for (int i = 0; i < 128; ++i) {
        add[i] = addPerChannel[i % 3];
        subtract[i] = subtractPerChannel[i % 3];
    }
}

void AddSubtractRowSse2(uint8_t* row, int32_t bytes, const SaturatingPattern& pattern) {
    // 48 bytes hold 16 pixels exactly: three vectors of each pattern.
    const __m128i a0 = Load(pattern.add), a1 = Load(pattern.add + 16), a2 = Load(pattern.add + 32);
    const __m128i s0 = Load(pattern.subtract), s1 = Load(pattern.subtract + 16),
                  s2 = Load(pattern.subtract + 32);
    int32_t i = 0;
    for (; i + 48 <= bytes; i += 48) {
        const __m128i v0 = Load(row + i), v1 = Load(row + i + 16), v2 = Load(row + i + 32);
        Store(row + i, _mm_subs_epu8(_mm_adds_epu8(v0, a0), s0));
        Store(row + i + 16, _mm_subs_epu8(_mm_adds_epu8(v1, a1), s1));
        Store(row + i + 32, _mm_subs_epu8(_mm_adds_epu8(v2, a2), s2));
    }
    AddSubtractBytes(row, i, bytes, pattern);
}

int32_t ColourRunEndSse2(const uint8_t* row, int32_t x, int32_t width, uint32_t colour,
                         bool matching) {
    // The colour's bytes (blue, green, red) repeated over 48 bytes, 16
    // pixels, from bytes 0, 16 and 32 (each a multiple of 4 into the period).
    const ColourPeriod period(colour);
    const __m128i c0 = _mm_setr_epi32(period.w0, period.w1, period.w2, period.w0),
                  c1 = _mm_setr_epi32(period.w1, period.w2, period.w0, period.w1),
                  c2 = _mm_setr_epi32(period.w2, period.w0, period.w1, period.w2);
    // Bit k of `low` (bytes 0-31) and `high` (32-47): byte k is the colour's.
    // A pixel is of the colour when its three bits are set: bits 3i of
    // low & low >> 1 & low >> 2 (the shifts carrying in from `high`) for
    // pixels 0-10, bits 3i - 32 of high's for pixels 11-15.
    constexpr uint32_t kLowStarts = 0x49249249, kHighStarts = 0x2492;
    for (; x + 16 <= width; x += 16) {
        const uint8_t* p = row + 3 * x;
        const uint32_t low = uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(Load(p), c0))) |
                             uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(Load(p + 16), c1))) << 16;
        const uint32_t high = uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(Load(p + 32), c2)));
        if (matching && low == 0xFFFFFFFF && high == 0xFFFF) continue;
        // No pixel whose first byte is the colour's: none is of it.
        if (!matching && (low & kLowStarts) == 0 && (high & kHighStarts) == 0) continue;
        uint32_t lowPixels = low & (low >> 1 | high << 31) & (low >> 2 | high << 30);
        uint32_t highPixels = high & high >> 1 & high >> 2;
        if (matching) lowPixels = ~lowPixels, highPixels = ~highPixels;  // the pixels not of it
        lowPixels &= kLowStarts, highPixels &= kHighStarts;
        if (lowPixels) return x + __builtin_ctz(lowPixels) / 3;
        if (highPixels) return x + (32 + __builtin_ctz(highPixels)) / 3;
    }
    // Fewer than 16 pixels are left.
    return ColourRunEndReference(row, x, width, colour, matching);
}
