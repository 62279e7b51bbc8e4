// Active objects: their current picture, an image of the host's image bank
// named by the handle in their header, blitted with the settings (A49) or at
// the object's place (A122).
#include <memory>

#include "ace/params.h"
#include "ace/routines.h"
#include "blit/blit_with_settings.h"
#include "mmfs2/mmfs2.h"

namespace {

// Makes `target`, a new image of the caller, a copy of the object's current
// picture. False, `target` without pixels, when there is none.
bool GetActiveObjectImage(RunData* rd, const HostObjectHeader& object, HostImage& target) {
    RunHeader* run = rd->header.runHeader;
    auto application = run ? static_cast<ApplicationRecord*>(run->application) : nullptr;
    HostImage temporary;
    const bool opened = LockBankImage(application, object.currentImage, temporary);
    if (opened) target.CopyFrom(temporary);
    UnlockBankImage(application, object.currentImage, temporary);
    return opened && target.IsValid();
}

}  // namespace

KANVO_ACTION(ActBlitActiveObject) {
    (void)param1, (void)param2;
    if (!EditingImageUsable(rd)) return 0;
    auto object = static_cast<const HostObjectHeader*>(ReadObject(rd));
    if (!object) return 0;
    auto picture = std::make_unique<HostImage>();
    if (!GetActiveObjectImage(rd, *object, *picture)) return 0;
    BlitWithSettings(rd, picture.get(), rd->editImage);
    RedrawIfEditingDisplayed(rd);
    return 0;
}

// At the object's place in the frame: its position less its hot spot, less
// this object's own position with absolute coordinates. A plain host blit:
// no stretching, region, destination position or callback.
KANVO_ACTION(ActBlitActiveObjectAtPosition) {
    (void)param1, (void)param2;
    if (!EditingImageUsable(rd)) return 0;
    auto object = static_cast<const HostObjectHeader*>(ReadObject(rd));
    if (!object) return 0;
    uint32_t x = uint32_t(object->positionX) - uint32_t(object->hotSpotX);
    uint32_t y = uint32_t(object->positionY) - uint32_t(object->hotSpotY);
    if (rd->useAbsoluteCoords) {
        x -= uint32_t(rd->header.positionX);
        y -= uint32_t(rd->header.positionY);
    }
    auto picture = std::make_unique<HostImage>();
    if (!GetActiveObjectImage(rd, *object, *picture)) return 0;
    const BlitSettings& b = rd->blit;
    picture->Blit(*rd->editImage, int32_t(x), int32_t(y), b.transparent != 0, b.mode, b.modeParam,
                  uint32_t(b.flags));
    RedrawIfEditingDisplayed(rd);
    return 0;
}
