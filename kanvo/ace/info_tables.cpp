#include "ace/info_tables.h"

const uint16_t* FindInfoRecord(AceKind kind, int32_t number) {
    const InfoTables& t = VocabularyTables();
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
