// The Perform operators: the parser's choice by one or two bytes, every
// operator's arithmetic on the worked values, the out-of-range and NaN rules,
// and the remainder by 0 that the arithmetic alone can't take.
#include "process/channel_operator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>

namespace {

using Op = ChannelOperator;

TEST(ChannelOperator, ParserLooksAtTheFirstByteAndTheSecondOnlyAfterStarAndAngles) {
    const struct {
        const char* text;
        Op op;
    } cases[] = {
        {"+", Op::kAdd},       {"+=", Op::kAdd},       {"-", Op::kSubtract},
        {"**", Op::kPower},    {"***", Op::kPower},    {"*", Op::kMultiply},
        {"*/", Op::kMultiply}, {"/", Op::kDivide},     {"//", Op::kDivide},
        {"%", Op::kRemainder}, {"%%", Op::kRemainder}, {"<<", Op::kShiftLeft},
        {"<", Op::kMinimum},   {"<=", Op::kMinimum},   {">>", Op::kShiftRight},
        {">", Op::kMaximum},   {"><", Op::kMaximum},   {"&", Op::kAnd},
        {"&&", Op::kAnd},      {"|", Op::kOr},         {"^", Op::kXor},
        {"=", Op::kAssign},    {"==", Op::kAssign},    {"", Op::kNone},
        {" +", Op::kNone},     {"a", Op::kNone},       {"plus", Op::kNone},
        {"\xff<", Op::kNone},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseOperator(c.text), c.op);
    }
    EXPECT_EQ(ParseOperator(nullptr), Op::kNone);
}

// Texts of any bytes and length: only the first two bytes count, and a text
// of 10 KB is read no further than a text of two.
TEST(ChannelOperator, AnyBytesOfAnyLengthParseByTheirFirstTwo) {
    std::mt19937 random(17);
    for (int round = 0; round < 2000; ++round) {
        std::string text(random() % 2 ? random() % 4 : 10240, '\0');
        for (char& c : text) c = char(random() % 8 == 0 ? "*<>+"[random() % 4] : random());
        const Op expected = ParseOperator(text.substr(0, 2).c_str());
        EXPECT_EQ(ParseOperator(text.c_str()), expected);
    }
}

struct ValueCase {
    const char* op;
    float operand;
    uint8_t v;
    uint8_t expected;
};

const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInfinity = std::numeric_limits<float>::infinity();

TEST(ChannelOperator, WorkedValues) {
    const float third = 128.0f / 255.0f;  // a colour value of 128, divided by 255
    const ValueCase cases[] = {
        {"+", 10, 20, 30},        {"+", 10, 250, 255},
        {"+", -30, 20, 0},        {"+", 0.9f, 20, 20},
        {"-", 30, 20, 0},         {"-", -5.5f, 20, 25},
        {"*", 1.0f, 200, 200},  // white, 255 / 255
        {"*", third, 255, 128},   {"*", third, 100, 50},
        {"*", 1e10f, 1, 0},                               // outside the 32-bit range: -2^31, then 0
        {"*", 1e10f, 0, 0},       {"/", 0.001f, 1, 255},  // black, its 0 made 0.001
        {"/", 0.001f, 0, 0},      {"/", 2, 255, 127},
        {"/", 0, 9, 0},  // +infinity: outside the range
        {"**", third, 64, 127},   {"**", third, 128, 180},
        {"**", 2, 16, 1},         {"**", 2, 128, 64},
        {"**", 2, 200, 156},      {"**", 2, 255, 255},
        {"**", 0, 0, 255},     // 0^0 = 1
        {"**", -1, 0, 0},      // infinity
        {"**", kNaN, 90, 0},   // NaN
        {"<", 100, 150, 100},  // the smaller
        {"<", 100, 50, 50},       {"<", 100.7f, 150, 100},
        {"<", kNaN, 50, 0},       {">", 100, 50, 100},  // the larger
        {">", 100, 150, 150},     {">", kNaN, 150, 0},
        {"=", 7.9f, 200, 7},      {"=", -7.9f, 200, 0},
        {"=", kInfinity, 200, 0}, {"<<", 33, 100, 200},  // 33 mod 32 = 1
        {"<<", 33, 200, 255},     {"<<", 24, 128, 0},    // the sign bit set: negative
        {"<<", 24, 127, 255},     {"<<", 24, 0, 0},
        {"<<", -1, 1, 0},  // a count of 31
        {">>", 1, 200, 100},      {">>", 33, 200, 100},
        {">>", -1, 255, 0},       {"&", -1, 173, 173},
        {"&", 15, 173, 13},       {"|", -1, 173, 0},
        {"|", 2, 1, 3},           {"^", 255, 15, 240},
        {"^", -1, 15, 0},         {"%", 7, 200, 4},
        {"%", -3, 200, 2},        {"%", 7.9f, 200, 4},
        {"%", 1e10f, 200, 200},   // the divisor -2^31
        {"%", 0.001f, 200, 200},  // by 0: the value stays
        {"%", 0, 200, 200},       {"%", -0.5f, 200, 200},
        {"%", kNaN, 200, 200},  // NaN truncates to -2^31
        {"+", kNaN, 100, 0},      {"-", kInfinity, 100, 0},
        {"a", 50, 100, 100},      {"", 50, 100, 100},
    };
    for (const ValueCase& c : cases) {
        SCOPED_TRACE(std::string(c.op) + " " + std::to_string(c.operand) + " on " +
                     std::to_string(c.v));
        EXPECT_EQ(ApplyOperator(c.op, c.v, c.operand), c.expected);
    }
}

TEST(ChannelOperator, TruncationDropsTheFractionAndMarksEverythingOutOfRange) {
    EXPECT_EQ(TruncateOperand(2147483647.9), 2147483647);
    EXPECT_EQ(TruncateOperand(2147483648.0), INT32_MIN);
    EXPECT_EQ(TruncateOperand(-2147483647.9), -2147483647);
    EXPECT_EQ(TruncateOperand(-2147483649.0), INT32_MIN);
    EXPECT_EQ(TruncateOperand(-0.9), 0);
    EXPECT_EQ(TruncateOperand(std::nan("")), INT32_MIN);
    EXPECT_EQ(TruncateOperand(-INFINITY), INT32_MIN);
}

// The table an action applies gives every value exactly what the operator
// gives it, for operands of every kind.
TEST(ChannelOperator, TableHoldsTheOperatorForEveryValue) {
    std::mt19937 random(5);
    const float special[] = {0, -0.0f, 0.001f, 1, -1, 255, 1e10f, -1e10f, kNaN, kInfinity};
    for (int round = 0; round < 300; ++round) {
        const Op op = Op(random() % 15);
        const float x = round % 3 ? special[random() % 10]
                                  : std::ldexp(float(int32_t(random())), -int(random() % 40));
        const OperatorTable table = MakeOperatorTable(op, x);
        for (int v = 0; v < 256; ++v) ASSERT_EQ(table.result[v], ApplyOperator(op, uint8_t(v), x));
    }
}

}  // namespace
