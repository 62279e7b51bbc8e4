// HostImage life: storage, copies, the alpha plane and its lent view, and the
// clipping rectangle.
//
// Ownership: an image owns its pixel buffer and its alpha plane unless it
// shares another image's (the alpha view lent by GetAlphaImage, a bank image
// opened by LockBankImage). A new buffer is always built in full before the
// old one is released, so copying from an image that shares the old buffer,
// or from this image itself, reads live memory.
#include <cstdlib>
#include <cstring>
#include <new>

#include "mmfs2/mmfs2.h"
#include "storage.h"

using namespace mmfs2;

namespace {

// A prototype only carries its depth: Create reads nothing else from it.
struct Prototypes {
    HostImage depth24;
    HostImage depth8;
};

}  // namespace

HostImage::HostImage() = default;

HostImage::~HostImage() {
    ReleaseStorage();
    delete alphaView_;
}

const HostImage* HostImage::GetPrototype(int depth) {
    // Never destroyed: images may be created from static destructors.
    static Prototypes* prototypes = [] {
        auto p = new Prototypes;
        p->depth24.depth_ = 24;
        p->depth8.depth_ = 8;
        return p;
    }();
    if (depth == 24) return &prototypes->depth24;
    if (depth == 8) return &prototypes->depth8;
    return nullptr;
}

// ---- Storage --------------------------------------------------------------------

bool HostImage::Build(HostImage& built, int32_t width, int32_t height, int32_t depth) const {
    const int32_t rowBytes = RowBytes(width, depth);
    const size_t bytes = ImageBytes(rowBytes, height);
    if (bytes == 0) return false;
    auto pixels = static_cast<uint8_t*>(calloc(bytes, 1));
    if (!pixels) return false;
    const RowLayout layout = LayoutRows(rowBytes, height, depth);
    built.pixels_ = pixels;
    built.topRow_ = pixels + layout.topRowOffset;
    built.pitchBytes_ = layout.pitchBytes;
    built.ownsPixels_ = true;
    built.width_ = width;
    built.height_ = height;
    built.depth_ = depth;
    return true;
}

void HostImage::TakeStorage(HostImage& built) {
    ReleaseStorage();
    pixels_ = built.pixels_;
    topRow_ = built.topRow_;
    ownsPixels_ = built.ownsPixels_;
    width_ = built.width_;
    height_ = built.height_;
    depth_ = built.depth_;
    pitchBytes_ = built.pitchBytes_;
    alpha_ = built.alpha_;
    ownsAlpha_ = built.ownsAlpha_;
    alphaPitchBytes_ = built.alphaPitchBytes_;
    built.pixels_ = built.topRow_ = built.alpha_ = nullptr;
    built.width_ = built.height_ = built.pitchBytes_ = built.alphaPitchBytes_ = 0;
}

void HostImage::ReleaseStorage() {
    if (alphaView_) alphaView_->ReleaseStorage();  // the lent plane goes with ours
    if (ownsPixels_) free(pixels_);
    if (ownsAlpha_) free(alpha_);
    pixels_ = topRow_ = alpha_ = nullptr;
    ownsPixels_ = ownsAlpha_ = true;
    width_ = height_ = pitchBytes_ = alphaPitchBytes_ = 0;
}

void HostImage::ShareStorageOf(const HostImage& owner) {
    ReleaseStorage();
    pixels_ = owner.pixels_;
    topRow_ = owner.topRow_;
    ownsPixels_ = false;
    width_ = owner.width_;
    height_ = owner.height_;
    depth_ = owner.depth_;
    pitchBytes_ = owner.pitchBytes_;
    alpha_ = owner.alpha_;
    ownsAlpha_ = false;
    alphaPitchBytes_ = owner.alphaPitchBytes_;
    transparentColor_ = owner.transparentColor_;
    clipped_ = false;
}

void HostImage::ShareAlphaPlaneOf(const HostImage& owner) {
    ReleaseStorage();
    pixels_ = topRow_ = owner.alpha_;
    ownsPixels_ = false;
    width_ = owner.width_;
    height_ = owner.height_;
    depth_ = 8;
    pitchBytes_ = owner.alphaPitchBytes_;
    transparentColor_ = 0;
    // Drawing on the plane obeys the clipping rectangle of its image.
    clipped_ = owner.clipped_;
    clipX1_ = owner.clipX1_;
    clipY1_ = owner.clipY1_;
    clipX2_ = owner.clipX2_;
    clipY2_ = owner.clipY2_;
}

// ---- Life -----------------------------------------------------------------------

bool HostImage::Create(int32_t width, int32_t height, const HostImage* prototype) {
    if (isAlphaView_) return false;  // the plane's size is its image's
    const int32_t depth = prototype ? prototype->depth_ : 24;
    HostImage built;
    if (!Build(built, width, height, depth)) {
        ReleaseStorage();
        return false;
    }
    TakeStorage(built);
    transparentColor_ = 0;
    clipped_ = false;
    return true;
}

void HostImage::Delete() {
    if (isAlphaView_) return;
    ReleaseStorage();
}

bool HostImage::Clone(const HostImage& source, int32_t width, int32_t height) {
    if (isAlphaView_ || !source.IsValid()) return false;
    if (width == -1 && height == -1) {
        width = source.width_;
        height = source.height_;
    }
    HostImage built;
    bool ok = Build(built, width, height, source.depth_);
    if (ok && source.alpha_) {
        built.alpha_ = static_cast<uint8_t*>(malloc(ImageBytes(AlphaRowBytes(width), height)));
        built.alphaPitchBytes_ = AlphaRowBytes(width);
        ok = built.alpha_ != nullptr;
    }
    if (!ok) {
        ReleaseStorage();
        return false;
    }
    // Each destination pixel takes the source pixel it falls on: a resize
    // without resampling.
    const int32_t bytesPerPixel = source.depth_ / 8;
    const bool sameWidth = width == source.width_;
    for (int32_t y = 0; y < height; ++y) {
        const int32_t sy = int32_t(int64_t(y) * source.height_ / height);
        const uint8_t* from = source.Row(sy);
        uint8_t* to = built.Row(y);
        if (sameWidth) {
            memcpy(to, from, size_t(width) * size_t(bytesPerPixel));
        } else {
            for (int32_t x = 0; x < width; ++x) {
                const int32_t sx = int32_t(int64_t(x) * source.width_ / width);
                memcpy(to + x * bytesPerPixel, from + sx * bytesPerPixel, size_t(bytesPerPixel));
            }
        }
        if (built.alpha_) {
            const uint8_t* fromAlpha = source.AlphaRow(sy);
            uint8_t* toAlpha = built.AlphaRow(y);
            if (sameWidth) {
                memcpy(toAlpha, fromAlpha, size_t(width));
            } else {
                for (int32_t x = 0; x < width; ++x) {
                    toAlpha[x] = fromAlpha[int64_t(x) * source.width_ / width];
                }
            }
        }
    }
    const uint32_t transparent = source.transparentColor_;
    TakeStorage(built);
    transparentColor_ = transparent;
    clipped_ = false;
    return true;
}

bool HostImage::CopyTo(HostImage& destination) const {
    if (&destination == this || !IsValid() || !destination.IsValid()) return false;
    if (destination.depth_ != depth_) return false;
    const ImageRect clip = destination.GetClipRect();
    const int32_t x1 = clip.left, y1 = clip.top;
    const int32_t x2 = clip.right < width_ ? clip.right : width_;
    const int32_t y2 = clip.bottom < height_ ? clip.bottom : height_;
    if (x2 <= x1 || y2 <= y1) return true;
    const int32_t bytesPerPixel = depth_ / 8;
    const bool copyAlpha = alpha_ && destination.alpha_;
    // memmove: an image opened from the bank may share this image's buffer.
    for (int32_t y = y1; y < y2; ++y) {
        memmove(destination.Row(y) + x1 * bytesPerPixel, Row(y) + x1 * bytesPerPixel,
                size_t(x2 - x1) * size_t(bytesPerPixel));
        if (copyAlpha) memmove(destination.AlphaRow(y) + x1, AlphaRow(y) + x1, size_t(x2 - x1));
    }
    return true;
}

bool HostImage::CopyFrom(const HostImage& source) {
    if (isAlphaView_) return false;
    if (!source.IsValid()) {
        Delete();
        return false;
    }
    return Clone(source);
}

// ---- Pixel buffer -----------------------------------------------------------------

uint8_t* HostImage::LockBuffer() {
    return topRow_;
}
void HostImage::UnlockBuffer(uint8_t*) {}

// ---- Alpha plane ------------------------------------------------------------------

bool HostImage::CreateAlpha() {
    if (!IsValid() || depth_ != 24 || isAlphaView_) return false;
    if (alpha_) return true;
    const size_t bytes = ImageBytes(AlphaRowBytes(width_), height_);
    auto plane = static_cast<uint8_t*>(calloc(bytes, 1));
    if (!plane) return false;
    alpha_ = plane;
    ownsAlpha_ = true;
    alphaPitchBytes_ = AlphaRowBytes(width_);
    return true;
}

void HostImage::RemoveAlpha() {
    if (alphaView_) alphaView_->ReleaseStorage();
    if (ownsAlpha_) free(alpha_);
    alpha_ = nullptr;
    ownsAlpha_ = true;
    alphaPitchBytes_ = 0;
}

HostImage* HostImage::GetAlphaImage() {
    if (!alpha_) return nullptr;
    if (!alphaView_) {
        alphaView_ = new (std::nothrow) HostImage;
        if (!alphaView_) return nullptr;
        alphaView_->isAlphaView_ = true;
    }
    alphaView_->ShareAlphaPlaneOf(*this);
    return alphaView_;
}

void HostImage::ReleaseAlphaImage(HostImage* alphaImage) {
    // The view stays with this image for the next loan; only its access ends.
    if (alphaImage && alphaImage == alphaView_) alphaView_->ReleaseStorage();
}

uint8_t* HostImage::LockAlpha() {
    return alpha_;
}
void HostImage::UnlockAlpha() {}

// ---- Clipping ---------------------------------------------------------------------

void HostImage::SetClipRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    clipped_ = true;
    clipX1_ = x1;
    clipY1_ = y1;
    clipX2_ = x2;
    clipY2_ = y2;
}

void HostImage::ClearClipRect() {
    clipped_ = false;
}

ImageRect HostImage::GetClipRect() const {
    if (!IsValid()) return ImageRect{0, 0, 0, 0};
    ImageRect r{0, 0, width_, height_};
    if (clipped_) {
        if (clipX1_ > r.left) r.left = clipX1_;
        if (clipY1_ > r.top) r.top = clipY1_;
        if (clipX2_ < r.right) r.right = clipX2_;
        if (clipY2_ < r.bottom) r.bottom = clipY2_;
    }
    // Reversed or disjoint corners leave nothing to draw on.
    if (r.left > width_) r.left = width_;
    if (r.top > height_) r.top = height_;
    if (r.right < r.left) r.right = r.left;
    if (r.bottom < r.top) r.bottom = r.top;
    return r;
}
