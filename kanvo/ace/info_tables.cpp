#include "ace/info_tables.h"

#include <mutex>

namespace {

constexpr uint16_t kConditionMenuBase = 26000;
constexpr uint16_t kActionMenuBase = 25000;
constexpr uint16_t kExpressionMenuBase = 27000;

// Title identifiers: for conditions and actions a non-zero value that tells the
// editor to take the title from the registry's parameter names; neighbouring
// entries overlap, which is harmless. Expressions use 0: the menu string.
uint16_t TitleId(AceKind kind, int number, int param) {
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

const uint16_t* BuildInfoArray(AceKind kind, const AceRegistry& registry, uint16_t base) {
    std::vector<uint16_t> words;
    for (size_t n = 0; n < registry.size(); ++n) {
        const AceEntry& entry = *registry[n];
        words.push_back(uint16_t(base + n));
        words.push_back(uint16_t(base + n));
        words.push_back(uint16_t(n));
        words.push_back(entry.flags);
        words.push_back(uint16_t(entry.ParamCount()));
        for (uint16_t type : entry.paramTypes) words.push_back(type);
        for (int k = 0; k < entry.ParamCount(); ++k) words.push_back(TitleId(kind, int(n), k));
    }
    static std::vector<std::vector<uint16_t>> blocks;  // freed only when the library unloads
    return blocks.emplace_back(std::move(words)).data();
}

template <typename Routine>
void* const* BuildJumpTable(const AceRegistry& registry, Routine AceEntry::*routine) {
    static std::vector<std::vector<void*>> tables;  // freed only when the library unloads
    std::vector<void*>& table = tables.emplace_back();
    for (const AceEntry* entry : registry)
        table.push_back(reinterpret_cast<void*>(entry->*routine));
    table.push_back(nullptr);
    return table.data();
}

InfoTables tables;

}  // namespace

const InfoTables& BuildInfoTables() {
    static std::once_flag built;
    std::call_once(built, [] {
        RegisterVocabulary();
        tables.conditionInfos =
            BuildInfoArray(AceKind::Condition, ConditionRegistry(), kConditionMenuBase);
        tables.actionInfos = BuildInfoArray(AceKind::Action, ActionRegistry(), kActionMenuBase);
        tables.expressionInfos =
            BuildInfoArray(AceKind::Expression, ExpressionRegistry(), kExpressionMenuBase);
        tables.conditionJumps = BuildJumpTable(ConditionRegistry(), &AceEntry::condition);
        tables.actionJumps = BuildJumpTable(ActionRegistry(), &AceEntry::action);
        tables.expressionJumps = BuildJumpTable(ExpressionRegistry(), &AceEntry::expression);
    });
    return tables;
}

const uint16_t* FindInfoRecord(AceKind kind, int32_t number) {
    const InfoTables& t = BuildInfoTables();
    const uint16_t* words = nullptr;
    size_t count = 0;
    switch (kind) {
        case AceKind::Condition:
            words = t.conditionInfos, count = ConditionRegistry().size();
            break;
        case AceKind::Action:
            words = t.actionInfos, count = ActionRegistry().size();
            break;
        case AceKind::Expression:
            words = t.expressionInfos, count = ExpressionRegistry().size();
            break;
    }
    // The host asks only for registered numbers; the walk is bounded all the
    // same, so a stray number answers null instead of reading past the array.
    for (size_t n = 0; n < count; ++n) {
        if (words[2] == uint16_t(number) && int32_t(n) == number) return words + 2;
        words += 5 + 2 * words[4];
    }
    return nullptr;
}
