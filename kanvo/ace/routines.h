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

#include <string_view>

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

// ---- Routines that may change images ---------------------------------------------
// A pixel loop keeps its image's buffer between the events it raises and
// looks at the image again after an event only when a routine that may have
// changed an image ran during it: any condition or action may, but those that
// a callback event uses to match its name and give its colour back.
// Expressions only read.
inline constexpr std::string_view kRoutinesLeavingImages[] = {"CndOnCallback",
                                                              "ActReturnToCallback"};
constexpr bool LeavesImages(std::string_view routine) {
    for (std::string_view leaving : kRoutinesLeavingImages) {
        if (routine == leaving) return true;
    }
    return false;
}

#if defined(__ELF__)
#define KANVO_FAST_TLS __attribute__((tls_model("initial-exec")))
#else
#define KANVO_FAST_TLS
#endif
// How many routines that may change images have run on this thread.
extern thread_local constinit uint32_t gImageChangingRoutines KANVO_FAST_TLS;

using RoutineBody = int32_t (*)(RunData* rd, int32_t param1, int32_t param2);

// A condition or an action: the body's result, or 0 when it throws.
// The body is a template argument: called directly, it can be inlined into
// the routine the host calls.
template <bool kLeavesImages, RoutineBody kBody>
inline int32_t GuardRoutine(RunData* rd, int32_t param1, int32_t param2) {
    if (!RecordCreated(rd)) return 0;
    if constexpr (!kLeavesImages) ++gImageChangingRoutines;
    return Guarded([&] { return kBody(rd, param1, param2); }, [] { return 0; });
}

#define KANVO_ROUTINE_OF_TABLE(keys, kind, name)                        \
    static_assert(ace_table::FirstEntryOf(ace_table::keys, #name) >= 0, \
                  #name " is no " kind " of vocabulary_table.inc");     \
    static_assert(ace_table::IsBuilt(ace_table::keys, #name),           \
                  #name " is marked pending in vocabulary_table.inc: mark it built")

#define KANVO_CONDITION(name)                                                     \
    KANVO_ROUTINE_OF_TABLE(kConditionKeys, "condition", name);                    \
    static int32_t name##Body(RunData* rd, int32_t param1, int32_t param2);       \
    int32_t KANVO_STDCALL name(RunData* rd, int32_t param1, int32_t param2) {     \
        return GuardRoutine<LeavesImages(#name), name##Body>(rd, param1, param2); \
    }                                                                             \
    static int32_t name##Body(RunData* rd, int32_t param1, int32_t param2)

#define KANVO_ACTION(name)                                                        \
    KANVO_ROUTINE_OF_TABLE(kActionKeys, "action", name);                          \
    static int32_t name##Body(RunData* rd, int32_t param1, int32_t param2);       \
    int32_t KANVO_STDCALL name(RunData* rd, int32_t param1, int32_t param2) {     \
        return GuardRoutine<LeavesImages(#name), name##Body>(rd, param1, param2); \
    }                                                                             \
    static int32_t name##Body(RunData* rd, int32_t param1, int32_t param2)

// What each expression's evaluation depends on, known when the plug-in
// compiles: how many parameters it reads and whether it gives a string.
namespace ace_table {
constexpr size_t kMostExpressionParams = 4;
struct ExpressionShape {
    bool returnsString;
    AceParam params[kMostExpressionParams];

    constexpr int32_t ParamCount() const {
        int32_t count = 0;
        while (count < int32_t(kMostExpressionParams) && params[count].name) ++count;
        return count;
    }
    constexpr int32_t ReadType(int32_t k) const {
        return params[k].type == kExpParamString ? kReadString : kReadInteger;
    }
};
#define CONDITION(number, state, routine, ...)
#define ACTION(number, state, routine, ...)
#define EXPRESSION(number, state, routine, result, text, ...) \
    ExpressionShape{result == kReturnsString, {__VA_ARGS__}},
inline constexpr ExpressionShape kExpressionShapes[] = {
#include "ace/vocabulary_table.inc"
};
#undef CONDITION
#undef ACTION
#undef EXPRESSION
}  // namespace ace_table

// An expression without parameters and with an integer result: its reader is
// left as it was found whatever happens, so the evaluation is the body alone.
template <ExpressionBody kBody>
inline int32_t GuardPlainExpression(RunData* rd, int32_t paramHandle) {
    if (!RecordCreated(rd)) return 0;
    return Guarded([&] { return kBody(rd, paramHandle); }, [] { return 0; });
}

// EvaluateExpression for an integer expression with parameters, its shape
// known when the plug-in compiles.
template <int32_t kNumber, ExpressionBody kBody>
inline int32_t EvaluateIntegerExpression(RunData* rd, int32_t paramHandle) {
    static constexpr ace_table::ExpressionShape kShape = ace_table::kExpressionShapes[kNumber];
    static_assert(!kShape.returnsString);
    if (!RecordCreated(rd)) {
        return EvaluateExpression(rd, paramHandle, ExpressionRegistry()[kNumber], kBody);
    }
    ParamReader* reader = rd->paramReader;
    const ParamReadRoutine savedRoutine = reader->routine;
    const int32_t savedReads = reader->reads;
    reader->routine = ReadFirstExpressionParam;
    reader->reads = 0;
    const int32_t result = Guarded([&] { return kBody(rd, paramHandle); }, [] { return 0; });
    // The host expects every parameter read, on every path.
    for (int32_t k = reader->reads; k < kShape.ParamCount(); ++k) {
        reader->routine(reader->owner, paramHandle, kShape.ReadType(k));
        ++reader->reads;
    }
    reader->routine = savedRoutine;
    reader->reads = savedReads;
    return result;
}

// Entries that share an expression routine share its parameters and result
// (registry.cpp checks), so the first of them describes the evaluation. A
// string expression's evaluation is EvaluateExpression's; an integer one's
// is the same, written for its shape.
#define KANVO_EXPRESSION(name)                                                                     \
    KANVO_ROUTINE_OF_TABLE(kExpressionKeys, "expression", name);                                   \
    static int32_t name##Body(RunData* rd, int32_t paramHandle);                                   \
    int32_t KANVO_STDCALL name(RunData* rd, int32_t paramHandle) {                                 \
        constexpr int32_t kNumber = ace_table::FirstEntryOf(ace_table::kExpressionKeys, #name);    \
        constexpr ace_table::ExpressionShape kShape = ace_table::kExpressionShapes[kNumber];       \
        if constexpr (kShape.returnsString) {                                                      \
            return EvaluateExpression(rd, paramHandle, ExpressionRegistry()[kNumber], name##Body); \
        } else if constexpr (kShape.ParamCount() == 0) {                                           \
            return GuardPlainExpression<name##Body>(rd, paramHandle);                              \
        } else {                                                                                   \
            return EvaluateIntegerExpression<kNumber, name##Body>(rd, paramHandle);                \
        }                                                                                          \
    }                                                                                              \
    static int32_t name##Body(RunData* rd, int32_t paramHandle)
