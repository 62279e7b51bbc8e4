// PNG through libpng. Every colour type and depth is expanded to 8-bit
// blue-green-red rows: palettes and grey levels expanded, 16-bit samples
// scaled to 8 bits with rounding, a tRNS chunk or an alpha channel giving the
// picture an alpha plane. Gamma, background and significant-bit chunks are
// not applied: a game shows the stored values.
//
// libpng reports errors by longjmp. The functions that call libpng hold
// nothing with a destructor between setjmp and those calls; their buffers
// live in the callers' state records and are released there.
#include <png.h>

#include <cstdlib>

#include "codecs.h"

namespace host {

namespace {

constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

bool Sniff(const uint8_t* data, size_t size) {
    return codec::StartsWith(data, size, reinterpret_cast<const char*>(kSignature), 8);
}

[[noreturn]] void OnError(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}
void OnWarning(png_structp, png_const_charp) {}

// ---- Reading ----------------------------------------------------------------------

struct ReadState {
    const uint8_t* data;
    size_t size;
    size_t offset = 0;
    uint8_t* rows = nullptr;  // rows of four channels, when the picture has alpha
};

void ReadBytes(png_structp png, png_bytep out, png_size_t count) {
    auto state = static_cast<ReadState*>(png_get_io_ptr(png));
    if (state->size - state->offset < count) png_error(png, "the file ends early");
    memcpy(out, state->data + state->offset, count);
    state->offset += count;
}

bool ReadPicture(png_structp png, png_infop info, ReadState& state, RasterTarget& target) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_read_fn(png, &state, ReadBytes);
    png_read_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    if (!target.SizeAllowed(width, height)) return false;
    const int colourType = png_get_color_type(png, info);
    const bool alpha =
        (colourType & PNG_COLOR_MASK_ALPHA) || png_get_valid(png, info, PNG_INFO_tRNS);
    png_set_expand(png);
    png_set_scale_16(png);
    png_set_gray_to_rgb(png);
    png_set_bgr(png);
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_channels(png, info) != (alpha ? 4 : 3)) return false;
    if (!target.Allocate(int32_t(width), int32_t(height), alpha)) return false;
    const int32_t w = int32_t(width), h = int32_t(height);
    if (!alpha) {
        // Straight into the picture; an interlaced file's later passes fill
        // in the rows the earlier ones left.
        for (int pass = 0; pass < passes; ++pass) {
            for (int32_t y = 0; y < h; ++y) png_read_row(png, target.PixelRow(y), nullptr);
        }
    } else {
        const size_t rowBytes = size_t(w) * 4;
        const int32_t bufferedRows = passes > 1 ? h : 1;
        state.rows = static_cast<uint8_t*>(calloc(size_t(bufferedRows), rowBytes));
        if (!state.rows) return false;
        for (int pass = 0; pass < passes; ++pass) {
            for (int32_t y = 0; y < h; ++y) {
                uint8_t* row = state.rows + (passes > 1 ? size_t(y) * rowBytes : 0);
                png_read_row(png, row, nullptr);
                if (pass + 1 == passes) {
                    // Blue, green, red, alpha: split into the picture and its plane.
                    uint8_t* out = target.PixelRow(y);
                    uint8_t* plane = target.AlphaRow(y);
                    for (int32_t x = 0; x < w; ++x) {
                        memcpy(out + 3 * x, row + 4 * x, 3);
                        if (plane) plane[x] = row[4 * x + 3];
                    }
                }
            }
        }
    }
    return true;
}

// What follows the image data is read for its chunks' sake only; the picture
// is whole by then, so a fault there does not refuse it.
void ReadRest(png_structp png) {
    if (setjmp(png_jmpbuf(png))) return;
    png_read_end(png, nullptr);
}

bool Decode(const uint8_t* data, size_t size, RasterTarget& target) {
    if (!Sniff(data, size)) return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    ReadState state{data, size};
    const bool read = info && ReadPicture(png, info, state, target);
    if (read) ReadRest(png);
    free(state.rows);
    png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    return read;
}

// ---- Writing ----------------------------------------------------------------------

struct WriteState {
    std::vector<uint8_t>* file;
    bool outOfMemory = false;
    uint8_t* row = nullptr;  // one row of four channels, for a picture with alpha
};

void WriteBytes(png_structp png, png_bytep data, png_size_t count) {
    auto state = static_cast<WriteState*>(png_get_io_ptr(png));
    try {
        state->file->insert(state->file->end(), data, data + count);
    } catch (...) {
        state->outOfMemory = true;
    }
    if (state->outOfMemory) png_error(png, "out of memory");
}
void Flush(png_structp) {}

bool WritePicture(png_structp png, png_infop info, WriteState& state, const FilterRaster& raster,
                  PngCompression compression) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_write_fn(png, &state, WriteBytes, Flush);
    if (compression == PngCompression::kPreview) {
        // The adaptive filter choice and deflate's longer searches are most
        // of the time a picture takes to write; drawn pictures compress well
        // with the left-neighbour filter alone.
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
        png_set_compression_level(png, 1);
    } else if (compression == PngCompression::kSmallest) {
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_ALL_FILTERS);
        png_set_compression_level(png, 9);
    }
    const bool alpha = raster.alpha != nullptr;
    png_set_IHDR(png, info, png_uint_32(raster.width), png_uint_32(raster.height), 8,
                 alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_set_bgr(png);
    for (int32_t y = 0; y < raster.height; ++y) {
        const uint8_t* in = codec::PixelRow(raster, y);
        if (!alpha) {
            png_write_row(png, in);
            continue;
        }
        const uint8_t* plane = codec::AlphaRow(raster, y);
        for (int32_t x = 0; x < raster.width; ++x) {
            memcpy(state.row + 4 * x, in + 3 * x, 3);
            state.row[4 * x + 3] = plane[x];
        }
        png_write_row(png, state.row);
    }
    png_write_end(png, nullptr);
    return true;
}

bool Encode(const FilterRaster& raster, const FilterSettings& settings,
            std::vector<uint8_t>& file) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    WriteState state{&file};
    if (raster.alpha) state.row = static_cast<uint8_t*>(malloc(size_t(raster.width) * 4));
    const bool written = info && (!raster.alpha || state.row) &&
                         WritePicture(png, info, state, raster, settings.pngCompression);
    free(state.row);
    png_destroy_write_struct(&png, info ? &info : nullptr);
    return written;
}

}  // namespace

const ImageCodec kPngCodec = {Sniff, Decode, Encode};

}  // namespace host
