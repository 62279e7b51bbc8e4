// How a routine of the vocabulary is written, and the declaration of every
// routine that vocabulary_table.inc names.
//
//   KANVO_CONDITION(CndName) { ... }   rd, param1, param2; returns the result
//   KANVO_ACTION(ActName) { ... }      rd, param1, param2; returns 0
//   KANVO_EXPRESSION(ExpName) { ... }  rd, paramHandle; returns the value
//
// Each macro defines the host-facing stdcall routine around the body that
// follows it. The routine runs the body inside the guard (shell/entry_points.h):
// an exception never reaches the host, and the entry refuses instead (0; an
// expression also reads the parameters its body left unread and answers 0 or
// the empty string). A record whose creation failed refuses every call.
#pragma once

#include "ace/params.h"
#include "ace/registry.h"
#include "shell/entry_points.h"

#define CONDITION(number, state, routine, ...) \
    int32_t KANVO_STDCALL routine(RunData* rd, int32_t param1, int32_t param2);
#define ACTION(number, state, routine, ...) \
    int32_t KANVO_STDCALL routine(RunData* rd, int32_t param1, int32_t param2);
#define EXPRESSION(number, state, routine, ...) \
    int32_t KANVO_STDCALL routine(RunData* rd, int32_t paramHandle);
#include "ace/vocabulary_table.inc"
#undef CONDITION
#undef ACTION
#undef EXPRESSION

using RoutineBody = int32_t (*)(RunData* rd, int32_t param1, int32_t param2);

// A condition or an action: the body's result, or 0 when it throws.
inline int32_t GuardRoutine(RunData* rd, int32_t param1, int32_t param2, RoutineBody body) {
    if (!RecordCreated(rd)) return 0;
    return Guarded([&] { return body(rd, param1, param2); }, [] { return 0; });
}

#define KANVO_ROUTINE_OF_TABLE(keys, kind, name)                        \
    static_assert(ace_table::FirstEntryOf(ace_table::keys, #name) >= 0, \
                  #name " is no " kind " of vocabulary_table.inc");     \
    static_assert(ace_table::IsBuilt(ace_table::keys, #name),           \
                  #name " is marked pending in vocabulary_table.inc: mark it built")

#define KANVO_CONDITION(name)                                                 \
    KANVO_ROUTINE_OF_TABLE(kConditionKeys, "condition", name);                \
    static int32_t name##Body(RunData* rd, int32_t param1, int32_t param2);   \
    int32_t KANVO_STDCALL name(RunData* rd, int32_t param1, int32_t param2) { \
        return GuardRoutine(rd, param1, param2, name##Body);                  \
    }                                                                         \
    static int32_t name##Body(RunData* rd, int32_t param1, int32_t param2)

#define KANVO_ACTION(name)                                                    \
    KANVO_ROUTINE_OF_TABLE(kActionKeys, "action", name);                      \
    static int32_t name##Body(RunData* rd, int32_t param1, int32_t param2);   \
    int32_t KANVO_STDCALL name(RunData* rd, int32_t param1, int32_t param2) { \
        return GuardRoutine(rd, param1, param2, name##Body);                  \
    }                                                                         \
    static int32_t name##Body(RunData* rd, int32_t param1, int32_t param2)

// Entries that share an expression routine share its parameters and result
// (registry.cpp checks), so the first of them describes the evaluation.
#define KANVO_EXPRESSION(name)                                                                  \
    KANVO_ROUTINE_OF_TABLE(kExpressionKeys, "expression", name);                                \
    static int32_t name##Body(RunData* rd, int32_t paramHandle);                                \
    int32_t KANVO_STDCALL name(RunData* rd, int32_t paramHandle) {                              \
        constexpr int32_t kNumber = ace_table::FirstEntryOf(ace_table::kExpressionKeys, #name); \
        return EvaluateExpression(rd, paramHandle, ExpressionRegistry()[kNumber], name##Body);  \
    }                                                                                           \
    static int32_t name##Body(RunData* rd, int32_t paramHandle)
