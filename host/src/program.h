// Event lines as the engine runs them. An event is compiled once, when it is
// added: every routine it calls is looked up in the jump tables then, every
// parameter gets its type code and the kinds of value it takes, every
// constant (and every part of a tree built from constants alone) is
// evaluated then, and the nodes of its trees lie side by side in one block.
// Running a compiled line looks nothing up by number or name, allocates
// nothing and copies nothing but values.
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "host/events.h"
#include "host/plugin.h"

namespace host {

struct FrameObject;

// A condition or action of the vocabulary, by number; -1 for a routine
// called by its address alone.
struct EntryRef {
    AceKind kind;
    int32_t number;
};

// One node of a compiled expression tree.
struct Node {
    ExprOp op = ExprOp::Constant;
    HostFunction function = HostFunction::RGB;
    uint16_t argCount = 0;
    int32_t number = 0;     // ObjectExpression: the expression's number; Global: the slot
    Value constant;         // Constant: the value, also of a tree worked out when compiled
    int32_t asInteger = 0;  // Constant: the value as an integer
    // What the compiler knows of the value: always an integer; never a float
    // (an integer, a string or an address).
    bool integerOnly = false;
    bool neverFloat = false;
    // A binary operator whose value as an integer is the operator applied to
    // its operands' values as integers (IntegerArithmetic).
    bool integerArithmetic = false;
    const Node* args = nullptr;  // argCount nodes side by side
    const Node* argsEnd = nullptr;
    // ObjectExpression: the routine and the record it is called with; a null
    // routine (no such object or expression) makes the call a protocol fault.
    ExpressionRoutine routine = nullptr;
    void* runData = nullptr;
};

// The kinds of value a parameter takes: bit 1 << ValueKind for each.
using KindSet = uint8_t;
constexpr KindSet KindBit(ValueKind kind) {
    return KindSet(1u << unsigned(kind));
}

struct CompiledParam {
    const Node* value = nullptr;
    uint16_t type = 0;
    CompareOp compare = CompareOp::Equal;
    KindSet takes = 0;
    // The value is a constant of a kind the parameter takes: nothing to
    // check, and what each get-parameter mode hands out is known.
    bool ready = false;
    // The value is an object expression's call, read only through
    // get-parameter, and the parameter takes integers but no strings: an
    // integer result is handed out as the routine returned it (in every mode
    // but the float's), without a value on the way.
    bool integerCall = false;
    // By mode + 1: -1 unconverted, 0 integer, (1: integer), 2 the bits of
    // the 32-bit float.
    int32_t inMode[4] = {0, 0, 0, 0};
    int32_t InMode(int32_t mode) const {
        return uint32_t(mode + 1) < 4 ? inMode[mode + 1] : inMode[1];
    }

    // Whether `value` may be handed to the routine as it is.
    bool Takes(const Value& v) const {
        return (takes & KindBit(v.kind)) && (v.kind != ValueKind::Address || v.p);
    }
};

// A condition or action routine with its object and parameters, resolved.
struct RoutineTarget {
    ActionRoutine routine = nullptr;  // null: no such object or entry, the call faults
    void* runData = nullptr;
    EntryRef entry{AceKind::Action, -1};
    const CompiledParam* params = nullptr;
    const CompiledParam* paramsEnd = nullptr;
    uint32_t count = 0;
    // The routine's two arguments are its first parameters, up to two, a
    // comparison excepted. When all of them are ready constants, `args`
    // holds them as the routine gets them.
    uint32_t argCount = 0;
    bool argsReady = false;
    int32_t args[2] = {0, 0};
};

struct CompiledCondition {
    Condition::Kind kind = Condition::Kind::Always;
    bool negated = false;
    bool raised = false;      // raised by the object: true only while it raises it
    bool comparison = false;  // the last parameter is a comparison the host makes
    CompareOp compare = CompareOp::Equal;
    ObjectId object = kNoObject, otherObject = kNoObject;
    const Node* value = nullptr;
    const Node* other = nullptr;
    RoutineTarget call;  // Kind::Object
};

struct CompiledAction {
    Action::Kind kind = Action::Kind::Object;
    int32_t number = 0;
    FrameObject* object = nullptr;  // SetPosition, Raise
    const Node* value = nullptr;
    const Node* other = nullptr;
    RoutineTarget call;  // Kind::Object
};

// What a compiled unit owns: its nodes, its parameters, the texts of its
// string constants and its options blocks. Nothing of it moves once built,
// so the pointers between its parts stay valid wherever the unit is kept.
struct Program {
    std::unique_ptr<Node[]> nodes;
    size_t nodeCount = 0;
    std::unique_ptr<CompiledParam[]> params;
    size_t paramCount = 0;
    std::deque<std::string> strings;
    struct OptionsBlock {
        alignas(4) uint8_t bytes[8];
    };
    std::deque<OptionsBlock> blocks;
};

struct CompiledEvent {
    Program program;
    std::vector<CompiledCondition> conditions;
    std::vector<CompiledAction> actions;
};

// An expression compiled on its own (Frame::Evaluate and its kin).
struct CompiledExpression {
    Program program;
    const Node* root = nullptr;
};

// A routine's parameters compiled on their own (Frame::CallRoutine).
struct CompiledCall {
    Program program;
    RoutineTarget target;
};

}  // namespace host
