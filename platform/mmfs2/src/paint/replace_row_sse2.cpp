// Colour replacement with SSE2: 16 pixels (48 bytes) a block.
//
// The block's bytes are compared with the old colour's repeated from a pixel
// boundary; a pixel matches when its three byte bits are set. A block where
// no byte matches is only read (an image without the colour costs one pass
// of loads); one where all match is written as the new colour's three
// vectors; the others have their matching pixels written one by one.
#include <emmintrin.h>

#include <cstring>

#include "paint/replace_row.h"
#include "paint/row_fill.h"
#include "storage.h"

namespace mmfs2 {

namespace {

// Bits 0, 3, 6, ... 45: the first byte of each of 16 pixels.
constexpr uint64_t kPixelStarts = 0x249249249249ull;

inline __m128i Load(const uint8_t* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}
inline void Store(uint8_t* p, __m128i v) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
}

}  // namespace

void ReplaceRow24(uint8_t* pixels, size_t count, uint32_t oldColour, uint32_t newColour) {
    size_t done = 0;
    if (HasAvx2() && count >= 32) {
        const SolidRow24 oldRow(oldColour), newRow(newColour);
        done = ReplaceBlocks24Avx2(pixels, count, oldRow.Repeated(), newRow.Repeated(), oldColour,
                                   newColour);
    }
    ReplaceRow24Sse2(pixels + 3 * done, count - done, oldColour, newColour);
}

void ReplaceRow24Sse2(uint8_t* pixels, size_t count, uint32_t oldColour, uint32_t newColour) {
    const SolidRow24 oldRow(oldColour), newRow(newColour);
    const __m128i o0 = Load(oldRow.Repeated()), o1 = Load(oldRow.Repeated() + 16),
                  o2 = Load(oldRow.Repeated() + 32);
    const __m128i n0 = Load(newRow.Repeated()), n1 = Load(newRow.Repeated() + 16),
                  n2 = Load(newRow.Repeated() + 32);
    size_t i = 0;
    for (; i + 16 <= count; i += 16) {
        uint8_t* p = pixels + 3 * i;
        const __m128i e0 = _mm_cmpeq_epi8(Load(p), o0), e1 = _mm_cmpeq_epi8(Load(p + 16), o1),
                      e2 = _mm_cmpeq_epi8(Load(p + 32), o2);
        // The two common blocks, each told by one mask: all 48 bytes equal,
        // or none.
        if (_mm_movemask_epi8(_mm_and_si128(_mm_and_si128(e0, e1), e2)) == 0xFFFF) {
            Store(p, n0);
            Store(p + 16, n1);
            Store(p + 32, n2);
            continue;
        }
        if (!_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(e0, e1), e2))) continue;
        const uint64_t equal = uint64_t(uint32_t(_mm_movemask_epi8(e0))) |
                               uint64_t(uint32_t(_mm_movemask_epi8(e1))) << 16 |
                               uint64_t(uint32_t(_mm_movemask_epi8(e2))) << 32;
        uint64_t matches = equal & (equal >> 1) & (equal >> 2) & kPixelStarts;
        while (matches) {
            const int bit = __builtin_ctzll(matches);
            StoreBgr(p + bit, newColour);
            matches &= matches - 1;
        }
    }
    ReplaceRow24Reference(pixels + 3 * i, count - i, oldColour, newColour);
}

void ReplaceRow8(uint8_t* values, size_t count, uint8_t oldValue, uint8_t newValue) {
    const __m128i o = _mm_set1_epi8(char(oldValue)), n = _mm_set1_epi8(char(newValue));
    size_t i = 0;
    for (; i + 16 <= count; i += 16) {
        const __m128i v = Load(values + i);
        const __m128i equal = _mm_cmpeq_epi8(v, o);
        if (!_mm_movemask_epi8(equal)) continue;
        Store(values + i, _mm_or_si128(_mm_and_si128(equal, n), _mm_andnot_si128(equal, v)));
    }
    ReplaceRow8Reference(values + i, count - i, oldValue, newValue);
}

}  // namespace mmfs2
