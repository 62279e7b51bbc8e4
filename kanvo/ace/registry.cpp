// The registries, the info arrays and the jump tables, all built from
// vocabulary_table.inc as constant data.
#include "ace/registry.h"

#include <array>

#include "ace/routines.h"

namespace {

using namespace ace_table;

// ---- Parameter lists, one per line ----------------------------------------------------

template <typename... P>
constexpr std::array<AceParam, sizeof...(P)> Params(P... params) {
    return {params...};
}

#define CONDITION(n, st, fn, fl, tx, ...) constexpr auto kConditionParams##n = Params(__VA_ARGS__);
#define ACTION(n, st, fn, tx, ...) constexpr auto kActionParams##n = Params(__VA_ARGS__);
#define EXPRESSION(n, st, fn, fl, tx, ...) \
    constexpr auto kExpressionParams##n = Params(__VA_ARGS__);
#include "ace/vocabulary_table.inc"
#undef CONDITION
#undef ACTION
#undef EXPRESSION

// ---- Entries not built yet -------------------------------------------------------------
// One stand-in per routine name: entries that will share a routine share its
// stand-in, so the jump tables already show the sharing. A condition or
// action accepts the call and reads nothing; an expression reads every
// parameter and answers 0 or the empty string.

template <int32_t N>
int32_t KANVO_STDCALL PendingCondition(RunData* rd, int32_t param1, int32_t param2) {
    return (void)rd, (void)param1, (void)param2, 0;
}
template <int32_t N>
int32_t KANVO_STDCALL PendingAction(RunData* rd, int32_t param1, int32_t param2) {
    return (void)rd, (void)param1, (void)param2, 0;
}
template <int32_t N>
int32_t KANVO_STDCALL PendingExpression(RunData* rd, int32_t paramHandle) {
    return EvaluateExpression(rd, paramHandle, ExpressionRegistry()[N], nullptr);
}

// The routine of a line: its own once built, else its name's stand-in.
#define KANVO_ROUTINE_built(kind, keys, fn) &fn
#define KANVO_ROUTINE_pending(kind, keys, fn) &Pending##kind<FirstEntryOf(keys, #fn)>

// ---- The registries --------------------------------------------------------------------

// Macro parameters: number, state, routine, flags or result, text.
#define CONDITION(n, st, fn, fl, tx, ...)                            \
    {.params = kConditionParams##n,                                  \
     .condition = KANVO_ROUTINE_##st(Condition, kConditionKeys, fn), \
     .text = tx,                                                     \
     .flags = fl,                                                    \
     .state = EntryState::st},
#define ACTION(n, st, fn, tx, ...)
#define EXPRESSION(n, st, fn, fl, tx, ...)
constexpr AceEntry kConditions[] = {
#include "ace/vocabulary_table.inc"
};
#undef CONDITION
#undef ACTION
#undef EXPRESSION

#define CONDITION(n, st, fn, fl, tx, ...)
#define ACTION(n, st, fn, tx, ...)                          \
    {.params = kActionParams##n,                            \
     .action = KANVO_ROUTINE_##st(Action, kActionKeys, fn), \
     .text = tx,                                            \
     .flags = 0,                                            \
     .state = EntryState::st},
#define EXPRESSION(n, st, fn, fl, tx, ...)
constexpr AceEntry kActions[] = {
#include "ace/vocabulary_table.inc"
};
#undef CONDITION
#undef ACTION
#undef EXPRESSION

#define CONDITION(n, st, fn, fl, tx, ...)
#define ACTION(n, st, fn, tx, ...)
#define EXPRESSION(n, st, fn, fl, tx, ...)                              \
    {.params = kExpressionParams##n,                                    \
     .expression = KANVO_ROUTINE_##st(Expression, kExpressionKeys, fn), \
     .text = tx,                                                        \
     .flags = fl,                                                       \
     .state = EntryState::st},
constexpr AceEntry kExpressions[] = {
#include "ace/vocabulary_table.inc"
};
#undef CONDITION
#undef ACTION
#undef EXPRESSION

static_assert(std::size(kConditions) == 18 && std::size(kActions) == 138 &&
              std::size(kExpressions) == 56);

// An expression routine reads its parameters the same way for every entry
// that shares it, and gives the same kind of result.
template <size_t N>
constexpr bool SharedExpressionsAgree(const AceEntry (&entries)[N]) {
    for (size_t a = 0; a < N; ++a) {
        for (size_t b = a + 1; b < N; ++b) {
            if (kExpressionKeys[a].routine != kExpressionKeys[b].routine) continue;
            if (entries[a].flags != entries[b].flags) return false;
            if (entries[a].params.size() != entries[b].params.size()) return false;
            for (size_t k = 0; k < entries[a].params.size(); ++k) {
                if (entries[a].params[k].type != entries[b].params[k].type) return false;
            }
        }
    }
    return true;
}
static_assert(SharedExpressionsAgree(kExpressions),
              "expressions that share a routine must share parameter types and result");

// ---- Info arrays -------------------------------------------------------------------------
// Per entry n with p parameters: base + n, base + n, n, flags, p, the p type
// codes, the p title identifiers; back to back, no terminator.

constexpr uint16_t kConditionMenuBase = 26000;
constexpr uint16_t kActionMenuBase = 25000;
constexpr uint16_t kExpressionMenuBase = 27000;

// Title identifiers: for conditions and actions a non-zero value that tells the
// editor to take the title from the registry's parameter names; neighbouring
// entries overlap, which is harmless. Expressions use 0: the menu string.
constexpr uint16_t TitleId(AceKind kind, size_t number, size_t param) {
    switch (kind) {
        case AceKind::Condition:
            return uint16_t(kConditionMenuBase + 1 + number + param);
        case AceKind::Action:
            return uint16_t(kActionMenuBase + 1 + number + param);
        case AceKind::Expression:
            return 0;
    }
    return 0;
}

template <size_t N>
constexpr size_t InfoWords(const AceEntry (&entries)[N]) {
    size_t words = 0;
    for (const AceEntry& entry : entries) words += 5 + 2 * entry.params.size();
    return words;
}

template <size_t Words, size_t N>
constexpr std::array<uint16_t, Words> InfoArray(const AceEntry (&entries)[N], AceKind kind,
                                                uint16_t base) {
    std::array<uint16_t, Words> words{};
    size_t w = 0;
    for (size_t n = 0; n < N; ++n) {
        const AceEntry& entry = entries[n];
        words[w++] = uint16_t(base + n);
        words[w++] = uint16_t(base + n);
        words[w++] = uint16_t(n);
        words[w++] = entry.flags;
        words[w++] = uint16_t(entry.params.size());
        for (const AceParam& param : entry.params) words[w++] = param.type;
        for (size_t k = 0; k < entry.params.size(); ++k) words[w++] = TitleId(kind, n, k);
    }
    return words;
}

constexpr auto kConditionInfos =
    InfoArray<InfoWords(kConditions)>(kConditions, AceKind::Condition, kConditionMenuBase);
constexpr auto kActionInfos =
    InfoArray<InfoWords(kActions)>(kActions, AceKind::Action, kActionMenuBase);
constexpr auto kExpressionInfos =
    InfoArray<InfoWords(kExpressions)>(kExpressions, AceKind::Expression, kExpressionMenuBase);

// ---- Jump tables -------------------------------------------------------------------------
// Element n is the routine of entry n, then one null element. The host reads
// each element as a 32-bit address.

template <typename Routine, size_t N>
constexpr std::array<Routine, N + 1> JumpTable(const AceEntry (&entries)[N],
                                               Routine AceEntry::*routine) {
    std::array<Routine, N + 1> table{};
    for (size_t n = 0; n < N; ++n) table[n] = entries[n].*routine;
    table[N] = nullptr;
    return table;
}

constexpr auto kConditionJumps = JumpTable(kConditions, &AceEntry::condition);
constexpr auto kActionJumps = JumpTable(kActions, &AceEntry::action);
constexpr auto kExpressionJumps = JumpTable(kExpressions, &AceEntry::expression);
static_assert(sizeof(kActionJumps[0]) == sizeof(void*));

template <typename Table>
void* const* AsAddresses(const Table& table) {
    return reinterpret_cast<void* const*>(table.data());
}

}  // namespace

AceRegistry ConditionRegistry() {
    return kConditions;
}
AceRegistry ActionRegistry() {
    return kActions;
}
AceRegistry ExpressionRegistry() {
    return kExpressions;
}

const InfoTables& VocabularyTables() {
    static const InfoTables tables = {
        kConditionInfos.data(),       kActionInfos.data(),       kExpressionInfos.data(),
        AsAddresses(kConditionJumps), AsAddresses(kActionJumps), AsAddresses(kExpressionJumps),
    };
    return tables;
}
