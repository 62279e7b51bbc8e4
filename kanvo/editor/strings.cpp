// What the event editor shows of the vocabulary: display texts exactly as
// registered (placeholders unexpanded; the host substitutes them), parameter
// titles, and the way back from a menu command to an entry number.
#include <cstring>

#include "ace/info_tables.h"
#include "shell/entry_points.h"

namespace {

// Copies at most size - 1 bytes and a terminator; nothing without room.
void CopyBounded(const char* text, char* buffer, int32_t sizeBytes) {
    if (!buffer || sizeBytes <= 0 || !text) return;
    size_t length = strlen(text);
    if (length > size_t(sizeBytes - 1)) length = size_t(sizeBytes - 1);
    memcpy(buffer, text, length);
    buffer[length] = '\0';
}

const AceEntry* EntryOf(AceRegistry registry, int32_t number) {
    // Bit 0x8000 marks a number that is not one of ours.
    if (number < 0 || (number & 0x8000) || size_t(number) >= registry.size()) return nullptr;
    return &registry[size_t(number)];
}

void CopyText(AceRegistry registry, int16_t number, char* buffer, int16_t sizeBytes) {
    if (const AceEntry* entry = EntryOf(registry, uint16_t(number))) {
        CopyBounded(entry->text, buffer, sizeBytes);
    }
}

// A title comes from the registered parameter names when the info record's
// title identifier for that parameter is non-zero; a zero identifier points
// at a menu string this plug-in does not have, so nothing is written.
void CopyTitle(AceKind kind, AceRegistry registry, int16_t number, int16_t param, char* buffer,
               int16_t sizeBytes) {
    const AceEntry* entry = EntryOf(registry, number);
    if (!entry || param < 0 || param >= entry->ParamCount()) return;
    const uint16_t* record = FindInfoRecord(kind, number);  // from word 2: n, flags, p, ...
    if (!record) return;
    const uint16_t paramCount = record[2];
    const uint16_t titleId = record[3 + paramCount + param];
    if (titleId == 0) return;
    CopyBounded(entry->params[size_t(param)].name, buffer, sizeBytes);
}

// The entry whose record starts with `menuId`, walking the records in order.
int32_t CodeFromMenu(AceKind kind, AceRegistry registry, int16_t menuId) {
    for (size_t n = 0; n < registry.size(); ++n) {
        const uint16_t* record = FindInfoRecord(kind, int32_t(n));
        if (record && record[-2] == uint16_t(menuId)) return int32_t(n);
    }
    return -1;
}

}  // namespace

KANVO_ENTRY(void)
GetConditionString(void*, int16_t number, char* buffer, int16_t sizeBytes) {
    CopyText(ConditionRegistry(), number, buffer, sizeBytes);
}
KANVO_ENTRY(void) GetActionString(void*, int16_t number, char* buffer, int16_t sizeBytes) {
    CopyText(ActionRegistry(), number, buffer, sizeBytes);
}
KANVO_ENTRY(void)
GetExpressionString(void*, int16_t number, char* buffer, int16_t sizeBytes) {
    CopyText(ExpressionRegistry(), number, buffer, sizeBytes);
}

KANVO_ENTRY(void)
GetConditionTitle(void*, int16_t number, int16_t param, char* buffer, int16_t sizeBytes) {
    CopyTitle(AceKind::Condition, ConditionRegistry(), number, param, buffer, sizeBytes);
}
KANVO_ENTRY(void)
GetActionTitle(void*, int16_t number, int16_t param, char* buffer, int16_t sizeBytes) {
    CopyTitle(AceKind::Action, ActionRegistry(), number, param, buffer, sizeBytes);
}
// Expression parameter titles come from GetExpressionParam.
KANVO_ENTRY(void) GetExpressionTitle(void*, int16_t, char*, int16_t) {}

KANVO_ENTRY(void)
GetExpressionParam(void*, int16_t number, int16_t param, char* buffer, int16_t sizeBytes) {
    if (!buffer || sizeBytes <= 0) return;
    buffer[0] = '\0';
    const AceEntry* entry = EntryOf(ExpressionRegistry(), number);
    if (!entry || param < 0 || param >= entry->ParamCount()) return;
    CopyBounded(entry->params[size_t(param)].name, buffer, sizeBytes);
}

KANVO_ENTRY(int32_t) GetConditionCodeFromMenu(void*, int16_t menuId) {
    return CodeFromMenu(AceKind::Condition, ConditionRegistry(), menuId);
}
KANVO_ENTRY(int32_t) GetActionCodeFromMenu(void*, int16_t menuId) {
    return CodeFromMenu(AceKind::Action, ActionRegistry(), menuId);
}
KANVO_ENTRY(int32_t) GetExpressionCodeFromMenu(void*, int16_t menuId) {
    return CodeFromMenu(AceKind::Expression, ExpressionRegistry(), menuId);
}
