// Blits between the object's own images and their alpha planes (A0, A19,
// A63, A67, A124, A125), all through BlitWithSettings.
//
// An alpha plane takes part as the 8-bit image the host lends for it, handed
// back after the blit. A callback blit runs the game's events in the middle,
// which may delete the image that lent its plane: the plane is handed back
// only to an image still in the list.
#include <memory>

#include "ace/params.h"
#include "ace/routines.h"
#include "blit/blit_with_settings.h"
#include "images/image_list.h"

namespace {

// The image the index parameter names, once the shared tests pass: no file
// operation (tested again after the read), a valid index, an image with
// pixels. Null otherwise.
HostImage* ImageParameter(RunData* rd, int32_t& index) {
    index = ReadInt(rd);
    if (FileOperationInProgress(rd)) return nullptr;
    HostImage* image = rd->images->ImageAt(index);
    return image && image->IsValid() ? image : nullptr;
}

// Still in the list and alive: an event may have deleted it, or its owner
// the image a reference named.
bool InList(const RunData* rd, const HostImage* image) {
    for (ImageSlot* slot : rd->images->slots) {
        if (slot->image == image && !SlotImageGone(slot)) return true;
    }
    return false;
}

// Lends `image`'s plane for the duration of one blit.
class LentPlane {
public:
    LentPlane(RunData* rd, HostImage* image)
        : rd_(rd), image_(image), plane_(image->GetAlphaImage()) {}
    ~LentPlane() {
        if (plane_ && InList(rd_, image_)) image_->ReleaseAlphaImage(plane_);
    }
    LentPlane(const LentPlane&) = delete;
    LentPlane& operator=(const LentPlane&) = delete;
    HostImage* get() const { return plane_; }

private:
    RunData* rd_;
    HostImage* image_;
    HostImage* plane_;
};

void RedrawIfCurrent(RunData* rd, int32_t index) {
    if (index == rd->currentIndex) RequestRedraw(rd);
}

}  // namespace

KANVO_ACTION(ActBlitOntoImage) {
    (void)param1, (void)param2;
    if (!EditingImageUsable(rd)) return 0;
    int32_t index;
    HostImage* target = ImageParameter(rd, index);
    if (!target) return 0;
    BlitWithSettings(rd, rd->editImage, target);
    RedrawIfCurrent(rd, index);
    return 0;
}

KANVO_ACTION(ActBlitImage) {
    (void)param1, (void)param2;
    if (!EditingImageUsable(rd)) return 0;
    int32_t index;
    HostImage* source = ImageParameter(rd, index);
    if (!source) return 0;
    BlitWithSettings(rd, source, rd->editImage);
    RedrawIfEditingDisplayed(rd);
    return 0;
}

KANVO_ACTION(ActBlitOntoImageAlpha) {
    (void)param1, (void)param2;
    if (!EditingImageUsable(rd)) return 0;
    int32_t index;
    HostImage* target = ImageParameter(rd, index);
    if (!target || !target->HasAlpha()) return 0;
    const LentPlane plane(rd, target);
    if (plane.get()) BlitWithSettings(rd, rd->editImage, plane.get());
    RedrawIfCurrent(rd, index);
    return 0;
}

KANVO_ACTION(ActBlitImageAlpha) {
    (void)param1, (void)param2;
    if (!EditingImageUsable(rd)) return 0;
    int32_t index;
    HostImage* source = ImageParameter(rd, index);
    if (!source || !source->HasAlpha()) return 0;
    const LentPlane plane(rd, source);
    if (plane.get()) BlitWithSettings(rd, plane.get(), rd->editImage);
    RedrawIfEditingDisplayed(rd);
    return 0;
}

// The editing image's plane is lent first and handed back first.
KANVO_ACTION(ActBlitAlphaOntoImageAlpha) {
    (void)param1, (void)param2;
    if (!EditingImageUsable(rd)) return 0;
    int32_t index;
    HostImage* target = ImageParameter(rd, index);
    if (!target || !rd->editImage->HasAlpha() || !target->HasAlpha()) return 0;
    {
        auto editing = std::make_unique<LentPlane>(rd, rd->editImage);
        const LentPlane other(rd, target);
        if (editing->get() && other.get()) BlitWithSettings(rd, editing->get(), other.get());
        editing.reset();
    }
    RedrawIfCurrent(rd, index);
    return 0;
}

KANVO_ACTION(ActBlitImageAlphaOntoAlpha) {
    (void)param1, (void)param2;
    if (!EditingImageUsable(rd)) return 0;
    int32_t index;
    HostImage* source = ImageParameter(rd, index);
    if (!source || !rd->editImage->HasAlpha() || !source->HasAlpha()) return 0;
    {
        auto editing = std::make_unique<LentPlane>(rd, rd->editImage);
        const LentPlane other(rd, source);
        if (editing->get() && other.get()) BlitWithSettings(rd, other.get(), editing->get());
        editing.reset();
    }
    RedrawIfEditingDisplayed(rd);
    return 0;
}
