// What the filter tests share: pictures held in plain vectors (the storage a
// filter writes into), files in a fresh folder per test, seeded pictures.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "../support/temp_folder.h"
#include "host/filters.h"
#include "mmfs2/mmfs2.h"

namespace filters_test {

// A picture top row first, three bytes a pixel (blue, green, red), and an
// alpha plane when it has one.
struct Picture {
    int32_t width = 0, height = 0;
    bool hasAlpha = false;
    // Rows follow each other without padding, so pixel (x, y) starts at (y * width + x) * 3.
    std::vector<uint8_t> bgr;
    // One byte a pixel, 0 clear and 255 opaque; empty when hasAlpha is false.
    std::vector<uint8_t> alpha;

    Picture() = default;
    // The planes start as zeros, so a new picture is black and, with alpha, wholly transparent
    // until it is filled. The sizes are widened before multiplying to keep large pictures from
    // overflowing 32 bits.
    Picture(int32_t w, int32_t h, bool withAlpha)
        : width(w),
          height(h),
          hasAlpha(withAlpha),
          bgr(size_t(w) * size_t(h) * 3),
          alpha(withAlpha ? size_t(w) * size_t(h) : 0) {}

    // 0x00BBGGRR, as the host library's colours.
    uint32_t Colour(int32_t x, int32_t y) const {
        // Stored bytes 10 20 30 (hex; blue, green, red) come back as 0x102030. The coordinates are
        // not checked.
        const uint8_t* p = &bgr[(size_t(y) * size_t(width) + size_t(x)) * 3];
        return uint32_t(p[2]) | (uint32_t(p[1]) << 8) | (uint32_t(p[0]) << 16);
    }
    void SetColour(int32_t x, int32_t y, uint32_t colour) {
        uint8_t* p = &bgr[(size_t(y) * size_t(width) + size_t(x)) * 3];
        p[0] = uint8_t(colour >> 16);
        p[1] = uint8_t(colour >> 8);
        p[2] = uint8_t(colour);
    }
    // A picture without an alpha plane counts as opaque, so tests can compare alpha without asking
    // first.
    uint8_t Alpha(int32_t x, int32_t y) const {
        return hasAlpha ? alpha[size_t(y) * size_t(width) + size_t(x)] : 255;
    }
    // Needs a picture made with alpha; otherwise the plane is empty and there is nothing to write
    // to.
    void SetAlpha(int32_t x, int32_t y, uint8_t a) {
        alpha[size_t(y) * size_t(width) + size_t(x)] = a;
    }

    // The raster only points into the vectors. It holds until the picture is destroyed or its
    // vectors are replaced or resized.
    FilterRaster Raster() {
        return FilterRaster{width, height, bgr.data(), width * 3, hasAlpha ? alpha.data() : nullptr,
                            width};
    }
};

// Storage into a Picture, as the host image library gives a filter.
class PictureStorage {
public:
    // The callback's context is this very object, so a copied or moved PictureStorage would still
    // write into the one it came from. Keep it in place while a filter uses it.
    PictureStorage() : storage_{this, Allocate} {}
    FilterRasterStorage& storage() { return storage_; }
    Picture& picture() { return picture_; }
    // Counts the requests, including those that were refused.
    int32_t allocations() const { return allocations_; }

private:
    // Static because the storage takes a plain function pointer; the object comes back through
    // context. Returns 1 with the raster filled in, or 0 with the raster and the previous picture
    // untouched.
    static int32_t KANVO_STDCALL Allocate(void* context, int32_t width, int32_t height,
                                          int32_t withAlpha, FilterRaster* raster) {
        auto self = static_cast<PictureStorage*>(context);
        ++self->allocations_;
        // At most 67,108,864 pixels: 8192 by 8192 just passes. The product is taken in 64 bits,
        // since 65535 by 65535 would overflow 32.
        if (width <= 0 || height <= 0 || int64_t(width) * height > (int64_t(1) << 26)) return 0;
        // The new picture must be in place before its raster is taken, because the raster points
        // into its vectors.
        self->picture_ = Picture(width, height, withAlpha != 0);
        *raster = self->picture_.Raster();
        return 1;
    }

    FilterRasterStorage storage_;
    Picture picture_;
    int32_t allocations_ = 0;
};

// A file that cannot be opened gives an empty vector, not an error.
inline std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}
inline void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

using test_support::TempFolder;

// A host image's pixels and alpha as a Picture, and back.
inline Picture PictureOf(HostImage& image) {
    Picture picture(image.GetWidth(), image.GetHeight(), image.HasAlpha());
    if (!image.IsValid()) return Picture();
    const uint8_t* top = image.LockBuffer();
    const uint8_t* alpha = image.HasAlpha() ? image.LockAlpha() : nullptr;
    for (int32_t y = 0; y < picture.height; ++y) {
        const size_t row = size_t(y) * size_t(picture.width);
        // Copied row by row, since the image's pitch may differ from the packed width * 3 of a
        // Picture.
        std::copy_n(top + ptrdiff_t(y) * image.GetPitch(), size_t(picture.width) * 3,
                    picture.bgr.begin() + long(row * 3));
        if (alpha) {
            std::copy_n(alpha + ptrdiff_t(y) * image.GetAlphaPitch(), size_t(picture.width),
                        picture.alpha.begin() + long(row));
        }
    }
    if (alpha) image.UnlockAlpha();
    image.UnlockBuffer(const_cast<uint8_t*>(top));
    return picture;
}
inline bool MakeImage(const Picture& picture, HostImage& image) {
    // The image must exist at 24 bits before an alpha plane can be added to it and before either
    // buffer is locked.
    if (!image.Create(picture.width, picture.height, HostImage::GetPrototype(24))) return false;
    if (picture.hasAlpha && !image.CreateAlpha()) return false;
    uint8_t* top = image.LockBuffer();
    uint8_t* alpha = picture.hasAlpha ? image.LockAlpha() : nullptr;
    for (int32_t y = 0; y < picture.height; ++y) {
        const size_t row = size_t(y) * size_t(picture.width);
        std::copy_n(picture.bgr.begin() + long(row * 3), size_t(picture.width) * 3,
                    top + ptrdiff_t(y) * image.GetPitch());
        if (alpha) {
            std::copy_n(picture.alpha.begin() + long(row), size_t(picture.width),
                        alpha + ptrdiff_t(y) * image.GetAlphaPitch());
        }
    }
    if (alpha) image.UnlockAlpha();
    image.UnlockBuffer(top);
    return true;
}

// Reads and writes files of a manager through the host image library, as
// the plug-in's loads and saves do (ImportImage, ExportImage).
inline bool ReadPicture(host::FilterManager& manager, const std::string& path, uint32_t& filter,
                        Picture& picture) {
    HostImage image;
    // The filter goes in and out by reference. The picture is assigned on failure too, and is
    // empty if the image was left invalid.
    const bool read = ImportImage(manager.record(), path.c_str(), &image, &filter, 0);
    picture = PictureOf(image);
    return read;
}
inline bool WritePicture(host::FilterManager& manager, const std::string& path, uint32_t filter,
                         const Picture& picture) {
    HostImage image;
    // An empty picture skips MakeImage, so ExportImage is handed an image that was never created.
    if (picture.width > 0 && !MakeImage(picture, image)) return false;
    return ExportImage(manager.record(), path.c_str(), &image, filter);
}

// Seeded pictures: noise (every value), or smooth gradients with a little
// noise (what lossy codecs are made for).
inline Picture NoisePicture(int32_t width, int32_t height, bool withAlpha, uint32_t seed) {
    // The same seed gives the same picture on any platform, as the standard fixes what mt19937
    // yields. Colours are drawn before alpha, so adding a plane does not change them.
    Picture picture(width, height, withAlpha);
    std::mt19937 random(seed);
    for (uint8_t& v : picture.bgr) v = uint8_t(random());
    for (uint8_t& v : picture.alpha) v = uint8_t(random());
    return picture;
}
inline Picture SmoothPicture(int32_t width, int32_t height, bool withAlpha, uint32_t seed) {
    Picture picture(width, height, withAlpha);
    std::mt19937 random(seed);
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            // Red runs from 0 at the left edge to 255 at the right; the divisor falls back to 1
            // for a picture one pixel wide. Green does the same downwards.
            const uint32_t r = uint32_t(x * 255 / (width > 1 ? width - 1 : 1));
            const uint32_t g = uint32_t(y * 255 / (height > 1 ? height - 1 : 1));
            // The gradient stays below 127 and the noise adds at most 2, so blue cannot spill out
            // of its byte.
            const uint32_t b = uint32_t((x + y) * 127 / (width + height)) + random() % 3;
            picture.SetColour(x, y, r | (g << 8) | (b << 16));
            // The alpha wraps at 256, for example 280 to 24 at x = 40, y = 0, so larger pictures
            // have values on both sides of 128.
            if (withAlpha) picture.SetAlpha(x, y, uint8_t((x * 7 + y * 3) & 255));
        }
    }
    return picture;
}

}  // namespace filters_test
