// The image list: numbered slots, each owning its image or referring to one
// owned elsewhere. The image number of a slot is its position.
#pragma once

#include <vector>

#include "shell/run_data.h"

struct ImageSlot {
    uint8_t owned;     // 1: destroyed with the slot; 0: a reference
    HostImage* image;  // an owned slot always has one, possibly without pixels
};

// The roles name images by 16-bit index, so the list never grows beyond what
// an index can name: a longer list would wrap `editIndex` to a negative value.
constexpr int32_t kMaxImageCount = 32767;

struct ImageList {
    std::vector<ImageSlot*> slots;

    int32_t Count() const { return int32_t(slots.size()); }
    bool ValidIndex(int32_t index) const { return index >= 0 && index < Count(); }
    bool CanGrow() const { return Count() < kMaxImageCount; }
    // The image of slot `index`; null for an invalid index.
    HostImage* ImageAt(int32_t index) const {
        return ValidIndex(index) ? slots[size_t(index)]->image : nullptr;
    }
};

// A new owned slot holding a new image without pixels.
ImageSlot* NewOwnedSlot();
// A new owned slot whose image is created with width × height 24-bit pixels;
// the image stays without pixels when the size can't be had.
ImageSlot* NewOwnedSlot(int32_t width, int32_t height);
// Destroys an owned image, then frees the slot. References are left alone.
void ReleaseSlot(ImageSlot* slot);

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
// position (the list's users rely on that).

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

// Drops the buffer lock when it is on `image`, before that image's pixel
// buffer is released: the lock's address would otherwise point into freed
// memory and every later raw write would land there.
void ReleaseBufferLockOn(RunData* rd, const HostImage* image);

// Another Kanvo object reached through an object parameter: the record when
// its host header carries the Kanvo identifier and it holds an image list,
// else null. Both records share one layout, so its list is read directly.
RunData* KanvoObjectFromParam(void* object);

// The routines other code reaches through the record at fixed offsets.
HostImage* KANVO_STDCALL GetImageForOutsideCode(RunData* rd, int32_t index);
int32_t KANVO_STDCALL ImageCountForOutsideCode(RunData* rd);
