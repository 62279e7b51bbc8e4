/*
 * Reads an operator from text and applies it to one channel byte with a float operand. Unclamped
 * works in a wider signed type and sends each floating result through TruncateOperand;
 * ApplyOperator then clamps to 0..255. MakeOperatorTable repeats this for the 256 channel values,
 * so a table lookup and a direct call agree. Nothing is kept between calls, so their order does
 * not matter.
 */
#include "process/channel_operator.h"

#include <cmath>

ChannelOperator ParseOperator(const char* text) {
    if (!text) return ChannelOperator::kNone;
    // The second byte is read only when the first is not the terminator, so an empty text is not
    // read past its end.
    const char second = text[0] ? text[1] : '\0';
    switch (text[0]) {
        case '+':
            return ChannelOperator::kAdd;
        case '-':
            return ChannelOperator::kSubtract;
        case '*':
            return second == '*' ? ChannelOperator::kPower : ChannelOperator::kMultiply;
        case '/':
            return ChannelOperator::kDivide;
        case '%':
            return ChannelOperator::kRemainder;
        case '<':
            return second == '<' ? ChannelOperator::kShiftLeft : ChannelOperator::kMinimum;
        case '>':
            return second == '>' ? ChannelOperator::kShiftRight : ChannelOperator::kMaximum;
        case '&':
            return ChannelOperator::kAnd;
        case '|':
            return ChannelOperator::kOr;
        case '^':
            return ChannelOperator::kXor;
        case '=':
            return ChannelOperator::kAssign;
        default:
            return ChannelOperator::kNone;
    }
}

int32_t TruncateOperand(double value) {
    // In range exactly when the value dropped toward zero fits: the open
    // interval (-2^31 - 1, 2^31). NaN fails both comparisons.
    if (value > -2147483649.0 && value < 2147483648.0) return int32_t(value);
    // Being negative, this clamps to 0: adding 3e9 to a channel gives 0, not 255.
    return INT32_MIN;
}

namespace {

// Shift counts as the processor takes them: the low five bits.
uint32_t ShiftCount(float x) {
    // 33 shifts by 1, and -1 shifts by 31.
    return uint32_t(TruncateOperand(x)) & 31u;
}

int64_t Unclamped(ChannelOperator op, uint8_t v, float x) {
    const double value = v, operand = x;
    switch (op) {
        case ChannelOperator::kNone:
            return v;
        case ChannelOperator::kAdd:
            return TruncateOperand(value + operand);
        case ChannelOperator::kSubtract:
            return TruncateOperand(value - operand);
        case ChannelOperator::kPower: {
            // The channel is raised as a fraction of 255: 128 with operand 2 is about 0.502,
            // squared 0.252, giving 64.
            const float base = float(value / 255.0);
            const float power = float(std::pow(double(base), operand));
            return TruncateOperand(double(power) * 255.0);
        }
        case ChannelOperator::kMultiply:
            return TruncateOperand(value * operand);
        case ChannelOperator::kDivide:
            // 200 / 0.5 is 400, clamped later to 255. An operand of 0 gives infinity or NaN, which
            // ends as 0.
            return TruncateOperand(value / operand);
        case ChannelOperator::kRemainder: {
            const int32_t divisor = TruncateOperand(operand);
            // v is 0..255, so neither 0 nor INT32_MIN % -1 can arise past here.
            if (divisor == 0) return v;
            // The result takes the sign of v, so it is not negative: 200 by 7 or by -7 gives 4.
            return int32_t(v) % divisor;
        }
        case ChannelOperator::kShiftLeft:
            // As a 32-bit signed value: bits shifted into the sign make it negative.
            return int32_t(uint32_t(v) << ShiftCount(x));
        case ChannelOperator::kMinimum:
            // Not "x <= v": a NaN operand takes this branch too.
            return !(operand > value) ? TruncateOperand(operand) : v;
        case ChannelOperator::kShiftRight:
            return int32_t(uint32_t(v) >> ShiftCount(x));
        case ChannelOperator::kMaximum:
            return !(operand < value) ? TruncateOperand(operand) : v;
        case ChannelOperator::kAnd:
            return int32_t(v) & TruncateOperand(operand);
        case ChannelOperator::kOr:
            return int32_t(v) | TruncateOperand(operand);
        case ChannelOperator::kXor:
            return int32_t(v) ^ TruncateOperand(operand);
        case ChannelOperator::kAssign:
            return TruncateOperand(operand);
    }
    return v;
}

}  // namespace

uint8_t ApplyOperator(ChannelOperator op, uint8_t v, float x) {
    const int64_t r = Unclamped(op, v, x);
    // The clamp must come before the narrowing, or 256 would wrap to 0.
    return uint8_t(r < 0 ? 0 : r > 255 ? 255 : r);
}

uint8_t ApplyOperator(const char* text, uint8_t v, float x) {
    return ApplyOperator(ParseOperator(text), v, x);
}

OperatorTable MakeOperatorTable(ChannelOperator op, float x) {
    OperatorTable table;
    for (int v = 0; v < 256; ++v) table.result[v] = ApplyOperator(op, uint8_t(v), x);
    return table;
}
