// A Kanvo object in the frame editor: created from the toolbox or from a
// dropped image file, its images edited, resized, and the rectangle it takes.
#include <cstring>

#include "editor/bank_images.h"
#include "editor/edit_session.h"
#include "io/filter_lookup.h"
#include "shell/entry_points.h"

namespace {

constexpr int16_t kDefaultWidth = 320;
constexpr int16_t kDefaultHeight = 240;

// The font of an object when the host offers none.
void SetFallbackFont(LOGFONTA& font) {
    font.lfHeight = 13;
    font.lfWidth = 0;
    font.lfWeight = 0;
    font.lfItalic = font.lfUnderline = font.lfStrikeOut = 0;
    memset(font.lfFaceName, 0, sizeof font.lfFaceName);
    memcpy(font.lfFaceName, "Arial", 5);
}

void SetBothSizes(EditData& edit, int16_t width, int16_t height) {
    edit.blankWidth = edit.objectWidth = width;
    edit.blankHeight = edit.objectHeight = height;
}

int16_t Side16(int32_t pixels) {
    return int16_t(pixels > 32767 ? 32767 : pixels);
}

}  // namespace

// The defaults of a new object. Handle 0 and the fields not named here keep
// what the host put in the record.
void FillDefaults(EditEnvironment* env, EditData& edit) {
    SetBothSizes(edit, kDefaultWidth, kDefaultHeight);
    edit.loadFirstImageOnStart = 1;
    edit.useAbsoluteCoords = edit.threadedFileIo = edit.keepPoints = 0;
    edit.useMultipleImages = edit.displayEditingImage = edit.selectNewImages = 0;
    const bool hostFont = env && env->defaultFont && env->defaultFont(&edit.textFont, nullptr, 0);
    if (!hostFont) SetFallbackFont(edit.textFont);
    edit.textColor = 0;
    edit.drawTextFlags = kDrawTextSingleLine | kDrawTextNoClip;
    for (int i = 1; i < kEditDataImageSlots; ++i) edit.imageHandles[i] = 0;
    edit.imageCount = 0;
}

uint16_t StoreInBank(EditEnvironment* env, const HostImage& image) {
    ApplicationRecord* bank = ImageBankOf(env);
    if (!bank || !image.IsValid()) return 0;
    uint32_t mode = env->modeWord & 0xF;
    if (image.HasAlpha()) mode |= kBankImageAlpha;
    const uint16_t handle = AddBankImage(bank, image.GetWidth(), image.GetHeight(), 0, 0, 0, 0,
                                         image.GetTransparentColor(), mode, 0, 0);
    if (handle == 0) return 0;
    HostImage stored;
    if (!LockBankImage(bank, handle, stored)) {
        DeleteBankImage(bank, handle);
        return 0;
    }
    image.CopyTo(stored);
    UnlockBankImage(bank, handle, stored);
    return handle;
}

KANVO_ENTRY(int32_t) CreateObject(EditEnvironment* env, void*, EditData* edit) {
    if (edit) FillDefaults(env, *edit);
    return 0;
}

namespace {

// A dropped image file: read through the filter its extension names, stored
// in the bank as image 0, the object at its size. A file that cannot be read,
// or a bank that takes no new image, leaves the defaults.
void LoadDroppedFile(EditEnvironment* env, const char* fileName, EditData& edit) {
    ImageFilterManager* filters = env->filterManager;
    uint32_t filter = FindFilterForExtension(filters, fileName, false);
    HostImage picture;
    if (!ImportImage(filters, fileName, &picture, &filter, 0)) return;
    const uint16_t handle = StoreInBank(env, picture);
    if (handle == 0) return;
    SetBothSizes(edit, Side16(picture.GetWidth()), Side16(picture.GetHeight()));
    edit.imageHandles[0] = handle;
    edit.imageCount = 1;
}

}  // namespace

// Memory running out while the file is read leaves the defaults.
KANVO_ENTRY(void) CreateFromFile(EditEnvironment* env, const char* fileName, EditData* edit) {
    if (!edit) return;
    FillDefaults(env, *edit);
    if (!env || !fileName) return;
    Guarded([&] { LoadDroppedFile(env, fileName, *edit); }, [] {});
}

// The files an object can be made from: the image files a filter reads.
KANVO_ENTRY(int32_t) UsesFile(EditEnvironment* env, const char* fileName) {
    if (!env || !fileName) return 0;
    return FindFilterForExtension(env->filterManager, fileName, false) != 0;
}

KANVO_ENTRY(int32_t) GetFilters(EditEnvironment*, EditData*, uint32_t kinds, void*) {
    return int32_t(kinds & 1);
}

KANVO_ENTRY(int32_t) EditObject(EditEnvironment* env, void*, void*, EditData* edit) {
    if (!edit) return 0;
    return Guarded([&] { return EditImageList(env, edit); }, [] { return 0; });
}

namespace {

// The author resized the object: the size follows, and a shown image 0 is
// replaced by a copy of it at the new size.
void Resize(EditEnvironment* env, EditData* edit, int32_t width, int32_t height) {
    const int16_t newWidth = Side16(width), newHeight = Side16(height);
    const bool loadFirst = edit->loadFirstImageOnStart != 0;
    if (loadFirst && edit->imageHandles[0] == 0) {
        SetBothSizes(*edit, newWidth, newHeight);
        return;
    }
    if (!loadFirst && (edit->imageHandles[0] == 0 || edit->useMultipleImages)) return;

    AnnounceChange(env, edit);
    OpenedBankImage first(env, edit->imageHandles[0]);
    HostImage scaled;
    // No image is smaller than a pixel (and Clone reads -1 as "the source's
    // own size"): a size below 1 leaves the object and the bank as they were.
    if (newWidth < 1 || newHeight < 1) return;
    if (!first.opened() || !scaled.Clone(first.image(), newWidth, newHeight)) return;
    first.image().Delete();
    if (!first.image().Clone(scaled)) return;
    // The earlier image stays in the bank; a bank that takes no new one
    // leaves the object as it was rather than without its image.
    const uint16_t handle = StoreInBank(env, first.image());
    if (handle == 0) return;
    edit->imageHandles[0] = handle;
    SetBothSizes(*edit, newWidth, newHeight);
}

}  // namespace

// Memory running out leaves the object as it was.
KANVO_ENTRY(int32_t)
SetEditSize(EditEnvironment* env, EditData* edit, int32_t width, int32_t height) {
    if (edit) Guarded([&] { Resize(env, edit, width, height); }, [] {});
    return 1;
}

KANVO_ENTRY(void) GetObjectRect(EditEnvironment*, RECT* rect, void*, EditData* edit) {
    if (!rect || !edit) return;
    int32_t width = 32, height = 32;
    if (edit->loadFirstImageOnStart || !edit->useMultipleImages) {
        if (edit->imageHandles[0] != 0) {
            width = edit->objectWidth, height = edit->objectHeight;
        } else if (edit->loadFirstImageOnStart) {
            width = edit->blankWidth, height = edit->blankHeight;
        }
        if (width == 0) width = kDefaultWidth;
        if (height == 0) height = kDefaultHeight;
    }
    rect->right = int32_t(uint32_t(rect->left) + uint32_t(width));
    rect->bottom = int32_t(uint32_t(rect->top) + uint32_t(height));
}
