// HostImage storage and the whole-image operations.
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

HostImage::~HostImage() { Delete(); }

const HostImage* HostImage::GetPrototype(int depth) {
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

bool HostImage::Allocate(int32_t width, int32_t height, int32_t depth) {
    Delete();
    depth_ = depth;
    int32_t rowBytes = RowBytes(width, depth);
    size_t bytes = ImageBytes(rowBytes, height);
    if (bytes == 0) return false;
    auto pixels = static_cast<uint8_t*>(calloc(bytes, 1));
    if (!pixels) return false;
    pixels_ = pixels;
    ownsPixels_ = true;
    width_ = width;
    height_ = height;
    if (depth == 24) {
        // Bottom-up, as a DIB: the top row lies highest in memory.
        topRow_ = pixels + size_t(height - 1) * size_t(rowBytes);
        pitchBytes_ = -rowBytes;
    } else {
        topRow_ = pixels;
        pitchBytes_ = rowBytes;
    }
    return true;
}

void HostImage::InitAsView(uint8_t* topRow, int32_t width, int32_t height, int32_t pitchBytes,
                           int32_t depth) {
    Delete();
    pixels_ = topRow;
    topRow_ = topRow;
    ownsPixels_ = false;
    width_ = width;
    height_ = height;
    pitchBytes_ = pitchBytes;
    depth_ = depth;
}

bool HostImage::Create(int32_t width, int32_t height, const HostImage* prototype) {
    int32_t depth = prototype ? prototype->depth_ : 24;
    if (depth != 24 && depth != 8) return false;
    clipped_ = false;
    return Allocate(width, height, depth);
}

void HostImage::Delete() {
    if (lentAlpha_) {
        lentAlpha_->pixels_ = nullptr;  // the view never owned the plane
        lentAlpha_ = nullptr;
    }
    if (ownsPixels_) free(pixels_);
    free(alpha_);
    pixels_ = topRow_ = alpha_ = nullptr;
    ownsPixels_ = true;
    width_ = height_ = pitchBytes_ = alphaPitchBytes_ = 0;
}

bool HostImage::Clone(const HostImage& source, int32_t width, int32_t height) {
    if (&source == this || !source.IsValid()) return false;
    if (width == -1 && height == -1) {
        width = source.width_;
        height = source.height_;
    }
    if (!Allocate(width, height, source.depth_)) return false;
    transparentColor_ = source.transparentColor_;
    if (source.alpha_ && !CreateAlpha()) return false;
    // Nearest source pixel for each destination pixel: no resampling.
    const int32_t bytesPerPixel = depth_ / 8;
    for (int32_t y = 0; y < height_; ++y) {
        int32_t sy = int32_t(int64_t(y) * source.height_ / height_);
        const uint8_t* src = source.Row(sy);
        uint8_t* dst = Row(y);
        if (width_ == source.width_) {
            memcpy(dst, src, size_t(width_) * bytesPerPixel);
        } else {
            for (int32_t x = 0; x < width_; ++x) {
                int32_t sx = int32_t(int64_t(x) * source.width_ / width_);
                memcpy(dst + x * bytesPerPixel, src + sx * bytesPerPixel, size_t(bytesPerPixel));
            }
        }
        if (alpha_) {
            const uint8_t* srcAlpha = source.AlphaRow(sy);
            uint8_t* dstAlpha = AlphaRow(y);
            for (int32_t x = 0; x < width_; ++x) {
                dstAlpha[x] = srcAlpha[int64_t(x) * source.width_ / width_];
            }
        }
    }
    return true;
}

bool HostImage::CopyTo(HostImage& destination) const {
    if (&destination == this || !IsValid() || !destination.IsValid()) return false;
    if (destination.depth_ != depth_) return false;
    ImageRect clip = destination.GetClipRect();
    int32_t x1 = clip.left, y1 = clip.top;
    int32_t x2 = clip.right < width_ ? clip.right : width_;
    int32_t y2 = clip.bottom < height_ ? clip.bottom : height_;
    if (x2 <= x1 || y2 <= y1) return true;
    const int32_t bytesPerPixel = depth_ / 8;
    for (int32_t y = y1; y < y2; ++y) {
        memcpy(destination.Row(y) + x1 * bytesPerPixel, Row(y) + x1 * bytesPerPixel,
               size_t(x2 - x1) * bytesPerPixel);
        if (alpha_ && destination.alpha_) {
            memcpy(destination.AlphaRow(y) + x1, AlphaRow(y) + x1, size_t(x2 - x1));
        }
    }
    return true;
}

bool HostImage::CopyFrom(const HostImage& source) {
    if (&source == this) return false;
    Delete();
    return Clone(source);
}

// ---- Pixels ---------------------------------------------------------------------

uint8_t* HostImage::LockBuffer() { return topRow_; }
void HostImage::UnlockBuffer(uint8_t*) {}

bool HostImage::GetPixel(int32_t x, int32_t y, uint32_t& colour) const {
    if (!IsValid() || x < 0 || y < 0 || x >= width_ || y >= height_) return false;
    colour = GetPixelFast(x, y);
    return true;
}

uint32_t HostImage::GetPixel(int32_t x, int32_t y) const {
    uint32_t colour = 0;
    GetPixel(x, y, colour);
    return colour;
}

uint32_t HostImage::GetPixelFast(int32_t x, int32_t y) const {
    if (!IsValid() || x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    if (depth_ == 8) {
        uint32_t v = Row(y)[x];
        return v * 0x010101;
    }
    return LoadBgr(Row(y) + x * 3);
}

void HostImage::SetPixelFast(int32_t x, int32_t y, uint32_t colour) {
    if (!IsValid() || x < 0 || y < 0 || x >= width_ || y >= height_) return;
    if (depth_ == 8) {
        Row(y)[x] = uint8_t(colour);
    } else {
        StoreBgr(Row(y) + x * 3, colour);
    }
}

void HostImage::SetPixel(int32_t x, int32_t y, uint32_t colour) {
    ImageRect clip = GetClipRect();
    if (x < clip.left || y < clip.top || x >= clip.right || y >= clip.bottom) return;
    SetPixelFast(x, y, colour);
}

uint32_t HostImage::GetPixelValue(int32_t x, int32_t y) const {
    if (!IsValid() || x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    if (depth_ == 8) return Row(y)[x];
    return LoadBgr(Row(y) + x * 3);
}

// ---- Alpha plane ------------------------------------------------------------------

bool HostImage::CreateAlpha() {
    if (!IsValid() || depth_ != 24) return false;
    if (alpha_) return true;
    size_t bytes = ImageBytes(width_, height_);
    if (bytes == 0) return false;
    auto plane = static_cast<uint8_t*>(malloc(bytes));
    if (!plane) return false;
    memset(plane, 255, bytes);
    alpha_ = plane;
    alphaPitchBytes_ = width_;
    return true;
}

void HostImage::RemoveAlpha() {
    if (lentAlpha_) {
        lentAlpha_->pixels_ = nullptr;
        lentAlpha_ = nullptr;
    }
    free(alpha_);
    alpha_ = nullptr;
    alphaPitchBytes_ = 0;
}

HostImage* HostImage::GetAlphaImage() {
    if (!alpha_) return nullptr;
    if (!lentAlpha_) {
        lentAlpha_ = new (std::nothrow) HostImage;
        if (!lentAlpha_) return nullptr;
    }
    lentAlpha_->InitAsView(alpha_, width_, height_, alphaPitchBytes_, 8);
    return lentAlpha_;
}

void HostImage::ReleaseAlphaImage(HostImage* alphaImage) {
    if (!alphaImage || alphaImage != lentAlpha_) return;
    lentAlpha_ = nullptr;
    alphaImage->pixels_ = nullptr;  // a view: nothing of its own to free
    delete alphaImage;
}

uint8_t* HostImage::LockAlpha() { return alpha_; }
void HostImage::UnlockAlpha() {}

// ---- Clipping ---------------------------------------------------------------------

void HostImage::SetClipRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    clipped_ = true;
    clipX1_ = x1;
    clipY1_ = y1;
    clipX2_ = x2;
    clipY2_ = y2;
}

void HostImage::ClearClipRect() { clipped_ = false; }

ImageRect HostImage::GetClipRect() const {
    ImageRect r{0, 0, width_, height_};
    if (!IsValid()) return ImageRect{0, 0, 0, 0};
    if (clipped_) {
        if (clipX1_ > r.left) r.left = clipX1_;
        if (clipY1_ > r.top) r.top = clipY1_;
        if (clipX2_ < r.right) r.right = clipX2_;
        if (clipY2_ < r.bottom) r.bottom = clipY2_;
    }
    if (r.right < r.left) r.right = r.left;
    if (r.bottom < r.top) r.bottom = r.top;
    return r;
}

// ---- Whole-image drawing ------------------------------------------------------------

void HostImage::Fill(uint32_t colour) {
    ImageRect clip = GetClipRect();
    FillRect(clip.left, clip.top, clip.right - clip.left, clip.bottom - clip.top, colour);
}

void HostImage::FillRect(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t colour) {
    if (!IsValid() || w <= 0 || h <= 0) return;
    ImageRect clip = GetClipRect();
    int64_t x1 = x, x2 = int64_t(x) + w, y1 = y, y2 = int64_t(y) + h;
    ClampSpan(x1, x2, clip.left, clip.right);
    ClampSpan(y1, y2, clip.top, clip.bottom);
    if (x2 <= x1 || y2 <= y1) return;
    const size_t count = size_t(x2 - x1);
    if (depth_ == 8) {
        for (int64_t row = y1; row < y2; ++row) memset(Row(int32_t(row)) + x1, uint8_t(colour), count);
        return;
    }
    const uint8_t b = uint8_t(colour >> 16), g = uint8_t(colour >> 8), r = uint8_t(colour);
    uint8_t* first = Row(int32_t(y1)) + x1 * 3;
    if (b == g && g == r) {
        for (int64_t row = y1; row < y2; ++row) memset(Row(int32_t(row)) + x1 * 3, b, count * 3);
        return;
    }
    // Build the first row once, then copy it: memcpy runs at memory speed.
    for (size_t i = 0; i < count; ++i) StoreBgr(first + i * 3, colour);
    for (int64_t row = y1 + 1; row < y2; ++row) memcpy(Row(int32_t(row)) + x1 * 3, first, count * 3);
}

void HostImage::ReplaceColor(uint32_t newColour, uint32_t oldColour) {
    if (!IsValid()) return;
    ImageRect clip = GetClipRect();
    if (depth_ == 8) {
        for (int32_t y = clip.top; y < clip.bottom; ++y) {
            uint8_t* row = Row(y);
            for (int32_t x = clip.left; x < clip.right; ++x) {
                if (row[x] == uint8_t(oldColour)) row[x] = uint8_t(newColour);
            }
        }
        return;
    }
    const uint32_t match = oldColour & 0xFFFFFF;
    for (int32_t y = clip.top; y < clip.bottom; ++y) {
        uint8_t* pixel = Row(y) + clip.left * 3;
        for (int32_t x = clip.left; x < clip.right; ++x, pixel += 3) {
            if (LoadBgr(pixel) == match) StoreBgr(pixel, newColour);
        }
    }
}
