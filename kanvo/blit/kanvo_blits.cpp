// Blits between the editing image and an image of another Kanvo object (A89,
// A90), whose image list is read directly once its identifier matches.
#include "ace/params.h"
#include "ace/routines.h"
#include "blit/blit_with_settings.h"
#include "images/image_list.h"
#include "io/file_worker.h"

namespace {

// The other object's image of the index read after it; null when the object
// is none or no Kanvo object, or the index is not valid or the image has no
// pixels. The other object's file operation is not consulted here.
HostImage* OtherImage(RunData* rd, RunData*& other) {
    other = KanvoObjectFromParam(ReadObject(rd));
    if (!other) return nullptr;
    return ImageWithPixelsAt(other->images, ReadInt(rd));
}

}  // namespace

KANVO_ACTION(ActBlitOntoKanvoImage) {
    (void)param1, (void)param2;
    if (!EditingImageUsable(rd)) return 0;
    RunData* other;
    HostImage* target = OtherImage(rd, other);
    // A threaded save (the other object's, or any that reads the image)
    // reads it on its worker: writing it meanwhile would race the worker and
    // tear the file.
    if (!target || ReadByFileWorker(target)) return 0;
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
