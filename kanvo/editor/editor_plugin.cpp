// What only the editor plug-in answers: the vocabulary records the event
// editor builds its menus from, the object's name and help file, the (empty)
// debugger list.
#include <cstring>

#include "ace/info_tables.h"
#include "sdk/edit_environment.h"
#include "shell/entry_points.h"

namespace {
const char kHelpFile[] = "Help\\Kanvo.chm";
const uint16_t kDebugTree[] = {0xFFFF};  // end marker only: no debugger items

// Copies `text` into a field the host sized for kAboutFieldBytes.
void AboutField(char* field, const char* text) {
    if (!field) return;
    size_t length = strlen(text);
    if (length >= kAboutFieldBytes) length = kAboutFieldBytes - 1;
    memcpy(field, text, length);
    field[length] = '\0';
}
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

KANVO_ENTRY(void)
GetObjInfos(void*, void*, char* name, char* author, char* copyright, char* comment, char* http) {
    AboutField(name, "Kanvo");
    AboutField(author, "The Kanvo developers");
    AboutField(copyright, "Copyright (C) The Kanvo developers");
    AboutField(comment,
               "A canvas: draw shapes, text and fills, blit, transform and process images, load "
               "and save them through the image filters.");
    AboutField(http, "");
}
