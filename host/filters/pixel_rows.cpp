// Row conversions between the filters' blue-green-red rows with a separate
// alpha plane and the interleaved red-green-blue(-alpha) rows codec libraries
// take.
#include "codecs.h"

namespace host::codec {

// Writes width * 4 bytes with rgba, otherwise width * 3, ignoring alpha. A null alpha plane means
// opaque, so 255 is written. The buffers must not overlap, as out[0] is written before bgr[0] is
// read.
void RowToRgb(const uint8_t* bgr, const uint8_t* alpha, int32_t width, bool rgba, uint8_t* out) {
    const int step = rgba ? 4 : 3;
    for (int32_t x = 0; x < width; ++x, bgr += 3, out += step) {
        out[0] = bgr[2];
        out[1] = bgr[1];
        out[2] = bgr[0];
        if (rgba) out[3] = alpha ? alpha[x] : 255;
    }
}

// A null alpha plane drops the fourth channel; three-channel input fills a given plane with 255.
void RowFromRgb(const uint8_t* in, int32_t width, bool rgba, uint8_t* bgr, uint8_t* alpha) {
    const int step = rgba ? 4 : 3;
    for (int32_t x = 0; x < width; ++x, bgr += 3, in += step) {
        bgr[0] = in[2];
        bgr[1] = in[1];
        bgr[2] = in[0];
        if (alpha) alpha[x] = rgba ? in[3] : 255;
    }
}

// Rows are packed without padding: 5 pixels take 20 bytes with rgba, 15 without.
bool PackedRgb(const FilterRaster& raster, bool rgba, std::vector<uint8_t>& out) {
    const size_t rowBytes = size_t(raster.width) * (rgba ? 4 : 3);
    try {
        out.resize(rowBytes * size_t(raster.height));
    } catch (...) {
        return false;
    }
    for (int32_t y = 0; y < raster.height; ++y) {
        RowToRgb(PixelRow(raster, y), AlphaRow(raster, y), raster.width, rgba,
                 out.data() + rowBytes * size_t(y));
    }
    return true;
}

}  // namespace host::codec
