// Glyphs as coverage masks: the bitmaps GetGlyphOutlineA gives, as 8-bit
// coverage 0-64 (GDI's 65 levels; a monochrome glyph is 0 or 64), each with
// its place relative to the pen on the baseline. One GlyphSet serves one
// drawing: each character is asked of the font once, and the font keeps the
// rasterised glyphs for later drawings.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "winapi/windows.h"

namespace mmfs2::text {

constexpr int kFullCoverage = 64;

struct GlyphMask {
    int32_t left = 0, top = 0;  // of the mask, from the pen: right, and down
    int32_t width = 0, height = 0;
    std::vector<uint8_t> coverage;  // width × height, top row first
};

class GlyphSet {
public:
    GlyphSet(HDC dc, bool antiAliasing) : dc_(dc), antiAliasing_(antiAliasing) {}
    // Null for a character the font has no picture of (a blank, say).
    const GlyphMask* Get(uint8_t character);

private:
    HDC dc_;
    bool antiAliasing_;
    std::array<std::unique_ptr<GlyphMask>, 256> masks_;
    std::array<bool, 256> asked_{};
};

}  // namespace mmfs2::text
