// The first pass of resampling over plain 24-bit rows (no key, no alpha
// plane): a source row turned into the drawn columns' values, blue, green,
// red of each column in turn, each the sum of its taps' bytes times their
// weights with 7 bits of fraction kept, (sum + 64) >> 7.
//
// ColumnsPlain is the plain loop every fast one must match. The fast ones
// work from tables made once per stretch:
// - ColumnBlocks: four values a block (1 1/3 columns). Each block reads one
//   16-byte window of the row, a byte shuffle places every value's taps side
//   by side in 16-bit lanes, and one multiply-add (pmaddwd) by the taps'
//   weights gives the four sums; a second shuffle and multiply-add when a
//   value has three or four taps. SSSE3 does one block at a time, AVX2 two,
//   one in each half of the register. Two blocks in turn read the same
//   window where their taps lie in its 16 bytes (enlargements, shrinks up
//   to about 1.6:1); else each block has its own, up to about 2.5:1.
// - ColumnPairs, for the wider shrinks: each column's taps folded into pairs
//   of neighbouring pixels, one 8-byte load, one shuffle and one multiply-add
//   a pair.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "blit/stretch_axis.h"

namespace mmfs2::blit {

void ColumnsPlain(const uint8_t* row, const AxisMap& columns, int16_t* out);

struct ColumnBlocks {
    int32_t blocks = 0;  // four values each, padded with values of no taps (0)
    int32_t rounds = 0;  // shuffles and multiply-adds a block: 1 or 2
    int32_t lanes = 1;   // blocks side by side in a register: 1 (SSSE3) or 2 (AVX2)
    int32_t share = 1;   // blocks reading one window: 1, or 2 (two blocks in turn)
    // Per round of the loop (2 × lanes blocks): the first byte in the row of
    // each of its windows (2 × lanes / share of them), in the order the loop
    // takes them, then where its entries start in `table`.
    std::vector<int32_t> steps;
    // A round's entries: per `lanes` blocks, per round of taps: `lanes`
    // shuffles (16 bytes each), then `lanes` sets of weights (eight 16-bit
    // weights: each value's two taps). Rounds alike share them: a stretch
    // by a simple ratio repeats every few rounds, and the loop then reads
    // its table from the nearest cache.
    struct alignas(16) Entry {
        uint8_t bytes[16];
    };
    std::vector<Entry> table;
    // The values written: blocks × 4, a whole number of loop rounds (8
    // values with SSSE3, 16 with AVX2); the rows must hold that many.
    int32_t Written() const { return blocks * 4; }
};

// The blocks of `columns` over rows of `rowBytes` bytes, laid out for
// `lanes` (1: ColumnBlocksSsse3, 2: ColumnBlocksAvx2), or false when a
// value has more than four taps, a block's taps span more than 16 bytes or a
// row is shorter than 16 bytes.
bool BlockColumns(const AxisMap& columns, int32_t rowBytes, int32_t lanes, ColumnBlocks& blocks);
// `next`: the row likely wanted next, fetched into the cache on the way
// (the rows' first bytes miss the processor's own fetching ahead).
void ColumnBlocksSsse3(const uint8_t* row, const uint8_t* next, const ColumnBlocks& blocks,
                       int16_t* out);
void ColumnBlocksAvx2(const uint8_t* row, const uint8_t* next, const ColumnBlocks& blocks,
                      int16_t* out);

struct ColumnPairs {
    int32_t count = 0;           // columns
    std::vector<int32_t> start;  // per column its pairs start[c] .. start[c + 1] - 1
    // Per pair: where its 8 bytes are read from, and how far into them its
    // first pixel starts (0, or up to 5 for the pairs at a row's end, whose
    // 8 bytes are read from the row's last 8).
    std::vector<int32_t> offset;
    std::vector<uint8_t> shift;
    // Per pair: eight 16-bit weights, (w0, w1) three times, then 0, 0.
    std::vector<int16_t> weights;
};

// The pairs of `columns`' taps over rows of `rowBytes` bytes, or false when
// the taps do not come in rising order or a row is shorter than 8 bytes:
// the plain loop then does the columns.
bool PairColumns(const AxisMap& columns, int32_t rowBytes, ColumnPairs& pairs);
// Writes one value more than the columns have (the rows are padded past the
// last).
void ColumnPairsSsse3(const uint8_t* row, const ColumnPairs& pairs, int16_t* out);

// The widest instruction set the resampling passes use: 2 AVX2, 1 SSSE3,
// 0 neither (the plain first pass, SSE2's second). The processor's best,
// unless the tests limit it to check each level's whole stretch.
int32_t ResamplingLevel();
void LimitResamplingLevel(int32_t level);  // the level used: the lower of this and the best

}  // namespace mmfs2::blit
