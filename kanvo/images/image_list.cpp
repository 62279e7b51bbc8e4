/*
 * Keeps the slots, both image roles and the buffer lock in step while images are added, replaced
 * or destroyed. A slot is built first and then handed to PlaceSlot, which takes charge of it even
 * on failure. Role changes go through SetEditingRole and SetCurrentRole, which store the matching
 * hold beside the pointer; an insertion only moves the indices. The lookups test that hold before
 * handing out a pointer, so a destroyed image comes back as null or false.
 */
#include "images/image_list.h"

#include <new>

#include "io/file_worker.h"

const std::atomic<uint64_t>& destructionCounter = ImageDestructionCounter();

bool StillLiveAsked(const HostImage* image, ImageHold& hold, uint64_t now) {
    if (!image || hold.serial == 0) return false;
    if (LiveImageSerial(reinterpret_cast<uintptr_t>(image)) != hold.serial) return false;
    // `now` was read before the lookup. An image destroyed in between leaves the counter past this
    // value, so the next check asks the library again instead of trusting the fast path.
    hold.checkedAt = now;
    return true;
}

ImageSlot* NewOwnedSlot() {
    auto slot = new ImageSlot{1, new HostImage, {}};
    slot->hold = HoldOn(slot->image);
    return slot;
}

ImageSlot* NewOwnedSlot(int32_t width, int32_t height) {
    ImageSlot* slot = NewOwnedSlot();
    // The hold taken before this still fits, because the pixels go into the same image object.
    slot->image->Create(width, height, HostImage::GetPrototype(24));
    return slot;
}

ImageSlot* NewReferenceSlot(HostImage* image) {
    return new ImageSlot{0, image, HoldOn(image)};
}

void ReleaseSlot(ImageSlot* slot) {
    if (!slot) return;
    // An owned image that is gone was destroyed by another owner (made one
    // by "Set reference state"): destroying it again would free it twice.
    // One another object's threaded save reads has that owner too, who
    // destroys it once the save is over.
    if (slot->owned && !SlotImageGone(slot) && !ReadByFileWorker(slot->image)) {
        delete slot->image;
    }
    delete slot;
}

// The caller tests CanGrow first: the limit of 32767 is not checked here. After false the slot is
// already freed and must not be used or released again.
bool PlaceSlot(RunData* rd, ImageSlot* slot, int32_t index) {
    std::vector<ImageSlot*>& slots = rd->images->slots;
    try {
        slots.insert(slots.begin() + index, slot);
        return true;
    } catch (const std::bad_alloc&) {
        ReleaseSlot(slot);
        return false;
    }
}

HostImage* ImageWithPixelsAt(const ImageList* images, int32_t index) {
    if (!images) return nullptr;
    HostImage* image = images->ImageAt(index);
    return HasPixels(image) ? image : nullptr;
}

namespace {

// The hold a role on `image` at `index` takes (see the header); empty for
// null and for an image no slot holds.
ImageHold HoldForRole(const RunData* rd, int32_t index, const HostImage* image) {
    const ImageList* images = rd->images;
    if (!image || !images) return {};
    if (const ImageSlot* slot = images->SlotAt(index); slot && slot->image == image) {
        return slot->hold;
    }
    // Reached when the slot at `index` holds another image, as after a swap. With the editing role
    // on slot 2 and slots 2 and 5 swapped, slot 2 no longer matches, and the role's own hold is
    // reused.
    if (image == rd->editImage) return images->editHold;
    if (image == rd->currentImage) return images->currentHold;
    for (const ImageSlot* slot : images->slots) {
        if (slot->image == image) return slot->hold;
    }
    return {};
}

}  // namespace

void SetEditingRole(RunData* rd, int32_t index, HostImage* image) {
    // Looked up before the fields change: HoldForRole compares `image` with the role's old
    // pointer, and writing first would pair the new image with the old hold.
    const ImageHold hold = HoldForRole(rd, index, image);
    if (rd->images) rd->images->editHold = hold;
    rd->editIndex = int16_t(index);
    rd->editImage = image;
    rd->editReady = HasPixels(image) ? 1 : 0;
}

// The image itself is not touched here, so the display routine can pass an editing image that is
// already gone; LiveCurrentImage finds that out afterwards.
void SetCurrentRole(RunData* rd, int32_t index, HostImage* image) {
    const ImageHold hold = HoldForRole(rd, index, image);
    if (rd->images) rd->images->currentHold = hold;
    rd->currentIndex = int16_t(index);
    rd->currentImage = image;
}

// The ready flag only records what was true when the role was set, so the hold is tested as well.
bool EditingImageReadable(const RunData* rd) {
    return !FileOperationInProgress(rd) && rd->editReady && rd->editIndex >= 0 && rd->images &&
           StillLive(rd->editImage, rd->images->editHold);
}

// An editing image another object's threaded save reads is not usable
// either: every use of it would change or replace what the save reads.
bool EditingImageUsable(const RunData* rd) {
    return EditingImageReadable(rd) && !ReadByFileWorker(rd->editImage);
}

// Neither the ready flag nor this object's own file operation is tested here.
HostImage* EditingImageObject(const RunData* rd) {
    if (!rd->images || !StillLive(rd->editImage, rd->images->editHold)) return nullptr;
    return ReadByFileWorker(rd->editImage) ? nullptr : rd->editImage;
}

HostImage* LiveCurrentImage(RunData* rd) {
    if (!rd->images || !StillLive(rd->currentImage, rd->images->currentHold)) return nullptr;
    return rd->currentImage;
}

void ClearRoles(RunData* rd) {
    SetEditingRole(rd, -1, nullptr);
    SetCurrentRole(rd, -1, nullptr);
    rd->lastIndex = -1;
}

// Inserting at 2 leaves a role on 1 alone and moves one on 3 to 4. Pointers and holds stay as they
// are, since the images did not move in memory.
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
    // Null when the slot's image is gone: the object then keeps its last size.
    if (rd->currentImage) {
        rd->header.objectWidth = rd->currentImage->GetWidth();
        rd->header.objectHeight = rd->currentImage->GetHeight();
    }
    RequestRedraw(rd);
}

void SelectNewImage(RunData* rd, int32_t index) {
    SetEditingRole(rd, index, rd->images->ImageAt(index));
    if (EditingImageDisplayed(rd)) SetCurrentRole(rd, rd->currentIndex, rd->editImage);
    RequestRedraw(rd);
}

void CopyIntoSlot(RunData* rd, int32_t destination, const HostImage& source) {
    HostImage* target = rd->images->ImageAt(destination);
    // A reference may name the very source: releasing it first would lose
    // it; or an image another object's threaded save reads.
    if (!target || target == &source || ReadByFileWorker(target)) return;
    ReleaseBufferLockOn(rd, target);
    if (target->IsValid()) target->Delete();
    target->CopyFrom(source);
    // Set again although the pointer is the same, so that the ready flag turns to 1 when the slot
    // had no pixels before.
    if (destination == rd->editIndex) SetEditingRole(rd, destination, target);
    if (destination == rd->currentIndex) {
        SetCurrentRole(rd, destination, target);
        rd->header.objectWidth = target->GetWidth();
        rd->header.objectHeight = target->GetHeight();
        RequestRedraw(rd);
    }
}

void ReleaseBufferLockOn(RunData* rd, const HostImage* image) {
    if (!image || rd->lockedImage != image) return;
    if (rd->lockedBuffer && rd->images && StillLive(rd->lockedImage, rd->images->lockedHold)) {
        rd->lockedImage->UnlockBuffer(rd->lockedBuffer);
    }
    // Cleared even when the image is gone. The pixel routines choose the fast calls by
    // `lockedBuffer`, so from here they use the ordinary ones.
    rd->lockedBuffer = nullptr;
    rd->lockedImage = nullptr;
    rd->lockedPitch = 0;
    if (rd->images) rd->images->lockedHold = {};
}

RunData* KanvoObjectFromParam(void* object) {
    auto other = static_cast<RunData*>(object);
    if (!other || other->header.identifier != kKanvoIdentifier || !other->images) return nullptr;
    return other;
}

HostImage* KANVO_STDCALL GetImageForOutsideCode(RunData* rd, int32_t index) {
    return rd && rd->images ? rd->images->ImageAt(index) : nullptr;
}

// Counts slots whose image is gone too, so GetImageForOutsideCode may return null for an index
// below this count.
int32_t KANVO_STDCALL ImageCountForOutsideCode(RunData* rd) {
    return rd && rd->images ? rd->images->Count() : 0;
}
