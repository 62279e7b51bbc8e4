#include "images/image_list.h"

#include <new>

ImageSlot* NewOwnedSlot() {
    return new ImageSlot{1, new HostImage};
}

ImageSlot* NewOwnedSlot(int32_t width, int32_t height) {
    ImageSlot* slot = NewOwnedSlot();
    slot->image->Create(width, height, HostImage::GetPrototype(24));
    return slot;
}

void ReleaseSlot(ImageSlot* slot) {
    if (!slot) return;
    if (slot->owned && slot->image) delete slot->image;
    delete slot;
}

HostImage* ImageWithPixelsAt(const ImageList* images, int32_t index) {
    if (!images) return nullptr;
    HostImage* image = images->ImageAt(index);
    return HasPixels(image) ? image : nullptr;
}

void SetEditingRole(RunData* rd, int32_t index, HostImage* image) {
    rd->editIndex = int16_t(index);
    rd->editImage = image;
    rd->editReady = HasPixels(image) ? 1 : 0;
}

void SetCurrentRole(RunData* rd, int32_t index, HostImage* image) {
    rd->currentIndex = int16_t(index);
    rd->currentImage = image;
}

void ClearRoles(RunData* rd) {
    SetEditingRole(rd, -1, nullptr);
    SetCurrentRole(rd, -1, nullptr);
    rd->lastIndex = -1;
}

void ShiftRolesAfterInsert(RunData* rd, int32_t index) {
    if (rd->editIndex >= 0 && rd->editIndex >= index) ++rd->editIndex;
    if (rd->currentIndex >= 0 && rd->currentIndex >= index) ++rd->currentIndex;
}

void ChooseEditingImage(RunData* rd, int32_t index) {
    SetEditingRole(rd, index, rd->images->ImageAt(index));
    if (EditingImageDisplayed(rd)) RequestRedraw(rd);
}

void ChooseCurrentImage(RunData* rd, int32_t index) {
    SetCurrentRole(rd, index, rd->images->ImageAt(index));
    if (rd->currentImage) {
        rd->header.objectWidth = rd->currentImage->GetWidth();
        rd->header.objectHeight = rd->currentImage->GetHeight();
    }
    RequestRedraw(rd);
}

void ReleaseBufferLockOn(RunData* rd, const HostImage* image) {
    if (!image || rd->lockedImage != image) return;
    if (rd->lockedBuffer) rd->lockedImage->UnlockBuffer(rd->lockedBuffer);
    rd->lockedBuffer = nullptr;
    rd->lockedImage = nullptr;
    rd->lockedPitch = 0;
}

RunData* KanvoObjectFromParam(void* object) {
    auto other = static_cast<RunData*>(object);
    if (!other || other->header.identifier != kKanvoIdentifier || !other->images) return nullptr;
    return other;
}

HostImage* KANVO_STDCALL GetImageForOutsideCode(RunData* rd, int32_t index) {
    return rd && rd->images ? rd->images->ImageAt(index) : nullptr;
}

int32_t KANVO_STDCALL ImageCountForOutsideCode(RunData* rd) {
    return rd && rd->images ? rd->images->Count() : 0;
}
