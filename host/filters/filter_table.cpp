// The host's image filters: one row per file format, in the order the
// filter manager lists them (the lowest index wins an extension).
#include "codecs.h"

namespace host {

namespace {

const char* const kPngExtensions[] = {"png", nullptr};
const char* const kJpegExtensions[] = {"jpg", "jpeg", "jpe", "jfif", nullptr};
const char* const kBmpExtensions[] = {"bmp", "dib", nullptr};
const char* const kGifExtensions[] = {"gif", nullptr};
const char* const kTgaExtensions[] = {"tga", "targa", nullptr};
const char* const kWebpExtensions[] = {"webp", nullptr};
const char* const kQoiExtensions[] = {"qoi", nullptr};

}  // namespace

const std::vector<ImageFilter>& StandardFilters() {
    static const std::vector<ImageFilter> filters = {
        {"PNG", kPngFilter, kPngExtensions, &kPngCodec},
        {"JPEG", kJpegFilter, kJpegExtensions, &kJpegCodec},
        {"BMP", kBmpFilter, kBmpExtensions, &kBmpCodec},
        {"GIF", kGifFilter, kGifExtensions, &kGifCodec},
        {"Targa", kTgaFilter, kTgaExtensions, &kTgaCodec},
        {"WebP", kWebpFilter, kWebpExtensions, &kWebpCodec},
        {"QOI", kQoiFilter, kQoiExtensions, &kQoiCodec},
    };
    return filters;
}

}  // namespace host
