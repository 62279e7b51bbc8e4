#include "ace/registry.h"

#include <deque>

namespace {

AceRegistry& Conditions() {
    static AceRegistry registry;
    return registry;
}
AceRegistry& Actions() {
    static AceRegistry registry;
    return registry;
}
AceRegistry& Expressions() {
    static AceRegistry registry;
    return registry;
}

// Entries live as long as the library: the host keeps pointers into the tables
// built from them. A deque never moves what it holds.
AceEntry* NewEntry(const char* text, uint16_t flags, std::initializer_list<AceParam> params) {
    static std::deque<AceEntry> entries;
    AceEntry* entry = &entries.emplace_back();
    entry->text = text;
    entry->flags = flags;
    for (const AceParam& param : params) {
        entry->paramTypes.push_back(param.type);
        entry->paramNames.push_back(param.name);
    }
    return entry;
}

}  // namespace

const AceRegistry& ConditionRegistry() {
    return Conditions();
}
const AceRegistry& ActionRegistry() {
    return Actions();
}
const AceRegistry& ExpressionRegistry() {
    return Expressions();
}

void RegisterCondition(ConditionFn routine, uint16_t flags, const char* text,
                       std::initializer_list<AceParam> params) {
    AceEntry* entry = NewEntry(text, flags, params);
    entry->condition = routine;
    Conditions().push_back(entry);
}

void RegisterAction(ActionFn routine, const char* text, std::initializer_list<AceParam> params) {
    AceEntry* entry = NewEntry(text, 0, params);
    entry->action = routine;
    Actions().push_back(entry);
}

void RegisterExpression(ExpressionFn routine, uint16_t flags, const char* text,
                        std::initializer_list<AceParam> params) {
    AceEntry* entry = NewEntry(text, flags, params);
    entry->expression = routine;
    Expressions().push_back(entry);
}
