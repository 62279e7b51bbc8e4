// The editing image to and from the Windows clipboard as a packed DIB
// (CF_DIB): C1, A47, A48. The clipboard is opened without an owner window and
// closed before the outcome is raised, so the event's lines find it free.
#include <cstring>

#include "ace/routines.h"
#include "images/image_list.h"

namespace {

constexpr int32_t kLoadingFailed = 2;
constexpr int32_t kSavingFailed = 3;
constexpr int32_t kLoadingSucceeded = 4;
constexpr int32_t kSavingSucceeded = 5;

// The size of the image a DIB makes: its header's width and height, the
// height taken as positive for a top-down DIB. False for a block too small
// for a BITMAPINFOHEADER or a header of another kind.
bool DibSize(const void* dib, uint32_t bytes, int32_t& width, int32_t& height) {
    BITMAPINFOHEADER header;
    if (!dib || bytes < sizeof header) return false;
    memcpy(&header, dib, sizeof header);
    if (header.biSize < sizeof header || header.biHeight == INT32_MIN) return false;
    width = header.biWidth;
    height = header.biHeight < 0 ? -header.biHeight : header.biHeight;
    return true;
}

// Fills the editing image from the clipboard's DIB: true when it holds the
// picture. The old pixels are released first, so on failure (a block too
// short for a header included) the slot is left without pixels.
bool LoadEditingImage(RunData* rd, const void* dib, uint32_t bytes) {
    HostImage* image = EditingImageObject(rd);
    if (!image) return false;
    const uint32_t transparentColour = image->GetTransparentColor();
    // A buffer lock on it would point into the pixels about to go.
    ReleaseBufferLockOn(rd, image);
    if (image->IsValid()) image->Delete();
    int32_t width = 0, height = 0;
    if (DibSize(dib, bytes, width, height) &&
        image->Create(width, height, HostImage::GetPrototype(24)) &&
        image->LoadFromDIB(dib, HostImage::GetDIBBits(dib, bytes), bytes)) {
        image->SetTransparentColor(transparentColour);
        rd->editReady = 1;
        if (EditingImageDisplayed(rd)) {
            rd->header.objectWidth = width;
            rd->header.objectHeight = height;
            RequestRedraw(rd);
        }
        return true;
    }
    image->Delete();
    rd->editReady = 0;
    RedrawIfEditingDisplayed(rd);
    return false;
}

}  // namespace

// Whatever the object's state; the clipboard is not opened.
KANVO_CONDITION(CndClipboardHasImage) {
    (void)rd, (void)param1, (void)param2;
    return IsClipboardFormatAvailable(CF_DIB) ? 1 : 0;
}

// The editing image need not have pixels.
KANVO_ACTION(ActLoadFromClipboard) {
    (void)param1, (void)param2;
    if (FileOperationInProgress(rd) || rd->editIndex < 0 ||
        !rd->images->ValidIndex(rd->editIndex)) {
        return 0;
    }
    if (!IsClipboardFormatAvailable(CF_DIB) || !OpenClipboard(nullptr)) {
        GenerateEvent(rd, kLoadingFailed);
        return 0;
    }
    bool loaded = false;
    if (HANDLE data = GetClipboardData(CF_DIB)) {
        if (const void* dib = GlobalLock(data)) {
            loaded = LoadEditingImage(rd, dib, GlobalSize(data));
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    GenerateEvent(rd, loaded ? kLoadingSucceeded : kLoadingFailed);
    return 0;
}

KANVO_ACTION(ActSaveToClipboard) {
    (void)param1, (void)param2;
    if (!EditingImageUsable(rd) || !rd->editImage) return 0;
    if (!OpenClipboard(nullptr)) {
        GenerateEvent(rd, kSavingFailed);
        return 0;
    }
    EmptyClipboard();
    const HostImage& image = *rd->editImage;
    const uint32_t bytes = image.GetDIBSize();
    HGLOBAL block = bytes ? GlobalAlloc(GMEM_MOVEABLE, bytes) : nullptr;
    auto dib = block ? static_cast<uint8_t*>(GlobalLock(block)) : nullptr;
    // No block to write into: nothing is written and the save fails.
    bool handedOver = false;
    if (dib) {
        const bool written = image.SaveToDIB(dib, dib + sizeof(BITMAPINFOHEADER), 0);
        GlobalUnlock(block);
        // The clipboard owns the block once it takes it; one it refuses is
        // freed here rather than lost (the refusal itself is not reported).
        handedOver = written && SetClipboardData(CF_DIB, block) != nullptr;
        if (!written) dib = nullptr;
    }
    if (block && !handedOver) GlobalFree(block);
    CloseClipboard();
    GenerateEvent(rd, dib ? kSavingSucceeded : kSavingFailed);
    return 0;
}
