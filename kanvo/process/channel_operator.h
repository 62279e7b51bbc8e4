// The operators of the two "Perform" actions: what one operator does to one
// 8-bit channel value with a floating-point operand.
//
// The operator is read from its text once per action (ParseOperator) and then
// applied to every channel value; since the result depends only on the value
// and the operand, the actions apply it through a 256-entry table per operand
// (OperatorTable), which gives every pixel exactly what ApplyOperator gives.
#pragma once

#include <cstdint>

enum class ChannelOperator : uint8_t {
    kNone,        // any other text: the value stays
    kAdd,         // +
    kSubtract,    // -
    kPower,       // **
    kMultiply,    // *
    kDivide,      // /
    kRemainder,   // %
    kShiftLeft,   // <<
    kMinimum,     // <
    kShiftRight,  // >>
    kMaximum,     // >
    kAnd,         // &
    kOr,          // |
    kXor,         // ^
    kAssign,      // =
};

// The first byte of the text chooses the operator; the second one matters only
// after '*', '<' and '>'. Any other text, the empty one included, is kNone.
// `text` may be null (read as empty).
ChannelOperator ParseOperator(const char* text);

// The operator applied to channel value v (0..255) with operand x, clamped to
// 0..255. The arithmetic is double precision except where single precision is
// named (the power's base and result); a floating result becomes an integer
// by TruncateOperand. Two cases that arithmetic can't take are given a value:
// a remainder by 0 (an operand whose integer part is 0) leaves v as it was,
// as x mod 0 = x; shift counts are taken modulo 32, negative ones too, as the
// processor's shifts take them.
uint8_t ApplyOperator(ChannelOperator op, uint8_t v, float x);
// The same, the operator read from its text.
uint8_t ApplyOperator(const char* text, uint8_t v, float x);

// A floating value dropped toward zero to a 32-bit signed integer; a value
// outside that range, and NaN, give -2147483648 (what the processor's
// conversion gives, and so what a game's operand far out of range gives).
int32_t TruncateOperand(double value);

// The operator's result for every channel value, for one operand.
struct OperatorTable {
    uint8_t result[256];
};
OperatorTable MakeOperatorTable(ChannelOperator op, float x);
