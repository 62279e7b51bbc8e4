// Solid 24-bit runs with AVX2 stores, used when the processor has AVX2
// (row_fill_sse2.cpp decides): 96 bytes, 32 pixels, three aligned 32-byte
// stores a round.
#include <immintrin.h>

#include <cstddef>
#include <cstdint>

#include "paint/row_fill.h"

namespace mmfs2 {

// `bytes` is more than 64.
__attribute__((target("avx2"))) void FillRunAvx2(uint8_t* pixels, size_t bytes,
                                                 const uint8_t* repeated) {
    // Up to the first 32-byte boundary: one unaligned store (the run is
    // longer), whose overlap the aligned stores rewrite.
    const size_t head = (32 - (reinterpret_cast<uintptr_t>(pixels) & 31)) & 31;
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(pixels),
                        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(repeated)));
    const uint8_t* pattern = repeated + head % 3;
    const __m256i p0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pattern));
    const __m256i p1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pattern + 32));
    const __m256i p2 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pattern + 64));
    size_t i = head;
    for (; i + 96 <= bytes; i += 96) {
        auto out = reinterpret_cast<__m256i*>(pixels + i);
        _mm256_store_si256(out, p0);
        _mm256_store_si256(out + 1, p1);
        _mm256_store_si256(out + 2, p2);
    }
    // Fewer than 96 left: stores of 32 from here, the last ending at the end.
    if (i < bytes) {
        for (; i + 32 < bytes; i += 32) {
            _mm256_storeu_si256(
                reinterpret_cast<__m256i*>(pixels + i),
                _mm256_loadu_si256(reinterpret_cast<const __m256i*>(repeated + i % 3)));
        }
        const size_t last = bytes - 32;
        _mm256_storeu_si256(
            reinterpret_cast<__m256i*>(pixels + last),
            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(repeated + last % 3)));
    }
    _mm256_zeroupper();
}

}  // namespace mmfs2
