// The transforms of a whole image: mirrors, the trim of Minimize, rotation.
// The loops are in transform/; here the images' storage is read and, for the
// trim, rebuilt.
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "image_state.h"
#include "transform/mirror.h"
#include "transform/rotate.h"
#include "transform/trim.h"

using namespace mmfs2;

namespace {

// A Plane is a pointer and a pitch, not a copy. It is writable even from a const state, and must
// not be used after the image's storage is replaced.
Plane PixelsOf(const ImageState& s) {
    return Plane{s.TopRow(), s.PitchBytes()};
}
Plane AlphaOf(const ImageState& s) {
    return Plane{s.AlphaTopRow(), s.AlphaPitchBytes()};
}

}  // namespace

// The alpha plane is mirrored along with the pixels, so each pixel keeps its own alpha.
void HostImage::ReverseX() {
    const ImageState& s = *state_;
    if (!s.HasPixels()) return;
    ReverseColumns(PixelsOf(s), s.Width(), s.Height(), s.BytesPerPixel());
    if (s.HasAlpha()) ReverseColumns(AlphaOf(s), s.Width(), s.Height(), 1);
}

void HostImage::ReverseY() {
    const ImageState& s = *state_;
    if (!s.HasPixels()) return;
    ReverseRows(PixelsOf(s), s.Width(), s.Height(), s.BytesPerPixel());
    if (s.HasAlpha()) ReverseRows(AlphaOf(s), s.Width(), s.Height(), 1);
}

// Only 24-bit images are trimmed, as both ContentBounds and the copy below step three bytes per
// pixel. The result is true also when there is nothing to trim.
bool HostImage::Minimize() {
    ImageState& s = *state_;
    if (!s.HasPixels() || s.Depth() != 24 || s.IsAlphaView()) return false;
    const Plane alpha = AlphaOf(s);
    ImageRect keep{};
    if (!ContentBounds(PixelsOf(s), s.HasAlpha() ? &alpha : nullptr, s.Width(), s.Height(),
                       s.TransparentColour(), keep)) {
        return true;  // nothing shows: nothing to shrink to
    }
    const int32_t width = keep.right - keep.left, height = keep.bottom - keep.top;
    if (width == s.Width() && height == s.Height()) return true;
    // The trimmed copy is completed in separate storage before the image takes it, so a failed
    // allocation leaves the image as it was.
    PixelStorage built;
    bool ok = ImageState::Build(built, width, height, 24);
    if (ok && s.HasAlpha()) {
        built.alpha = static_cast<uint8_t*>(malloc(ImageBytes(AlphaRowBytes(width), height)));
        built.alphaPitchBytes = AlphaRowBytes(width);
        ok = built.alpha != nullptr;
    }
    if (!ok) {
        free(built.pixels);
        free(built.alpha);
        return false;
    }
    // The copy starts at the kept corner. With keep = {2, 1, 5, 4}, new row 0 takes 9 bytes from
    // byte 6 of old row 1, and its alpha 3 bytes from byte 2.
    for (int32_t y = 0; y < height; ++y) {
        memcpy(built.RowUnchecked(y), s.RowUnchecked(keep.top + y) + keep.left * 3,
               size_t(width) * 3);
        if (built.alpha) {
            memcpy(built.AlphaRowUnchecked(y), s.AlphaRowUnchecked(keep.top + y) + keep.left,
                   size_t(width));
        }
    }
    // Read before the storage changes hands and set again afterwards, so the trimmed image has the
    // same transparent colour.
    const uint32_t transparent = s.TransparentColour();
    s.TakeStorage(built);
    s.SetTransparentColour(transparent);
    s.ClearClip();
    return true;
}

bool HostImage::Rotate(HostImage& destinationImage, int32_t degrees, uint32_t antiAliasing,
                       uint32_t fillColour, int32_t fillUncovered) {
    // Catches an image turned onto itself as well as two images whose pixels start at the same
    // address.
    if (&destinationImage == this ||
        (state_->HasPixels() && state_->TopRow() == ImageState::Of(destinationImage).TopRow())) {
        // Turned from a copy: the source must stay whole while it is read
        // (an image opened from the bank shares the bank image's pixels).
        HostImage copy;
        return copy.Clone(*this) &&
               copy.Rotate(*this, degrees, antiAliasing, fillColour, fillUncovered);
    }
    const ImageState& source = *state_;
    ImageState& destination = ImageState::Of(destinationImage);
    if (!source.HasPixels() || !destination.HasPixels()) return false;
    if (source.Depth() != destination.Depth()) return false;
    // This comes before the tests of the destination's alpha below, so a plane added here is
    // written by the same pass as one that was already there.
    if (source.HasAlpha() && !destination.HasAlpha() && !destination.AddAlpha()) return false;
    // A source without a plane counts as opaque for a destination with one:
    // every row reads one row of 255.
    std::unique_ptr<uint8_t[]> opaque;
    if (!source.HasAlpha() && destination.HasAlpha()) {
        opaque.reset(new (std::nothrow) uint8_t[size_t(source.Width())]);
        if (!opaque) return false;
        memset(opaque.get(), 255, size_t(source.Width()));
    }
    // The two sizes may differ: the destination keeps its own, and what falls outside it is cut
    // off.
    const RotationMap map = MakeRotationMap(degrees, source.Width(), source.Height(),
                                            destination.Width(), destination.Height());
    const bool bilinear = antiAliasing != 0, fill = fillUncovered != 0;
    if (source.Depth() == 24) {
        RotatePixels24(PixelsOf(source), PixelsOf(destination), map, bilinear, fillColour, fill);
    } else {
        RotateValues8(PixelsOf(source), PixelsOf(destination), map, bilinear, uint8_t(fillColour),
                      fill);
    }
    if (destination.HasAlpha()) {
        // With a pitch of 0, Row(y) is the same address for every y, so one row of the source's
        // width is enough. Mixing 255 with 255 gives 255, so covered pixels come out fully opaque
        // even with bilinear sampling.
        const Plane from = opaque ? Plane{opaque.get(), 0} : AlphaOf(source);
        // The same map as for the pixels, so colour and alpha cover the same columns.
        RotateValues8(from, AlphaOf(destination), map, bilinear, 0, fill);
    }
    return true;
}
