// WebP through libwebp: lossy and lossless files, with or without alpha;
// of an animation, the first frame as shown. Saving is lossless (keeping the
// colour of transparent pixels too) while the settings' webpQuality is -1,
// otherwise lossy at that quality with lossless alpha. The animation writer
// is WebpAnimationWriter (codecs.h).
#include <webp/decode.h>
#include <webp/demux.h>
#include <webp/encode.h>
#include <webp/mux.h>

#include "codecs.h"

namespace host {

namespace {

// Bytes 4 to 7 hold the RIFF chunk size, which is not compared. The 12-byte minimum comes first,
// so both comparisons stay inside the data.
bool Sniff(const uint8_t* data, size_t size) {
    return size >= 12 && memcmp(data, "RIFF", 4) == 0 && memcmp(data + 8, "WEBP", 4) == 0;
}

// Four bytes a pixel, blue, green, red, alpha, top row first, into the
// target's pixels and plane.
void CopyBgra(const uint8_t* in, size_t stride, RasterTarget& target) {
    for (int32_t y = 0; y < target.height(); ++y, in += stride) {
        uint8_t* out = target.PixelRow(y);
        uint8_t* plane = target.AlphaRow(y);
        for (int32_t x = 0; x < target.width(); ++x) {
            // Colour and alpha live apart in the target: the first three bytes go to the pixel row
            // in the same order, the fourth to the plane where there is one.
            memcpy(out + 3 * x, in + 4 * x, 3);
            if (plane) plane[x] = in[4 * x + 3];
        }
    }
}

// Takes only the first canvas the animation decoder composes. The target gets an alpha plane
// whatever the file says, because the canvas is four-channel.
bool DecodeAnimation(const uint8_t* data, size_t size, RasterTarget& target) {
    WebPAnimDecoderOptions options;
    if (!WebPAnimDecoderOptionsInit(&options)) return false;
    options.color_mode = MODE_BGRA;
    options.use_threads = 0;
    const WebPData input{data, size};
    WebPAnimDecoder* decoder = WebPAnimDecoderNew(&input, &options);
    if (!decoder) return false;
    WebPAnimInfo info;
    uint8_t* canvas = nullptr;
    int timestamp = 0;
    // The order matters: the limits are tested before a frame is decoded, and the target is
    // allocated only once there is one to copy.
    const bool read =
        WebPAnimDecoderGetInfo(decoder, &info) &&
        target.SizeAllowed(info.canvas_width, info.canvas_height) &&
        WebPAnimDecoderGetNext(decoder, &canvas, &timestamp) &&
        target.Allocate(int32_t(info.canvas_width), int32_t(info.canvas_height), true);
    // The canvas belongs to the decoder, so it must be copied before the decoder is deleted. Its
    // rows are packed: 100 pixels make a stride of 400 bytes.
    if (read) CopyBgra(canvas, size_t(info.canvas_width) * 4, target);
    WebPAnimDecoderDelete(decoder);
    return read;
}

bool Decode(const uint8_t* data, size_t size, RasterTarget& target) {
    if (!Sniff(data, size)) return false;
    WebPDecoderConfig config;
    if (!WebPInitDecoderConfig(&config) ||
        WebPGetFeatures(data, size, &config.input) != VP8_STATUS_OK) {
        return false;
    }
    const WebPBitstreamFeatures& features = config.input;
    // The first thing checked: libwebp allocates in proportion to the size.
    if (!target.SizeAllowed(features.width, features.height)) return false;
    // An animation's frames are read through the demuxer, which also checks
    // the canvas size against the limits above before allocating.
    if (features.has_animation) return DecodeAnimation(data, size, target);
    const bool alpha = features.has_alpha != 0;
    if (!target.Allocate(features.width, features.height, alpha)) return false;
    WebPDecBuffer& output = config.output;
    // libwebp writes into the memory given here and does not own it, so WebPFreeDecBuffer below
    // leaves it alone.
    output.is_external_memory = 1;
    std::vector<uint8_t> bgra;
    // libwebp interleaves alpha with the colours while the target keeps a separate plane, so these
    // files pass through a temporary buffer that CopyBgra splits.
    if (alpha) {
        bgra.resize(size_t(features.width) * size_t(features.height) * 4);
        output.colorspace = MODE_BGRA;
        output.u.RGBA.rgba = bgra.data();
        output.u.RGBA.stride = features.width * 4;
        output.u.RGBA.size = bgra.size();
    } else {
        // Straight into the picture. Its rows may lie bottom-up in memory:
        // then libwebp writes them from the lowest address, flipped.
        const int32_t pitch = target.pitchBytes();
        const bool bottomUp = pitch < 0;
        const size_t stride = size_t(bottomUp ? -int64_t(pitch) : pitch);
        output.colorspace = MODE_BGR;
        // With height 3 and pitch -12, row 2 has the lowest address, so libwebp starts there with
        // stride 12 and size 36. The flip makes it put the picture's top row last, which is row 0
        // of the target.
        output.u.RGBA.rgba = target.PixelRow(bottomUp ? target.height() - 1 : 0);
        output.u.RGBA.stride = int(stride);
        output.u.RGBA.size = stride * size_t(target.height());
        config.options.flip = bottomUp ? 1 : 0;
    }
    const bool read = WebPDecode(data, size, &config) == VP8_STATUS_OK;
    WebPFreeDecBuffer(&output);
    if (read && alpha) CopyBgra(bgra.data(), size_t(features.width) * 4, target);
    return read;
}

// ---- Writing ----------------------------------------------------------------------

bool ConfigFor(const FilterSettings& settings, WebPConfig& config) {
    if (!WebPConfigInit(&config)) return false;
    // Any negative quality selects lossless. Without `exact`, libwebp may change the colour under
    // fully transparent pixels to compress better.
    if (settings.webpQuality < 0) {
        config.lossless = 1;
        config.exact = 1;
    } else {
        // Values above 100 are capped, 150 becoming 100, since the validation below refuses a
        // higher quality. Alpha quality keeps its libwebp default of 100, which is lossless.
        config.quality = float(settings.webpQuality > 100 ? 100 : settings.webpQuality);
    }
    return WebPValidateConfig(&config) != 0;
}

// The picture as libwebp takes it: blue, green, red, alpha, top row first.
bool ImportPicture(const FilterRaster& raster, WebPPicture& picture, std::vector<uint8_t>& bgra) {
    const size_t rowBytes = size_t(raster.width) * 4;
    try {
        bgra.resize(rowBytes * size_t(raster.height));
    } catch (...) {
        return false;
    }
    for (int32_t y = 0; y < raster.height; ++y) {
        const uint8_t* in = codec::PixelRow(raster, y);
        const uint8_t* plane = codec::AlphaRow(raster, y);
        uint8_t* out = bgra.data() + rowBytes * size_t(y);
        for (int32_t x = 0; x < raster.width; ++x) {
            memcpy(out + 4 * x, in + 3 * x, 3);
            // A raster without an alpha plane is written as fully opaque.
            out[4 * x + 3] = plane ? plane[x] : 255;
        }
    }
    picture.width = raster.width;
    picture.height = raster.height;
    // Must be set before the import: it keeps the pixels as ARGB, where libwebp would otherwise
    // convert them to YUV and lose colour precision.
    picture.use_argb = 1;
    // The import copies the pixels into memory the picture owns, so every caller must release it
    // with WebPPictureFree, also after a failure.
    return WebPPictureImportBGRA(&picture, bgra.data(), int(rowBytes)) != 0;
}

bool Encode(const FilterRaster& raster, const FilterSettings& settings,
            std::vector<uint8_t>& file) {
    WebPConfig config;
    WebPPicture picture;
    if (!ConfigFor(settings, config) || !WebPPictureInit(&picture)) return false;
    WebPMemoryWriter writer;
    WebPMemoryWriterInit(&writer);
    std::vector<uint8_t> bgra;
    bool written = ImportPicture(raster, picture, bgra);
    if (written) {
        // WebPMemoryWrite finds its growing buffer through `custom_ptr`, so the two are set
        // together, before encoding.
        picture.writer = WebPMemoryWrite;
        picture.custom_ptr = &writer;
        written = WebPEncode(&config, &picture) != 0;
    }
    if (written) {
        // An allocation failure is caught here so that the picture and the writer's buffer are
        // still released below.
        try {
            file.assign(writer.mem, writer.mem + writer.size);
        } catch (...) {
            written = false;
        }
    }
    WebPPictureFree(&picture);
    WebPMemoryWriterClear(&writer);
    return written;
}

}  // namespace

// ---- WebpAnimationWriter ------------------------------------------------------------

namespace codec {

WebpAnimationWriter::WebpAnimationWriter(std::vector<uint8_t>& file, const FilterSettings& settings)
    : file_(file), settings_(settings) {}

WebpAnimationWriter::~WebpAnimationWriter() {
    // Reached with an encoder only when Begin succeeded and Finish was not run to its end.
    if (encoder_) WebPAnimEncoderDelete(encoder_);
}

bool WebpAnimationWriter::Begin(int32_t width, int32_t height) {
    if (encoder_ || width <= 0 || height <= 0) return false;
    WebPAnimEncoderOptions options;
    if (!WebPAnimEncoderOptionsInit(&options)) return false;
    options.anim_params.loop_count = 0;  // for ever
    encoder_ = WebPAnimEncoderNew(width, height, &options);
    width_ = width;
    height_ = height;
    return encoder_ != nullptr;
}

bool WebpAnimationWriter::AddFrame(const FilterRaster& raster, int32_t durationMs) {
    // Each frame must have exactly the size given to Begin; nothing is scaled or padded.
    if (!encoder_ || raster.width != width_ || raster.height != height_) return false;
    WebPConfig config;
    WebPPicture picture;
    if (!ConfigFor(settings_, config) || !WebPPictureInit(&picture)) return false;
    std::vector<uint8_t> bgra;
    // libwebp takes a frame's start time, not its duration. Starting from time t, frames of 100
    // and 50 ms are added at t and t + 100, leaving t + 150 for Finish.
    const bool added = ImportPicture(raster, picture, bgra) &&
                       WebPAnimEncoderAdd(encoder_, &picture, timestampMs_, &config);
    WebPPictureFree(&picture);
    timestampMs_ += durationMs;
    return added;
}

bool WebpAnimationWriter::Finish() {
    if (!encoder_) return false;
    WebPData data;
    WebPDataInit(&data);
    // The null frame adds no picture; its timestamp marks where the last frame ends, which gives
    // that frame its duration. It has to come before the assembly.
    bool written = WebPAnimEncoderAdd(encoder_, nullptr, timestampMs_, nullptr) &&
                   WebPAnimEncoderAssemble(encoder_, &data);
    if (written) {
        try {
            file_.assign(data.bytes, data.bytes + data.size);
        } catch (...) {
            written = false;
        }
    }
    WebPDataClear(&data);
    WebPAnimEncoderDelete(encoder_);
    // Cleared so the destructor does not delete the encoder again, and so a later AddFrame or
    // Finish returns false.
    encoder_ = nullptr;
    return written;
}

}  // namespace codec

const ImageCodec kWebpCodec = {Sniff, Decode, Encode};

}  // namespace host
