// The codecs of the host's filters, one file each, and what they share.
#pragma once

#include <cstring>
#include <vector>

#include "host/filters.h"

// The codec libraries' own writer objects.
struct GifFileType;
struct WebPAnimEncoder;

namespace host {

extern const ImageCodec kPngCodec;   // libpng
extern const ImageCodec kJpegCodec;  // libjpeg-turbo
extern const ImageCodec kBmpCodec;   // the host image library's DIB reader and writer
extern const ImageCodec kGifCodec;   // giflib: the first frame
extern const ImageCodec kTgaCodec;   // read only: uncompressed and RLE
extern const ImageCodec kWebpCodec;  // libwebp: lossless and lossy
extern const ImageCodec kQoiCodec;   // the reference QOI implementation

namespace codec {

inline bool StartsWith(const uint8_t* data, size_t size, const char* signature, size_t length) {
    return size >= length && memcmp(data, signature, length) == 0;
}

// Row y of a raster handed to an encoder (0 = top).
inline const uint8_t* PixelRow(const FilterRaster& raster, int32_t y) {
    return raster.pixels + ptrdiff_t(y) * raster.pitchBytes;
}
inline const uint8_t* AlphaRow(const FilterRaster& raster, int32_t y) {
    return raster.alpha ? raster.alpha + ptrdiff_t(y) * raster.alphaPitchBytes : nullptr;
}

// One row of blue, green, red (and an alpha row, or none) as red, green,
// blue bytes, with alpha when `rgba`; and back.
void RowToRgb(const uint8_t* bgr, const uint8_t* alpha, int32_t width, bool rgba, uint8_t* out);
void RowFromRgb(const uint8_t* in, int32_t width, bool rgba, uint8_t* bgr, uint8_t* alpha);

// The whole picture top row first, red, green, blue (and alpha when `rgba`),
// rows packed; what encoders that take one buffer are given.
bool PackedRgb(const FilterRaster& raster, bool rgba, std::vector<uint8_t>& out);

// GIF files written frame by frame: a still (one frame, no delay) or an
// animation that loops for ever. Every frame is the whole screen.
class GifWriter {
public:
    explicit GifWriter(std::vector<uint8_t>& file);
    ~GifWriter();
    GifWriter(const GifWriter&) = delete;
    GifWriter& operator=(const GifWriter&) = delete;

    bool Begin(int32_t width, int32_t height, bool animated);
    // A frame of the screen's size, shown for `delayCentiseconds` when animated.
    bool AddFrame(const FilterRaster& frame, int32_t delayCentiseconds);
    bool Finish();

private:
    std::vector<uint8_t>& file_;
    ::GifFileType* gif_ = nullptr;
    int32_t width_ = 0, height_ = 0;
    bool animated_ = false;
};

// Animated WebP files (lossless frames, or lossy at the settings' quality),
// looping for ever.
class WebpAnimationWriter {
public:
    WebpAnimationWriter(std::vector<uint8_t>& file, const FilterSettings& settings);
    ~WebpAnimationWriter();
    WebpAnimationWriter(const WebpAnimationWriter&) = delete;
    WebpAnimationWriter& operator=(const WebpAnimationWriter&) = delete;

    bool Begin(int32_t width, int32_t height);
    bool AddFrame(const FilterRaster& frame, int32_t durationMs);
    bool Finish();

private:
    std::vector<uint8_t>& file_;
    FilterSettings settings_;
    ::WebPAnimEncoder* encoder_ = nullptr;
    int32_t width_ = 0, height_ = 0;
    int32_t timestampMs_ = 0;
};

}  // namespace codec

}  // namespace host
