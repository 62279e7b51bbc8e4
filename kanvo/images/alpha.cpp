// The alpha plane and the transparent colour of the editing image.
//
// The plane is reached only as the host lends it: an 8-bit image borrowed
// from the editing image, worked on with the host's ordinary operations and
// handed back, once around each operation.
#include <algorithm>

#include "ace/params.h"
#include "ace/routines.h"
#include "images/image_list.h"
#include "process/colour_rows.h"
#include "process/locked_pixels.h"

namespace {

// Borrows the alpha plane of an image for one operation.
class BorrowedAlpha {
public:
    explicit BorrowedAlpha(HostImage* image) : image_(image), plane_(image->GetAlphaImage()) {}
    ~BorrowedAlpha() {
        if (plane_) image_->ReleaseAlphaImage(plane_);
    }
    BorrowedAlpha(const BorrowedAlpha&) = delete;
    BorrowedAlpha& operator=(const BorrowedAlpha&) = delete;

    HostImage* operator->() const { return plane_; }
    explicit operator bool() const { return plane_ != nullptr; }

private:
    HostImage* image_;
    HostImage* plane_;
};

// The editing image when it is usable and has an alpha plane.
HostImage* EditingImageWithAlpha(const RunData* rd) {
    if (!EditingImageUsable(rd) || !rd->editImage->HasAlpha()) return nullptr;
    return rd->editImage;
}

// Alpha at a position: the plane's value where there is a plane; without one
// the transparent colour stands for alpha 0 and every other colour for 255,
// the mapping "Create alpha channel" with Keep applies.
int32_t AlphaAt(HostImage* image, int32_t x, int32_t y) {
    if (image->HasAlpha()) {
        BorrowedAlpha plane(image);
        return plane ? int32_t(plane->GetPixelValue(x, y)) : 0;
    }
    return image->GetPixelValue(x, y) == image->GetTransparentColor() ? 0 : 255;
}

// An alpha value as the grey colour a line on the plane is drawn with.
uint32_t AlphaGrey(int32_t alpha) {
    return (uint32_t(alpha) & 0xFF) * 0x010101;
}

}  // namespace

// ---- Alpha plane --------------------------------------------------------------------

KANVO_CONDITION(CndHasAlpha) {
    (void)param1, (void)param2;
    return EditingImageUsable(rd) && rd->editImage->HasAlpha() ? 1 : 0;
}

// With Keep, the plane takes the transparency the colour key gave: every
// pixel not of the transparent colour becomes opaque, and pixels of that
// colour keep the value the plane had.
KANVO_ACTION(ActCreateAlpha) {
    (void)param2;
    if (!EditingImageUsable(rd)) return 0;
    HostImage* image = rd->editImage;
    const uint32_t transparent = image->GetTransparentColor();
    const bool created = !image->HasAlpha();
    if (created && !image->CreateAlpha()) return 0;
    if (param1 == 0) {
        if (created) RedrawIfEditingDisplayed(rd);
        return 0;
    }
    BorrowedAlpha plane(image);
    if (!plane) return 0;
    // The plane's ordinary operations, as every other alpha action uses:
    // they keep to the image's clipping rectangle. Each pixel is decided
    // alone, so each run of other colours in a row is one rectangle of 255.
    LockedPixels pixels(image);
    if (pixels.Valid() && pixels.Rows().bytesPerPixel == 3) {
        ForEachRunNotOfColour(pixels.Rows(), transparent, [&](int32_t x, int32_t y, int32_t count) {
            plane->FillRect(x, y, count, 1, 255);
        });
        return 0;
    }
    pixels.Unlock();
    const int32_t width = image->GetWidth(), height = image->GetHeight();
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            if (image->GetPixelValue(x, y) != transparent) plane->SetPixel(x, y, 255);
        }
    }
    return 0;
}

KANVO_ACTION(ActSetAlpha) {
    (void)param1, (void)param2;
    if (!EditingImageUsable(rd)) return 0;
    const int32_t x = ReadX(rd);
    const int32_t y = ReadY(rd);
    const int32_t alpha = ReadInt(rd);
    HostImage* image = EditingImageWithAlpha(rd);
    if (!image) return 0;
    BorrowedAlpha plane(image);
    if (!plane) return 0;
    plane->SetPixel(x, y, uint32_t(alpha));  // the plane keeps the low byte
    RedrawIfEditingDisplayed(rd);
    return 0;
}

KANVO_ACTION(ActClearAlpha) {
    (void)param2;
    HostImage* image = EditingImageWithAlpha(rd);
    if (!image) return 0;
    BorrowedAlpha plane(image);
    if (!plane) return 0;
    plane->Fill(uint32_t(param1));
    RedrawIfEditingDisplayed(rd);
    return 0;
}

// Corners in any order; the larger corner's column and row stay outside.
KANVO_ACTION(ActAlphaRectangle) {
    (void)param1, (void)param2;
    if (!EditingImageUsable(rd)) return 0;
    const Corners c = ReadCorners(rd);
    const int32_t alpha = ReadInt(rd);
    HostImage* image = EditingImageWithAlpha(rd);
    if (!image) return 0;
    // Corners far outside would overflow a 32-bit width: clamp them to the
    // image first, which the fill would clip them to anyway.
    const int64_t width = image->GetWidth(), height = image->GetHeight();
    const int64_t left = std::clamp<int64_t>(std::min(c.x1, c.x2), 0, width);
    const int64_t right = std::clamp<int64_t>(std::max(c.x1, c.x2), 0, width);
    const int64_t top = std::clamp<int64_t>(std::min(c.y1, c.y2), 0, height);
    const int64_t bottom = std::clamp<int64_t>(std::max(c.y1, c.y2), 0, height);
    BorrowedAlpha plane(image);
    if (!plane) return 0;
    plane->FillRect(int32_t(left), int32_t(top), int32_t(right - left), int32_t(bottom - top),
                    uint32_t(alpha));
    RedrawIfEditingDisplayed(rd);
    return 0;
}

KANVO_ACTION(ActAlphaLine) {
    (void)param1, (void)param2;
    if (!EditingImageUsable(rd)) return 0;
    const Corners c = ReadCorners(rd);
    const int32_t alpha = ReadInt(rd);
    HostImage* image = EditingImageWithAlpha(rd);
    if (!image) return 0;
    BorrowedAlpha plane(image);
    if (!plane) return 0;
    plane->Line(c.x1, c.y1, c.x2, c.y2, 1, AlphaGrey(alpha));
    RedrawIfEditingDisplayed(rd);
    return 0;
}

// Keeps every colour pixel and the transparent colour; only the plane goes.
KANVO_ACTION(ActRemoveAlpha) {
    (void)param1, (void)param2;
    HostImage* image = EditingImageWithAlpha(rd);
    if (!image) return 0;
    image->RemoveAlpha();
    RedrawIfEditingDisplayed(rd);
    return 0;
}

KANVO_EXPRESSION(ExpAlphaAt) {
    ExpressionCall call(rd, paramHandle);
    const int32_t x = call.X();
    const int32_t y = call.Y();
    if (!EditingImageUsable(rd)) return 0;
    return AlphaAt(rd->editImage, x, y);
}

KANVO_EXPRESSION(ExpImgAlphaAt) {
    ExpressionCall call(rd, paramHandle);
    const int32_t index = call.Int();
    const int32_t x = call.X();
    const int32_t y = call.Y();
    if (FileOperationInProgress(rd)) return 0;
    HostImage* image = ImageWithPixelsAt(rd->images, index);
    return image ? AlphaAt(image, x, y) : 0;
}

// ---- Transparent colour ---------------------------------------------------------------

// Without a usable editing image the colour waits for the next image created
// with a size; with one, it goes to that image and the wait ends.
KANVO_ACTION(ActSetTransparentColor) {
    const uint32_t colour = uint32_t(param1);
    rd->newImageColor = colour;
    if (!EditingImageUsable(rd)) return 0;
    rd->newImageColor = 0;
    HostImage* image = rd->editImage;
    if (param2 != 0) image->ReplaceColor(colour, image->GetTransparentColor());
    image->SetTransparentColor(colour);
    RedrawIfEditingDisplayed(rd);
    return 0;
}

KANVO_EXPRESSION(ExpTranspColor) {
    ExpressionCall call(rd, paramHandle);
    return EditingImageUsable(rd) ? int32_t(rd->editImage->GetTransparentColor()) : 0;
}
