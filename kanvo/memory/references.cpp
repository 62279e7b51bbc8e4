// Image references: slots that use an image owned elsewhere, named by its
// binary address (A129, A130, A132), copies from such an image (A131), and
// turning a slot into a reference or back (A133).
//
// A reference never releases its image, and the object cannot keep its
// owner from deleting it. A slot whose image is gone stays in the list and
// reads as a slot without pixels: it counts in "ImageCount(", its size is 0
// by 0, drawing into it, reading it, copying or blitting from or into it do
// nothing, it is shown as no image, and outside code gets null for it. It is
// never destroyed again. Two actions still take it: "Delete image" removes
// it and "Set address of image" points it at a live image, so a game can
// mend its list.
#include "ace/params.h"
#include "ace/routines.h"
#include "images/image_list.h"
#include "memory/addresses.h"

namespace {

// A reference slot for `image` placed at `index`; the roles follow as for a
// new image: the last index, and the editing image with "Select new images".
void PlaceReference(RunData* rd, HostImage* image, int32_t index) {
    if (!PlaceSlot(rd, NewReferenceSlot(image), index)) return;
    ShiftRolesAfterInsert(rd, index);
    rd->lastIndex = int16_t(index);
    if (rd->selectNewImages) SelectNewImage(rd, index);
}

}  // namespace

KANVO_ACTION(ActAddImageReference) {
    (void)param1, (void)param2;
    if (FileOperationInProgress(rd) || !rd->images->CanGrow()) return 0;
    HostImage* image = ImageAtAddress(ReadInt(rd));
    if (!image) return 0;
    PlaceReference(rd, image, rd->images->Count());
    return 0;
}

// The position is read first; the count itself appends.
KANVO_ACTION(ActInsertImageReference) {
    (void)param1, (void)param2;
    const int32_t index = ReadInt(rd);
    if (FileOperationInProgress(rd)) return 0;
    if (index < 0 || index > rd->images->Count() || !rd->images->CanGrow()) return 0;
    HostImage* image = ImageAtAddress(ReadInt(rd));
    if (!image) return 0;
    PlaceReference(rd, image, index);
    return 0;
}

// The slot keeps its owned flag: into a reference slot, the copy overwrites
// the referenced image itself. A source without pixels copies nothing (the
// slot would only lose its own).
KANVO_ACTION(ActCopyImageFromBinaryKanvo) {
    (void)param1, (void)param2;
    const int32_t destination = ReadInt(rd);
    if (FileOperationInProgress(rd) || !rd->images->ValidIndex(destination)) return 0;
    const HostImage* source = ImageWithPixelsAtAddress(ReadInt(rd));
    if (!source) return 0;
    CopyIntoSlot(rd, destination, *source);
    return 0;
}

// A reference slot now refers to the image at the address; an owned slot is
// left as it is. The roles on the slot's index follow; no redraw.
KANVO_ACTION(ActSetImageAddress) {
    (void)param1, (void)param2;
    const int32_t index = ReadInt(rd);
    if (FileOperationInProgress(rd)) return 0;
    ImageSlot* slot = rd->images->SlotAt(index);
    if (!slot || (!SlotImageGone(slot) && !HasPixels(slot->image))) return 0;
    HostImage* image = ImageAtAddress(ReadInt(rd));
    if (!image || slot->owned) return 0;
    slot->image = image;
    slot->hold = HoldOn(image);
    if (index == rd->editIndex) SetEditingRole(rd, index, image);
    if (index == rd->currentIndex) SetCurrentRole(rd, index, image);
    return 0;
}

// 0: the object owns the image (releases it on deletion and destruction);
// anything else: a reference, never released. The image is not touched.
KANVO_ACTION(ActSetReferenceState) {
    (void)param1, (void)param2;
    const int32_t index = ReadInt(rd);
    if (FileOperationInProgress(rd) || !ImageWithPixelsAt(rd->images, index)) return 0;
    const int32_t state = ReadInt(rd);
    rd->images->SlotAt(index)->owned = state == 0 ? 1 : 0;
    return 0;
}
