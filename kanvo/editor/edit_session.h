// What the editor entry points share: the property identifiers, the stored
// image count as it may be used, and the requests to the frame editor.
#pragma once

#include "sdk/edit_data.h"
#include "sdk/edit_environment.h"

// Property identifiers: persisted with the host's sheet settings, so never
// renumbered.
namespace prop {
constexpr uint32_t kImageBankHeading = 0x80001;
constexpr uint32_t kImages = 0x80002;
constexpr uint32_t kRemoveImages = 0x80003;
constexpr uint32_t kUseMultipleImages = 0x80004;
constexpr uint32_t kLoadFirstImage = 0x80005;
constexpr uint32_t kDisplayEditingImage = 0x80006;
constexpr uint32_t kSelectNewImages = 0x80007;
constexpr uint32_t kSettingsHeading = 0x80008;
constexpr uint32_t kAbsoluteCoords = 0x80009;
constexpr uint32_t kKeepPoints = 0x8000A;
constexpr uint32_t kThreadedFileIo = 0x8000B;
constexpr uint32_t kMultiLine = 0x8000C;
constexpr uint32_t kNoTextClipping = 0x8000D;
constexpr uint32_t kAddEllipsis = 0x8000E;
constexpr uint32_t kBreakWords = 0x8000F;
}  // namespace prop

// The stored image count as far as the record holds handles: a count outside
// 0 to 16 in a damaged record reads no handle beyond the 16 there are.
inline int32_t StoredImageCount(const EditData& edit) {
    if (edit.imageCount < 0) return 0;
    return edit.imageCount > kEditDataImageSlots ? kEditDataImageSlots : edit.imageCount;
}

// Image 0 is what the frame editor shows and the icon is made of.
inline bool ShowsFirstImage(const EditData& edit) {
    return edit.imageHandles[0] != 0 && (!edit.useMultipleImages || edit.loadFirstImageOnStart);
}

// The frame editor's requests; nothing without a request routine.
inline void Request(EditEnvironment* env, EditData* edit, int32_t code, intptr_t value1 = 0,
                    intptr_t value2 = 0, intptr_t value3 = 0) {
    if (env && env->request) env->request(edit, code, value1, value2, value3);
}
// The EditData is about to change (or just did).
inline void AnnounceChange(EditEnvironment* env, EditData* edit) {
    Request(env, edit, kRequestEditDataChange);
}
// The sheet shows the property's value, check and enabled state anew.
inline void RefreshProperty(EditEnvironment* env, EditData* edit, uint32_t id) {
    Request(env, edit, kRequestRefreshProperty, intptr_t(id), 1, 0);
}

inline ApplicationRecord* ImageBankOf(EditEnvironment* env) {
    return env ? env->application : nullptr;
}

// The image list editor (the "Images" property and EditObject).
int32_t EditImageList(EditEnvironment* env, EditData* edit);
// The defaults of a new object (CreateObject, CreateFromFile).
void FillDefaults(EditEnvironment* env, EditData& edit);
