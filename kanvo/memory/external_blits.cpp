// Blits between the editing image and an image reached by address: a binary
// image address (A82, A83) or an Overlay block (A70, A71). Each goes through
// BlitWithSettings with the object's settings; only the source and the
// destination are chosen here. The object's own state is tested first, then
// the address is read and refused unless it names a live image with pixels.
#include "ace/params.h"
#include "ace/routines.h"
#include "blit/blit_with_settings.h"
#include "images/image_list.h"
#include "io/file_worker.h"
#include "memory/addresses.h"
#include "memory/overlay.h"

namespace {

using ImageFinder = HostImage* (*)(int32_t address);

// From the image at the address onto the editing image, which is redrawn
// when it is displayed.
void BlitFrom(RunData* rd, ImageFinder find) {
    if (!EditingImageUsable(rd)) return;
    HostImage* source = find(ReadInt(rd));
    if (!source) return;
    BlitWithSettings(rd, source, rd->editImage);
    RedrawIfEditingDisplayed(rd);
}

// From the editing image onto the image at the address, unless a threaded
// save reads it now; nothing asks for a redraw (the image is another
// object's, or nobody's).
void BlitOnto(RunData* rd, ImageFinder find) {
    if (!EditingImageUsable(rd)) return;
    HostImage* destination = find(ReadInt(rd));
    if (!destination || ReadByFileWorker(destination)) return;
    BlitWithSettings(rd, rd->editImage, destination);
}

}  // namespace

KANVO_ACTION(ActBlitBinaryKanvo) {
    (void)param1, (void)param2;
    BlitFrom(rd, ImageWithPixelsAtAddress);
    return 0;
}

KANVO_ACTION(ActBlitOntoBinaryKanvo) {
    (void)param1, (void)param2;
    BlitOnto(rd, ImageWithPixelsAtAddress);
    return 0;
}

KANVO_ACTION(ActBlitOverlay) {
    (void)param1, (void)param2;
    BlitFrom(rd, ImageOfOverlayAt);
    return 0;
}

KANVO_ACTION(ActBlitOntoOverlay) {
    (void)param1, (void)param2;
    BlitOnto(rd, ImageOfOverlayAt);
    return 0;
}
