// What vocabulary_table.inc says of each entry by number, as constants: its
// routine's name and whether it is built. The routine macros look their
// entries up here by name (routines.h), the registries take the rest of each
// line (registry.cpp), and `kanvo vocabulary` marks the entries not built yet.
//
// The table is expanded by defining CONDITION, ACTION and EXPRESSION, each
// taking a line's fields, and including the .inc; this header needs nothing
// else, so tools outside the plug-in can read the table too.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace ace_table {

enum class EntryState : uint8_t { pending, built };

struct EntryKey {
    int32_t number;
    EntryState state;
    std::string_view routine;
};

#define CONDITION(number, state, routine, ...) {number, EntryState::state, #routine},
#define ACTION(number, state, routine, ...)
#define EXPRESSION(number, state, routine, ...)
inline constexpr EntryKey kConditionKeys[] = {
#include "ace/vocabulary_table.inc"
};
#undef CONDITION
#undef ACTION
#undef EXPRESSION

#define CONDITION(number, state, routine, ...)
#define ACTION(number, state, routine, ...) {number, EntryState::state, #routine},
#define EXPRESSION(number, state, routine, ...)
inline constexpr EntryKey kActionKeys[] = {
#include "ace/vocabulary_table.inc"
};
#undef CONDITION
#undef ACTION
#undef EXPRESSION

#define CONDITION(number, state, routine, ...)
#define ACTION(number, state, routine, ...)
#define EXPRESSION(number, state, routine, ...) {number, EntryState::state, #routine},
inline constexpr EntryKey kExpressionKeys[] = {
#include "ace/vocabulary_table.inc"
};
#undef CONDITION
#undef ACTION
#undef EXPRESSION

// The number of the first entry whose line names `routine`; -1 for none.
template <size_t N>
constexpr int32_t FirstEntryOf(const EntryKey (&keys)[N], std::string_view routine) {
    for (size_t n = 0; n < N; ++n) {
        if (keys[n].routine == routine) return int32_t(n);
    }
    return -1;
}

// Every line stands at the position its number says, and the lines that
// share a routine share its state.
template <size_t N>
constexpr bool WellFormed(const EntryKey (&keys)[N]) {
    for (size_t n = 0; n < N; ++n) {
        if (keys[n].number != int32_t(n)) return false;
        if (keys[size_t(FirstEntryOf(keys, keys[n].routine))].state != keys[n].state) return false;
    }
    return true;
}
static_assert(WellFormed(kConditionKeys), "a condition line is out of place or shares unevenly");
static_assert(WellFormed(kActionKeys), "an action line is out of place or shares unevenly");
static_assert(WellFormed(kExpressionKeys), "an expression line is out of place or shares unevenly");

// Whether `routine` names an entry marked built.
template <size_t N>
constexpr bool IsBuilt(const EntryKey (&keys)[N], std::string_view routine) {
    const int32_t n = FirstEntryOf(keys, routine);
    return n >= 0 && keys[size_t(n)].state == EntryState::built;
}

}  // namespace ace_table
