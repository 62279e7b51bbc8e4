// The edit environment: the host record the frame editor passes first to
// every editor entry point. It offers the request routine through which the
// plug-in talks to the property sheet, the image list editor, the default
// font, the application's image bank, the image filter manager and the
// frame editor's drawing image.
#pragma once

#include "sdk/application.h"
#include "sdk/calling.h"
#include "sdk/edit_data.h"
#include "winapi/windows.h"

struct ImageFilterManager;

// ---- The request routine ------------------------------------------------------
// (EditData, code, three values); what each code answers is the host's.
constexpr int32_t kRequestInsertProperties = 1;  // (table, anchor, 1)
constexpr int32_t kRequestRefreshProperty = 4;   // (property identifier, 1, 0)
constexpr int32_t kRequestEditDataChange = 18;   // (0, 0, 0): the EditData is being changed

// Where an inserted property table goes in the host's sheet.
constexpr int32_t kAnchorGeneral = 1;      // the general tab
constexpr int32_t kAnchorTextOptions = 5;  // the text options tab

using RequestRoutine = intptr_t(KANVO_STDCALL*)(EditData* edit, int32_t code, intptr_t value1,
                                                intptr_t value2, intptr_t value3);

// ---- The image list editor --------------------------------------------------------
// The host's dialog that edits a list of image bank handles in place. Ten
// 32-bit fields; the host fields are the host's and passed as 0.
#pragma pack(push, 1)
struct ImageListEditorParams {
    uint32_t sizeBytes;     // 40
    uint32_t hostField1;    // 0
    int32_t imageCount;     // in: the stored count; out: the new count
    int32_t maximumCount;   // 16
    uint32_t hostField2;    // 0
    uint16_t* handles;      // the handles, edited in place
    uint32_t hostField3;    // 0
    uint32_t options;       // kImageListEditorOptions
    int32_t newImageWidth;  // the size of images the author creates in it
    int32_t newImageHeight;
};
#pragma pack(pop)
static_assert(sizeof(ImageListEditorParams) == 40);
static_assert(offsetof(ImageListEditorParams, imageCount) == 8);
static_assert(offsetof(ImageListEditorParams, handles) == 20);
static_assert(offsetof(ImageListEditorParams, options) == 28);
static_assert(offsetof(ImageListEditorParams, newImageHeight) == 36);

constexpr uint32_t kImageListEditorOptions = 0x400;

// Non-zero when the author confirmed the dialog.
using ImageListEditorRoutine = int32_t(KANVO_STDCALL*)(EditData* edit,
                                                       ImageListEditorParams* params, HWND window);

// Fills `font` with the host's default font (the style name buffer may be
// null with size 0); non-zero when it did.
using DefaultFontRoutine = int32_t(KANVO_STDCALL*)(LOGFONTA* font, char* styleName,
                                                   int32_t styleBytes);

#pragma pack(push, 4)
struct EditEnvironment {
    RequestRoutine request;
    ImageListEditorRoutine editImageList;
    DefaultFontRoutine defaultFont;  // null where the host offers no default font
    ApplicationRecord* application;  // the application's image bank
    ImageFilterManager* filterManager;
    HWND window;           // the frame editor's window: owner of the host's dialogs
    uint32_t frameWindow;  // names the frame editor's drawing image (GetFrameImage)
    uint16_t modeWord;     // the low 4 bits: the mode new bank images are stored in
    uint16_t reserved;
};
#pragma pack(pop)
static_assert(sizeof(EditEnvironment) == 32);

// ---- Records of the frame editor ----------------------------------------------------
// The object information record: the object's ink effect as the frame editor
// and the icon show it.
#pragma pack(push, 1)
struct ObjectInfo {
    uint16_t handle;
    uint16_t type;
    uint16_t flags;
    uint16_t reserved;
    uint32_t inkEffect;       // bit 28: transparent; low 16 bits: the ink effect
    uint32_t inkEffectParam;  // the effect's parameter
};
#pragma pack(pop)
static_assert(offsetof(ObjectInfo, inkEffect) == 8);
static_assert(offsetof(ObjectInfo, inkEffectParam) == 12);

constexpr uint32_t kInkEffectTransparent = 0x10000000;
constexpr uint32_t kInkEffectMask = 0xFFFF;

// GetObjInfos: each about field is a buffer the host sizes for at least this
// many bytes.
constexpr size_t kAboutFieldBytes = 256;
