// Changing the image list: add, insert, delete, delete all, copy, copy from
// another Kanvo object, swap. The roles follow the images they name.
#include <new>

#include "ace/params.h"
#include "ace/routines.h"
#include "images/image_list.h"

namespace {

// A new owned slot for "Add image" and "Insert image". With a positive size
// the image is created, filled with `newImageColor` and given it as its
// transparent colour, and the colour is spent. Without a size, or with one
// too large to allocate, the image stays without pixels and the colour waits
// for the next image.
ImageSlot* NewImageForList(RunData* rd, int32_t width, int32_t height) {
    if (width <= 0 || height <= 0) return NewOwnedSlot();
    ImageSlot* slot = NewOwnedSlot(width, height);
    if (!HasPixels(slot->image)) return slot;
    // A new buffer is already 0: filling it again would touch every page.
    if ((rd->newImageColor & 0xFFFFFF) != 0) slot->image->Fill(rd->newImageColor);
    slot->image->SetTransparentColor(rd->newImageColor);
    rd->newImageColor = 0;
    return slot;
}

// A role after slot `removed` left the list, `count` slots remaining: the
// index keeps naming the image it named, or the one that took its place, or
// the new last image when the last one went.
struct RoleAfterDelete {
    int16_t index;
    HostImage* image;
    bool changed;
};

RoleAfterDelete RoleAfterDeleting(const ImageList& images, int16_t index, HostImage* image,
                                  int32_t removed, HostImage* destroyed) {
    RoleAfterDelete role{index, image, false};
    const int32_t count = images.Count();
    if (index > removed || (index == removed && removed == count)) {
        role.index = int16_t(index - 1);
        role.image = images.ImageAt(role.index);
    } else if (index == removed) {
        role.image = images.ImageAt(removed);
    } else if (image && image == destroyed) {
        // After a swap a role may hold an image at another position than its
        // index: never keep a pointer to the image just destroyed.
        role.image = images.ImageAt(index);
    }
    role.changed = role.index != index || role.image != image;
    return role;
}

}  // namespace

// ---- Add and insert ---------------------------------------------------------------

KANVO_ACTION(ActAddImage) {
    (void)param1, (void)param2;
    if (FileOperationInProgress(rd) || !rd->images->CanGrow()) return 0;
    const int32_t width = ReadInt(rd);
    const int32_t height = ReadInt(rd);
    const int32_t index = rd->images->Count();
    if (!PlaceSlot(rd, NewImageForList(rd, width, height), index)) return 0;
    rd->lastIndex = int16_t(index);
    if (rd->selectNewImages) SelectNewImage(rd, index);
    return 0;
}

KANVO_ACTION(ActInsertImage) {
    (void)param1, (void)param2;
    // The position is read before any test, so an event line's position is
    // consumed even while a file operation keeps the list unchanged; the
    // size is read only once the insert will happen.
    const int32_t index = ReadInt(rd);
    if (FileOperationInProgress(rd)) return 0;
    // The count itself is a position too: inserting there appends.
    if (index < 0 || index > rd->images->Count() || !rd->images->CanGrow()) return 0;
    const int32_t width = ReadInt(rd);
    const int32_t height = ReadInt(rd);
    if (!PlaceSlot(rd, NewImageForList(rd, width, height), index)) return 0;
    // The roles keep naming the images they named.
    ShiftRolesAfterInsert(rd, index);
    rd->lastIndex = int16_t(index);
    if (rd->selectNewImages) SelectNewImage(rd, index);
    return 0;
}

// ---- Delete -----------------------------------------------------------------------

KANVO_ACTION(ActDeleteImage) {
    (void)param2;
    if (FileOperationInProgress(rd)) return 0;
    const int32_t removed = param1;
    ImageList& images = *rd->images;
    ImageSlot* slot = images.SlotAt(removed);
    if (!slot) return 0;
    // A slot whose image is gone (deleted by its owner) goes too, or it could
    // never leave the list; an image without pixels stays.
    const bool gone = SlotImageGone(slot);
    if (!gone && !HasPixels(slot->image)) return 0;

    // The roles must not keep a pointer to an image destroyed now or gone.
    HostImage* destroyed = slot->owned || gone ? slot->image : nullptr;
    ReleaseBufferLockOn(rd, destroyed);
    images.slots.erase(images.slots.begin() + removed);
    ReleaseSlot(slot);

    if (images.Count() == 0) {
        ClearRoles(rd);
        RequestRedraw(rd);
        return 0;
    }
    // The ready flag follows the editing image, which may now be another one.
    const RoleAfterDelete edit =
        RoleAfterDeleting(images, rd->editIndex, rd->editImage, removed, destroyed);
    SetEditingRole(rd, edit.index, edit.image);
    const RoleAfterDelete current =
        RoleAfterDeleting(images, rd->currentIndex, rd->currentImage, removed, destroyed);
    SetCurrentRole(rd, current.index, current.image);
    if (current.changed) RequestRedraw(rd);
    return 0;
}

// Leaves the images alone while a file operation runs: the worker uses the
// editing image.
KANVO_ACTION(ActDeleteAllImages) {
    (void)param1, (void)param2;
    if (FileOperationInProgress(rd)) return 0;
    for (ImageSlot* slot : rd->images->slots) {
        if (slot->owned) ReleaseBufferLockOn(rd, slot->image);
        ReleaseSlot(slot);
    }
    rd->images->slots.clear();
    ClearRoles(rd);
    RequestRedraw(rd);
    return 0;
}

// ---- Copy and swap ----------------------------------------------------------------

KANVO_ACTION(ActCopyImage) {
    const int32_t destination = param1, source = param2;
    if (FileOperationInProgress(rd) || !rd->images->ValidIndex(destination)) return 0;
    const HostImage* sourceImage = ImageWithPixelsAt(rd->images, source);
    if (!sourceImage || source == destination) return 0;
    CopyIntoSlot(rd, destination, *sourceImage);
    return 0;
}

KANVO_ACTION(ActCopyImageFromKanvo) {
    (void)param1, (void)param2;
    const int32_t destination = ReadInt(rd);
    if (FileOperationInProgress(rd) || !rd->images->ValidIndex(destination)) return 0;
    RunData* other = KanvoObjectFromParam(ReadObject(rd));
    if (!other) return 0;
    const int32_t source = ReadInt(rd);
    const HostImage* sourceImage = ImageWithPixelsAt(other->images, source);
    if (!sourceImage || (other == rd && source == destination)) return 0;
    // The other object's file operation is not consulted: its worker only
    // reads the editing image (a save) or writes an image of its own (a
    // load), which replaces the editing image on the host's thread.
    CopyIntoSlot(rd, destination, *sourceImage);
    return 0;
}

// The roles are not re-chosen: a role on A or B keeps its image object, which
// now sits at the other position.
KANVO_ACTION(ActSwapImages) {
    const int32_t a = param1, b = param2;
    if (FileOperationInProgress(rd)) return 0;
    if (!ImageWithPixelsAt(rd->images, a) || !ImageWithPixelsAt(rd->images, b)) return 0;
    std::swap(rd->images->slots[size_t(a)], rd->images->slots[size_t(b)]);
    if (a == rd->currentIndex || b == rd->currentIndex) RequestRedraw(rd);
    return 0;
}
