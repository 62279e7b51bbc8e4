// The transforms of the editing image as a whole: resize, mirrors, trim,
// canvas, rotation, scroll, and the anti-aliasing setting they read. Those
// that give the image a new size copy it first and draw the copy back with
// the library's blits and stretches.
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

// A 64-bit position or size held in 32 bits: beyond them lies nothing of any
// image, so the nearest end does as well.
int32_t Held(int64_t value) {
    return int32_t(value < INT32_MIN ? INT32_MIN : value > INT32_MAX ? INT32_MAX : value);
}

// Gives the editing image new pixels of width × height, black, without a
// plane (a plane of 0 when `withAlpha`), its transparent colour kept. False
// when the size can't be had: the image goes back to `copy`, as it was.
bool Recreate(RunData* rd, HostImage* image, const HostImage& copy, int64_t width, int64_t height,
              bool withAlpha) {
    ReleaseBufferLockOn(rd, image);
    const uint32_t transparent = copy.GetTransparentColor();
    if (width < 1 || height < 1 || width > INT32_MAX || height > INT32_MAX ||
        !image->Create(int32_t(width), int32_t(height), HostImage::GetPrototype(24)) ||
        (withAlpha && !image->CreateAlpha())) {
        image->CopyFrom(copy);
        return false;
    }
    image->SetTransparentColor(transparent);
    return true;
}

// |trunc(a × b)| + |trunc(c × d)| as a size, or -1 beyond what a size holds.
int32_t TruncatedSum(double a, double b, double c, double d) {
    const double sum = std::fabs(std::trunc(a * b)) + std::fabs(std::trunc(c * d));
    return sum <= double(INT32_MAX) ? int32_t(sum) : -1;
}

}  // namespace

KANVO_ACTION(ActResizeImage) {
    (void)param1, (void)param2;
    // An editing image without pixels is given some: the ready flag is not
    // asked for.
    if (FileOperationInProgress(rd) || !rd->images->ValidIndex(rd->editIndex)) return 0;
    const int32_t width = ReadInt(rd);
    const int32_t height = ReadInt(rd);
    HostImage* image = EditingImageObject(rd);
    if (!image) return 0;
    if (width < 1 || height < 1) {
        if (!image->IsValid()) return 0;
        ReleaseBufferLockOn(rd, image);
        image->Delete();
        SetEditingRole(rd, rd->editIndex, image);  // no pixels: not ready
        ShowNewSize(rd);
        return 0;
    }
    if (image->IsValid()) {
        HostImage copy;
        if (!copy.Clone(*image)) return 0;
        // The plane and the transparent colour stay with the image: a
        // resized sprite keys out and blends as it did.
        if (!Recreate(rd, image, copy, width, height, copy.HasAlpha())) return 0;
        const uint32_t resample = AntiAliasingBit(rd) ? HostImage::kStretchResample : 0;
        // A stretch that could not have its work memory drew nothing: the
        // image goes back as it was rather than stay blank.
        if (!copy.StretchRegion(*image, 0, 0, width, height, 0, 0, copy.GetWidth(),
                                copy.GetHeight(), false, 0, 0,
                                HostImage::kStretchCopyAlpha | resample)) {
            image->CopyFrom(copy);
            return 0;
        }
    } else {
        if (!image->Create(width, height, HostImage::GetPrototype(24))) return 0;
        image->Fill(0);
        SetEditingRole(rd, rd->editIndex, image);  // pixels now: ready
    }
    ShowNewSize(rd);
    return 0;
}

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

KANVO_ACTION(ActResizeCanvas) {
    (void)param1, (void)param2;
    if (!EditingImageUsable(rd)) return 0;
    const Corners c = ReadCorners(rd);
    HostImage* image = rd->editImage;
    if (c.x1 == c.x2 || c.y1 == c.y2) {
        ReleaseBufferLockOn(rd, image);
        image->Delete();
        SetEditingRole(rd, rd->editIndex, image);
        ShowNewSize(rd);
        return 0;
    }
    HostImage copy;
    if (!copy.Clone(*image)) return 0;
    // Reversed corners make no canvas: the image stays as it was.
    const int64_t width = int64_t(c.x2) - c.x1, height = int64_t(c.y2) - c.y1;
    if (!Recreate(rd, image, copy, width, height, copy.HasAlpha())) return 0;
    image->Fill(copy.GetTransparentColor());
    // (X1, Y1) of the old image lands at (0, 0).
    copy.BlitRegion(*image, Held(-int64_t(c.x1) > 0 ? -int64_t(c.x1) : 0),
                    Held(-int64_t(c.y1) > 0 ? -int64_t(c.y1) : 0), c.x1 > 0 ? c.x1 : 0,
                    c.y1 > 0 ? c.y1 : 0, int32_t(width), int32_t(height), false, 0, 0,
                    HostImage::kBlitCopyAlpha);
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
    const int64_t newWidth = TruncatedSum(width, c, height, s);
    const int64_t newHeight = TruncatedSum(height, c, width, s);
    // A size that can't be had (none at all for a 1 by 1 image turned by 45
    // degrees) leaves the image as it was.
    if (!Recreate(rd, image, copy, newWidth, newHeight, false)) return 0;
    if (!copy.Rotate(*image, degrees, AntiAliasingBit(rd), copy.GetTransparentColor(), 1)) {
        image->CopyFrom(copy);  // nothing turned: as it was, not blank
        return 0;
    }
    image->SetTransparentColor(copy.GetTransparentColor());
    ShowNewSize(rd);
    return 0;
}

KANVO_ACTION(ActScroll) {
    (void)param1, (void)param2;
    if (!EditingImageUsable(rd)) return 0;
    // Offsets in the image's own pixels, whatever the coordinates setting.
    const int32_t x = ReadInt(rd);
    const int32_t y = ReadInt(rd);
    const bool wrap = ReadInt(rd) != 0;
    HostImage* image = rd->editImage;
    HostImage copy;
    if (!copy.Clone(*image)) return 0;
    image->Fill(image->GetTransparentColor());
    if (copy.HasAlpha()) {
        if (HostImage* alpha = image->GetAlphaImage()) {
            alpha->Fill(0);
            image->ReleaseAlphaImage(alpha);
        }
    }
    // Remainders truncated toward zero, with the offset's sign: whole widths
    // and heights move nothing.
    const int32_t w = copy.GetWidth(), h = copy.GetHeight();
    const int32_t dx = x % w, dy = y % h;
    auto blit = [&](int32_t at, int32_t to) {
        copy.Blit(*image, at, to, false, 0, 0, HostImage::kBlitCopyAlpha);
    };
    blit(dx, dy);
    if (wrap) {
        // The copies that bring in what left on the other sides.
        if (dx > 0) {
            blit(dx - w, dy);
            if (dy > 0) blit(dx - w, dy - h);
        }
        if (dy > 0) blit(dx, dy - h);
        if (dx < 0) {
            if (dy > 0) blit(w + dx, dy - h);
            blit(w + dx, dy);
            if (dy < 0) blit(w + dx, h + dy);
        }
        if (dy < 0) blit(dx, h + dy);
        if (dx > 0 && dy < 0) blit(dx - w, h + dy);
    }
    RedrawIfEditingDisplayed(rd);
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
