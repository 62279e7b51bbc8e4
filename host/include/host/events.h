// Events: conditions and actions with their parameters, written once and run
// by the frame's event engine.
#pragma once

#include <vector>

#include "host/expression.h"

namespace host {

enum class CompareOp : uint8_t { Equal, Different, Less, LessEqual, Greater, GreaterEqual };

bool Compare(const Value& left, CompareOp op, const Value& right);
const char* CompareOpText(CompareOp op);

// One parameter of a condition or action. Its type code comes from the
// vocabulary when the vocabulary describes the entry; otherwise from here.
struct Param {
    Expr value;
    uint16_t type = 0;  // 0: as the vocabulary says
    CompareOp compare = CompareOp::Equal;

    static Param Number(Expr value);
    static Param Colour(Expr value);
    static Param String(Expr value);
    static Param FileName(Expr value);
    static Param Object(ObjectId object);
    static Param Options(int16_t value);
    static Param Comparison(CompareOp op, Expr value);
    static Param Number(int32_t value) { return Number(Expr::Int(value)); }
    static Param String(const char* text) { return String(Expr::String(text)); }
};

struct Condition {
    enum class Kind : uint8_t {
        StartOfFrame,  // the first frame only
        Always,
        EveryFrames,    // every `value` frames, the first frame included
        FrameNumber,    // the frame counter compared with `value`
        CompareValues,  // `value` compared with `other`
        Object,         // condition `number` of `object`
        Overlapping,    // `object` and `otherObject` collide, as the host tests collisions
    };
    Kind kind = Kind::Always;
    bool negated = false;
    ObjectId object = kNoObject;
    ObjectId otherObject = kNoObject;
    int32_t number = 0;
    std::vector<Param> params;
    Expr value;
    Expr other;
    CompareOp compare = CompareOp::Equal;

    static Condition StartOfFrame();
    static Condition Always();
    static Condition EveryFrames(Expr frames);
    static Condition FrameNumber(CompareOp op, Expr value);
    static Condition CompareValues(Expr left, CompareOp op, Expr right);
    static Condition OfObject(ObjectId object, int32_t number, std::vector<Param> params = {});
    // True while the two objects overlap: a Kanvo object drawn transparently
    // where its collision mask is solid, any other over its rectangle.
    static Condition Overlapping(ObjectId object, ObjectId other);
    Condition& Negate(bool on = true) {
        negated = on;
        return *this;
    }
};

struct Action {
    enum class Kind : uint8_t {
        Object,       // action `number` of `object`
        SetGlobal,    // host value slot `number` = `value`
        SetScroll,    // frame scroll = (`value`, `other`)
        SetPosition,  // `object` moves to (`value`, `other`) in the frame
        Raise,        // `object` raises its condition `number`, as it would itself
        Print,        // `value` as text, one line, to the frame's output
    };
    Kind kind = Kind::Object;
    ObjectId object = kNoObject;
    int32_t number = 0;
    std::vector<Param> params;
    Expr value;
    Expr other;

    static Action OfObject(ObjectId object, int32_t number, std::vector<Param> params = {});
    static Action SetGlobal(int32_t slot, Expr value);
    static Action SetScroll(Expr x, Expr y);
    static Action SetPosition(ObjectId object, Expr x, Expr y);
    static Action Raise(ObjectId object, int32_t condition);
    static Action Print(Expr value);
};

struct Event {
    std::vector<Condition> conditions;
    std::vector<Action> actions;
};

}  // namespace host
