/*
 * Computes colours from plain integers and text and keeps no state, so calls may come in any
 * order. Blend and Multiply work byte by byte and pass each result through LowByteTruncated, which
 * wraps; only ComposeRgb clamps. HexToRgb checks the length, leaves the number to ParseHex32 and
 * then reorders its bytes.
 */
#include "tools/colour_arithmetic.h"

#include <cstring>

namespace colour_tools {

namespace {

int32_t Clamp255(int32_t value) {
    return value < 0 ? 0 : value > 255 ? 255 : value;
}

uint32_t Component(uint32_t colour, int shift) {
    return (colour >> shift) & 0xFF;
}

// The low 8 bits of a value truncated toward zero. Every value the blend
// and multiply reach lies well inside 64 bits (an amount of 2^31 times 255).
uint32_t LowByteTruncated(double value) {
    // Goes through the signed type because converting a negative double straight to an unsigned
    // one is undefined; -3.5 becomes -3 and gives 0xFD.
    return uint32_t(uint64_t(int64_t(value)) & 0xFF);
}

bool IsSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

uint32_t ComposeRgb(int32_t red, int32_t green, int32_t blue) {
    return uint32_t(Clamp255(red)) | uint32_t(Clamp255(green)) << 8 |
           uint32_t(Clamp255(blue)) << 16;
}

uint32_t Blend(uint32_t a, uint32_t b, int32_t amount) {
    const float factor = float(double(amount) / 255.0);
    uint32_t result = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const double from = double(Component(a, shift));
        const double to = double(Component(b, shift));
        // From 200 towards 100 with amount 765 the factor is 3 and the sum -100, which wraps to
        // 156.
        result |= LowByteTruncated((to - from) * double(factor) + from) << shift;
    }
    return result;
}

uint32_t Invert(uint32_t colour) {
    return colour ^ 0xFFFFFFu;
}

uint32_t Multiply(uint32_t a, uint32_t b) {
    uint32_t result = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const float fa = float(double(Component(a, shift)) / 255.0);
        const float fb = float(double(Component(b, shift)) / 255.0);
        result |= LowByteTruncated(double(fb) * double(fa) * 255.0) << shift;
    }
    return result;
}

uint32_t ParseHex32(const char* text) {
    const char* p = text;
    while (IsSpace(*p)) ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    // The prefix counts only before a digit: "0xg" is the number 0.
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && HexDigit(p[2]) >= 0) p += 2;
    uint64_t value = 0;
    bool overflow = false;
    for (int digit; (digit = HexDigit(*p)) >= 0; ++p) {
        value = value * 16 + uint64_t(digit);
        if (value > 0xFFFFFFFFu) {
            overflow = true;
            // Pulling the value back also keeps the next multiplication by 16 within 64 bits,
            // however many digits follow.
            value = 0xFFFFFFFFu;  // keeps reading the digits, as strtoul does
        }
    }
    // Tested before the sign, so an overflowing negative number is not negated.
    if (overflow) return 0xFFFFFFFFu;
    return negative ? uint32_t(0u - uint32_t(value)) : uint32_t(value);
}

uint32_t HexToRgb(const char* text) {
    // The '#' counts towards the six, so "#12345" passes and is parsed as 0x12345.
    if (strnlen(text, 6) < 6) return 0;
    if (*text == '#') ++text;
    const uint32_t value = ParseHex32(text);
    return (value & 0xFF00FF00u) | (value & 0xFFu) << 16 | (value >> 16 & 0xFFu);
}

}  // namespace colour_tools
