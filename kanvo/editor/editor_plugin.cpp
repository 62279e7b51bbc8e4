// What only the editor plug-in answers: the vocabulary records the event
// editor builds its menus from, the help file, the (empty) debugger list.
#include "ace/info_tables.h"
#include "shell/entry_points.h"

namespace {
const char kHelpFile[] = "Help\\Kanvo.chm";
const uint16_t kDebugTree[] = {0xFFFF};  // end marker only: no debugger items
}  // namespace

KANVO_ENTRY(const uint16_t*) GetConditionInfos(void*, int32_t number) {
    return FindInfoRecord(AceKind::Condition, number);
}
KANVO_ENTRY(const uint16_t*) GetActionInfos(void*, int32_t number) {
    return FindInfoRecord(AceKind::Action, number);
}
KANVO_ENTRY(const uint16_t*) GetExpressionInfos(void*, int32_t number) {
    return FindInfoRecord(AceKind::Expression, number);
}
KANVO_ENTRY(const char*) GetHelpFileName() {
    return kHelpFile;
}
KANVO_ENTRY(const uint16_t*) GetDebugTree(void*) {
    return kDebugTree;
}
