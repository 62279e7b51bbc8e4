// Solid 24-bit rows with SSE2 stores.
//
// Three bytes per pixel and sixteen bytes per store meet every 48 bytes, so
// the row is written as a 48-byte pattern of 16 pixels, three aligned stores
// a round. The pattern is rotated to the phase the first aligned address
// falls on; the bytes before it and after the last round are written singly.
#include <emmintrin.h>

#include <cstring>

#include "paint/row_fill.h"

namespace mmfs2 {

void FillRow24(uint8_t* pixels, size_t count, uint32_t colour) {
    const uint8_t bgr[3] = {uint8_t(colour >> 16), uint8_t(colour >> 8), uint8_t(colour)};
    const size_t bytes = count * 3;
    if (bytes < 64) {
        for (size_t i = 0; i < bytes; ++i) pixels[i] = bgr[i % 3];
        return;
    }
    const size_t head = (16 - (reinterpret_cast<uintptr_t>(pixels) & 15)) & 15;
    for (size_t i = 0; i < head; ++i) pixels[i] = bgr[i % 3];

    alignas(16) uint8_t pattern[48];
    for (size_t i = 0; i < 48; ++i) pattern[i] = bgr[(head + i) % 3];
    const __m128i p0 = _mm_load_si128(reinterpret_cast<const __m128i*>(pattern));
    const __m128i p1 = _mm_load_si128(reinterpret_cast<const __m128i*>(pattern + 16));
    const __m128i p2 = _mm_load_si128(reinterpret_cast<const __m128i*>(pattern + 32));

    size_t i = head;
    for (; i + 48 <= bytes; i += 48) {
        auto out = reinterpret_cast<__m128i*>(pixels + i);
        _mm_store_si128(out, p0);
        _mm_store_si128(out + 1, p1);
        _mm_store_si128(out + 2, p2);
    }
    for (; i < bytes; ++i) pixels[i] = bgr[i % 3];
}

}  // namespace mmfs2
