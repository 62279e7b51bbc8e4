// The first pass of resampling over plain 24-bit rows with SSSE3's byte
// shuffle, where the processor has it (stretch.cpp decides), by blocks of
// four values or by pairs of neighbouring pixels (stretch_columns.h).
#include <tmmintrin.h>

#include <algorithm>
#include <atomic>

#include "blit/stretch_columns.h"

namespace mmfs2::blit {

namespace {

#define KANVO_SSSE3 __attribute__((target("ssse3")))

// One block's four sums from its window's bytes and its table entries
// (`Rounds` shuffles and weights).
template <int Rounds>
KANVO_SSSE3 inline __m128i BlockSums(__m128i bytes, const ColumnBlocks::Entry* table) {
    const __m128i* entry = reinterpret_cast<const __m128i*>(table);
    __m128i sums = _mm_madd_epi16(_mm_shuffle_epi8(bytes, entry[0]), entry[1]);
    if (Rounds == 2) {
        sums = _mm_add_epi32(sums, _mm_madd_epi16(_mm_shuffle_epi8(bytes, entry[2]), entry[3]));
    }
    return sums;
}

KANVO_SSSE3 inline __m128i Window(const uint8_t* at) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
}

// Two blocks a round, from one window (Share 2) or two.
template <int Rounds, int Share>
KANVO_SSSE3 void Blocks(const uint8_t* row, const uint8_t* next, const ColumnBlocks& blocks,
                        int16_t* out) {
    const __m128i half = _mm_set1_epi32(64);
    const int32_t* step = blocks.steps.data();
    const ColumnBlocks::Entry* table = blocks.table.data();
    for (int32_t k = 0; k < blocks.blocks; k += 2, out += 8, step += 2 / Share + 1) {
        const ColumnBlocks::Entry* entry = table + step[2 / Share];
        _mm_prefetch(reinterpret_cast<const char*>(next + step[0]), _MM_HINT_T0);
        const __m128i first = Window(row + step[0]);
        const __m128i a = BlockSums<Rounds>(first, entry);
        const __m128i b =
            BlockSums<Rounds>(Share == 2 ? first : Window(row + step[1]), entry + 2 * Rounds);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out),
                         _mm_packs_epi32(_mm_srai_epi32(_mm_add_epi32(a, half), 7),
                                         _mm_srai_epi32(_mm_add_epi32(b, half), 7)));
    }
}

}  // namespace

void ColumnBlocksSsse3(const uint8_t* row, const uint8_t* next, const ColumnBlocks& blocks,
                       int16_t* out) {
    const bool shared = blocks.share == 2;
    if (blocks.rounds == 1) {
        (shared ? Blocks<1, 2> : Blocks<1, 1>)(row, next, blocks, out);
    } else {
        (shared ? Blocks<2, 2> : Blocks<2, 1>)(row, next, blocks, out);
    }
}

// Each column's source pixels go in pairs of neighbours: one 8-byte load
// holds both, a shuffle spreads their channels into 16-bit lanes side by
// side (blue of the first, blue of the second, green, green, red, red), and
// one multiply-add by the pair's two weights gives the three channel sums at
// once.

KANVO_SSSE3 void ColumnPairsSsse3(const uint8_t* row, const ColumnPairs& pairs, int16_t* out) {
    // By the first pixel's start in the 8 bytes: indices past them read 0
    // (only the pairs whose second pixel does not exist reach so far, and
    // those weigh it 0).
    __m128i spread[6];
    for (int s = 0; s < 6; ++s) {
        spread[s] = _mm_setr_epi8(char(s), -1, char(s + 3), -1, char(s + 1), -1, char(s + 4), -1,
                                  char(s + 2), -1, char(s + 5), -1, -1, -1, -1, -1);
    }
    const __m128i half = _mm_set1_epi32(64);
    const int32_t* start = pairs.start.data();
    const int32_t* offset = pairs.offset.data();
    const uint8_t* shift = pairs.shift.data();
    const __m128i* weights = reinterpret_cast<const __m128i*>(pairs.weights.data());
    for (int32_t c = 0; c < pairs.count; ++c, out += 3) {
        __m128i sum = _mm_setzero_si128();
        for (int32_t p = start[c]; p < start[c + 1]; ++p) {
            const __m128i bytes =
                _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + offset[p]));
            sum = _mm_add_epi32(sum, _mm_madd_epi16(_mm_shuffle_epi8(bytes, spread[shift[p]]),
                                                    _mm_loadu_si128(weights + p)));
        }
        const __m128i values = _mm_packs_epi32(_mm_srai_epi32(_mm_add_epi32(sum, half), 7), sum);
        // Four values written, the fourth overwritten by the next column (the
        // rows are padded past the last).
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out), values);
    }
}

#undef KANVO_SSSE3

namespace {

int32_t BestLevel() {
    static const int32_t best = __builtin_cpu_supports("avx2")    ? 2
                                : __builtin_cpu_supports("ssse3") ? 1
                                                                  : 0;
    return best;
}

std::atomic<int32_t> gLimit{2};

}  // namespace

int32_t ResamplingLevel() {
    return std::min(BestLevel(), gLimit.load(std::memory_order_relaxed));
}

void LimitResamplingLevel(int32_t level) {
    gLimit.store(std::clamp(level, 0, 2), std::memory_order_relaxed);
}

}  // namespace mmfs2::blit
