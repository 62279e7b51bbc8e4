// What the host draws: the current image, its collision mask, and the actions
// that ask for a redraw or change how the object is shown.
#include <cstdlib>
#include <memory>

#include "ace/routines.h"
#include "images/image_list.h"
#include "mmfs2/mmfs2.h"
#include "shell/entry_points.h"

KANVO_ENTRY(HostImage*) GetRunObjectKanvo(RunData* rd) {
    if (!rd) return nullptr;
    // A mask never outlives one display.
    free(rd->collisionMask);
    rd->collisionMask = nullptr;
    if (rd->displayEditingImage) SetCurrentRole(rd, rd->editIndex, rd->editImage);
    if (rd->currentIndex < 0) return nullptr;
    if (const RunHeader* run = rd->header.runHeader) {
        const HostObjectHeader& h = rd->header;
        // The host's redraw region may fail to grow: the image is shown all
        // the same.
        Guarded(
            [&] {
                AddUpdateRect(run->frameWindow,
                              ImageRect{h.objectLeft, h.objectTop, h.objectRight, h.objectBottom});
            },
            [] {});
    }
    // A referenced image its owner deleted is shown as no image.
    return LiveCurrentImage(rd);
}

// Built on the first query after a display and kept until the next one, so
// any number of collision tests in between cost one build.
KANVO_ENTRY(uint8_t*) GetRunObjectCollisionMask(RunData* rd, uint32_t hostFlags) {
    if (!rd || !(rd->header.displayFlags & kDisplayTransparent)) return nullptr;
    if (rd->collisionMask) return rd->collisionMask;
    HostImage* current = rd->currentIndex < 0 ? nullptr : LiveCurrentImage(rd);
    if (!current) return nullptr;
    return Guarded(
        [&]() -> uint8_t* {
            const uint32_t size = CreateMask(*current, nullptr, hostFlags);
            if (size == 0) return nullptr;
            std::unique_ptr<uint8_t, decltype(&free)> mask(static_cast<uint8_t*>(calloc(size, 1)),
                                                           &free);
            if (!mask) return nullptr;
            CreateMask(*current, mask.get(), hostFlags);
            rd->collisionMask = mask.release();
            return rd->collisionMask;
        },
        []() -> uint8_t* { return nullptr; });
}

KANVO_ACTION(ActForceRedraw) {
    (void)param1, (void)param2;
    RequestRedraw(rd);
    return 0;
}

// Cancels whatever an earlier action of this frame asked for.
KANVO_ACTION(ActSkipRedraw) {
    (void)param1, (void)param2;
    CancelRedraw(rd);
    return 0;
}

// Takes effect at the next display; it does not ask for one.
KANVO_ACTION(ActSetTransparentDisplay) {
    (void)param2;
    if (param1 != 0) {
        rd->header.displayFlags |= kDisplayTransparent;
    } else {
        rd->header.displayFlags &= ~kDisplayTransparent;
    }
    return 0;
}
