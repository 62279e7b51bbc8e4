// The property sheet of a Kanvo object: its two tables, the values, check
// states and enabled states the sheet asks for, the author's changes stored
// into the EditData, the image list editor and the "Remove" button.
#include "sdk/properties.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <new>

#include "editor/edit_session.h"
#include "mmfs2/mmfs2.h"
#include "shell/entry_points.h"

namespace {

constexpr char kNoText[] = "";

// A row carries only its identifier, label and help text, never the check state. GetPropCheck,
// SetPropCheck and IsPropEnabled work from the identifier, so a new box also needs a case in
// SettingByte or TextFlagOf; without one it reads as unchecked and a click on it changes nothing.
constexpr PropertyEntry CheckBox(uint32_t id, const char* name, const char* info) {
    return {id, name, info, kPropertyCheckBox, kPropertyOptionCheckBox, nullptr};
}
constexpr PropertyEntry Heading(uint32_t id, const char* name) {
    return {id, name, kNoText, kPropertyHeading, 0, nullptr};
}

// The general tab. "Select new images" stands before "Display editing image".
const PropertyEntry kGeneralTable[] = {
    Heading(prop::kImageBankHeading, "Image bank"),
    {prop::kImages, "Images", kNoText, kPropertyImageList, 0, nullptr},
    {prop::kRemoveImages, kNoText, kNoText, kPropertyButton, 0, "Remove"},
    CheckBox(prop::kUseMultipleImages, "Use multiple images",
             "Actions to manage multiple images will be provided."),
    CheckBox(prop::kLoadFirstImage, "Load first image on start",
             "Loads and displays image 0 if available on start."),
    CheckBox(prop::kSelectNewImages, "Select new images",
             "When an image is added, it is automatically selected as the editing image."),
    CheckBox(prop::kDisplayEditingImage, "Display editing image",
             "\"Set current image\" will not be available and the editing image is drawn "
             "instead."),
    Heading(prop::kSettingsHeading, "Settings"),
    CheckBox(prop::kAbsoluteCoords, "Use absolute coordinates",
             "Coordinates are not relative to the kanvo position."),
    CheckBox(prop::kKeepPoints, "Keep points after drawing",
             "The polygon points will be kept after drawing one."),
    CheckBox(prop::kThreadedFileIo, "Threaded file input/output",
             "If checked, the application does not freeze while a file is being loaded or "
             "saved."),
    {0, nullptr, nullptr, 0, 0, nullptr},
};

// The text options tab.
const PropertyEntry kTextTable[] = {
    CheckBox(prop::kMultiLine, "Multi-line",
             "If checked, line breaks will be rendered, but vertical alignment is not "
             "supported."),
    CheckBox(prop::kNoTextClipping, "No text clipping",
             "If checked, the text won't be clipped if it exceeds the given rectangle."),
    CheckBox(prop::kAddEllipsis, "Add ellipsis",
             "Truncates any word that does not fit in the rectangle and adds an ellipsis."),
    CheckBox(prop::kBreakWords, "Break words", "Break words that don't fit in the rectangle."),
    {0, nullptr, nullptr, 0, 0, nullptr},
};

// The EditData byte behind a settings check box; null for other identifiers.
uint8_t* SettingByte(EditData& edit, uint32_t id) {
    // The pointer leads into the record itself, so SetPropCheck changes the EditData by writing
    // through it. Null tells both callers to try TextFlagOf next.
    switch (id) {
        case prop::kUseMultipleImages:
            return &edit.useMultipleImages;
        case prop::kLoadFirstImage:
            return &edit.loadFirstImageOnStart;
        case prop::kDisplayEditingImage:
            return &edit.displayEditingImage;
        case prop::kSelectNewImages:
            return &edit.selectNewImages;
        case prop::kAbsoluteCoords:
            return &edit.useAbsoluteCoords;
        case prop::kKeepPoints:
            return &edit.keepPoints;
        case prop::kThreadedFileIo:
            return &edit.threadedFileIo;
        default:
            return nullptr;
    }
}

// The DrawText flag behind a text check box, and whether the box shows it
// cleared ("Multi-line" is checked while DT_SINGLELINE is clear).
struct TextFlag {
    uint32_t flag;
    bool inverted;
};
// Each case fills `out` and returns true through the comma operator. On false `out` is left
// untouched, so callers may read it only after a true result.
bool TextFlagOf(uint32_t id, TextFlag& out) {
    switch (id) {
        case prop::kMultiLine:
            return out = {kDrawTextSingleLine, true}, true;
        case prop::kNoTextClipping:
            return out = {kDrawTextNoClip, false}, true;
        case prop::kAddEllipsis:
            return out = {kDrawTextWordEllipsis, false}, true;
        case prop::kBreakWords:
            return out = {kDrawTextWordBreak, false}, true;
        default:
            return false;
    }
}

// The image list value: a 16-bit count, then the handles in list order.
CPropDataValue* NewImageListValue(const EditData& edit) {
    // The clamped count governs both the block size and the copy, so a damaged record cannot make
    // the memcpy read past the 16 handles. Three images give 2 + 2 * 3 = 8 bytes; none gives a
    // block of just the 2-byte count.
    const int32_t count = StoredImageCount(edit);
    const uint32_t bytes = uint32_t(2 + 2 * count);
    auto block = static_cast<uint8_t*>(malloc(bytes));
    if (!block) return nullptr;
    const uint16_t count16 = uint16_t(count);
    memcpy(block, &count16, 2);
    memcpy(block + 2, edit.imageHandles, size_t(2 * count));
    CPropDataValue* value = new (std::nothrow) CPropDataValue(bytes, block);
    // The value was never constructed, so nothing else holds the block and it has to be freed
    // here.
    if (!value) free(block);
    return value;
}

// Stores the list a value holds: its count (at most 16, and no more than the
// block holds) and that many handles.
void StoreImageList(EditEnvironment* env, EditData* edit, CPropValue* value) {
    // The class identifier is the only evidence of the value's real type, so it must be checked
    // before the static_cast below.
    if (!value || value->GetClassID() != kPropDataClass) return;
    auto data = static_cast<CPropDataValue*>(value);
    if (!data->data || data->size < 2) return;
    uint16_t count;
    memcpy(&count, data->data, 2);
    uint32_t usable = count;
    if (usable > uint32_t(kEditDataImageSlots)) usable = kEditDataImageSlots;
    // The size is at least 2 here, so the subtraction cannot wrap. A block of 7 bytes that claims
    // 5 handles yields (7 - 2) / 2 = 2; the odd last byte is ignored.
    if (usable > (data->size - 2) / 2) usable = (data->size - 2) / 2;
    memcpy(edit->imageHandles, data->data + 2, 2 * usable);
    edit->imageCount = int16_t(usable);
    AnnounceChange(env, edit);
}

// Image sides are 32-bit but the record keeps 16-bit signed ones. A width of 40000 is stored as
// 32767, where a bare cast would turn it negative.
int16_t Side16(int32_t pixels) {
    return int16_t(pixels > 32767 ? 32767 : pixels);
}

// The "Remove" button: after the author's yes, the object forgets its stored
// images; the images themselves stay in the application's image bank.
int32_t RemoveImages(EditEnvironment* env, EditData* edit) {
    const int answer = MessageBoxA(nullptr, "Do you really want to delete all images?", "Warning",
                                   MB_YESNO | MB_ICONWARNING);
    if (answer != IDYES) return 0;
    AnnounceChange(env, edit);
    // The handles are cleared along with the count because ShowsFirstImage, the icon and the
    // transparency test look at handle 0 and not at the count.
    memset(edit->imageHandles, 0, sizeof edit->imageHandles);
    edit->imageCount = 0;
    // With "Use multiple images" off, IsPropEnabled greys this box while the count is not 0, so
    // emptying the list enables it and the sheet must ask again.
    RefreshProperty(env, edit, prop::kLoadFirstImage);
    RefreshProperty(env, edit, prop::kImages);
    return 1;
}

}  // namespace

// Runs the host's image list editor on the record in place, then brings count, sizes and sheet
// into line with the outcome. `edit` must not be null; a null `env`, or one without an editor
// routine, gives result 0 and leaves the handles alone.
int32_t EditImageList(EditEnvironment* env, EditData* edit) {
    AnnounceChange(env, edit);
    ImageListEditorParams params{};
    params.sizeBytes = sizeof params;
    params.imageCount = StoredImageCount(*edit);
    params.maximumCount = kEditDataImageSlots;
    // The editor gets the record's own array, not a copy, so changed handles are in the EditData
    // as soon as it writes them. That is why the count is stored afterwards even for a result of
    // 0.
    params.handles = edit->imageHandles;
    params.options = kImageListEditorOptions;
    // A stored size of 0 means none has been set yet, and 320 x 240 is proposed instead.
    params.newImageWidth = edit->blankWidth != 0 ? edit->blankWidth : 320;
    params.newImageHeight = edit->blankHeight != 0 ? edit->blankHeight : 240;
    const int32_t result =
        env && env->editImageList ? env->editImageList(edit, &params, env->window) : 0;
    // The count comes back whatever the editor answered; the record never
    // holds more than its 16 handles.
    int32_t count = params.imageCount;
    edit->imageCount = int16_t(count < 0                     ? 0
                               : count > kEditDataImageSlots ? kEditDataImageSlots
                                                             : count);
    // A result other than 0 can only come from the host's routine, so `env` is not null inside
    // this block.
    if (result != 0 && edit->imageHandles[0] != 0) {
        ApplicationRecord* bank = ImageBankOf(env);
        HostImage first;
        if (LockBankImage(bank, edit->imageHandles[0], first)) {
            // Image 0 sets the object's size and also the size proposed for the next new image:
            // after a 640 x 480 image the editor opens with 640 x 480 instead of 320 x 240.
            edit->blankWidth = edit->objectWidth = Side16(first.GetWidth());
            edit->blankHeight = edit->objectHeight = Side16(first.GetHeight());
        }
        UnlockBankImage(bank, edit->imageHandles[0], first);
    }
    RefreshProperty(env, edit, prop::kLoadFirstImage);
    RefreshProperty(env, edit, prop::kImages);
    return result;
}

KANVO_ENTRY(int32_t) GetProperties(EditEnvironment* env, EditData* edit, int32_t) {
    // The tables are passed by address and have static storage, so the pointers stay valid after
    // this call returns.
    Request(env, edit, kRequestInsertProperties, reinterpret_cast<intptr_t>(kGeneralTable),
            kAnchorGeneral, 1);
    Request(env, edit, kRequestInsertProperties, reinterpret_cast<intptr_t>(kTextTable),
            kAnchorTextOptions, 1);
    return 1;
}

KANVO_ENTRY(CPropValue*) GetPropValue(EditEnvironment*, EditData* edit, uint32_t id) {
    if (!edit || id != prop::kImages) return nullptr;
    // Null can also mean that memory ran out, not just that the property has no value.
    return NewImageListValue(*edit);
}

KANVO_ENTRY(void)
SetPropValue(EditEnvironment* env, EditData* edit, uint32_t id, CPropValue* value) {
    if (edit && id == prop::kImages) StoreImageList(env, edit, value);
}

KANVO_ENTRY(int32_t) GetPropCheck(EditEnvironment*, EditData* edit, uint32_t id) {
    if (!edit) return 0;
    if (const uint8_t* byte = SettingByte(*edit, id)) return *byte != 0;
    TextFlag text;
    // The comparison flips the flag for an inverted box. With DT_SINGLELINE set, "Multi-line"
    // gives true != true, so unchecked; with it clear, false != true, so checked.
    if (TextFlagOf(id, text)) return ((edit->drawTextFlags & text.flag) != 0) != text.inverted;
    return 0;
}

KANVO_ENTRY(void) SetPropCheck(EditEnvironment* env, EditData* edit, uint32_t id, int32_t check) {
    if (!edit) return;
    const bool on = check != 0;
    TextFlag text;
    if (uint8_t* byte = SettingByte(*edit, id)) {
        *byte = on ? 1 : 0;
    } else if (TextFlagOf(id, text)) {
        // Mirrors the test in GetPropCheck, and the two must stay in step. Checking "Multi-line"
        // gives true != true, which is false, so DT_SINGLELINE is cleared; checking "Break words"
        // gives true != false, so its flag is set.
        if (on != text.inverted) {
            edit->drawTextFlags |= text.flag;
        } else {
            edit->drawTextFlags &= ~text.flag;
        }
    } else {
        // An identifier without a check state leaves the record untouched, so no change is
        // announced.
        return;
    }
    AnnounceChange(env, edit);
    if (id == prop::kUseMultipleImages) {
        // Three more entries follow this one's state.
        for (uint32_t shown : {prop::kUseMultipleImages, prop::kLoadFirstImage,
                               prop::kSelectNewImages, prop::kDisplayEditingImage}) {
            RefreshProperty(env, edit, shown);
        }
        return;
    }
    RefreshProperty(env, edit, id);
}

// Answers purely from the record's current state. Code that changes `useMultipleImages` or
// `imageCount` therefore has to call RefreshProperty for the entries that depend on them, or the
// sheet keeps showing the old state.
KANVO_ENTRY(int32_t) IsPropEnabled(EditEnvironment*, EditData* edit, uint32_t id) {
    if (!edit) return 1;
    switch (id) {
        case prop::kLoadFirstImage:
            // A single image that is stored is always shown.
            return edit->useMultipleImages || edit->imageCount == 0;
        case prop::kDisplayEditingImage:
        case prop::kSelectNewImages:
            return edit->useMultipleImages != 0;
        default:
            return 1;
    }
}

KANVO_ENTRY(int32_t) EditProp(EditEnvironment* env, EditData* edit, uint32_t id) {
    if (!edit) return 0;
    switch (id) {
        case prop::kImages:
            // EditImageList runs under Guarded, with 0 as the fallback answer, the same as for an
            // edit that reports no result.
            return Guarded([&] { return EditImageList(env, edit); }, [] { return 0; });
        case prop::kRemoveImages:
            return RemoveImages(env, edit);
        default:
            return 0;
    }
}
