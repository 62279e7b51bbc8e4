// `kanvo vocabulary`: everything the plug-in registers, by number, with the
// entries this tree has not built yet marked (from the plug-in's own table:
// the plug-in itself tells the host nothing of it).
#include <sstream>

#include "ace/vocabulary_table.h"
#include "kvs/script.h"

namespace kvs {

namespace {

// The entry's number is its index in the table. A number outside the table, negative ones
// included, counts as not pending.
template <size_t N>
bool Pending(const ace_table::EntryKey (&keys)[N], int32_t number) {
    return number >= 0 && size_t(number) < N &&
           keys[size_t(number)].state == ace_table::EntryState::pending;
}

// Each kind has its own table, so the same number can be pending as a condition and built as an
// action.
bool NotBuiltYet(host::AceKind kind, int32_t number) {
    switch (kind) {
        case host::AceKind::Condition:
            return Pending(ace_table::kConditionKeys, number);
        case host::AceKind::Action:
            return Pending(ace_table::kActionKeys, number);
        case host::AceKind::Expression:
            return Pending(ace_table::kExpressionKeys, number);
    }
    return false;
}

constexpr const char kNotBuiltMark[] = "  [not built yet]";

template <size_t N>
int32_t PendingCount(const ace_table::EntryKey (&keys)[N]) {
    // Each comparison adds 0 or 1 to the count.
    int32_t count = 0;
    for (const ace_table::EntryKey& key : keys)
        count += key.state == ace_table::EntryState::pending;
    return count;
}

}  // namespace

std::string VocabularyListing(const host::Vocabulary& vocabulary) {
    std::ostringstream out;
    // Counted from the tables rather than from `vocabulary`, in the order the summary prints them:
    // conditions, actions, expressions.
    const int32_t pending[] = {PendingCount(ace_table::kConditionKeys),
                               PendingCount(ace_table::kActionKeys),
                               PendingCount(ace_table::kExpressionKeys)};
    // With nothing pending the whole summary is left out, and the listing starts at the first
    // heading.
    if (pending[0] + pending[1] + pending[2] > 0) {
        out << "Not built yet: " << pending[0] << " conditions, " << pending[1] << " actions, "
            << pending[2]
            << " expressions, each marked [not built yet]. They are accepted and do nothing; an "
               "expression answers 0 or \"\".\n\n";
    }
    const struct {
        host::AceKind kind;
        const char* title;
        char letter;
    } kinds[] = {{host::AceKind::Condition, "Conditions", 'C'},
                 {host::AceKind::Action, "Actions", 'A'},
                 {host::AceKind::Expression, "Expressions", 'E'}};
    for (const auto& k : kinds) {
        out << k.title << " (" << vocabulary.Of(k.kind).size() << ")\n";
        for (const host::AceInfo& info : vocabulary.Of(k.kind)) {
            std::string number = std::string(1, k.letter) + std::to_string(info.number);
            // Pads to a fixed column so that the texts line up: "C7" gets four blanks. Six
            // characters hold the letter and up to five digits.
            number.resize(6, ' ');
            out << "  " << number;
            // An entry without a description still gets its line, so its number is seen to be
            // taken, but nothing more is read from it.
            if (!info.described) {
                out << "(not described)\n";
                continue;
            }
            if (k.kind == host::AceKind::Expression) {
                // As written in a script: Object.Name(parameters).
                out << info.text;
                for (int32_t p = 0; p < info.ParamCount(); ++p) {
                    out << (p ? ", " : "") << info.paramTitles[size_t(p)];
                }
                // Only the closing bracket is written here; the opening one has to come with
                // `info.text`.
                out << (info.ReturnsString() ? ")  -> string" : ")  -> integer");
                if (NotBuiltYet(k.kind, info.number)) out << kNotBuiltMark;
                out << "\n";
                // The titles appear twice for an expression: inside the brackets as the call is
                // written, and here with the type of each.
                for (int32_t p = 0; p < info.ParamCount(); ++p) {
                    out << "        " << info.paramTitles[size_t(p)] << ": "
                        << host::ParamTypeName(k.kind, info.paramTypes[size_t(p)]) << "\n";
                }
                continue;
            }
            out << info.text;
            if (NotBuiltYet(k.kind, info.number)) out << kNotBuiltMark;
            out << "\n";
            for (int32_t p = 0; p < info.ParamCount(); ++p) {
                // Placeholders are numbered with one character, going on with letters after 9:
                // parameter 9 is %9, 10 is %A and 11 is %B.
                out << "        %" << (p < 10 ? char('0' + p) : char('A' + p - 10)) << " "
                    << host::ParamTypeName(k.kind, info.paramTypes[size_t(p)]);
                const std::string& title = info.paramTitles[size_t(p)];
                // A parameter without a title shows its type alone, not an empty pair of quotes.
                if (!title.empty()) out << " \"" << title << "\"";
                out << "\n";
            }
        }
        out << "\n";
    }
    return out.str();
}

}  // namespace kvs
