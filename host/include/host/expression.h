// Values and expression trees of the event engine.
//
// An expression is built once, as a tree, when its event is written; the
// engine evaluates the tree every time the event line runs, without building
// anything. Strings made during an evaluation live in host string space until
// the event line ends.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "sdk/calling.h"

namespace host {

// The deepest expression tree the engine takes: a leaf is one level, each
// operator, call or argument list above it one more. Trees are walked
// recursively when they are checked, evaluated and freed; the bound keeps all
// three well inside the host thread's stack, and leaves room for a chain of a
// thousand operators.
constexpr int32_t kMaxExpressionDepth = 1200;

// An object of the frame, by its position in the frame's object list.
using ObjectId = int32_t;
constexpr ObjectId kNoObject = -1;

enum class ValueKind : uint8_t { Int, Float, String, Address };

// A value during one evaluation. A string points into the expression tree or
// host string space; an address is an object's record or an options block.
struct Value {
    ValueKind kind = ValueKind::Int;
    union {
        int32_t i;
        double f;
        const char* s;
        void* p;
    };
    Value() : i(0) {}
    static Value Int(int32_t v) {
        Value value;
        value.i = v;
        return value;
    }
    static Value Float(double v) {
        Value value;
        value.kind = ValueKind::Float;
        value.f = v;
        return value;
    }
    static Value String(const char* v) {
        Value value;
        value.kind = ValueKind::String;
        value.s = v ? v : "";
        return value;
    }
    static Value Address(void* v) {
        Value value;
        value.kind = ValueKind::Address;
        value.p = v;
        return value;
    }
};

// A value kept after its evaluation ended.
struct OwnedValue {
    ValueKind kind = ValueKind::Int;
    int32_t i = 0;
    double f = 0;
    std::string s;
    void* p = nullptr;

    bool IsString() const { return kind == ValueKind::String; }
    int32_t AsInt() const;
    double AsFloat() const;
    std::string AsText() const;
};

// The host's own conversions, used everywhere a value changes kind.
// Floats go to integers toward zero, saturating, NaN to 0; strings read as 0
// where a number is wanted; addresses as their 32-bit value.
inline int32_t FloatToInt(double f) {
    if (f != f) return 0;
    if (f >= 2147483647.0) return INT32_MAX;
    if (f <= -2147483648.0) return INT32_MIN;
    return int32_t(f);
}
inline int32_t ToInt(const Value& value) {
    switch (value.kind) {
        case ValueKind::Int:
            return value.i;
        case ValueKind::Float:
            return FloatToInt(value.f);
        case ValueKind::String:
            return 0;
        case ValueKind::Address:
            return int32_t(reinterpret_cast<uintptr_t>(value.p));
    }
    return 0;
}
inline double ToFloat(const Value& value) {
    switch (value.kind) {
        case ValueKind::Int:
            return value.i;
        case ValueKind::Float:
            return value.f;
        default:
            return ToInt(value);
    }
}

enum class ExprOp : uint8_t {
    Constant,
    // One operand.
    Negate,
    BitNot,
    // Two operands. Arithmetic stays integer while both sides are integers
    // (wrapping, x / 0 and x % 0 give 0) and turns float when either is; "+"
    // of two strings concatenates.
    Add,
    Subtract,
    Multiply,
    Divide,
    Modulo,
    Power,
    BitAnd,
    BitOr,
    BitXor,
    ShiftLeft,
    ShiftRight,
    // Comparisons give 1 or 0.
    Equal,
    NotEqual,
    Less,
    LessEqual,
    Greater,
    GreaterEqual,
    // Leaves.
    Function,          // a host function
    ObjectExpression,  // expression `number` of an object, its arguments lazily read
    ObjectRecord,      // an object parameter: the object's record address
    Options,           // an options block parameter
    Global,            // a host value slot
};

// Functions the host offers in expressions.
enum class HostFunction : uint8_t {
    RGB,         // (r, g, b): 0x00BBGGRR
    Random,      // (n): 0 to n - 1 from the frame's generator; 0 when n <= 0
    FrameCount,  // (): frames run before this one
    Int,         // (x)
    Float,       // (x)
    Str,         // (x): decimal text
    Val,         // (text): the number it starts with, 0 when none
    Min,         // (a, b)
    Max,         // (a, b)
    Abs,         // (x)
    Len,         // (text): bytes
    Sin,         // (degrees)
    Cos,         // (degrees)
    Sqrt,        // (x)
    Round,       // (x): to nearest, halves away from zero
};

// How many arguments a host function takes.
int32_t HostFunctionArity(HostFunction function);

class Expr {
public:
    Expr() = default;
    static Expr Int(int32_t value);
    static Expr Float(double value);
    static Expr String(std::string value);
    static Expr Unary(ExprOp op, Expr operand);
    static Expr Binary(ExprOp op, Expr left, Expr right);
    static Expr Function(HostFunction function, std::vector<Expr> args);
    static Expr ObjectExpression(ObjectId object, int32_t number, std::vector<Expr> args);
    static Expr ObjectRecord(ObjectId object);
    // The block holds the value as a signed 16-bit number at byte offset 4.
    static Expr Options(int16_t value);
    static Expr Global(int32_t index);

    ExprOp op() const { return op_; }
    ValueKind constantKind() const { return constantKind_; }
    int32_t intValue() const { return int_; }
    double floatValue() const { return float_; }
    const std::string& stringValue() const { return string_; }
    HostFunction function() const { return function_; }
    ObjectId object() const { return object_; }
    int32_t number() const { return number_; }
    const std::vector<Expr>& args() const { return args_; }
    std::vector<Expr>& args() { return args_; }
    // The options block handed to the routine; lives as long as the tree.
    void* optionsBlock() const { return const_cast<uint8_t*>(block_.data()); }

private:
    ExprOp op_ = ExprOp::Constant;
    ValueKind constantKind_ = ValueKind::Int;
    HostFunction function_ = HostFunction::RGB;
    int32_t int_ = 0;
    double float_ = 0;
    ObjectId object_ = kNoObject;
    int32_t number_ = 0;
    std::string string_;
    std::vector<Expr> args_;
    alignas(4) std::array<uint8_t, 8> block_{};
};

}  // namespace host
