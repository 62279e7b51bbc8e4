// Colour replacement with AVX2 (used where the processor has it; replace_row_sse2.cpp
// decides): 32 pixels (96 bytes) a block, three 32-byte compares. Blocks
// where all or none of the bytes match are told by one mask each; the
// others go through the SSE2 loop, 16 pixels at a time.
#include <immintrin.h>

#include <cstddef>
#include <cstdint>

#include "paint/replace_row.h"
#include "paint/row_fill.h"

namespace mmfs2 {

#define LOAD(p) _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p))

__attribute__((target("avx2"))) size_t ReplaceBlocks24Avx2(uint8_t* pixels, size_t count,
                                                           const uint8_t* oldRepeated,
                                                           const uint8_t* newRepeated,
                                                           uint32_t oldColour, uint32_t newColour) {
    const __m256i o0 = LOAD(oldRepeated), o1 = LOAD(oldRepeated + 32), o2 = LOAD(oldRepeated + 64);
    const __m256i n0 = LOAD(newRepeated), n1 = LOAD(newRepeated + 32), n2 = LOAD(newRepeated + 64);
    size_t i = 0;
    for (; i + 32 <= count; i += 32) {
        uint8_t* p = pixels + 3 * i;
        const __m256i e0 = _mm256_cmpeq_epi8(LOAD(p), o0), e1 = _mm256_cmpeq_epi8(LOAD(p + 32), o1),
                      e2 = _mm256_cmpeq_epi8(LOAD(p + 64), o2);
        if (_mm256_movemask_epi8(_mm256_and_si256(_mm256_and_si256(e0, e1), e2)) == -1) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), n0);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(p + 32), n1);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(p + 64), n2);
            continue;
        }
        if (!_mm256_movemask_epi8(_mm256_or_si256(_mm256_or_si256(e0, e1), e2))) continue;
        _mm256_zeroupper();
        ReplaceRow24Sse2(p, 32, oldColour, newColour);
    }
    _mm256_zeroupper();
    return i;
}

#undef LOAD

}  // namespace mmfs2
