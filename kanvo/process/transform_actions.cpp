// The transforms of the editing image as a whole: mirrors, trim, rotation
// and the anti-aliasing setting they read.
#include <cmath>
#include <cstdint>

#include "ace/params.h"
#include "ace/routines.h"
#include "images/image_list.h"

namespace {

// After a change of the editing image's size: when it is displayed, the
// object takes its size (0 by 0 without pixels) and is redrawn.
void ShowNewSize(RunData* rd) {
    if (!EditingImageDisplayed(rd)) return;
    const bool valid = rd->editImage && rd->editImage->IsValid();
    rd->header.objectWidth = valid ? rd->editImage->GetWidth() : 0;
    rd->header.objectHeight = valid ? rd->editImage->GetHeight() : 0;
    RequestRedraw(rd);
}

uint32_t AntiAliasingBit(const RunData* rd) {
    return rd->header.displayFlags & kDisplayAntiAliasing;
}

// The address the image's buffer starts at, to tell whether an operation
// gave it a new one.
const uint8_t* BufferOf(HostImage* image) {
    uint8_t* top = image->LockBuffer();
    image->UnlockBuffer(top);
    return top;
}

// |trunc(a × b)| + |trunc(c × d)| as a size, or -1 beyond what a size holds.
int32_t TruncatedSum(double a, double b, double c, double d) {
    const double sum = std::fabs(std::trunc(a * b)) + std::fabs(std::trunc(c * d));
    return sum <= double(INT32_MAX) ? int32_t(sum) : -1;
}

}  // namespace

KANVO_ACTION(ActReverseX) {
    (void)param1, (void)param2;
    if (!EditingImageUsable(rd)) return 0;
    rd->editImage->ReverseX();
    RedrawIfEditingDisplayed(rd);
    return 0;
}

KANVO_ACTION(ActReverseY) {
    (void)param1, (void)param2;
    if (!EditingImageUsable(rd)) return 0;
    rd->editImage->ReverseY();
    RedrawIfEditingDisplayed(rd);
    return 0;
}

KANVO_ACTION(ActMinimize) {
    (void)param1, (void)param2;
    if (!EditingImageUsable(rd)) return 0;
    HostImage* image = rd->editImage;
    const uint8_t* before = BufferOf(image);
    image->Minimize();
    // A buffer lock pointed into the buffer a trim replaced: it goes with it.
    if (BufferOf(image) != before) ReleaseBufferLockOn(rd, image);
    ShowNewSize(rd);
    return 0;
}

KANVO_ACTION(ActRotateImage) {
    (void)param2;
    if (!EditingImageUsable(rd)) return 0;
    const int32_t degrees = param1;
    HostImage* image = rd->editImage;
    HostImage copy;
    if (!copy.Clone(*image)) return 0;
    const int32_t width = copy.GetWidth(), height = copy.GetHeight();
    // This value of pi, as stored games were sized with it: a turn by 30
    // degrees of 320 by 240 gives 396 by 366, not 397 by 367.
    const double t = degrees / 180.0 * 3.1415926535, c = std::cos(t), s = std::sin(t);
    const int32_t newWidth = TruncatedSum(width, c, height, s);
    const int32_t newHeight = TruncatedSum(height, c, width, s);
    const uint32_t transparent = copy.GetTransparentColor();
    ReleaseBufferLockOn(rd, image);
    if (!image->Create(newWidth, newHeight, HostImage::GetPrototype(24))) {
        // A size that can't be had (none at all for a 1 by 1 image turned by
        // 45 degrees): the image goes back to what it was.
        image->CopyFrom(copy);
        return 0;
    }
    copy.Rotate(*image, degrees, AntiAliasingBit(rd), transparent, 1);
    image->SetTransparentColor(transparent);
    ShowNewSize(rd);
    return 0;
}

KANVO_ACTION(ActSetAntiAliasing) {
    (void)param2;
    if (param1 != 0) {
        rd->header.displayFlags |= kDisplayAntiAliasing;
    } else {
        rd->header.displayFlags &= ~kDisplayAntiAliasing;
    }
    return 0;
}
