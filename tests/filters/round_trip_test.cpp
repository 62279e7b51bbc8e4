// Save then load through each filter that can save: pixel-identical for the
// lossless formats (alpha included), within a stated error for JPEG and
// lossy WebP, and for GIF identical on pictures of at most 256 colours with
// alpha cut at 128.
#include <cmath>

#include "filter_test_support.h"

namespace {

using namespace filters_test;

enum class Kind { Lossless, Lossy, Palette };

struct Case {
    const char* name;
    uint32_t filter;
    Kind kind;
    bool keepsAlpha;
    int32_t webpQuality;  // -1 lossless
    double maxMeanError;  // lossy: mean absolute error per channel
    int32_t maxError;     // lossy: largest error of one channel
};

const Case kCases[] = {
    {"Png", host::kPngFilter, Kind::Lossless, true, -1, 0, 0},
    {"Bmp", host::kBmpFilter, Kind::Lossless, true, -1, 0, 0},
    {"Qoi", host::kQoiFilter, Kind::Lossless, true, -1, 0, 0},
    {"WebpLossless", host::kWebpFilter, Kind::Lossless, true, -1, 0, 0},
    {"WebpLossy", host::kWebpFilter, Kind::Lossy, true, 90, 2.0, 24},
    {"Jpeg", host::kJpegFilter, Kind::Lossy, false, -1, 1.5, 12},
    {"Gif", host::kGifFilter, Kind::Palette, true, -1, 0, 0},
};

struct Size {
    int32_t width, height;
};
const Size kSizes[] = {{1, 1}, {3, 2}, {5, 7}, {64, 48}, {257, 3}};

// At most 16 colours, for the palette format.
Picture FewColours(Picture picture) {
    for (int32_t y = 0; y < picture.height; ++y) {
        for (int32_t x = 0; x < picture.width; ++x) {
            picture.SetColour(x, y, picture.Colour(x, y) & 0xC0C0C0);
        }
    }
    return picture;
}

class RoundTrip : public testing::TestWithParam<Case> {
protected:
    TempFolder folder;
};

TEST_P(RoundTrip, SavedThenLoadedGivesThePicture) {
    const Case& c = GetParam();
    host::FilterManager manager(host::StandardFilters());
    host::FilterSettings settings;
    settings.webpQuality = c.webpQuality;
    manager.SetSettings(settings);
    uint32_t seed = 1;
    for (const Size& size : kSizes) {
        for (bool withAlpha : {false, true}) {
            SCOPED_TRACE(testing::Message()
                         << size.width << " x " << size.height << (withAlpha ? " with alpha" : ""));
            Picture original = c.kind == Kind::Lossy
                                   ? SmoothPicture(size.width, size.height, withAlpha, seed++)
                                   : NoisePicture(size.width, size.height, withAlpha, seed++);
            if (c.kind == Kind::Palette) original = FewColours(original);
            const std::string path = folder.File("picture");
            ASSERT_TRUE(WritePicture(manager, path, c.filter, original));
            uint32_t filter = c.filter;
            Picture loaded;
            ASSERT_TRUE(ReadPicture(manager, path, filter, loaded));
            EXPECT_EQ(filter, c.filter);
            ASSERT_EQ(loaded.width, original.width);
            ASSERT_EQ(loaded.height, original.height);
            EXPECT_EQ(loaded.hasAlpha, withAlpha && c.keepsAlpha);

            double errorSum = 0;
            int32_t worst = 0, wrong = 0;
            for (int32_t y = 0; y < original.height; ++y) {
                for (int32_t x = 0; x < original.width; ++x) {
                    uint32_t want = original.Colour(x, y), got = loaded.Colour(x, y);
                    uint8_t wantAlpha = withAlpha && c.keepsAlpha ? original.Alpha(x, y) : 255;
                    if (c.kind == Kind::Palette) {
                        wantAlpha = wantAlpha >= 128 ? 255 : 0;
                        if (wantAlpha == 0) want = got;  // a transparent pixel's colour is gone
                    }
                    wrong += loaded.Alpha(x, y) != wantAlpha;
                    for (int shift = 0; shift < 24; shift += 8) {
                        const int32_t e = std::abs(int32_t((want >> shift) & 255) -
                                                   int32_t((got >> shift) & 255));
                        errorSum += e;
                        worst = std::max(worst, e);
                    }
                }
            }
            EXPECT_EQ(wrong, 0) << "alpha values that changed";
            const double mean = errorSum / (3.0 * original.width * original.height);
            if (c.kind == Kind::Lossy) {
                // Chroma subsampling blurs colour over 2 x 2 pixels and more:
                // the bounds are for pictures larger than that.
                if (original.width < 16 || original.height < 16) continue;
                EXPECT_LE(mean, c.maxMeanError);
                EXPECT_LE(worst, c.maxError);
            } else {
                EXPECT_EQ(worst, 0);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Filters, RoundTrip, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) {
                             return std::string(info.param.name);
                         });

// A larger smooth picture keeps within the same mean error (measured at
// quality 90: JPEG 0.63, lossy WebP 0.98 on 640 x 360; 0.85 and 1.2 on
// 64 x 48, where the largest errors were 5 and 16).
TEST(RoundTripLarge, JpegAndLossyWebpStayWithinTheirBounds) {
    TempFolder folder;
    Picture original = SmoothPicture(640, 360, false, 9);
    for (const Case& c : kCases) {
        if (c.kind != Kind::Lossy) continue;
        SCOPED_TRACE(c.name);
        host::FilterManager manager(host::StandardFilters());
        host::FilterSettings settings;
        settings.webpQuality = c.webpQuality;
        manager.SetSettings(settings);
        ASSERT_TRUE(WritePicture(manager, folder.File("large"), c.filter, original));
        uint32_t filter = c.filter;
        Picture loaded;
        ASSERT_TRUE(ReadPicture(manager, folder.File("large"), filter, loaded));
        double errorSum = 0;
        for (size_t i = 0; i < original.bgr.size(); ++i) {
            errorSum += std::abs(int32_t(original.bgr[i]) - int32_t(loaded.bgr[i]));
        }
        EXPECT_LE(errorSum / double(original.bgr.size()), c.maxMeanError);
    }
}

}  // namespace
