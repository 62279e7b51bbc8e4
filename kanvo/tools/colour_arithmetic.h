// The arithmetic of the colour expressions ("RGB(", "Blend(", "Invert(",
// "Multiply(", "HEX2RGB("), apart from the expression protocol so that it can
// be checked and timed alone. Colours are 0x00BBGGRR: red in bits 0-7, green
// in 8-15, blue in 16-23.
#pragma once

#include <cstddef>
#include <cstdint>

namespace colour_tools {

// Each component clamped to 0-255, then r + g × 256 + b × 65536.
uint32_t ComposeRgb(int32_t red, int32_t green, int32_t blue);

// `a` moved towards `b` by amount / 255 per component, the amount not
// clamped (values outside 0-255 extrapolate). The factor is amount / 255 in
// double precision rounded to single; each component is (b - a) × factor +
// a in double precision, truncated toward zero, its low 8 bits kept. Bits
// 24-31 of the result are 0.
uint32_t Blend(uint32_t a, uint32_t b, int32_t amount);

// The three colour bytes inverted; bits 24-31 unchanged.
uint32_t Invert(uint32_t colour);

// Per component: a / 255 and b / 255, each in double precision rounded to
// single, then b × a × 255 in double precision truncated toward zero, its low
// 8 bits kept. Bits 24-31 are 0.
uint32_t Multiply(uint32_t a, uint32_t b);

// The standard library's strtoul at base 16 on `text`, whatever the locale:
// leading white space (space, \t, \n, \v, \f, \r) skipped, an optional sign,
// an optional 0x or 0X before a hexadecimal digit, digits of either case up
// to the first other character; no digits gives 0, a value beyond 32 bits
// 0xFFFFFFFF, a minus sign the two's complement of the value.
uint32_t ParseHex32(const char* text);

// "HEX2RGB(": 0 for a text shorter than 6 characters; else, one leading '#'
// skipped, the rest parsed as ParseHex32 does, and the parsed value's lowest
// and third bytes exchanged, so RRGGBB gives red in bits 0-7.
uint32_t HexToRgb(const char* text);

}  // namespace colour_tools
