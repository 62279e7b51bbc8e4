// The colour operations' loops over a locked pixel buffer: invert, grey,
// channel moves and the Perform tables. Each works on the pixels' blue, green
// and red bytes only: a fourth byte of a pixel and the spare bytes after the
// last pixel of a row are never written.
//
// Each operation has a plain per-pixel reference beside it (the …Reference
// functions), which the fast form must match byte for byte; the fast forms
// are SSE2, or SSSE3 and AVX2 where the processor has them, for 3-byte
// pixels, and the references themselves for any other pixel size.
#pragma once

#include <cstdint>

#include "process/channel_operator.h"

// A locked buffer as the library lends it: rows from the image's top row at
// `pitchBytes` (negative for a bottom-up buffer), `bytesPerPixel` of 3 or
// more, blue first.
struct PixelRows {
    uint8_t* topRow;
    int32_t pitchBytes;
    int32_t width;
    int32_t height;
    int32_t bytesPerPixel;

    uint8_t* Row(int32_t y) const { return topRow + y * pitchBytes; }
};

// An alpha plane: one value per pixel, rows from the top at `pitchBytes`.
struct AlphaRows {
    uint8_t* topRow;
    int32_t pitchBytes;

    uint8_t* Row(int32_t y) const { return topRow + y * pitchBytes; }
};

// Blue, green and red become 255 minus their value.
void InvertPixels(const PixelRows& pixels);
void InvertPixelsReference(const PixelRows& pixels);

// Blue, green and red all become (red + green + blue) / 3, the fraction dropped.
void GreyPixels(const PixelRows& pixels);
void GreyPixelsReference(const PixelRows& pixels);

// Each channel value v becomes table[v]: blue by `blue`, green by `green`,
// red by `red`.
struct ChannelTables {
    OperatorTable blue, green, red;
};
void ApplyChannelTables(const PixelRows& pixels, const ChannelTables& tables);
void ApplyChannelTablesReference(const PixelRows& pixels, const ChannelTables& tables);
// Every value of a plane of `width` × `height` becomes table[v].
void ApplyAlphaTable(const AlphaRows& alpha, int32_t width, int32_t height,
                     const OperatorTable& table);

// Where each channel takes its new value from, all four old values of a pixel
// being read before any is written: kBlue..kAlpha name an old channel,
// kUnchanged keeps the channel's own.
enum class ChannelSource : uint8_t { kBlue, kGreen, kRed, kAlpha, kUnchanged };
struct ChannelMoves {
    ChannelSource red, green, blue, alpha;
};
// `alpha` is null for an image without a plane: then a source kAlpha keeps
// the channel's own value and the alpha move is ignored.
void MoveChannels(const PixelRows& pixels, const AlphaRows* alpha, const ChannelMoves& moves);
void MoveChannelsReference(const PixelRows& pixels, const AlphaRows* alpha,
                           const ChannelMoves& moves);

// ---- The fast row loops, for 3-byte pixels (colour_rows_sse2.cpp, _ssse3.cpp,
// _avx2.cpp) ------------------------------------------------------------------

void InvertRowSse2(uint8_t* row, int32_t bytes);
void InvertRowAvx2(uint8_t* row, int32_t bytes);
// A saturating add, then a saturating subtract, per channel: byte i of each
// array belongs to channel i % 3, so the bytes from `add + k % 3` fit a run
// that starts k bytes into a row.
struct SaturatingPattern {
    alignas(32) uint8_t add[128];
    alignas(32) uint8_t subtract[128];
    SaturatingPattern(const uint8_t addPerChannel[3], const uint8_t subtractPerChannel[3]);
};
void AddSubtractRowSse2(uint8_t* row, int32_t bytes, const SaturatingPattern& pattern);
void AddSubtractRowAvx2(uint8_t* row, int32_t bytes, const SaturatingPattern& pattern);
// The arithmetic of both for bytes [from, end) of a row.
inline void AddSubtractBytes(uint8_t* row, int32_t from, int32_t end,
                             const SaturatingPattern& pattern) {
    for (int32_t i = from, k = from % 3; i < end; ++i, k = k == 2 ? 0 : k + 1) {
        const int up = row[i] + pattern.add[k];
        const int down = (up > 255 ? 255 : up) - pattern.subtract[k];
        row[i] = uint8_t(down < 0 ? 0 : down);
    }
}
// Whole groups only: the return value is how many pixels were done, the rest
// is the caller's.
int32_t GreyRowSsse3(uint8_t* row, int32_t width);
// `shuffle[i]` (0..2) is the old byte that byte i of a pixel takes.
int32_t ShuffleRowSsse3(uint8_t* row, int32_t width, const uint8_t shuffle[3]);
