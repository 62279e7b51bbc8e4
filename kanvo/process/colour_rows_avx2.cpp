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
