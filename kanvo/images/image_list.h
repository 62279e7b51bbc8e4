// The image list: numbered slots, each owning its image or referring to one
// owned elsewhere. The image number of a slot is its position.
#pragma once

#include <vector>

#include "shell/run_data.h"

struct ImageSlot {
    uint8_t owned;     // 1: destroyed with the slot; 0: a reference
    HostImage* image;  // an owned slot always has one, possibly without pixels
};

struct ImageList {
    std::vector<ImageSlot*> slots;

    int32_t Count() const { return int32_t(slots.size()); }
    bool ValidIndex(int32_t index) const { return index >= 0 && index < Count(); }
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

// Role steps shared by every image operation.
void ChooseEditingImage(RunData* rd, int32_t index);
void ChooseCurrentImage(RunData* rd, int32_t index);

// The routines other code reaches through the record at fixed offsets.
HostImage* KANVO_STDCALL GetImageForOutsideCode(RunData* rd, int32_t index);
int32_t KANVO_STDCALL ImageCountForOutsideCode(RunData* rd);
