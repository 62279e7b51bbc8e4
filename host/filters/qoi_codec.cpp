// QOI through the format's reference implementation (Debian's libqoi-dev, a
// single header built here). A four-channel file gives the picture an alpha
// plane. The reference decoder repeats the last pixel where the data runs
// out, so a file is first checked to end with the format's end marker: a
// truncated file is refused instead.
#include <cstdlib>

#define QOI_IMPLEMENTATION
#define QOI_NO_STDIO
#include <qoi.h>

#include "codecs.h"

namespace host {

namespace {

constexpr size_t kHeaderBytes = 14;
constexpr uint8_t kEndMarker[8] = {0, 0, 0, 0, 0, 0, 0, 1};

uint32_t Be32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

bool Sniff(const uint8_t* data, size_t size) {
    return codec::StartsWith(data, size, "qoif", 4);
}

bool Decode(const uint8_t* data, size_t size, RasterTarget& target) {
    if (!Sniff(data, size) || size < kHeaderBytes + sizeof kEndMarker || size > INT32_MAX ||
        memcmp(data + size - sizeof kEndMarker, kEndMarker, sizeof kEndMarker) != 0) {
        return false;
    }
    const uint32_t width = Be32(data + 4), height = Be32(data + 8);
    const int channels = data[12];
    // Checked before the decoder allocates the whole picture itself.
    if ((channels != 3 && channels != 4) || !target.SizeAllowed(width, height)) return false;
    qoi_desc desc{};
    auto pixels = static_cast<uint8_t*>(qoi_decode(data, int(size), &desc, channels));
    if (!pixels) return false;
    const bool rgba = channels == 4;
    const bool read = desc.width == width && desc.height == height &&
                      target.Allocate(int32_t(width), int32_t(height), rgba);
    if (read) {
        const size_t rowBytes = size_t(width) * size_t(channels);
        for (int32_t y = 0; y < target.height(); ++y) {
            codec::RowFromRgb(pixels + rowBytes * size_t(y), target.width(), rgba,
                              target.PixelRow(y), target.AlphaRow(y));
        }
    }
    free(pixels);
    return read;
}

bool Encode(const FilterRaster& raster, const FilterSettings&, std::vector<uint8_t>& file) {
    const bool rgba = raster.alpha != nullptr;
    std::vector<uint8_t> packed;
    if (!codec::PackedRgb(raster, rgba, packed)) return false;
    qoi_desc desc{unsigned(raster.width), unsigned(raster.height),
                  static_cast<unsigned char>(rgba ? 4 : 3), QOI_SRGB};
    int bytes = 0;
    auto encoded = static_cast<uint8_t*>(qoi_encode(packed.data(), &desc, &bytes));
    if (!encoded) return false;
    bool written = true;
    try {
        file.assign(encoded, encoded + bytes);
    } catch (...) {
        written = false;
    }
    free(encoded);
    return written;
}

}  // namespace

const ImageCodec kQoiCodec = {Sniff, Decode, Encode};

}  // namespace host
