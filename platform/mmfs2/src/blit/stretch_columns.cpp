// The tables of the first pass of resampling (stretch_columns.h) and its
// plain loop.
#include "blit/stretch_columns.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace mmfs2::blit {

void ColumnsPlain(const uint8_t* row, const AxisMap& columns, int16_t* out) {
    for (int32_t c = 0; c < columns.count; ++c, out += 3) {
        int32_t sum[3] = {0, 0, 0};
        for (int32_t t = columns.tapStart[size_t(c)]; t < columns.tapStart[size_t(c) + 1]; ++t) {
            const uint8_t* p = row + ptrdiff_t(columns.tapSource[size_t(t)]) * 3;
            const int32_t w = columns.tapWeight[size_t(t)];
            for (int k = 0; k < 3; ++k) sum[k] += p[k] * w;
        }
        for (int k = 0; k < 3; ++k) out[k] = int16_t((sum[k] + 64) >> 7);
    }
}

namespace {

// A column's taps with the taps on one pixel folded into one weight (the
// sums are the same), at most four; false for more.
struct FoldedTaps {
    int32_t count = 0;
    int32_t x[4];
    int32_t weight[4];
};

bool Fold(const AxisMap& columns, int32_t c, FoldedTaps& taps) {
    taps.count = 0;
    for (int32_t t = columns.tapStart[size_t(c)]; t < columns.tapStart[size_t(c) + 1]; ++t) {
        const int32_t x = columns.tapSource[size_t(t)], w = columns.tapWeight[size_t(t)];
        if (w == 0) continue;
        int32_t k = 0;
        while (k < taps.count && taps.x[k] != x) ++k;
        if (k == taps.count) {
            if (taps.count == 4) return false;
            taps.x[k] = x;
            taps.weight[k] = 0;
            ++taps.count;
        }
        taps.weight[k] += w;
    }
    return true;
}

// Lays the blocks out with one window for each `share` blocks (1 or 2);
// false when a window's taps don't fit its 16 bytes.
bool LayBlocks(const std::vector<FoldedTaps>& folded, int32_t rowBytes, int32_t lanes,
               int32_t rounds, int32_t share, ColumnBlocks& blocks) {
    using Entry = ColumnBlocks::Entry;
    const int32_t perLoop = 2 * lanes;  // blocks a round of the loop
    const int32_t values = int32_t(folded.size()) * 3;
    const int32_t count = ((values + 3) / 4 + perLoop - 1) / perLoop * perLoop;
    const int32_t windows = perLoop / share;              // a round's windows
    const size_t entries = size_t(perLoop * rounds * 2);  // a round's entries
    blocks.blocks = count;
    blocks.rounds = rounds;
    blocks.lanes = lanes;
    blocks.share = share;
    blocks.steps.assign(size_t(count / perLoop) * size_t(windows + 1), 0);
    blocks.table.clear();
    std::vector<Entry> round(entries);
    // The offsets of the last few distinct rounds' entries, most recent
    // first: a repeating pattern is found among them.
    constexpr size_t kRecent = 8;
    int32_t recent[kRecent];
    size_t known = 0;
    for (int32_t loop = 0; loop < count / perLoop; ++loop) {
        int32_t* step = blocks.steps.data() + size_t(loop) * size_t(windows + 1);
        for (int32_t inLoop = 0; inLoop < perLoop; ++inLoop) {
            const int32_t k = loop * perLoop + inLoop;
            // Where the loop takes block k: with two lanes, the blocks of a
            // round go (0, 2) then (1, 3), so that packing the two halves'
            // results puts them back in order.
            const int32_t at = lanes == 1    ? inLoop
                               : inLoop == 0 ? 0
                               : inLoop == 1 ? 2
                               : inLoop == 2 ? 1
                                             : 3;
            // The window of blocks k - k % share onwards. Value v of the row
            // is channel v % 3 of column v / 3; its taps are the bytes
            // 3x + v % 3.
            const int32_t first = k - k % share;
            int32_t lo = rowBytes, hi = 0;
            for (int32_t v = 4 * first; v < 4 * (first + share) && v < values; ++v) {
                const FoldedTaps& taps = folded[size_t(v / 3)];
                for (int32_t t = 0; t < taps.count; ++t) {
                    lo = std::min(lo, 3 * taps.x[t] + v % 3);
                    hi = std::max(hi, 3 * taps.x[t] + v % 3);
                }
            }
            const int32_t start = std::min(lo, rowBytes - 16);
            if (hi - start >= 16) return false;
            step[share == 2 ? inLoop / 2 : at] = start;
            const size_t base = size_t(at / lanes) * size_t(rounds) * 2 * size_t(lanes);
            const int32_t lane = at % lanes;
            for (int32_t r = 0; r < rounds; ++r) {
                int8_t shuffle[16];
                int16_t weights[8];
                for (int32_t j = 0; j < 4; ++j) {
                    const int32_t v = 4 * k + j;
                    for (int32_t half = 0; half < 2; ++half) {
                        const int32_t t = 2 * r + half;
                        int8_t* lanes16 = shuffle + 4 * j + 2 * half;
                        lanes16[0] = lanes16[1] = -1;  // reads 0
                        weights[2 * j + half] = 0;
                        if (v >= values) continue;
                        const FoldedTaps& taps = folded[size_t(v / 3)];
                        if (t >= taps.count) continue;
                        lanes16[0] = int8_t(3 * taps.x[t] + v % 3 - start);
                        weights[2 * j + half] = int16_t(taps.weight[t]);
                    }
                }
                const size_t entry = base + size_t(r) * 2 * size_t(lanes) + size_t(lane);
                memcpy(round[entry].bytes, shuffle, 16);
                memcpy(round[entry + size_t(lanes)].bytes, weights, 16);
            }
        }
        size_t match = 0;
        while (match < known && memcmp(blocks.table.data() + recent[match], round.data(),
                                       entries * sizeof(Entry)) != 0) {
            ++match;
        }
        int32_t offset;
        if (match < known) {
            offset = recent[match];
        } else {
            offset = int32_t(blocks.table.size());
            blocks.table.insert(blocks.table.end(), round.begin(), round.end());
            match = std::min(known, kRecent - 1);
            known = match + 1;
        }
        // Most recent first.
        for (size_t m = match; m > 0; --m) recent[m] = recent[m - 1];
        recent[0] = offset;
        step[windows] = offset;
    }
    return true;
}

}  // namespace

bool BlockColumns(const AxisMap& columns, int32_t rowBytes, int32_t lanes, ColumnBlocks& blocks) {
    if (rowBytes < 16 || (lanes != 1 && lanes != 2)) return false;
    try {
        std::vector<FoldedTaps> folded(size_t(columns.count));
        int32_t most = 0;
        for (int32_t c = 0; c < columns.count; ++c) {
            if (!Fold(columns, c, folded[size_t(c)])) return false;
            most = std::max(most, folded[size_t(c)].count);
        }
        const int32_t rounds = most > 2 ? 2 : 1;
        // One window for two blocks where they fit (enlargements, shrinks up
        // to about 1.6:1), else one each.
        return LayBlocks(folded, rowBytes, lanes, rounds, 2, blocks) ||
               LayBlocks(folded, rowBytes, lanes, rounds, 1, blocks);
    } catch (const std::bad_alloc&) {
        return false;
    }
}

bool PairColumns(const AxisMap& columns, int32_t rowBytes, ColumnPairs& pairs) {
    try {
        pairs.count = columns.count;
        pairs.start.assign(1, 0);
        pairs.offset.clear();
        pairs.shift.clear();
        pairs.weights.clear();
        if (rowBytes < 8) return false;
        auto add = [&](int32_t x, int32_t w0, int32_t w1) {
            const int32_t at = x * 3, from = std::min(at, rowBytes - 8);
            pairs.offset.push_back(from);
            pairs.shift.push_back(uint8_t(at - from));
            for (int i = 0; i < 3; ++i) {
                pairs.weights.push_back(int16_t(w0));
                pairs.weights.push_back(int16_t(w1));
            }
            pairs.weights.push_back(0);
            pairs.weights.push_back(0);
            return true;
        };
        for (int32_t c = 0; c < columns.count; ++c) {
            int32_t t = columns.tapStart[size_t(c)];
            const int32_t end = columns.tapStart[size_t(c) + 1];
            while (t < end) {
                // The run of taps on one pixel folds into one weight.
                const int32_t x = columns.tapSource[size_t(t)];
                int32_t w0 = 0, w1 = 0;
                for (; t < end && columns.tapSource[size_t(t)] == x; ++t) {
                    w0 += columns.tapWeight[size_t(t)];
                }
                for (; t < end && columns.tapSource[size_t(t)] == x + 1; ++t) {
                    w1 += columns.tapWeight[size_t(t)];
                }
                if (t < end && columns.tapSource[size_t(t)] < x) return false;
                if (!add(x, w0, w1)) return false;
            }
            pairs.start.push_back(int32_t(pairs.offset.size()));
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

}  // namespace mmfs2::blit
