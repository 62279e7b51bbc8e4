// Animations: the frames of a run written into one GIF or WebP file.
#include "codecs.h"
#include "file_io.h"

namespace host {

namespace {

// Collects an animation in memory through a format's encoder and writes the file only once the
// encoder has finished. Create picks the class by filter identifier and calls Begin, so a caller
// receives a writer that is ready for AddFrame, then one Finish with the path. If the encoder
// can't finish, nothing is written to disk.
class GifAnimation : public AnimationWriter {
public:
    bool Begin(int32_t width, int32_t height) { return writer_.Begin(width, height, true); }
    bool AddFrame(const FilterRaster& frame, int32_t durationMs) override {
        // Hundredths of a second; viewers show shorter delays slower.
        const int32_t centiseconds = (durationMs + 5) / 10;
        // Adding 5 rounds to the nearest hundredth: 33 ms gives 3 and 45 ms gives 5, while 14 ms
        // gives 1 and is raised to 2.
        return writer_.AddFrame(frame, centiseconds < 2 ? 2 : centiseconds);
    }
    bool Finish(const std::string& path) override {
        return writer_.Finish() && filters::WriteWholeFile(path.c_str(), file_);
    }

private:
    std::vector<uint8_t> file_;
    codec::GifWriter writer_{file_};
};

class WebpAnimation : public AnimationWriter {
public:
    explicit WebpAnimation(const FilterSettings& settings) : writer_(file_, settings) {}
    bool Begin(int32_t width, int32_t height) { return writer_.Begin(width, height); }
    bool AddFrame(const FilterRaster& frame, int32_t durationMs) override {
        return writer_.AddFrame(frame, durationMs);
    }
    bool Finish(const std::string& path) override {
        return writer_.Finish() && filters::WriteWholeFile(path.c_str(), file_);
    }

private:
    // Declared before the writer, which keeps a reference to it: it is constructed first and
    // destroyed last.
    std::vector<uint8_t> file_;
    codec::WebpAnimationWriter writer_;
};

}  // namespace

std::unique_ptr<AnimationWriter> AnimationWriter::Create(uint32_t filter, int32_t width,
                                                         int32_t height,
                                                         const FilterSettings& settings) {
    if (filter == kGifFilter) {
        auto gif = std::make_unique<GifAnimation>();
        if (gif->Begin(width, height)) return gif;
    } else if (filter == kWebpFilter) {
        auto webp = std::make_unique<WebpAnimation>(settings);
        if (webp->Begin(width, height)) return webp;
    }
    // Reached for other filters and when Begin fails, so callers must check for null.
    return nullptr;
}

}  // namespace host
