// Editor entry points that both plug-ins answer alike: the text colour and
// the text capabilities the host reads, and the notifications neither needs.
// An entry point that only the editor plug-in builds lives in editor/, and
// the run-time plug-in's fixed answer to it in runtime_editor_stubs.cpp.
#include "sdk/edit_data.h"
#include "shell/entry_points.h"

// The six alignment bits and the host's 0x10000.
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
// The button's text comes from the property table.
KANVO_ENTRY(void*) GetPropCreateParam(void*, void*, uint32_t) {
    return nullptr;
}
KANVO_ENTRY(void) ReleasePropCreateParam(void*, void*, uint32_t, void*) {}
KANVO_ENTRY(void) ReleaseProperties(void*, void*, int32_t) {}
KANVO_ENTRY(void) DuplicateObject(void*, void*, void*) {}
KANVO_ENTRY(void) EditParameter(void*, int16_t, void*) {}
KANVO_ENTRY(void) InitParameter(void*, int16_t, void*) {}
KANVO_ENTRY(void) PrepareToWriteObject(void*, void*, void*) {}
KANVO_ENTRY(void) PutObject(void*, void*, void*, uint16_t) {}
KANVO_ENTRY(void) RemoveObject(void*, void*, void*, uint16_t) {}
KANVO_ENTRY(void) UpdateFileNames(void*, char*, void*, void*) {}
KANVO_ENTRY(void) GetParameterString(void*, int16_t, int16_t, char*, int16_t) {}
