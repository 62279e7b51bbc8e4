// The colour operations over whole buffers: the plain references, and the
// choice of fast row loop for 3-byte pixels.
#include "process/colour_rows.h"

#include <cstdint>
#include <initializer_list>

#include "process/cpu_features.h"

namespace {

// The fast loops treat a run as tightly packed colour bytes; with a fourth byte per pixel they
// would alter it and lose the channel order.
bool ThreeBytePixels(const PixelRows& pixels) {
    return pixels.bytesPerPixel == 3;
}

// The fast loops' work in runs of whole pixels: one run per row, or, where
// the rows follow each other without spare bytes, one run of them all (a
// 1920-pixel-wide image), so that a loop's head and tail come once.
template <typename Run>
void ForEachRun(const PixelRows& pixels, Run run) {
    const int32_t rowBytes = pixels.width * 3;
    // The product is taken in 64 bits because the runs carry 32-bit counts; an image with more
    // bytes than that goes row by row.
    const int64_t all = int64_t(rowBytes) * pixels.height;
    if ((pixels.pitchBytes == rowBytes || pixels.pitchBytes == -rowBytes) && all <= INT32_MAX) {
        // With a negative pitch the last row has the lowest address, so the single run starts
        // there. The rows are then visited bottom to top, which is harmless because each pixel's
        // result depends on that pixel alone.
        uint8_t* lowest = pixels.pitchBytes < 0 ? pixels.Row(pixels.height - 1) : pixels.topRow;
        return run(lowest, int32_t(all / 3));
    }
    for (int32_t y = 0; y < pixels.height; ++y) run(pixels.Row(y), pixels.width);
}

// The table's shape when it is a saturating add or subtract of a constant
// (the identity being both, by 0): then whole rows go through SSE2.
bool AsAddSubtract(const OperatorTable& table, uint8_t& add, uint8_t& subtract) {
    // The two ends of the table give the only constants possible, and the loop checks every entry
    // against them. Adding 40 gives result[0] = 40 and result[255] = 255, so up is 40; subtracting
    // 40 gives 0 and 215, so down is 40. The shape counts, not the operator: assigning 255 passes
    // as adding 255.
    const int up = table.result[0], down = 255 - table.result[255];
    bool isAdd = true, isSubtract = true;
    for (int v = 0; v < 256; ++v) {
        isAdd = isAdd && table.result[v] == (v + up > 255 ? 255 : v + up);
        isSubtract = isSubtract && table.result[v] == (v - down < 0 ? 0 : v - down);
    }
    // The identity fits both shapes and is reported as adding 0. When neither shape fits, the
    // outputs mean nothing and the caller must go by the returned value.
    add = isAdd ? uint8_t(up) : 0;
    subtract = isAdd ? 0 : uint8_t(down);
    return isAdd || isSubtract;
}

// Gives the byte offset within a blue, green, red pixel. Alpha has no offset there and would fall
// to the channel's own byte, so MoveChannels sends moves involving alpha elsewhere first.
int32_t SourceByte(ChannelSource source, int32_t own) {
    switch (source) {
        case ChannelSource::kBlue:
            return 0;
        case ChannelSource::kGreen:
            return 1;
        case ChannelSource::kRed:
            return 2;
        default:
            return own;
    }
}

// Without a plane, alpha is neither a source nor written; alpha moved to
// itself is no move.
ChannelMoves Normalised(ChannelMoves moves, bool hasAlpha) {
    if (!hasAlpha) {
        for (ChannelSource* s : {&moves.red, &moves.green, &moves.blue}) {
            if (*s == ChannelSource::kAlpha) *s = ChannelSource::kUnchanged;
        }
        moves.alpha = ChannelSource::kUnchanged;
    }
    // Without this, alpha moved to itself would count as taking part in MoveChannels and force the
    // slow loop for nothing.
    if (moves.alpha == ChannelSource::kAlpha) moves.alpha = ChannelSource::kUnchanged;
    return moves;
}

}  // namespace

// ---- Runs of one colour ------------------------------------------------------------

int32_t ColourRunEndReference(const uint8_t* row, int32_t x, int32_t width, uint32_t colour,
                              bool matching) {
    while (x < width && IsColour(row + 3 * x, colour) == matching) ++x;
    // This is the first pixel that breaks the run, or width when the run reaches the row's end. A
    // start at or past width comes back unchanged.
    return x;
}

int32_t ColourRunEnd(const uint8_t* row, int32_t x, int32_t width, uint32_t colour, bool matching) {
    // The processor is asked once, on the first call; later calls reuse the chosen function.
    static const auto fast = HasAvx2() ? ColourRunEndAvx2 : ColourRunEndSse2;
    return fast(row, x, width, colour, matching);
}

// ---- Invert ---------------------------------------------------------------------

void InvertPixelsReference(const PixelRows& pixels) {
    for (int32_t y = 0; y < pixels.height; ++y) {
        uint8_t* p = pixels.Row(y);
        for (int32_t x = 0; x < pixels.width; ++x, p += pixels.bytesPerPixel) {
            for (int c = 0; c < 3; ++c) p[c] = uint8_t(255 - p[c]);
        }
    }
}

// Inverting treats all three channels alike, so the row loops get a plain byte count, three per
// pixel, and need no channel order.
void InvertPixels(const PixelRows& pixels) {
    if (!ThreeBytePixels(pixels)) return InvertPixelsReference(pixels);
    auto row = HasAvx2() ? InvertRowAvx2 : InvertRowSse2;
    ForEachRun(pixels, [&](uint8_t* run, int32_t count) { row(run, count * 3); });
}

// ---- Grey -----------------------------------------------------------------------

namespace {

void GreyRun(uint8_t* p, int32_t count, int32_t bytesPerPixel) {
    for (int32_t x = 0; x < count; ++x, p += bytesPerPixel) {
        // The sum is formed as int, so it can reach 765 without wrapping; pure red (0, 0, 255)
        // becomes 85.
        const uint8_t grey = uint8_t((p[0] + p[1] + p[2]) / 3);
        p[0] = p[1] = p[2] = grey;
    }
}

}  // namespace

void GreyPixelsReference(const PixelRows& pixels) {
    for (int32_t y = 0; y < pixels.height; ++y) {
        GreyRun(pixels.Row(y), pixels.width, pixels.bytesPerPixel);
    }
}

void GreyPixels(const PixelRows& pixels) {
    if (!ThreeBytePixels(pixels) || !HasSsse3()) return GreyPixelsReference(pixels);
    ForEachRun(pixels, [](uint8_t* run, int32_t count) {
        // The fast loop returns how many pixels it finished, and GreyRun completes the rest of the
        // run with the same formula.
        const int32_t done = GreyRowSsse3(run, count);
        GreyRun(run + done * 3, count - done, 3);
    });
}

// ---- Tables (Perform) ---------------------------------------------------------------

namespace {

void TableRun(uint8_t* p, int32_t count, int32_t bytesPerPixel, const ChannelTables& tables) {
    for (int32_t x = 0; x < count; ++x, p += bytesPerPixel) {
        p[0] = tables.blue.result[p[0]];
        p[1] = tables.green.result[p[1]];
        p[2] = tables.red.result[p[2]];
    }
}

}  // namespace

void ApplyChannelTablesReference(const PixelRows& pixels, const ChannelTables& tables) {
    for (int32_t y = 0; y < pixels.height; ++y) {
        TableRun(pixels.Row(y), pixels.width, pixels.bytesPerPixel, tables);
    }
}

// One channel whose table is not a saturating add or subtract sends the whole image through the
// table loop. Adding 40 to red alone still takes the fast path, since the kept channels' identity
// tables read as adding 0.
void ApplyChannelTables(const PixelRows& pixels, const ChannelTables& tables) {
    uint8_t add[3], subtract[3];
    const bool saturating = ThreeBytePixels(pixels) &&
                            AsAddSubtract(tables.blue, add[0], subtract[0]) &&
                            AsAddSubtract(tables.green, add[1], subtract[1]) &&
                            AsAddSubtract(tables.red, add[2], subtract[2]);
    // The && chain stops at the first failure and may leave add and subtract partly unset, so they
    // are read only past this return.
    if (!saturating) return ApplyChannelTablesReference(pixels, tables);
    const SaturatingPattern pattern(add, subtract);
    auto row = HasAvx2() ? AddSubtractRowAvx2 : AddSubtractRowSse2;
    // Each run starts on a pixel's blue byte, which keeps the three-byte pattern in step with the
    // channels.
    ForEachRun(pixels, [&](uint8_t* run, int32_t count) { row(run, count * 3, pattern); });
}

// The alpha plane has one byte per pixel and its own pitch, so the caller passes the image's width
// and height.
void ApplyAlphaTable(const AlphaRows& alpha, int32_t width, int32_t height,
                     const OperatorTable& table) {
    for (int32_t y = 0; y < height; ++y) {
        uint8_t* row = alpha.Row(y);
        for (int32_t x = 0; x < width; ++x) row[x] = table.result[row[x]];
    }
}

// ---- Channel moves -----------------------------------------------------------------

void MoveChannelsReference(const PixelRows& pixels, const AlphaRows* alpha,
                           const ChannelMoves& requested) {
    // MoveChannels passes moves already normalised, and repeating it changes nothing; a direct
    // caller depends on it.
    const ChannelMoves moves = Normalised(requested, alpha != nullptr);
    // Old values by ChannelSource: blue, green, red, alpha.
    auto pick = [](const uint8_t old[4], ChannelSource source, uint8_t own) {
        return source == ChannelSource::kUnchanged ? own : old[int(source)];
    };
    for (int32_t y = 0; y < pixels.height; ++y) {
        uint8_t* p = pixels.Row(y);
        uint8_t* a = alpha ? alpha->Row(y) : nullptr;
        for (int32_t x = 0; x < pixels.width; ++x, p += pixels.bytesPerPixel) {
            // All old values are copied before any write. Swapping red and blue in place would
            // otherwise write red into blue and then read it back into red. The 0 standing in for
            // a missing alpha is never picked, as the moves are normalised.
            const uint8_t old[4] = {p[0], p[1], p[2], a ? a[x] : uint8_t(0)};
            p[0] = pick(old, moves.blue, old[0]);
            p[1] = pick(old, moves.green, old[1]);
            p[2] = pick(old, moves.red, old[2]);
            if (a) a[x] = pick(old, moves.alpha, old[3]);
        }
    }
}

// Uses the byte shuffle only when the move stays within the three colour bytes; alpha lies in a
// separate plane the shuffle cannot reach.
void MoveChannels(const PixelRows& pixels, const AlphaRows* alpha, const ChannelMoves& requested) {
    const ChannelMoves moves = Normalised(requested, alpha != nullptr);
    const bool alphaTakesPart =
        moves.alpha != ChannelSource::kUnchanged || moves.red == ChannelSource::kAlpha ||
        moves.green == ChannelSource::kAlpha || moves.blue == ChannelSource::kAlpha;
    if (alphaTakesPart || !ThreeBytePixels(pixels) || !HasSsse3()) {
        return MoveChannelsReference(pixels, alpha, moves);
    }
    // Entry c names the old byte that new byte c takes: swapping red and blue gives 2, 1, 0.
    const uint8_t shuffle[3] = {uint8_t(SourceByte(moves.blue, 0)),
                                uint8_t(SourceByte(moves.green, 1)),
                                uint8_t(SourceByte(moves.red, 2))};
    // Each channel would keep its own byte, so the pixels are left untouched.
    if (shuffle[0] == 0 && shuffle[1] == 1 && shuffle[2] == 2) return;
    ForEachRun(pixels, [&](uint8_t* run, int32_t count) {
        // Starts at the pixel where the fast loop stopped and finishes the run one pixel at a
        // time, again from a copy of the old bytes.
        for (int32_t x = ShuffleRowSsse3(run, count, shuffle); x < count; ++x) {
            uint8_t* p = run + x * 3;
            const uint8_t old[3] = {p[0], p[1], p[2]};
            for (int c = 0; c < 3; ++c) p[c] = old[shuffle[c]];
        }
    });
}
