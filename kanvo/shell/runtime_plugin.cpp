// What only the run-time plug-in answers: no vocabulary records for menus, no
// help file, no debugger items.
#include "shell/entry_points.h"
#include "shell/resources.h"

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

// The run-time plug-in's resources: those both plug-ins carry (the stand-in's
// table; a PE file carries shell/resources.rc).
#if !defined(_WIN32)
KANVO_EXPORT const Win32Resource __win32_resources[] = {
#include "shell/shared_resources.inc"
    {0, 0, nullptr, 0},
};
#endif
