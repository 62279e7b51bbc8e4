// Building expression trees and keeping values.
#include "host/expression.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace host {

// Rebuilds a plain Value so that conversion follows the same ToInt rules as evaluation. The string
// pointer is only borrowed for the length of this call.
int32_t OwnedValue::AsInt() const {
    Value value;
    value.kind = kind;
    if (kind == ValueKind::Float) value.f = f;
    if (kind == ValueKind::Int) value.i = i;
    if (kind == ValueKind::Address) value.p = p;
    if (kind == ValueKind::String) value.s = s.c_str();
    return ToInt(value);
}

double OwnedValue::AsFloat() const {
    return kind == ValueKind::Float ? f : double(AsInt());
}

std::string OwnedValue::AsText() const {
    char buffer[64];
    switch (kind) {
        case ValueKind::String:
            return s;
        case ValueKind::Float: {
            auto end = std::to_chars(buffer, buffer + sizeof buffer, f).ptr;
            return std::string(buffer, end);
        }
        // An address is printed as its integer value here, while TextOf gives an empty string for
        // one.
        case ValueKind::Address:
        case ValueKind::Int: {
            auto end = std::to_chars(buffer, buffer + sizeof buffer, AsInt()).ptr;
            return std::string(buffer, end);
        }
    }
    return {};
}

// These counts must agree with the arguments CallHostFunction reads, since it indexes them without
// a test. A new function that does not take exactly one argument needs its own case here.
int32_t HostFunctionArity(HostFunction function) {
    switch (function) {
        case HostFunction::FrameCount:
            return 0;
        case HostFunction::RGB:
            return 3;
        case HostFunction::Min:
        case HostFunction::Max:
            return 2;
        default:
            return 1;
    }
}

// Sets neither the operator nor the kind: a default Expr already is an Int constant. Float and
// String rely on the same default operator.
Expr Expr::Int(int32_t value) {
    Expr e;
    e.int_ = value;
    return e;
}

Expr Expr::Float(double value) {
    Expr e;
    e.constantKind_ = ValueKind::Float;
    e.float_ = value;
    return e;
}

Expr Expr::String(std::string value) {
    Expr e;
    e.constantKind_ = ValueKind::String;
    e.string_ = std::move(value);
    return e;
}

Expr Expr::Unary(ExprOp op, Expr operand) {
    Expr e;
    e.op_ = op;
    e.args_.push_back(std::move(operand));
    return e;
}

// The order is part of the contract: EvaluateTree reads the left operand from args[0] and the
// right from args[1].
Expr Expr::Binary(ExprOp op, Expr left, Expr right) {
    Expr e;
    e.op_ = op;
    e.args_.reserve(2);
    e.args_.push_back(std::move(left));
    e.args_.push_back(std::move(right));
    return e;
}

Expr Expr::Function(HostFunction function, std::vector<Expr> args) {
    Expr e;
    e.op_ = ExprOp::Function;
    e.function_ = function;
    e.args_ = std::move(args);
    return e;
}

// Neither object, number nor argument count is tested here; AddEvent does that.
// Frame::CallExpressionRoutine passes -1 as the number because it supplies the routine itself.
Expr Expr::ObjectExpression(ObjectId object, int32_t number, std::vector<Expr> args) {
    Expr e;
    e.op_ = ExprOp::ObjectExpression;
    e.object_ = object;
    e.number_ = number;
    e.args_ = std::move(args);
    return e;
}

Expr Expr::ObjectRecord(ObjectId object) {
    Expr e;
    e.op_ = ExprOp::ObjectRecord;
    e.object_ = object;
    return e;
}

Expr Expr::Options(int16_t value) {
    Expr e;
    e.op_ = ExprOp::Options;
    e.int_ = value;
    // The value is kept twice, in int_ and in bytes 4 and 5 of the block. memcpy avoids any
    // alignment demand on the block.
    memcpy(e.block_.data() + 4, &value, sizeof value);
    return e;
}

Expr Expr::Global(int32_t index) {
    Expr e;
    e.op_ = ExprOp::Global;
    e.number_ = index;
    return e;
}

}  // namespace host
