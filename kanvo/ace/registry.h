// The three registries that define the vocabulary, one AceEntry per line of
// vocabulary_table.inc. An entry's number is its position, counted from 0.
// Stored games refer to entries by number, so the order of the table is a
// persisted contract.
//
// The registries, the info arrays and the jump tables are constant data,
// complete when the library is loaded: nothing is allocated for them and
// nothing can fail to be built.
#pragma once

#include <span>

#include "ace/vocabulary_table.h"
#include "sdk/calling.h"

struct RunData;

// Parameter type codes of conditions and actions.
constexpr uint16_t kParamObject = 1;
constexpr uint16_t kParamNumber = 22;
constexpr uint16_t kParamComparison = 23;
constexpr uint16_t kParamColour = 24;
constexpr uint16_t kParamOptions = 43;
constexpr uint16_t kParamString = 45;
constexpr uint16_t kParamFileName = 63;
// Parameter type codes of expressions.
constexpr uint16_t kExpParamInteger = 1;
constexpr uint16_t kExpParamString = 3;

// Condition flags: the host's bits, as stored games know each condition.
// A condition the object raises itself (its routine decides whether the
// raised event matches) has none.
constexpr uint16_t kCndRaised = 0;
constexpr uint16_t kCndAlways = 0x0020;     // the host tests it each time its line runs
constexpr uint16_t kCndNegatable = 0x0200;  // the event editor offers its negation
constexpr uint16_t kCndDone = 0x0002;       // the host's "done" bit, on conditions 14 and 15

// Expression flags: the kind of result.
constexpr uint16_t kReturnsInteger = 0;
constexpr uint16_t kReturnsString = 1;
constexpr uint16_t kExpressionFlagString = kReturnsString;

using ConditionFn = int32_t(KANVO_STDCALL*)(RunData* rd, int32_t param1, int32_t param2);
using ActionFn = int32_t(KANVO_STDCALL*)(RunData* rd, int32_t param1, int32_t param2);
using ExpressionFn = int32_t(KANVO_STDCALL*)(RunData* rd, int32_t paramHandle);

struct AceParam {
    uint16_t type;
    const char* name;
};

struct AceEntry {
    std::span<const AceParam> params;  // in display order
    ConditionFn condition = nullptr;   // exactly one of the three is set, by kind
    ActionFn action = nullptr;
    ExpressionFn expression = nullptr;
    const char* text = nullptr;
    uint16_t flags = 0;
    ace_table::EntryState state = ace_table::EntryState::pending;

    constexpr int ParamCount() const { return int(params.size()); }
    constexpr bool Built() const { return state == ace_table::EntryState::built; }
};

using AceRegistry = std::span<const AceEntry>;

AceRegistry ConditionRegistry();
AceRegistry ActionRegistry();
AceRegistry ExpressionRegistry();

enum class AceKind { Condition, Action, Expression };

// The tables handed to the host (their layout in info_tables.h).
struct InfoTables {
    const uint16_t* conditionInfos;
    const uint16_t* actionInfos;
    const uint16_t* expressionInfos;
    void* const* conditionJumps;
    void* const* actionJumps;
    void* const* expressionJumps;
};
const InfoTables& VocabularyTables();

// The parameters of a line of the table, by kind of entry.
namespace ace_table {
constexpr AceParam Number(const char* name) {
    return {kParamNumber, name};
}
constexpr AceParam Colour(const char* name) {
    return {kParamColour, name};
}
constexpr AceParam Comparison(const char* name) {
    return {kParamComparison, name};
}
constexpr AceParam String(const char* name) {
    return {kParamString, name};
}
constexpr AceParam FileName(const char* name) {
    return {kParamFileName, name};
}
constexpr AceParam Object(const char* name) {
    return {kParamObject, name};
}
constexpr AceParam Options(const char* name) {
    return {kParamOptions, name};
}
constexpr AceParam IntegerArg(const char* name) {
    return {kExpParamInteger, name};
}
constexpr AceParam StringArg(const char* name) {
    return {kExpParamString, name};
}
}  // namespace ace_table
