// JPEG through libjpeg-turbo, which decodes straight into blue-green-red
// rows and encodes from them. Grey files come out grey on all three
// channels; CMYK files (Adobe's inverted form) are turned into RGB. A file
// that ends before its last scan is refused rather than shown padded with
// grey. JPEG holds no alpha: saving drops the plane. The quality of saving
// is the filter settings' jpegQuality.
//
// libjpeg reports errors through its error manager, which longjmps here;
// nothing with a destructor lives between setjmp and the calls that jump.
#include <csetjmp>
#include <cstdio>
#include <cstdlib>

// jpeglib.h wants size_t and FILE declared before it.
#include <jerror.h>
#include <jpeglib.h>

#include "codecs.h"

namespace host {

namespace {

bool Sniff(const uint8_t* data, size_t size) {
    return size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF;
}

struct ErrorManager {
    jpeg_error_mgr library;  // first: libjpeg hands back its address
    jmp_buf jump;
    bool truncated = false;
};

[[noreturn]] void OnError(j_common_ptr info) {
    longjmp(reinterpret_cast<ErrorManager*>(info->err)->jump, 1);
}

// Warnings are not shown; the one that says the data ran out refuses the file.
void OnMessage(j_common_ptr info, int level) {
    auto errors = reinterpret_cast<ErrorManager*>(info->err);
    if (level < 0 && errors->library.msg_code == JWRN_JPEG_EOF) errors->truncated = true;
}

// ---- Reading ----------------------------------------------------------------------

struct ReadState {
    jpeg_decompress_struct info;
    ErrorManager errors;
    uint8_t* cmykRow = nullptr;
};

bool ReadPicture(ReadState& state, const uint8_t* data, size_t size, RasterTarget& target) {
    jpeg_decompress_struct& info = state.info;
    if (setjmp(state.errors.jump)) return false;
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
    jpeg_read_header(&info, TRUE);
    if (!target.SizeAllowed(info.image_width, info.image_height)) return false;
    const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    info.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGR;
    jpeg_start_decompress(&info);
    const int32_t width = int32_t(info.output_width), height = int32_t(info.output_height);
    if (!target.Allocate(width, height, false)) return false;
    if (cmyk) {
        state.cmykRow = static_cast<uint8_t*>(malloc(size_t(width) * 4));
        if (!state.cmykRow) return false;
    }
    while (info.output_scanline < info.output_height && !state.errors.truncated) {
        const int32_t y = int32_t(info.output_scanline);
        if (!cmyk) {
            JSAMPROW row = target.PixelRow(y);
            jpeg_read_scanlines(&info, &row, 1);
            continue;
        }
        JSAMPROW row = state.cmykRow;
        jpeg_read_scanlines(&info, &row, 1);
        // Adobe writes the inks inverted: 255 is no ink.
        uint8_t* out = target.PixelRow(y);
        for (int32_t x = 0; x < width; ++x) {
            const uint32_t k = row[4 * x + 3];
            out[3 * x] = uint8_t((row[4 * x + 2] * k + 127) / 255);
            out[3 * x + 1] = uint8_t((row[4 * x + 1] * k + 127) / 255);
            out[3 * x + 2] = uint8_t((row[4 * x] * k + 127) / 255);
        }
    }
    if (state.errors.truncated) return false;
    jpeg_finish_decompress(&info);
    return !state.errors.truncated;
}

bool Decode(const uint8_t* data, size_t size, RasterTarget& target) {
    if (!Sniff(data, size)) return false;
    ReadState state{};
    state.info.err = jpeg_std_error(&state.errors.library);
    state.errors.library.error_exit = OnError;
    state.errors.library.emit_message = OnMessage;
    const bool read = ReadPicture(state, data, size, target);
    jpeg_destroy_decompress(&state.info);
    free(state.cmykRow);
    return read;
}

// ---- Writing ----------------------------------------------------------------------

struct WriteState {
    jpeg_compress_struct info;
    ErrorManager errors;
    unsigned char* output = nullptr;  // libjpeg's, grown as it writes
    unsigned long outputBytes = 0;
};

bool WritePicture(WriteState& state, const FilterRaster& raster, int32_t quality) {
    jpeg_compress_struct& info = state.info;
    if (setjmp(state.errors.jump)) return false;
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, &state.output, &state.outputBytes);
    info.image_width = JDIMENSION(raster.width);
    info.image_height = JDIMENSION(raster.height);
    info.input_components = 3;
    info.in_color_space = JCS_EXT_BGR;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<uint8_t*>(codec::PixelRow(raster, int32_t(info.next_scanline)));
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    return true;
}

bool Encode(const FilterRaster& raster, const FilterSettings& settings,
            std::vector<uint8_t>& file) {
    WriteState state{};
    state.info.err = jpeg_std_error(&state.errors.library);
    state.errors.library.error_exit = OnError;
    state.errors.library.emit_message = OnMessage;
    const int32_t quality = settings.jpegQuality < 1     ? 1
                            : settings.jpegQuality > 100 ? 100
                                                         : settings.jpegQuality;
    bool written = WritePicture(state, raster, quality);
    jpeg_destroy_compress(&state.info);
    if (written) {
        try {
            file.assign(state.output, state.output + state.outputBytes);
        } catch (...) {
            written = false;
        }
    }
    free(state.output);
    return written;
}

}  // namespace

const ImageCodec kJpegCodec = {Sniff, Decode, Encode};

}  // namespace host
