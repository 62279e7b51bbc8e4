#include "host/png_io.h"

#include <png.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace host {

namespace {

struct FileCloser {
    void operator()(FILE* file) const { fclose(file); }
};
using File = std::unique_ptr<FILE, FileCloser>;

void SetError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

// libpng reports errors by longjmp; nothing with a destructor lives between
// setjmp and the calls that may jump.
bool WriteRows(FILE* file, int32_t width, int32_t height, bool alpha, std::vector<png_bytep>& rows,
               PngCompression compression) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        return false;
    }
    png_init_io(png, file);
    if (compression == PngCompression::kPreview) {
        // The adaptive filter choice and deflate's longer searches are most
        // of the time a frame takes to write; drawn pictures compress well
        // with the left-neighbour filter alone.
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
        png_set_compression_level(png, 1);
    } else {
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_ALL_FILTERS);
        png_set_compression_level(png, 9);
    }
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8,
                 alpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool WritePng(const HostImage& image, const std::string& path, std::string* error,
              PngCompression compression) {
    if (!image.IsValid() || image.GetDepth() != 24) {
        SetError(error, "the image has no 24-bit pixels");
        return false;
    }
    const int32_t width = image.GetWidth(), height = image.GetHeight();
    const bool alpha = image.HasAlpha();
    const size_t channels = alpha ? 4 : 3;
    std::vector<png_byte> pixels(size_t(width) * size_t(height) * channels);
    std::vector<png_bytep> rows(static_cast<size_t>(height));
    auto& readable = const_cast<HostImage&>(image);
    const uint8_t* top = readable.LockBuffer();
    const uint8_t* alphaTop = alpha ? readable.LockAlpha() : nullptr;
    for (int32_t y = 0; y < height; ++y) {
        png_bytep out = pixels.data() + size_t(y) * size_t(width) * channels;
        rows[size_t(y)] = out;
        const uint8_t* in = top + ptrdiff_t(y) * image.GetPitch();
        for (int32_t x = 0; x < width; ++x, out += channels, in += 3) {
            out[0] = in[2];
            out[1] = in[1];
            out[2] = in[0];
            if (alpha) out[3] = alphaTop[ptrdiff_t(y) * image.GetAlphaPitch() + x];
        }
    }
    if (alphaTop) readable.UnlockAlpha();
    readable.UnlockBuffer(const_cast<uint8_t*>(top));

    File file(fopen(path.c_str(), "wb"));
    if (!file) {
        SetError(error, "cannot write " + path);
        return false;
    }
    if (!WriteRows(file.get(), width, height, alpha, rows, compression)) {
        SetError(error, "cannot encode " + path);
        return false;
    }
    return true;
}

bool ReadPng(const std::string& path, HostImage& image, std::string* error) {
    image.Delete();
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str())) {
        SetError(error, "cannot read " + path + ": " + png.message);
        return false;
    }
    const bool alpha = (png.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    png.format = PNG_FORMAT_RGBA;
    const size_t width = png.width, height = png.height;
    if (width == 0 || height == 0 || width > 32767 || height > 32767) {
        png_image_free(&png);
        SetError(error, path + " is too large");
        return false;
    }
    std::vector<png_byte> pixels(width * height * 4);
    if (!png_image_finish_read(&png, nullptr, pixels.data(), 0, nullptr)) {
        SetError(error, "cannot decode " + path + ": " + png.message);
        png_image_free(&png);
        return false;
    }
    if (!image.Create(int32_t(width), int32_t(height), HostImage::GetPrototype(24)) ||
        (alpha && !image.CreateAlpha())) {
        image.Delete();
        SetError(error, path + ": not enough memory");
        return false;
    }
    uint8_t* top = image.LockBuffer();
    uint8_t* alphaTop = alpha ? image.LockAlpha() : nullptr;
    for (size_t y = 0; y < height; ++y) {
        const png_byte* in = pixels.data() + y * width * 4;
        uint8_t* out = top + ptrdiff_t(y) * image.GetPitch();
        for (size_t x = 0; x < width; ++x, in += 4, out += 3) {
            out[0] = in[2];
            out[1] = in[1];
            out[2] = in[0];
            if (alphaTop) alphaTop[ptrdiff_t(y) * image.GetAlphaPitch() + ptrdiff_t(x)] = in[3];
        }
    }
    if (alphaTop) image.UnlockAlpha();
    image.UnlockBuffer(top);
    return true;
}

}  // namespace host
