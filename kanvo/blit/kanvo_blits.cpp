// Blits between the editing image and an image of another Kanvo object (A89,
// A90), whose image list is read directly once its identifier matches.
#include "ace/params.h"
#include "ace/routines.h"
#include "blit/blit_with_settings.h"
#include "images/image_list.h"

namespace {

// The other object's image of the index read after it; null when the object
// is none or no Kanvo object, the index is not valid or the image has no
// pixels, or the other object's file worker holds that image (it is
// replacing its pixels).
HostImage* OtherImage(RunData* rd, RunData*& other) {
    other = KanvoObjectFromParam(ReadObject(rd));
    if (!other) return nullptr;
    const int32_t index = ReadInt(rd);
    HostImage* image = ImageWithPixelsAt(other->images, index);
    if (!image) return nullptr;
    if (other != rd && FileOperationInProgress(other) && image == other->editImage) return nullptr;
    return image;
}

}  // namespace

KANVO_ACTION(ActBlitOntoKanvoImage) {
    (void)param1, (void)param2;
    if (!EditingImageUsable(rd)) return 0;
    RunData* other;
    HostImage* target = OtherImage(rd, other);
    if (!target) return 0;
    BlitWithSettings(rd, rd->editImage, target);
    RequestRedraw(other);
    return 0;
}

KANVO_ACTION(ActBlitKanvoImage) {
    (void)param1, (void)param2;
    if (!EditingImageUsable(rd)) return 0;
    RunData* other;
    HostImage* source = OtherImage(rd, other);
    if (!source) return 0;
    BlitWithSettings(rd, source, rd->editImage);
    RedrawIfEditingDisplayed(rd);
    return 0;
}
