// The run-time plug-in's answers to the editor entry points that the editor
// plug-in builds (editor/): a built game has no event editor.
#include "shell/entry_points.h"
KANVO_ENTRY(int32_t) GetConditionCodeFromMenu(void*, int16_t) {
    return -1;
}
KANVO_ENTRY(int32_t) GetActionCodeFromMenu(void*, int16_t) {
    return -1;
}
KANVO_ENTRY(int32_t) GetExpressionCodeFromMenu(void*, int16_t) {
    return -1;
}
KANVO_ENTRY(void) GetConditionString(void*, int16_t, char*, int16_t) {}
KANVO_ENTRY(void) GetActionString(void*, int16_t, char*, int16_t) {}
KANVO_ENTRY(void) GetExpressionString(void*, int16_t, char*, int16_t) {}
KANVO_ENTRY(void) GetExpressionTitle(void*, int16_t, char*, int16_t) {}
KANVO_ENTRY(void) GetConditionTitle(void*, int16_t, int16_t, char*, int16_t) {}
KANVO_ENTRY(void) GetActionTitle(void*, int16_t, int16_t, char*, int16_t) {}
KANVO_ENTRY(void) GetExpressionParam(void*, int16_t, int16_t, char*, int16_t) {}
