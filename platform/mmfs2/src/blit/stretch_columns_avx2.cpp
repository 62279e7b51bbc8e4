// The first pass of resampling over plain 24-bit rows by blocks of four
// values (stretch_columns.h) with AVX2, where the processor has it
// (stretch.cpp decides): two blocks at once, one in each half of the
// register (AVX2's byte shuffle works within each half), four a round.
#include <immintrin.h>

#include "blit/stretch_columns.h"

namespace mmfs2::blit {

namespace {

#define KANVO_AVX2 __attribute__((target("avx2")))

// Two table entries side by side: the two halves' shuffles or weights.
KANVO_AVX2 inline __m256i Entries(const ColumnBlocks::Entry* entry) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(entry));
}

// The windows of the two halves.
KANVO_AVX2 inline __m256i Windows(const uint8_t* first, const uint8_t* second) {
    return _mm256_inserti128_si256(
        _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(first))),
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(second)), 1);
}

// The sums of two blocks, one in each half of `bytes`.
template <int Rounds>
KANVO_AVX2 inline __m256i PairSums(__m256i bytes, const ColumnBlocks::Entry* entry) {
    __m256i sums =
        _mm256_madd_epi16(_mm256_shuffle_epi8(bytes, Entries(entry)), Entries(entry + 2));
    if (Rounds == 2) {
        sums = _mm256_add_epi32(
            sums,
            _mm256_madd_epi16(_mm256_shuffle_epi8(bytes, Entries(entry + 4)), Entries(entry + 6)));
    }
    return sums;
}

// Four blocks a round: 0 and 2 in the two halves, then 1 and 3, so that
// packing the halves' results puts them in order. With Share 2, blocks 0
// and 1 read the first half's window, 2 and 3 the second's.
template <int Rounds, int Share>
KANVO_AVX2 void Blocks(const uint8_t* row, const uint8_t* next, const ColumnBlocks& blocks,
                       int16_t* out) {
    const __m256i half = _mm256_set1_epi32(64);
    const int32_t* step = blocks.steps.data();
    const ColumnBlocks::Entry* table = blocks.table.data();
    for (int32_t k = 0; k < blocks.blocks; k += 4, out += 16, step += 4 / Share + 1) {
        const ColumnBlocks::Entry* entry = table + step[4 / Share];
        _mm_prefetch(reinterpret_cast<const char*>(next + step[0]), _MM_HINT_T0);
        const __m256i first = Windows(row + step[0], row + step[1]);
        const __m256i a = PairSums<Rounds>(first, entry);
        const __m256i b = PairSums<Rounds>(
            Share == 2 ? first : Windows(row + step[2], row + step[3]), entry + 4 * Rounds);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out),
                            _mm256_packs_epi32(_mm256_srai_epi32(_mm256_add_epi32(a, half), 7),
                                               _mm256_srai_epi32(_mm256_add_epi32(b, half), 7)));
    }
    _mm256_zeroupper();
}

#undef KANVO_AVX2

}  // namespace

void ColumnBlocksAvx2(const uint8_t* row, const uint8_t* next, const ColumnBlocks& blocks,
                      int16_t* out) {
    const bool shared = blocks.share == 2;
    if (blocks.rounds == 1) {
        (shared ? Blocks<1, 2> : Blocks<1, 1>)(row, next, blocks, out);
    } else {
        (shared ? Blocks<2, 2> : Blocks<2, 1>)(row, next, blocks, out);
    }
}

}  // namespace mmfs2::blit
