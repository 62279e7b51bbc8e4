// The flood fill's row loops with SSE2.
//
// Matching: 16 pixels (48 bytes) a round. Each byte's distance from the seed's
// byte is max(a - b, b - a) in saturating arithmetic, and it is near when the
// distance minus the tolerance saturates to 0; one bit per byte comes out of
// the three compares. A pixel matches when its three bits are set: the 48 bits
// are read 12 at a time (4 whole pixels) through a table that gives the four
// pixels' states as four bytes at once.
#include <emmintrin.h>

#include <cstring>

#include "raster/flood_scan.h"

namespace mmfs2::raster {

namespace {

// Matches rows of pixels against the seed 16 at a time, either writing a state byte per pixel or
// only answering whether the whole row matches. The state writers go through the distance test,
// and for 24-bit rows through a lookup table; the 24-bit whole-row test clamps to bounds instead
// and lets AVX2 take the first blocks where this flag allows. Whatever does not fill a round of 16
// goes to the plain reference loops, so no load runs past the row.
const bool kHasAvx2 = __builtin_cpu_supports("avx2");

struct PixelTable {
    // Pixel p owns bits 3p to 3p + 2 of the index, and its state is byte p of the word, which
    // lands in pixel order because x86 is little-endian.
    uint32_t states[4096];  // 12 mask bits -> 4 state bytes
    PixelTable() {
        for (uint32_t bits = 0; bits < 4096; ++bits) {
            uint32_t word = 0;
            for (uint32_t p = 0; p < 4; ++p) {
                // Only three set bits make a match: index 0x1C7 has bits 0-2 and 6-8 set, so
                // pixels 0 and 2 match and the word is 0x00010001.
                if (((bits >> (3 * p)) & 7) == 7) word |= 1u << (8 * p);
            }
            states[bits] = word;
        }
    }
};

const PixelTable& Table() {
    // Built on the first call; C++ guarantees that concurrent first calls construct it once.
    static const PixelTable table;
    return table;
}

inline uint32_t NearMask(__m128i bytes, __m128i seed, __m128i tolerance) {
    // One of the two saturating differences is 0, so OR acts as their maximum: byte 10 against
    // seed 14 gives 0 and 4, hence 4, which is near at tolerance 4 but not at 3.
    const __m128i distance = _mm_or_si128(_mm_subs_epu8(bytes, seed), _mm_subs_epu8(seed, bytes));
    const __m128i near = _mm_cmpeq_epi8(_mm_subs_epu8(distance, tolerance), _mm_setzero_si128());
    return uint32_t(_mm_movemask_epi8(near));
}

}  // namespace

void MatchRow24(const uint8_t* pixels, size_t count, const SeedMatch& seed, uint8_t* states) {
    // Fetched once per row, which keeps the static's initialisation check out of the loop.
    const uint32_t* table = Table().states;
    alignas(16) uint8_t pattern[48];
    // 48 bytes hold 16 whole pixels, but a 16-byte vector does not: the three vectors start on
    // blue, green and red respectively, so each load needs its own part of the pattern.
    for (size_t i = 0; i < 48; i += 3) {
        pattern[i] = seed.blue;
        pattern[i + 1] = seed.green;
        pattern[i + 2] = seed.red;
    }
    const __m128i s0 = _mm_load_si128(reinterpret_cast<const __m128i*>(pattern));
    const __m128i s1 = _mm_load_si128(reinterpret_cast<const __m128i*>(pattern + 16));
    const __m128i s2 = _mm_load_si128(reinterpret_cast<const __m128i*>(pattern + 32));
    const __m128i tolerance = _mm_set1_epi8(char(seed.tolerance));
    size_t i = 0;
    for (; i + 16 <= count; i += 16) {
        const uint8_t* p = pixels + 3 * i;
        const uint32_t m0 =
            NearMask(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), s0, tolerance);
        const uint32_t m1 =
            NearMask(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16)), s1, tolerance);
        const uint32_t m2 =
            NearMask(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 32)), s2, tolerance);
        // The masks join into 48 bits, cut every 12. The second index takes the top 4 bits of m0
        // and the low 8 of m1, that is bytes 12 to 23, pixels 4 to 7; pixel 5 straddles the two
        // loads at bytes 15 to 17.
        const uint32_t words[4] = {table[m0 & 0xFFF], table[(m0 >> 12) | ((m1 & 0xFF) << 4)],
                                   table[(m1 >> 8) | ((m2 & 0xF) << 8)], table[m2 >> 4]};
        memcpy(states + i, words, 16);
    }
    MatchRow24Reference(pixels + 3 * i, count - i, seed, states + i);
}

void MatchRow8(const uint8_t* values, size_t count, const SeedMatch& seed, uint8_t* states) {
    const __m128i s = _mm_set1_epi8(char(seed.red));
    const __m128i tolerance = _mm_set1_epi8(char(seed.tolerance));
    const __m128i one = _mm_set1_epi8(1);
    size_t i = 0;
    for (; i + 16 <= count; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(values + i));
        const __m128i distance = _mm_or_si128(_mm_subs_epu8(v, s), _mm_subs_epu8(s, v));
        const __m128i near =
            _mm_cmpeq_epi8(_mm_subs_epu8(distance, tolerance), _mm_setzero_si128());
        // The compare gives 0xFF for a near byte; the AND turns it into the state value 1.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(states + i), _mm_and_si128(near, one));
    }
    MatchRow8Reference(values + i, count - i, seed, states + i);
}

bool RowMatches24(const uint8_t* pixels, size_t count, const SeedMatch& seed) {
    // A byte is near when clamping it to [seed - tolerance, seed + tolerance]
    // (saturated) leaves it as it is: three operations a vector.
    alignas(32) uint8_t low[96], high[96];
    const int32_t t = seed.tolerance;
    // The bounds stop at 0 and 255 instead of wrapping: with tolerance 20, a seed byte of 10 gives
    // [0, 30] and one of 250 gives [230, 255].
    auto down = [t](int32_t c) { return uint8_t(c > t ? c - t : 0); };
    auto up = [t](int32_t c) { return uint8_t(c + t < 255 ? c + t : 255); };
    const uint8_t lowPixel[3] = {down(seed.blue), down(seed.green), down(seed.red)};
    const uint8_t highPixel[3] = {up(seed.blue), up(seed.green), up(seed.red)};
    for (size_t i = 0; i < 96; i += 3) {
        memcpy(low + i, lowPixel, 3);
        memcpy(high + i, highPixel, 3);
    }
    size_t i = 0;
    if (kHasAvx2 && count >= 32) {
        // With tolerance 0 both bounds equal the seed, so the exact path can compare against `low`
        // alone.
        if (!BlocksMatch24Avx2(pixels, count / 32, low, high, t == 0)) return false;
        // Resumes after the whole blocks: of 100 pixels, 96 are done and 4 remain.
        i = count / 32 * 32;
    }
    __m128i lo[3], hi[3];
    for (int k = 0; k < 3; ++k) {
        lo[k] = _mm_load_si128(reinterpret_cast<const __m128i*>(low + 16 * k));
        hi[k] = _mm_load_si128(reinterpret_cast<const __m128i*>(high + 16 * k));
    }
    // k selects the bounds for the k-th 16 bytes of a 48-byte round, since the channel order
    // shifts from one vector to the next.
    auto near = [&](const uint8_t* p, int k) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        return _mm_cmpeq_epi8(_mm_min_epu8(_mm_max_epu8(v, lo[k]), hi[k]), v);
    };
    if (t == 0) {
        // No tolerance: plain equality with the seed's bytes.
        for (; i + 16 <= count; i += 16) {
            const uint8_t* p = pixels + 3 * i;
            const __m128i all = _mm_and_si128(
                _mm_and_si128(
                    _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), lo[0]),
                    _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16)),
                                   lo[1])),
                _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 32)), lo[2]));
            if (_mm_movemask_epi8(all) != 0xFFFF) return false;
        }
    }
    // After the exact loop fewer than 16 pixels remain, so this loop then does nothing.
    for (; i + 16 <= count; i += 16) {
        const uint8_t* p = pixels + 3 * i;
        const __m128i all =
            _mm_and_si128(_mm_and_si128(near(p, 0), near(p + 16, 1)), near(p + 32, 2));
        if (_mm_movemask_epi8(all) != 0xFFFF) return false;
    }
    // At most 15 pixels are left here, so 16 states are enough. An empty row reaches the end and
    // counts as matching.
    uint8_t states[16];
    MatchRow24Reference(pixels + 3 * i, count - i, seed, states);
    for (size_t k = 0; k < count - i; ++k) {
        if (!states[k]) return false;
    }
    return true;
}

bool RowMatches8(const uint8_t* values, size_t count, const SeedMatch& seed) {
    const __m128i s = _mm_set1_epi8(char(seed.red));
    const __m128i tolerance = _mm_set1_epi8(char(seed.tolerance));
    size_t i = 0;
    for (; i + 16 <= count; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(values + i));
        const __m128i distance = _mm_or_si128(_mm_subs_epu8(v, s), _mm_subs_epu8(s, v));
        const __m128i near =
            _mm_cmpeq_epi8(_mm_subs_epu8(distance, tolerance), _mm_setzero_si128());
        // All 16 bytes must be near; a single clear bit settles the answer for the row.
        if (_mm_movemask_epi8(near) != 0xFFFF) return false;
    }
    uint8_t states[16];
    MatchRow8Reference(values + i, count - i, seed, states);
    for (size_t k = 0; k < count - i; ++k) {
        if (!states[k]) return false;
    }
    return true;
}

}  // namespace mmfs2::raster
