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

// ---- Runs of one colour in a row of 3-byte pixels --------------------------------

// The first pixel at or after `x` (below `width`) whose being of `colour`
// (0x00BBGGRR, the top byte ignored) differs from `matching`: where a run of
// that colour (`matching`) or of other colours that starts at `x` ends;
// `width` when it reaches the end of the row. The fast forms compare 16
// pixels a step (SSE2) or 32 (AVX2, where the processor has it).
int32_t ColourRunEnd(const uint8_t* row, int32_t x, int32_t width, uint32_t colour, bool matching);
int32_t ColourRunEndReference(const uint8_t* row, int32_t x, int32_t width, uint32_t colour,
                              bool matching);
int32_t ColourRunEndSse2(const uint8_t* row, int32_t x, int32_t width, uint32_t colour,
                         bool matching);
int32_t ColourRunEndAvx2(const uint8_t* row, int32_t x, int32_t width, uint32_t colour,
                         bool matching);
// A colour's bytes in memory order (blue, green, red) over 12 bytes, the
// period of a row of 3-byte pixels all of it: bytes 0-3, 4-7, 8-11.
struct ColourPeriod {
    int w0, w1, w2;
    explicit ColourPeriod(uint32_t colour) {
        const uint32_t b = uint8_t(colour >> 16), g = uint8_t(colour >> 8), r = uint8_t(colour);
        w0 = int(b | g << 8 | r << 16 | b << 24);
        w1 = int(g | r << 8 | b << 16 | g << 24);
        w2 = int(r | b << 8 | g << 16 | r << 24);
    }
};
inline bool IsColour(const uint8_t* pixel, uint32_t colour) {
    return pixel[0] == uint8_t(colour >> 16) && pixel[1] == uint8_t(colour >> 8) &&
           pixel[2] == uint8_t(colour);
}
// paint(x, y, count) for each run of pixels not of `colour`, left to right
// in each row, the rows in the order of their addresses (from the bottom
// row of a bottom-up buffer: one rising stream of memory); 3-byte pixels.
template <class Paint>
void ForEachRunNotOfColour(const PixelRows& rows, uint32_t colour, Paint paint) {
    const bool bottomUp = rows.pitchBytes < 0;
    for (int32_t i = 0; i < rows.height; ++i) {
        const int32_t y = bottomUp ? rows.height - 1 - i : i;
        const uint8_t* row = rows.Row(y);
        for (int32_t x = 0; x < rows.width;) {
            const bool matching = IsColour(row + 3 * x, colour);
            const int32_t end = ColourRunEnd(row, x, rows.width, colour, matching);
            if (!matching) paint(x, y, end - x);
            x = end;
        }
    }
}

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
