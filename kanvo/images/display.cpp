// What the host draws: the current image, and the collision mask of it.
#include <cstdlib>

#include "images/image_list.h"
#include "shell/entry_points.h"

KANVO_ENTRY(HostImage*) GetRunObjectKanvo(RunData* rd) {
    if (!rd) return nullptr;
    // A mask never outlives one display.
    free(rd->collisionMask);
    rd->collisionMask = nullptr;
    if (rd->displayEditingImage) {
        rd->currentIndex = rd->editIndex;
        rd->currentImage = rd->editImage;
    }
    if (rd->currentIndex < 0) return nullptr;
    return rd->currentImage;
}

KANVO_ENTRY(uint8_t*) GetRunObjectCollisionMask(RunData* rd, uint32_t hostFlags) {
    (void)hostFlags;
    if (!rd || !(rd->header.displayFlags & kDisplayTransparent)) return nullptr;
    return rd->collisionMask;
}
