// The point-string parser: the texts games write, the separator set, the
// number reader against the C library's, and inputs no game should send.
#include "draw/point_string.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

struct StringCase {
    const char* text;
    std::vector<PolygonPoint> expected;
};

void ExpectPoints(const std::vector<PolygonPoint>& actual,
                  const std::vector<PolygonPoint>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(actual[i].x, expected[i].x) << "point " << i;
        EXPECT_EQ(actual[i].y, expected[i].y) << "point " << i;
    }
}

TEST(PointString, ParsesTheWaysGamesWritePoints) {
    const StringCase cases[] = {
        {"10,20 30,40", {{10, 20}, {30, 40}}},
        {"(10;20)(30;40)", {{10, 20}, {30, 40}}},
        {"x10y20x30y40", {{10, 20}, {30, 40}}},
        {"10x20", {{10, 20}}},
        {"1,2,3", {{1, 2}}},
        {"1 2 3 4 5", {{1, 2}, {3, 4}}},
        {"-5.5e1,+7", {{-55, 7}}},
        {"X5,6", {{0, 6}}},
        {"  ,;(1\t\r\n2);;  ", {{1, 2}}},
        {"0.25,-0.125,1E2,2e-1", {{0.25f, -0.125f}, {100, 0.2f}}},
        {"", {}},
        {",;() \n\r\txy", {}},
        {"7", {}},
    };
    for (const StringCase& c : cases) {
        SCOPED_TRACE(c.text);
        ExpectPoints(ParsePointString(c.text), c.expected);
    }
}

// Between "1" and "2", exactly the ten separators split the text in two
// numbers; any other byte joins them into one token, which is dropped.
TEST(PointString, ExactlyTheTenSeparatorsSplitTokens) {
    const std::string separators = " ,;()\n\r\txy";
    for (int byte = 1; byte < 256; ++byte) {
        const char c = char(byte);
        std::string text = std::string("1") + c + "2";
        const bool separates = separators.find(c) != std::string::npos;
        SCOPED_TRACE(byte);
        EXPECT_EQ(IsPointSeparator(c), separates);
        EXPECT_EQ(ParsePointString(text).size(), separates ? 1u : 0u);
    }
}

struct NumberCase {
    const char* token;
    float expected;
};

TEST(PointString, NumberReaderStopsWhereDecimalNotationEnds) {
    const float inf = INFINITY;
    const NumberCase cases[] = {
        {"12", 12},       {"-12", -12},        {"+12", 12},     {"\v\f12", 12},   {"1.5", 1.5f},
        {".5", 0.5f},     {"5.", 5},           {"-.5", -0.5f},  {"1e2", 100},     {"1E+2", 100},
        {"25e-2", 0.25f}, {"1e", 1},           {"1e+", 1},      {"1e-q", 1},      {"3.5.5", 3.5f},
        {"12abc", 12},    {"abc", 0},          {".", 0},        {"-", 0},         {"+-1", 0},
        {"--1", 0},       {"inf", 0},          {"INFINITY", 0}, {"nan", 0},       {"NAN(1)", 0},
        {"0X1A", 0},      {"0X", 0},           {"1e999", inf},  {"-1e999", -inf}, {"1e-999", 0},
        {"1e39", inf},    {"3.4e38", 3.4e38f},
    };
    for (const NumberCase& c : cases) {
        SCOPED_TRACE(c.token);
        EXPECT_EQ(ParsePointNumber(c.token), c.expected);
    }
    EXPECT_TRUE(std::signbit(ParsePointNumber("-1e-999")));
    EXPECT_TRUE(std::signbit(ParsePointNumber("-0")));
}

// A random decimal token: sign, digits, point, digits, exponent, each maybe.
std::string RandomDecimal(std::mt19937& random) {
    auto chance = [&](int percent) { return int(random() % 100) < percent; };
    auto digits = [&](int most) {
        std::string s;
        int count = int(random() % unsigned(most + 1));
        for (int i = 0; i < count; ++i) s += char('0' + random() % 10);
        return s;
    };
    std::string token;
    if (chance(30)) token += chance(50) ? '-' : '+';
    token += digits(25);
    if (chance(50)) token += '.' + digits(25);
    if (chance(40)) {
        token += chance(50) ? 'e' : 'E';
        if (chance(50)) token += chance(50) ? '-' : '+';
        token += digits(4);
    }
    return token;
}

// Oracle: the C library's strtod in the C locale, rounded to float. strtod
// also reads hexadecimal, infinities and NaN, which the token alphabet here
// never produces. Where it converts nothing ("-e-") the standard's answer is
// zero: Windows' C library gives -0 there, glibc +0.
TEST(PointString, NumberReaderAgreesWithStrtodOnDecimalTokens) {
    std::mt19937 random(20240601);
    for (int i = 0; i < 20000; ++i) {
        std::string token = RandomDecimal(random);
        char* end = nullptr;
        float expected = float(strtod(token.c_str(), &end));
        if (end == token.c_str()) expected = 0.0f;
        float actual = ParsePointNumber(token);
        SCOPED_TRACE(token);
        if (std::isnan(expected)) {
            ADD_FAILURE();
        } else {
            EXPECT_EQ(actual, expected);
            EXPECT_EQ(std::signbit(actual), std::signbit(expected));
        }
    }
}

// Random texts over digits, signs, points, exponents, letters and separators:
// the points are the tokens (split independently here) paired in order.
TEST(PointString, RandomTextsPairTokensInOrder) {
    const std::string alphabet = "0123456789+-.eE ,;()\n\r\txyXYab";
    std::mt19937 random(77);
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        size_t length = random() % 120;
        for (size_t i = 0; i < length; ++i) text += alphabet[random() % alphabet.size()];

        std::vector<std::string> tokens;
        size_t begin = text.find_first_not_of(kPointSeparators);
        while (begin != std::string::npos) {
            size_t end = text.find_first_of(kPointSeparators, begin);
            if (end == std::string::npos) end = text.size();
            tokens.push_back(text.substr(begin, end - begin));
            begin = text.find_first_not_of(kPointSeparators, end);
        }

        SCOPED_TRACE(text);
        std::vector<PolygonPoint> points = ParsePointString(text);
        ASSERT_EQ(points.size(), tokens.size() / 2);
        for (size_t i = 0; i < points.size(); ++i) {
            EXPECT_EQ(points[i].x, ParsePointNumber(tokens[2 * i]));
            EXPECT_EQ(points[i].y, ParsePointNumber(tokens[2 * i + 1]));
        }
    }
}

// ---- Inputs no game should send ------------------------------------------------

constexpr size_t kMegabyte = 1 << 20;

TEST(PointString, MegabyteOfRepeatedPairs) {
    std::string text;
    while (text.size() < kMegabyte) text += "12.5,-3 ";
    std::vector<PolygonPoint> points = ParsePointString(text);
    ASSERT_EQ(points.size(), text.size() / 8);
    for (const PolygonPoint& p : points) {
        ASSERT_EQ(p.x, 12.5f);
        ASSERT_EQ(p.y, -3.0f);
    }
}

TEST(PointString, MegabyteWithoutNumbers) {
    EXPECT_TRUE(ParsePointString(std::string(kMegabyte, ',')).empty());
    // Two megabyte-long tokens that are no numbers read as (0, 0).
    std::string letters(kMegabyte, 'a');
    std::vector<PolygonPoint> points = ParsePointString(letters + " " + letters);
    ASSERT_EQ(points.size(), 1u);
    EXPECT_EQ(points[0].x, 0.0f);
    EXPECT_EQ(points[0].y, 0.0f);
}

TEST(PointString, MegabyteLongNumbers) {
    const std::string huge = "7" + std::string(kMegabyte, '0');
    const std::string tiny = "0." + std::string(kMegabyte, '0') + "1";
    const std::string longFraction = "2." + std::string(kMegabyte, '5');
    std::vector<PolygonPoint> points =
        ParsePointString(huge + "," + tiny + "," + longFraction + ",-" + huge);
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[0].x, INFINITY);
    EXPECT_EQ(points[0].y, 0.0f);
    EXPECT_EQ(points[1].x, 2.5555555f);
    EXPECT_EQ(points[1].y, -INFINITY);
    // A megabyte-long exponent saturates instead of overflowing.
    EXPECT_EQ(ParsePointNumber("1e" + std::string(kMegabyte, '9')), INFINITY);
    EXPECT_EQ(ParsePointNumber("1e-" + std::string(kMegabyte, '9')), 0.0f);
    EXPECT_EQ(ParsePointNumber("0e" + std::string(kMegabyte, '9')), 0.0f);
}

}  // namespace
