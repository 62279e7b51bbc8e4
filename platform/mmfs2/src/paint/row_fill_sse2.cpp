// Solid 24-bit runs longer than 64 bytes, with SSE2 stores, and the choice of
// the AVX2 loop where the processor has it.
//
// Three bytes per pixel and sixteen bytes per store meet every 48 bytes. The
// run is written up to the first 16-byte boundary by one unaligned store, then
// as the 48-byte pattern that begins at the phase (0, 1 or 2 bytes into a
// pixel) that boundary falls on, three aligned stores a round, then by
// overlapping stores of 16 up to its end.
#include <emmintrin.h>

#include <cstring>

#include "paint/row_fill.h"

namespace mmfs2 {

namespace {

const bool kHasAvx2 = __builtin_cpu_supports("avx2");

inline void Store16(uint8_t* pixels, size_t at, const uint8_t* repeated) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(pixels + at),
                     _mm_loadu_si128(reinterpret_cast<const __m128i*>(repeated + at % 3)));
}

}  // namespace

bool HasAvx2() {
    return kHasAvx2;
}

SolidRow24::SolidRow24(uint32_t colour) {
    // Four pixels, twelve bytes, then copies of them: a few stores, not a
    // loop over every byte (shapes that draw little build two of these).
    const uint8_t b = uint8_t(colour >> 16), g = uint8_t(colour >> 8), r = uint8_t(colour);
    const uint8_t four[16] = {b, g, r, b, g, r, b, g, r, b, g, r, b, g, r, b};
    static_assert(sizeof repeated_ % 12 == 4);  // the last copy ends at the end
    for (size_t at = 0; at + 16 <= sizeof repeated_; at += 12) memcpy(repeated_ + at, four, 16);
}

void SolidRow24::FillLong(uint8_t* pixels, size_t bytes) const {
    if (kHasAvx2) {
        FillRunAvx2(pixels, bytes, repeated_);
    } else {
        FillRunSse2(pixels, bytes, repeated_);
    }
}

void FillRunSse2(uint8_t* pixels, size_t bytes, const uint8_t* repeated) {
    const size_t head = (16 - (reinterpret_cast<uintptr_t>(pixels) & 15)) & 15;
    Store16(pixels, 0, repeated);
    const uint8_t* pattern = repeated + head % 3;
    const __m128i p0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pattern));
    const __m128i p1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pattern + 16));
    const __m128i p2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pattern + 32));
    size_t i = head;
    for (; i + 48 <= bytes; i += 48) {
        auto out = reinterpret_cast<__m128i*>(pixels + i);
        _mm_store_si128(out, p0);
        _mm_store_si128(out + 1, p1);
        _mm_store_si128(out + 2, p2);
    }
    if (i < bytes) {
        for (; i + 16 < bytes; i += 16) Store16(pixels, i, repeated);
        Store16(pixels, bytes - 16, repeated);
    }
}

}  // namespace mmfs2
