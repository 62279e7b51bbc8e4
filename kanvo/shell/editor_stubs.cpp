// Editor entry points that neither plug-in builds yet: a built game has no
// editor, so each answers with a fixed value or does nothing. Both plug-ins
// link this file; an entry point the editor plug-in builds moves from here to
// runtime_editor_stubs.cpp, which only the run-time plug-in links.
#include "sdk/edit_data.h"
#include "shell/entry_points.h"

KANVO_ENTRY(int32_t) GetProperties(void*, void*, int32_t) {
    return 1;
}
KANVO_ENTRY(int32_t) IsPropEnabled(void*, void*, uint32_t) {
    return 1;
}
KANVO_ENTRY(uint32_t) GetTextCaps(void*, void*) {
    return 0x1003F;
}
KANVO_ENTRY(uint32_t) GetTextClr(void*, EditData* edit) {
    return edit ? edit->textColor : 0;
}
// Stores the text colour and answers with it.
KANVO_ENTRY(uint32_t) SetTextClr(void*, EditData* edit, uint32_t colour) {
    if (edit) edit->textColor = colour;
    return colour;
}
KANVO_ENTRY(int32_t) GetTextFont(void*, EditData*, void*, char*, int32_t) {
    return 1;
}
KANVO_ENTRY(int32_t) SetTextFont(void*, EditData*, void*, const char*) {
    return 1;
}
KANVO_ENTRY(int32_t) SetEditSize(void*, EditData*, int32_t, int32_t) {
    return 1;
}
KANVO_ENTRY(int32_t) MakeIconEx(void*, void*, void*, void*, void*) {
    return -1;
}
KANVO_ENTRY(int32_t) CreateObject(void*, void*, void*) {
    return -1;
}
KANVO_ENTRY(int32_t) IsTransparent(void*, void*, void*, int32_t, int32_t) {
    return 0;
}
KANVO_ENTRY(int32_t) EditObject(void*, void*, void*, void*) {
    return 0;
}
KANVO_ENTRY(int32_t) GetFilters(void*, void*, uint32_t, void*) {
    return 0;
}
KANVO_ENTRY(int32_t) GetTextAlignment(void*, void*) {
    return 0;
}
KANVO_ENTRY(int32_t) UsesFile(void*, void*) {
    return 0;
}
KANVO_ENTRY(int32_t) EditProp(void*, void*, uint32_t) {
    return 0;
}
KANVO_ENTRY(void*) GetPropValue(void*, void*, uint32_t) {
    return nullptr;
}
KANVO_ENTRY(int32_t) GetPropCheck(void*, void*, uint32_t) {
    return 0;
}
KANVO_ENTRY(void*) GetPropCreateParam(void*, void*, uint32_t) {
    return nullptr;
}
KANVO_ENTRY(void*) GetConditionMenu(void*, void*, void*) {
    return nullptr;
}
KANVO_ENTRY(void*) GetActionMenu(void*, void*, void*) {
    return nullptr;
}
KANVO_ENTRY(void*) GetExpressionMenu(void*, void*, void*) {
    return nullptr;
}
KANVO_ENTRY(void) CreateFromFile(void*, void*, void*) {}
KANVO_ENTRY(void) DuplicateObject(void*, void*, void*) {}
KANVO_ENTRY(void) EditParameter(void*, int16_t, void*) {}
KANVO_ENTRY(void) InitParameter(void*, int16_t, void*) {}
KANVO_ENTRY(void) PrepareToWriteObject(void*, void*, void*) {}
KANVO_ENTRY(void) ReleaseProperties(void*, void*, int32_t) {}
KANVO_ENTRY(void) SetTextAlignment(void*, void*, int32_t) {}
KANVO_ENTRY(void) GetObjectRect(void*, void*, void*, void*) {}
KANVO_ENTRY(void) PutObject(void*, void*, void*, uint16_t) {}
KANVO_ENTRY(void) RemoveObject(void*, void*, void*, uint16_t) {}
KANVO_ENTRY(void) UpdateFileNames(void*, char*, void*, void*) {}
KANVO_ENTRY(void) ReleasePropCreateParam(void*, void*, uint32_t, void*) {}
KANVO_ENTRY(void) SetPropValue(void*, void*, uint32_t, void*) {}
KANVO_ENTRY(void) SetPropCheck(void*, void*, uint32_t, int32_t) {}
KANVO_ENTRY(void) EditorDisplay(void*, void*, void*, void*, void*) {}
KANVO_ENTRY(void) GetParameterString(void*, int16_t, int16_t, char*, int16_t) {}
KANVO_ENTRY(void) GetObjInfos(void*, void*, char*, char*, char*, char*, char*) {}
