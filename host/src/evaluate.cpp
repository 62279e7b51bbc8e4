// Evaluating compiled expression trees. Object expressions call the routine
// and let it pull its arguments through the first/next expression-parameter
// services, which evaluate them here, lazily, in the order the routine asks.
#include <charconv>
#include <cmath>
#include <cstring>

#include "frame_state.h"

namespace host {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Every kind except Float counts as integral, so a String or Address operand also takes the
// integer path and is converted by ToInt. One Float operand is enough to move the whole operation
// to doubles.
bool BothInt(const Value& a, const Value& b) {
    auto integral = [](const Value& v) { return v.kind != ValueKind::Float; };
    return integral(a) && integral(b);
}

// The joined text lives in the state's arena and lasts only until the arena is released. When the
// arena has no room, the result is an empty string rather than null, so callers need no null test.
const char* Concatenate(Frame::State& state, const char* left, const char* right) {
    const size_t a = strlen(left), b = strlen(right);
    char* joined = state.arena.Allocate(a + b + 1);
    if (!joined) return "";
    memcpy(joined, left, a);
    memcpy(joined + a, right, b + 1);
    return joined;
}

// Square-and-multiply in unsigned arithmetic, so overflow wraps instead of being undefined. For 3
// to the 5th, bits 101 multiply in 3 and then 81, giving 243. The exponent must not be negative,
// since the cast would read it as a huge count; Arithmetic sends negative ones to std::pow.
int32_t WrappingPower(int32_t base, int32_t exponent) {
    uint32_t result = 1, factor = uint32_t(base);
    for (uint32_t e = uint32_t(exponent); e; e >>= 1) {
        if (e & 1) result *= factor;
        factor *= factor;
    }
    return int32_t(result);
}

// Handles what EvaluateTree's Int-with-Int shortcut leaves over: mixed kinds, strings, floats and
// Power. The tests run in a fixed order: string joining first, then integers, then doubles.
Value Arithmetic(Frame::State& state, ExprOp op, const Value& a, const Value& b) {
    const bool strings = a.kind == ValueKind::String || b.kind == ValueKind::String;
    // Only Add treats strings as text, and one string operand is enough: "a" + 5 gives "a5". With
    // any other operator a string is converted to a number.
    if (strings && op == ExprOp::Add) {
        return Value::String(Concatenate(state, TextOf(state, a), TextOf(state, b)));
    }
    if (BothInt(a, b)) {
        const int32_t x = ToInt(a), y = ToInt(b);
        if (op == ExprOp::Power) {
            // A negative exponent gives a fraction, so the result changes kind to Float: 2 to the
            // power -1 is 0.5.
            if (y < 0) return Value::Float(std::pow(double(x), double(y)));
            return Value::Int(WrappingPower(x, y));
        }
        return Value::Int(IntegerArithmetic(op, x, y));
    }
    const double x = ToFloat(a), y = ToFloat(b);
    switch (op) {
        case ExprOp::Add:
            return Value::Float(x + y);
        case ExprOp::Subtract:
            return Value::Float(x - y);
        case ExprOp::Multiply:
            return Value::Float(x * y);
        case ExprOp::Divide:
            // Division by zero gives 0.0 instead of infinity, matching the 0 that
            // IntegerArithmetic returns for integers.
            return Value::Float(y == 0 ? 0.0 : x / y);
        case ExprOp::Modulo:
            return Value::Float(y == 0 ? 0.0 : std::fmod(x, y));
        case ExprOp::Power:
            return Value::Float(std::pow(x, y));
        default:
            // Bitwise operators work on the integer parts.
            return Arithmetic(state, op, Value::Int(ToInt(a)), Value::Int(ToInt(b)));
    }
}

CompareOp CompareOf(ExprOp op) {
    switch (op) {
        case ExprOp::NotEqual:
            return CompareOp::Different;
        case ExprOp::Less:
            return CompareOp::Less;
        case ExprOp::LessEqual:
            return CompareOp::LessEqual;
        case ExprOp::Greater:
            return CompareOp::Greater;
        case ExprOp::GreaterEqual:
            return CompareOp::GreaterEqual;
        default:
            return CompareOp::Equal;
    }
}

// Parses the text twice, as an integer and as a real, and lets the real win only if it consumed
// more characters. "12" stops at the same place both ways and stays Int 12, while "12.5" reads two
// characters against four and becomes Float. Text after the number is ignored, and text without a
// number gives Int 0.
Value NumberFromText(const char* text) {
    while (*text == ' ' || *text == '\t') ++text;
    const char* end = text + strlen(text);
    int32_t integer = 0;
    auto asInt = std::from_chars(text, end, integer);
    double real = 0;
    auto asReal = std::from_chars(text, end, real);
    if (asReal.ec == std::errc() && asReal.ptr > asInt.ptr) return Value::Float(real);
    if (asInt.ec == std::errc()) return Value::Int(integer);
    return Value::Int(0);
}

// Arguments are evaluated when a case asks for them, in the order written. The arg helper indexes
// node.args without a bounds test, so the count must match HostFunctionArity, which AddEvent
// enforces through Checker.
Value CallHostFunction(Frame::State& state, const Node& node) {
    auto arg = [&](size_t i) { return Evaluate(state, node.args[i]); };
    switch (node.function) {
        case HostFunction::RGB: {
            const uint32_t r = uint32_t(ToInt(arg(0))) & 0xFF, g = uint32_t(ToInt(arg(1))) & 0xFF,
                           b = uint32_t(ToInt(arg(2))) & 0xFF;
            // Red takes the lowest byte, and each channel keeps only its low eight bits: RGB(255,
            // 128, 0) is 255 + 128 * 256 = 33023.
            return Value::Int(int32_t(r | g << 8 | b << 16));
        }
        case HostFunction::Random: {
            const int32_t n = ToInt(arg(0));
            // Returning early keeps the modulo below from dividing by zero and leaves the
            // generator's sequence untouched. A positive n gives 0 to n - 1.
            if (n <= 0) return Value::Int(0);
            return Value::Int(int32_t(state.random() % uint32_t(n)));
        }
        case HostFunction::FrameCount:
            return Value::Int(state.frameCounter);
        case HostFunction::Int:
            return Value::Int(ToInt(arg(0)));
        case HostFunction::Float:
            return Value::Float(ToFloat(arg(0)));
        case HostFunction::Str:
            return Value::String(TextOf(state, arg(0)));
        case HostFunction::Val: {
            Value v = arg(0);
            return v.kind == ValueKind::String ? NumberFromText(v.s) : v;
        }
        case HostFunction::Min:
        case HostFunction::Max: {
            Value a = arg(0), b = arg(1);
            const bool less = Compare(a, CompareOp::Less, b);
            // One comparison serves both functions. With 2 and 5, less is true, so Min picks a and
            // Max picks b. On a tie Min returns b and Max returns a, which matters when the two
            // differ in kind.
            return (node.function == HostFunction::Min) == less ? a : b;
        }
        case HostFunction::Abs: {
            Value v = arg(0);
            if (v.kind == ValueKind::Float) return Value::Float(std::fabs(v.f));
            const int32_t i = ToInt(v);
            // Negating in unsigned arithmetic avoids signed overflow; INT32_MIN has no positive
            // counterpart and stays as it is.
            return Value::Int(i < 0 ? int32_t(0u - uint32_t(i)) : i);
        }
        case HostFunction::Len: {
            Value v = arg(0);
            // Numbers are measured by their text, so Len(-12) is 3. The count is in bytes.
            return Value::Int(int32_t(strlen(TextOf(state, v))));
        }
        case HostFunction::Sin:
            return Value::Float(std::sin(ToFloat(arg(0)) * kPi / 180.0));
        case HostFunction::Cos:
            return Value::Float(std::cos(ToFloat(arg(0)) * kPi / 180.0));
        case HostFunction::Sqrt:
            return Value::Float(std::sqrt(ToFloat(arg(0))));
        case HostFunction::Round: {
            Value v = arg(0);
            // std::round takes halves away from zero, so 2.5 gives 3 and -2.5 gives -3.
            return Value::Int(ToInt(Value::Float(std::round(ToFloat(v)))));
        }
    }
    return Value::Int(0);
}

}  // namespace

// A string is handed back as the same pointer, not a copy, so it lasts as long as the value's own
// storage. Numbers are written into the arena and last until its release. The result for a number
// is never null, because a failed copy becomes an empty string.
const char* TextOf(Frame::State& state, const Value& value) {
    char buffer[64];
    char* end = buffer;
    switch (value.kind) {
        case ValueKind::String:
            return value.s;
        case ValueKind::Address:
            return "";
        case ValueKind::Int:
            end = std::to_chars(buffer, buffer + sizeof buffer, value.i).ptr;
            break;
        case ValueKind::Float:
            end = std::to_chars(buffer, buffer + sizeof buffer, value.f).ptr;
            break;
    }
    // std::to_chars writes no terminator, so the length has to be passed along with the buffer.
    const char* text = state.arena.Copy(buffer, size_t(end - buffer));
    return text ? text : "";
}

int32_t CallExpressionSlow(Frame::State& state, const Node& node) {
    const uint32_t index = state.expressionDepth;
    if (index >= kMaxExpressionCalls) {
        state.Fault();
        // Clearing the flag keeps a string result from an earlier call from making this 0 look
        // like a string.
        state.resultIsString = false;
        return 0;
    }
    return CallExpressionOf<true>(state, node, index);
}

// Add, Subtract and Multiply run on unsigned copies because signed overflow is undefined in C++;
// the results wrap at 32 bits. Operators without a case give 0, Power among them, so callers must
// handle Power before coming here.
int32_t IntegerArithmetic(ExprOp op, int32_t sx, int32_t sy) {
    const uint32_t x = uint32_t(sx), y = uint32_t(sy);
    switch (op) {
        case ExprOp::Add:
            return int32_t(x + y);
        case ExprOp::Subtract:
            return int32_t(x - y);
        case ExprOp::Multiply:
            return int32_t(x * y);
        case ExprOp::Divide:
            if (sy == 0) return 0;
            // The true quotient, 2147483648, does not fit in 32 bits, and the division is
            // undefined and can trap. The wrapped value is returned instead; the remainder for the
            // same pair is 0.
            if (sx == INT32_MIN && sy == -1) return INT32_MIN;
            return sx / sy;
        case ExprOp::Modulo:
            if (sy == 0 || (sx == INT32_MIN && sy == -1)) return 0;
            return sx % sy;
        case ExprOp::BitAnd:
            return int32_t(x & y);
        case ExprOp::BitOr:
            return int32_t(x | y);
        case ExprOp::BitXor:
            return int32_t(x ^ y);
        case ExprOp::ShiftLeft:
            // The count is masked because shifting by 32 or more is undefined. A shift by 33
            // therefore acts as a shift by 1.
            return int32_t(x << (y & 31));
        case ExprOp::ShiftRight:
            // Shifts the signed value, so the sign is kept: -8 >> 1 is -4.
            return sx >> (y & 31);
        default:
            return 0;
    }
}

int32_t EvaluateIntegerArithmetic(Frame::State& state, const Node& node) {
    // The left operand gets its own statement because C++ does not fix the order in which function
    // arguments are evaluated, and operands may call routines with side effects.
    const int32_t x = EvaluateInt(state, node.args[0]);
    return IntegerArithmeticInline(node.op, x, EvaluateInt(state, node.args[1]));
}

Value EvaluateTree(Frame::State& state, const Node& node) {
    switch (node.op) {
        case ExprOp::Constant:
            return node.constant;
        case ExprOp::Negate: {
            Value v = Evaluate(state, node.args[0]);
            if (v.kind == ValueKind::Float) return Value::Float(-v.f);
            return Value::Int(int32_t(0u - uint32_t(ToInt(v))));
        }
        case ExprOp::BitNot:
            return Value::Int(~ToInt(Evaluate(state, node.args[0])));
        case ExprOp::Add:
        case ExprOp::Subtract:
        case ExprOp::Multiply:
        case ExprOp::Divide:
        case ExprOp::Modulo:
        case ExprOp::Power:
        case ExprOp::BitAnd:
        case ExprOp::BitOr:
        case ExprOp::BitXor:
        case ExprOp::ShiftLeft:
        case ExprOp::ShiftRight: {
            Value a = Evaluate(state, node.args[0]);
            Value b = Evaluate(state, node.args[1]);
            // Power is kept out of this shortcut because IntegerArithmetic would return 0 for it,
            // and a negative exponent needs a Float result.
            if (a.kind == ValueKind::Int && b.kind == ValueKind::Int && node.op != ExprOp::Power) {
                return Value::Int(IntegerArithmetic(node.op, a.i, b.i));
            }
            return Arithmetic(state, node.op, a, b);
        }
        case ExprOp::Equal:
        case ExprOp::NotEqual:
        case ExprOp::Less:
        case ExprOp::LessEqual:
        case ExprOp::Greater:
        case ExprOp::GreaterEqual: {
            Value a = Evaluate(state, node.args[0]);
            Value b = Evaluate(state, node.args[1]);
            return Value::Int(Compare(a, CompareOf(node.op), b) ? 1 : 0);
        }
        case ExprOp::Function:
            return CallHostFunction(state, node);
        case ExprOp::ObjectExpression:
            if (!node.routine) [[unlikely]] {
                state.Fault();
                return Value::Int(0);
            }
            return CallExpressionRoutine(state, node);
        case ExprOp::Global: {
            // Frame::Evaluate does not run AddEvent's Checker, so the index is tested here too.
            // The sign test must come before the cast to size_t.
            if (node.number < 0 || size_t(node.number) >= state.globals.size()) {
                return Value::Int(0);
            }
            const GlobalSlot& slot = state.globals[size_t(node.number)];
            if (slot.kind == ValueKind::Float) return Value::Float(slot.f);
            if (slot.kind == ValueKind::String) {
                // A copy: the slot may change before the event line ends.
                const char* text = state.arena.Copy(slot.s.data(), slot.s.size());
                return Value::String(text ? text : "");
            }
            return Value::Int(slot.i);
        }
        case ExprOp::ObjectRecord:
        case ExprOp::Options:
            break;  // compiled into constants
    }
    return Value::Int(0);
}

}  // namespace host
