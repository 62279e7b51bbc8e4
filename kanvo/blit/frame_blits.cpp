// The frame's background: blitting from and onto the image of the frame
// window (A62, A65), and handing the editing image to the host as a backdrop
// (A64).
#include <cstring>

#include "ace/params.h"
#include "ace/routines.h"
#include "blit/blit_with_settings.h"
#include "mmfs2/mmfs2.h"

namespace {

RunHeader* Run(RunData* rd) {
    return rd->header.runHeader;
}

HostImage* FrameImage(RunData* rd) {
    RunHeader* run = Run(rd);
    if (!run) return nullptr;
    HostImage* image = GetFrameImage(run->frameWindow, 0);
    return image && image->IsValid() ? image : nullptr;
}

int32_t Plus(int32_t a, int32_t b) {
    return int32_t(uint32_t(a) + uint32_t(b));
}

}  // namespace

KANVO_ACTION(ActBlitBackground) {
    (void)param1, (void)param2;
    if (!EditingImageUsable(rd)) return 0;
    HostImage* frame = FrameImage(rd);
    if (!frame) return 0;
    BlitWithSettings(rd, frame, rd->editImage);
    RedrawIfEditingDisplayed(rd);
    return 0;
}

// The host repaints only what it is told: the rectangle the blit covers,
// from the stored destination position (never converted), with the size the
// settings give the blit. It is taken before the blit: a callback blit's
// events may change the settings or delete the editing image, and the blit
// still covers what the settings said when it began.
KANVO_ACTION(ActBlitOntoBackground) {
    (void)param1, (void)param2;
    if (!EditingImageUsable(rd)) return 0;
    HostImage* frame = FrameImage(rd);
    if (!frame) return 0;
    const BlitSettings& b = rd->blit;
    int32_t w = rd->editImage->GetWidth(), h = rd->editImage->GetHeight();
    if (b.stretchMode != 0) {
        w = b.destWidth;
        h = b.destHeight;
    } else if (b.useRegion) {
        w = b.srcWidth;
        h = b.srcHeight;
    }
    const ImageRect covered{b.destX, b.destY, Plus(b.destX, w), Plus(b.destY, h)};
    const uint32_t window = Run(rd)->frameWindow;
    BlitWithSettings(rd, rd->editImage, frame);
    AddUpdateRect(window, covered);
    return 0;
}

// The Options value is the signed 16-bit number at byte 4 of the block the
// host hands over; it and the header's value are the host's to interpret.
KANVO_ACTION(ActAddBackdrop) {
    (void)param2;
    if (!EditingImageUsable(rd)) return 0;
    RunHeader* run = Run(rd);
    if (!run || !run->services || !run->services->addBackdrop) return 0;
    int32_t options = 0;
    if (const auto* block = reinterpret_cast<const uint8_t*>(param1)) {
        int16_t value;
        memcpy(&value, block + 4, sizeof value);
        options = value;
    }
    const BlitSettings& b = rd->blit;
    run->services->addBackdrop(rd->editImage, b.destX, b.destY, b.mode, b.modeParam, options,
                               rd->header.backdropValue);
    return 0;
}
