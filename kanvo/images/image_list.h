// The image list: numbered slots, each owning its image or referring to one
// owned elsewhere. The image number of a slot is its position.
//
// An image may go without the list being told: the owner of a referenced
// image deletes it, or another object that was made its owner (state 0 of
// "Set reference state") does. So the list never takes a pointer of its own
// for granted: every slot, role and the buffer lock keep, beside the image's
// address, the serial number the host library gave that image (an
// ImageHold), and a slot whose image is gone reads as a slot without pixels.
#pragma once

#include <vector>

#include "mmfs2/mmfs2.h"
#include "shell/run_data.h"

// What tells an image held by address from whatever lives at that address
// later: the serial number it had when it was taken, and the library's
// destruction count when it was last found alive (no image has gone since
// while the count keeps that value, so the check is one atomic read).
struct ImageHold {
    uint64_t serial = 0;
    uint64_t checkedAt = 0;
};

// The library's destruction count, read where it lives (no call; set when
// the plug-in is loaded).
extern const std::atomic<uint64_t>& destructionCounter;
inline uint64_t DestructionsSoFar() {
    return destructionCounter.load(std::memory_order_acquire);
}

// A hold on the image at `image` as it lives now; an empty hold (never live)
// for null or an address where no image lives.
inline ImageHold HoldOn(const HostImage* image) {
    ImageHold hold;
    hold.checkedAt = DestructionsSoFar();
    hold.serial = LiveImageSerial(reinterpret_cast<uintptr_t>(image));
    return hold;
}

// The image the hold was taken on still lives at `image`: no image has been
// destroyed since it was last found alive, or the library finds it now.
bool StillLiveAsked(const HostImage* image, ImageHold& hold, uint64_t now);
inline bool StillLive(const HostImage* image, ImageHold& hold) {
    const uint64_t now = DestructionsSoFar();
    if (hold.checkedAt == now && hold.serial != 0 && image) return true;
    return StillLiveAsked(image, hold, now);
}

struct ImageSlot {
    uint8_t owned;     // 1: destroyed with the slot; 0: a reference
    HostImage* image;  // an owned slot always has one, possibly without pixels
    ImageHold hold;    // on `image`, taken when the slot got it
};

// The image is gone: the slot still names it, but nothing lives there any
// more (or another image does). Such a slot reads as a slot without pixels.
inline bool SlotImageGone(ImageSlot* slot) {
    return !StillLive(slot->image, slot->hold);
}

// The roles name images by 16-bit index, so the list never grows beyond what
// an index can name: a longer list would wrap `editIndex` to a negative value.
constexpr int32_t kMaxImageCount = 32767;

struct ImageList {
    std::vector<ImageSlot*> slots;
    // The holds on the images the record names outside the slots: the
    // editing and current roles' (written with the roles, below) and the
    // buffer lock's.
    ImageHold editHold;
    ImageHold currentHold;
    ImageHold lockedHold;

    int32_t Count() const { return int32_t(slots.size()); }
    bool ValidIndex(int32_t index) const { return index >= 0 && index < Count(); }
    bool CanGrow() const { return Count() < kMaxImageCount; }
    // Slot `index`; null for an invalid index.
    ImageSlot* SlotAt(int32_t index) const {
        return ValidIndex(index) ? slots[size_t(index)] : nullptr;
    }
    // The image of slot `index`; null for an invalid index and for an image
    // that is gone.
    HostImage* ImageAt(int32_t index) const {
        ImageSlot* slot = SlotAt(index);
        return slot && !SlotImageGone(slot) ? slot->image : nullptr;
    }
};

// A new owned slot holding a new image without pixels.
ImageSlot* NewOwnedSlot();
// A new owned slot whose image is created with width × height 24-bit pixels;
// the image stays without pixels when the size can't be had.
ImageSlot* NewOwnedSlot(int32_t width, int32_t height);
// A new slot referring to `image`, which lives and is owned elsewhere.
ImageSlot* NewReferenceSlot(HostImage* image);
// Destroys an owned image that still lives, then frees the slot. References
// and images already gone are left alone.
void ReleaseSlot(ImageSlot* slot);
// Places `slot` at `index` (0..count). False, and the slot released, when the
// list can't grow.
bool PlaceSlot(RunData* rd, ImageSlot* slot, int32_t index);

// The image has pixels (null counts as without).
inline bool HasPixels(const HostImage* image) {
    return image && image->IsValid();
}

// The image of slot `index` when the index is valid and the image has pixels;
// null otherwise.
HostImage* ImageWithPixelsAt(const ImageList* images, int32_t index);

// ---- The image roles ------------------------------------------------------------
// The editing role is an index, an image pointer and the ready flag; the
// current role an index and a pointer. These functions are their only
// writers, so the three stay in step: the ready flag says whether the role's
// image has pixels. The pointer is the image at the index when a role is
// chosen; after a swap a role keeps its image object, now at another
// position (the list's users rely on that). Each role's hold comes with its
// image: the hold of the slot at `index` when that slot holds it, else that
// of the role already on it, else that of the slot that holds it.

// The editing role on `image` at `index` (-1 and null: none).
void SetEditingRole(RunData* rd, int32_t index, HostImage* image);
// The current role on `image` at `index` (-1 and null: none). The object's
// display size is left as it is.
void SetCurrentRole(RunData* rd, int32_t index, HostImage* image);
// Both roles empty, and the last index.
void ClearRoles(RunData* rd);
// A slot went in at `index`: roles at or after it move up with their images.
void ShiftRolesAfterInsert(RunData* rd, int32_t index);

// Choosing by number: the editing image (redraw when it is displayed), or the
// current image (the object takes its size; redraw).
void ChooseEditingImage(RunData* rd, int32_t index);
void ChooseCurrentImage(RunData* rd, int32_t index);
// "Select new images": the image just placed at `index` becomes the editing
// image (and the current one when the two indices meet) and the object
// redraws.
void SelectNewImage(RunData* rd, int32_t index);
// The current role's image, while it lives; null otherwise.
HostImage* LiveCurrentImage(RunData* rd);
// The editing role's image object, with pixels or without, while it lives
// and no other object's threaded save reads it; null otherwise. For the
// routines that give the editing image pixels of their own (resize, loads).
HostImage* EditingImageObject(const RunData* rd);

// Copies `source` into slot `destination` of this object's list; the image
// object stays, so every role and reference to it sees the copy (a
// reference slot's copy overwrites the referenced image itself). Nothing
// when the slot's image is gone or is `source` itself.
void CopyIntoSlot(RunData* rd, int32_t destination, const HostImage& source);

// Drops the buffer lock when it is on `image`, before that image's pixel
// buffer is released: the lock's address would otherwise point into freed
// memory and every later raw write would land there. The buffer is handed
// back only to an image that still lives.
void ReleaseBufferLockOn(RunData* rd, const HostImage* image);

// Another Kanvo object reached through an object parameter: the record when
// its host header carries the Kanvo identifier and it holds an image list,
// else null. Both records share one layout, so its list is read directly.
RunData* KanvoObjectFromParam(void* object);

// The routines other code reaches through the record at fixed offsets.
HostImage* KANVO_STDCALL GetImageForOutsideCode(RunData* rd, int32_t index);
int32_t KANVO_STDCALL ImageCountForOutsideCode(RunData* rd);
