// The colour arithmetic alone: the cases the expressions are known by, each
// formula against a plain per-component reference written from its
// definition on seeded random values, and the hexadecimal parser against the
// C library's strtoul at base 16 on seeded random texts of every byte.
#include "tools/colour_arithmetic.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <random>
#include <string>

namespace {

using namespace colour_tools;

uint32_t Of(uint32_t colour, int component) {
    return (colour >> (8 * component)) & 0xFF;
}

// The definitions, component by component, with the roundings spelled out.
uint32_t BlendReference(uint32_t a, uint32_t b, int32_t amount) {
    const double exact = double(amount) / 255.0;
    const float factor = static_cast<float>(exact);
    uint32_t result = 0;
    for (int c = 0; c < 3; ++c) {
        const long double value =
            (static_cast<long double>(Of(b, c)) - Of(a, c)) * factor + Of(a, c);
        const long long truncated = static_cast<long long>(std::trunc(double(value)));
        result |= (static_cast<uint32_t>(truncated) & 0xFF) << (8 * c);
    }
    return result;
}

uint32_t MultiplyReference(uint32_t a, uint32_t b) {
    uint32_t result = 0;
    for (int c = 0; c < 3; ++c) {
        const float fa = static_cast<float>(Of(a, c) / 255.0);
        const float fb = static_cast<float>(Of(b, c) / 255.0);
        const double value = static_cast<double>(fb) * fa * 255.0;
        result |= (static_cast<uint32_t>(static_cast<long long>(value)) & 0xFF) << (8 * c);
    }
    return result;
}

TEST(ColourArithmetic, ComposeClampsEachComponent) {
    EXPECT_EQ(ComposeRgb(300, -5, 128), 8388863u);
    EXPECT_EQ(ComposeRgb(INT32_MIN, INT32_MAX, 0), 0x00FF00u);
    EXPECT_EQ(ComposeRgb(1, 2, 3), 0x030201u);
}

TEST(ColourArithmetic, BlendCases) {
    EXPECT_EQ(Blend(0, 0xFFFFFF, 0), 0u);
    EXPECT_EQ(Blend(0, 0xFFFFFF, 255), 0xFFFFFFu);
    EXPECT_EQ(Blend(0, 0xFFFFFF, 128), 0x808080u);
    EXPECT_EQ(Blend(0, 255, 510), 254u) << "red 510 keeps its low 8 bits";
    EXPECT_EQ(Blend(0xFF000000u, 0x01000000u, 0), 0u) << "bits 24-31 are 0";
    EXPECT_EQ(Blend(0x0000FF, 0, -1), 0x000000u) << "255 + 1: its low byte";
    // Every amount from either end gives the end itself.
    std::mt19937 random(23);
    for (int i = 0; i < 1000; ++i) {
        const uint32_t a = random() & 0xFFFFFF, b = random() & 0xFFFFFF;
        ASSERT_EQ(Blend(a, b, 0), a);
        ASSERT_EQ(Blend(a, b, 255), b);
    }
}

TEST(ColourArithmetic, BlendMatchesItsDefinition) {
    std::mt19937 random(5);
    std::uniform_int_distribution<int32_t> anyAmount(INT32_MIN, INT32_MAX);
    for (int i = 0; i < 200000; ++i) {
        const uint32_t a = random(), b = random();
        const int32_t amount = i % 4 == 0 ? anyAmount(random) : int32_t(random() % 1024) - 256;
        ASSERT_EQ(Blend(a, b, amount), BlendReference(a, b, amount))
            << std::hex << a << " " << b << std::dec << " " << amount;
    }
}

TEST(ColourArithmetic, InvertAndMultiply) {
    EXPECT_EQ(Invert(0x01000000), 0x01FFFFFFu);
    EXPECT_EQ(Invert(0x123456), 0xEDCBA9u);
    std::mt19937 random(9);
    for (int i = 0; i < 200000; ++i) {
        const uint32_t a = random(), b = random();
        ASSERT_EQ(Invert(Invert(a)), a);
        ASSERT_EQ(Multiply(a, b), MultiplyReference(a, b)) << std::hex << a << " " << b;
        ASSERT_EQ(Multiply(0xFFFFFF, b), b & 0xFFFFFF) << std::hex << b;
        ASSERT_EQ(Multiply(b, 0xFFFFFF), b & 0xFFFFFF) << std::hex << b;
        ASSERT_EQ(Multiply(0, b), 0u);
    }
}

TEST(ColourArithmetic, HexCases) {
    const std::pair<const char*, uint32_t> cases[] = {
        {"#FF8000", 0x0080FF},
        {"FF8000", 0x0080FF},
        {"#FFF", 0},
        {"ZZZZZZ", 0},
        {"12345G", 0x452301},
        {"0x00FF00", 0x00FF00},
        {" #FF8000", 0},
        {"", 0},
        {"#", 0},
        {"0x", 0},
        {"#0x", 0},
        {"#ff8000", 0x0080FF},
        {"AABBCCDD", 0xAADDCCBB},
        {"  \t\n12", 0x120000},
        {"-000001", 0xFFFFFFFF},
        {"+0000FF", 0xFF0000},
        {"#0X0000FF", 0xFF0000},
        {"0xZZZZ", 0},
        {"FFFFFFFFF", 0xFFFFFFFF},
        {"-FFFFFFFFF", 0xFFFFFFFF},
        {"##FF8000", 0},
    };
    for (auto [text, colour] : cases) EXPECT_EQ(HexToRgb(text), colour) << '"' << text << '"';
    // 100 KB of digits: beyond 32 bits, so all ones.
    EXPECT_EQ(HexToRgb(std::string(100000, '7').c_str()), 0xFFFFFFFFu);
    EXPECT_EQ(HexToRgb(("#" + std::string(100000, '0') + "1").c_str()), 0x010000u);
    // High bytes are no white space, no digit.
    EXPECT_EQ(HexToRgb("\xA0\x85"
                       "FF8000"),
              0u);
    EXPECT_EQ(HexToRgb("FF8000\xFF\xFE"), 0x0080FFu);
}

// strtoul at base 16. Beyond 32 bits the C library answers all ones and
// ERANGE, but msvcrt answers 1 for a negative text there (ERANGE all the
// same): ERANGE stands for all ones.
uint32_t Strtoul16(const char* text) {
    errno = 0;
    const unsigned long value = strtoul(text, nullptr, 16);
    return errno == ERANGE ? 0xFFFFFFFFu : uint32_t(value);
}

// The parser against strtoul at base 16 in the "C" locale on unsigned long
// of 32 bits: random texts of the characters that matter and of any byte.
TEST(ColourArithmetic, ParsesAsStrtoulDoes) {
    static_assert(sizeof(unsigned long) == 4, "the rules are strtoul's on a 32-bit target");
    ASSERT_STREQ(setlocale(LC_ALL, nullptr), "C");
    std::mt19937 random(77);
    const std::string alphabet = " \t\n\v\f\r+-0xX123456789aAbBcCdDeEfFgG#\x80\xA0\xFF";
    for (int i = 0; i < 300000; ++i) {
        const size_t length = random() % 14;
        std::string text;
        for (size_t k = 0; k < length; ++k) {
            text += i % 5 == 0 ? char(1 + random() % 255) : alphabet[random() % alphabet.size()];
        }
        const uint32_t expected = Strtoul16(text.c_str());
        ASSERT_EQ(ParseHex32(text.c_str()), expected) << '"' << text << '"';
        // HEX2RGB is that, after the length test and one '#'.
        if (text.size() >= 6) {
            const char* rest = text.c_str() + (text[0] == '#' ? 1 : 0);
            const uint32_t v = Strtoul16(rest);
            const uint32_t swapped = (v & 0xFF00FF00u) | (v & 0xFF) << 16 | (v >> 16 & 0xFF);
            ASSERT_EQ(HexToRgb(text.c_str()), swapped) << '"' << text << '"';
        } else {
            ASSERT_EQ(HexToRgb(text.c_str()), 0u);
        }
    }
}

}  // namespace
