// The run-time plug-in's answers to the editor entry points that the editor
// plug-in builds (editor/): a built game has no frame editor and no event
// editor, so each answers with a fixed value or does nothing.
#include "sdk/edit_data.h"
#include "shell/entry_points.h"

// ---- Properties and text options -------------------------------------------------
KANVO_ENTRY(int32_t) GetProperties(void*, void*, int32_t) {
    return 1;
}
// The parameters stay although unused: a 32-bit stdcall function takes its own arguments off the
// stack, so a different argument count would leave the host's stack unbalanced.
KANVO_ENTRY(int32_t) IsPropEnabled(void*, void*, uint32_t) {
    return 1;
}
// Null for every property: nothing is allocated here, so no value changes owner.
KANVO_ENTRY(void*) GetPropValue(void*, void*, uint32_t) {
    return nullptr;
}
KANVO_ENTRY(void) SetPropValue(void*, void*, uint32_t, void*) {}
KANVO_ENTRY(int32_t) GetPropCheck(void*, void*, uint32_t) {
    return 0;
}
// The new state is dropped, so GetPropCheck still answers 0 afterwards.
KANVO_ENTRY(void) SetPropCheck(void*, void*, uint32_t, int32_t) {}
KANVO_ENTRY(int32_t) EditProp(void*, void*, uint32_t) {
    return 0;
}
KANVO_ENTRY(int32_t) GetTextFont(void*, EditData*, void*, char*, int32_t) {
    return 1;
}
// Answers 1 but leaves the record alone: the textFont that CreateRecord builds the object's font
// from stays as stored.
KANVO_ENTRY(int32_t) SetTextFont(void*, EditData*, void*, const char*) {
    return 1;
}
KANVO_ENTRY(int32_t) GetTextAlignment(void*, void*) {
    return 0;
}
KANVO_ENTRY(void) SetTextAlignment(void*, void*, int32_t) {}

// ---- Menus, titles and display strings ----------------------------------------------
KANVO_ENTRY(void*) GetConditionMenu(void*, void*, void*) {
    return nullptr;
}
KANVO_ENTRY(void*) GetActionMenu(void*, void*, void*) {
    return nullptr;
}
KANVO_ENTRY(void*) GetExpressionMenu(void*, void*, void*) {
    return nullptr;
}
// The three menus above are null, so there is no item to translate; every item id gets -1, which
// no unsigned index or count can be mistaken for.
KANVO_ENTRY(int32_t) GetConditionCodeFromMenu(void*, int16_t) {
    return -1;
}
KANVO_ENTRY(int32_t) GetActionCodeFromMenu(void*, int16_t) {
    return -1;
}
KANVO_ENTRY(int32_t) GetExpressionCodeFromMenu(void*, int16_t) {
    return -1;
}
// These leave the buffer exactly as the caller passed it, without even a terminating zero, so its
// earlier content stays.
KANVO_ENTRY(void) GetConditionString(void*, int16_t, char*, int16_t) {}
KANVO_ENTRY(void) GetActionString(void*, int16_t, char*, int16_t) {}
KANVO_ENTRY(void) GetExpressionString(void*, int16_t, char*, int16_t) {}
KANVO_ENTRY(void) GetExpressionTitle(void*, int16_t, char*, int16_t) {}
KANVO_ENTRY(void) GetConditionTitle(void*, int16_t, int16_t, char*, int16_t) {}
KANVO_ENTRY(void) GetActionTitle(void*, int16_t, int16_t, char*, int16_t) {}
KANVO_ENTRY(void) GetExpressionParam(void*, int16_t, int16_t, char*, int16_t) {}

// ---- Creation, display and icon ------------------------------------------------------
KANVO_ENTRY(int32_t) CreateObject(void*, void*, void*) {
    // No edit record is filled in here, hence -1 and not 0.
    return -1;
}
KANVO_ENTRY(void) CreateFromFile(void*, void*, void*) {}
KANVO_ENTRY(int32_t) GetFilters(void*, void*, uint32_t, void*) {
    return 0;
}
KANVO_ENTRY(int32_t) UsesFile(void*, void*) {
    return 0;
}
KANVO_ENTRY(int32_t) EditObject(void*, void*, void*, void*) {
    return 0;
}
// The size is not stored: objectWidth and objectHeight, which CreateRecord copies into the header,
// keep their values.
KANVO_ENTRY(int32_t) SetEditSize(void*, EditData*, int32_t, int32_t) {
    return 1;
}
KANVO_ENTRY(void) GetObjectRect(void*, void*, void*, void*) {}
KANVO_ENTRY(void) EditorDisplay(void*, void*, void*, void*, void*) {}
KANVO_ENTRY(int32_t) IsTransparent(void*, void*, void*, int32_t, int32_t) {
    return 0;
}
KANVO_ENTRY(int32_t) MakeIconEx(void*, void*, void*, void*, void*) {
    return -1;
}
KANVO_ENTRY(void) GetObjInfos(void*, void*, char*, char*, char*, char*, char*) {}
