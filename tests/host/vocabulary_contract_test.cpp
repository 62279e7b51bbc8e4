// The vocabulary's binary contract, whole: every entry's info record word for
// word, its display text and parameter titles, and which jump-table elements
// share one routine, in both plug-ins. Stored games and hosts depend on every
// one of these, so they are pinned against vocabulary_contract.txt; a change
// there is a change of the contract and must be deliberate.
//
// On a difference the test writes what the plug-ins describe now beside the
// test program (vocabulary_contract.actual.txt) for a diff.
#include <fstream>
#include <map>
#include <sstream>

#include "host_test_support.h"

namespace {

using host::AceKind;
using host_test::Loaded;

const struct {
    AceKind kind;
    char letter;
} kKinds[] = {{AceKind::Condition, 'C'}, {AceKind::Action, 'A'}, {AceKind::Expression, 'E'}};

// One line per entry: letter and number, the record's words, the text, the
// titles. Texts and titles are quoted as they stand.
std::string DescribeEntries() {
    std::ostringstream out;
    const host::Plugin& editor = *Loaded().editor;
    for (const auto& k : kKinds) {
        const int32_t count = editor.Count(k.kind);
        out << k.letter << " count " << count << "\n";
        for (int32_t n = 0; n < count; ++n) {
            out << k.letter << n << " |";
            std::optional<host::InfoRecord> record = editor.Info(k.kind, n);
            if (!record) {
                out << " no record\n";
                continue;
            }
            out << " " << record->menuId() << " " << record->menuIdAgain() << " " << record->number
                << " 0x" << std::hex << record->flags << std::dec << " "
                << record->paramTypes.size();
            for (uint16_t type : record->paramTypes) out << " " << type;
            for (uint16_t title : record->titleIds) out << " " << title;
            out << " | \"" << editor.Text(k.kind, n) << "\" |";
            for (size_t p = 0; p < record->paramTypes.size(); ++p) {
                out << " \"" << editor.ParamTitle(k.kind, n, int32_t(p)) << "\"";
            }
            out << "\n";
        }
    }
    return out.str();
}

// The jump table of one kind: its length up to the null element, and the
// groups of elements that hold one routine.
std::string DescribeJumps(const host::Plugin& plugin, const char* name) {
    std::ostringstream out;
    for (const auto& k : kKinds) {
        const int32_t count = plugin.Count(k.kind);
        out << name << " " << k.letter << " jumps " << count;
        out << (plugin.JumpTableEntry(k.kind, count) == nullptr ? " then null" : " then not null");
        std::map<void*, std::vector<int32_t>> groups;
        int32_t nulls = 0;
        for (int32_t n = 0; n < count; ++n) {
            void* routine = plugin.JumpTableEntry(k.kind, n);
            if (!routine) ++nulls;
            groups[routine].push_back(n);
        }
        out << ", " << nulls << " null inside";
        std::vector<std::vector<int32_t>> shared;
        for (const auto& [routine, numbers] : groups) {
            if (routine && numbers.size() > 1) shared.push_back(numbers);
        }
        std::sort(shared.begin(), shared.end());
        for (const std::vector<int32_t>& numbers : shared) {
            out << ", shared";
            for (int32_t n : numbers) out << " " << k.letter << n;
        }
        out << "\n";
    }
    return out.str();
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(VocabularyContract, MatchesThePinnedRecordsTextsAndJumpTables) {
    ASSERT_TRUE(Loaded().editor && Loaded().runtime);
    const std::string actual = DescribeEntries() + DescribeJumps(*Loaded().editor, "editor") +
                               DescribeJumps(*Loaded().runtime, "runtime");
    const std::string pinned =
        ReadFile(std::string(KANVO_HOST_TESTS_DIR) + "/vocabulary_contract.txt");
    if (actual == pinned) return;
    std::ofstream(std::string(KANVO_PLUGIN_DIR) + "/vocabulary_contract.actual.txt") << actual;
    ASSERT_FALSE(pinned.empty()) << "vocabulary_contract.txt is missing";
    std::istringstream a(actual), p(pinned);
    std::string lineA, lineP;
    for (int line = 1;; ++line) {
        const bool moreA = bool(std::getline(a, lineA)), moreP = bool(std::getline(p, lineP));
        if (!moreA && !moreP) break;
        if (!moreA || !moreP || lineA != lineP) {
            FAIL() << "line " << line << " differs\n  pinned: " << (moreP ? lineP : "(end)")
                   << "\n  now:    " << (moreA ? lineA : "(end)");
        }
    }
}

}  // namespace
