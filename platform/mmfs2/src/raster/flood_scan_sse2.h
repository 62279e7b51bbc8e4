// The flood fill's inline scans of state rows, with SSE2 (flood_scan.h).
#pragma once

#include <emmintrin.h>

#include <cstddef>
#include <cstdint>

namespace mmfs2::raster {

namespace flood_scan_detail {

// Finds the first state byte equal to a value, or different from it, by comparing 16 at a time and
// taking the lowest set mask bit. The two public scans fix the sense at compile time.
template <bool kEqual>
inline size_t Scan(const uint8_t* states, size_t from, size_t end, uint8_t value) {
    const __m128i v = _mm_set1_epi8(char(value));
    for (; from < end; from += 16) {
        uint32_t hits = uint32_t(_mm_movemask_epi8(
            _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(states + from)), v)));
        // Inverting also sets the upper 16 bits; unmasked, they would turn a block without a hit
        // into one.
        if (!kEqual) hits = ~hits & 0xFFFF;
        if (hits) {
            const size_t at = from + size_t(__builtin_ctz(hits));
            // The last block may reach past `end`, so a hit there counts as none.
            return at < end ? at : end;
        }
    }
    return end;
}

}  // namespace flood_scan_detail

inline size_t FindState(const uint8_t* states, size_t from, size_t end, uint8_t value) {
    return flood_scan_detail::Scan<true>(states, from, end, value);
}

inline size_t FindOtherState(const uint8_t* states, size_t from, size_t end, uint8_t value) {
    return flood_scan_detail::Scan<false>(states, from, end, value);
}

}  // namespace mmfs2::raster
