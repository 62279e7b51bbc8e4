// The columns of a resampling as pairs of neighbouring source pixels, for
// the first pass over plain 24-bit rows (stretch_columns_ssse3.cpp): each
// column's taps folded into pairs (x, x + 1) with two weights, so one load
// reads both pixels.
#pragma once

#include <cstdint>
#include <vector>

#include "blit/stretch_axis.h"

namespace mmfs2::blit {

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

void ColumnPairsSsse3(const uint8_t* row, const ColumnPairs& pairs, int16_t* out);
bool HasSsse3();

}  // namespace mmfs2::blit
