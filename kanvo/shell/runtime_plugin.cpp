// What only the run-time plug-in answers: no vocabulary records for menus, no
// help file, no debugger items.
#include "shell/entry_points.h"

KANVO_ENTRY(const uint16_t*) GetConditionInfos(void*, int32_t) {
    return nullptr;
}
KANVO_ENTRY(const uint16_t*) GetActionInfos(void*, int32_t) {
    return nullptr;
}
KANVO_ENTRY(const uint16_t*) GetExpressionInfos(void*, int32_t) {
    return nullptr;
}
KANVO_ENTRY(const char*) GetHelpFileName() {
    return nullptr;
}
KANVO_ENTRY(void*) GetDebugTree(void*) {
    return nullptr;
}
