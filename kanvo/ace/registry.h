// The three registries that define the vocabulary. A registration appends one
// AceEntry; an entry's number is its position, counted from 0. Stored games
// refer to entries by number, so the order of registration is a persisted
// contract (see vocabulary.cpp, the one place that registers).
#pragma once

#include <vector>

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

// Expression flags.
constexpr uint16_t kExpressionFlagString = 1;

using ConditionFn = int32_t(KANVO_STDCALL*)(RunData* rd, int32_t param1, int32_t param2);
using ActionFn = int32_t(KANVO_STDCALL*)(RunData* rd, int32_t param1, int32_t param2);
using ExpressionFn = int32_t(KANVO_STDCALL*)(RunData* rd, int32_t paramHandle);

struct AceParam {
    uint16_t type;
    const char* name;
};

struct AceEntry {
    std::vector<uint16_t> paramTypes;
    std::vector<const char*> paramNames;
    ConditionFn condition = nullptr;  // exactly one of the three is set, by kind
    ActionFn action = nullptr;
    ExpressionFn expression = nullptr;
    const char* text = nullptr;
    uint16_t flags = 0;

    int ParamCount() const { return int(paramTypes.size()); }
};

using AceRegistry = std::vector<const AceEntry*>;

const AceRegistry& ConditionRegistry();
const AceRegistry& ActionRegistry();
const AceRegistry& ExpressionRegistry();

// Registration: called only while the library loads, before any entry point.
void RegisterCondition(ConditionFn routine, uint16_t flags, const char* text,
                       std::initializer_list<AceParam> params);
void RegisterAction(ActionFn routine, const char* text, std::initializer_list<AceParam> params);
void RegisterExpression(ExpressionFn routine, uint16_t flags, const char* text,
                        std::initializer_list<AceParam> params);

// Fills the registries in their fixed order (vocabulary.cpp); safe to call
// more than once.
void RegisterVocabulary();
