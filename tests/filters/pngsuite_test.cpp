// The PngSuite through the host's PNG filter: every decodable image gives
// the reference pixels, alpha included (16-bit files within 1 of their
// 8-bit conversion), and every deliberately corrupt one (x*) is refused.
#include <cstdio>

#include "filter_test_support.h"

namespace {

using namespace filters_test;

const std::filesystem::path kSuite = std::filesystem::path(KANVO_TESTDATA_DIR) / "pngsuite";

// Directory order is unspecified, so the names are sorted to keep the order of the tests stable. A
// missing folder sets the error code instead of throwing and gives an empty list, which
// PngSuiteData.IsThere then reports.
std::vector<std::string> SuiteNames() {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(kSuite / "png", error)) {
        if (entry.path().extension() == ".png") names.push_back(entry.path().stem().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The flat [r, g, b, a, ...] array of a reference decode.
std::vector<int32_t> Reference(const std::string& name, bool& scaled) {
    std::vector<int32_t> values;
    std::filesystem::path path = kSuite / "json" / (name + "_to8.json");
    // Set when the values went through a conversion to 8 bits, here or in the reference file, so
    // that the caller allows for a difference in rounding.
    scaled = std::filesystem::exists(path);
    if (!scaled) path = kSuite / "json" / (name + ".json");
    FILE* file = fopen(path.string().c_str(), "r");
    // The empty result fails the caller's size check, so a missing reference cannot pass
    // unnoticed.
    if (!file) return values;
    int c;
    while ((c = fgetc(file)) != EOF && c != '[') {
    }
    // fscanf returns 1 once the number is read, whether or not a comma follows, so the last value
    // is kept too. The closing bracket then ends the loop.
    int32_t v;
    while (fscanf(file, " %d ,", &v) == 1) values.push_back(v);
    fclose(file);
    // 16-bit samples without an 8-bit conversion beside them.
    bool wide = false;
    // One value above 255 marks the whole array as 16-bit, since a single small sample could
    // belong to either depth.
    for (int32_t value : values) wide |= value > 255;
    if (wide) {
        scaled = true;
        // Scales to 0..255 with rounding: 65535 gives 255, and 1000 gives (255000 + 32767) / 65535
        // = 4. The largest product stays well inside 32 bits.
        for (int32_t& value : values) value = (value * 255 + 32767) / 65535;
    }
    return values;
}

class PngSuite : public testing::TestWithParam<std::string> {};

// Guards the parameterised tests: with an incomplete folder they would simply be fewer, and the
// images left out would not be noticed.
TEST(PngSuiteData, IsThere) {
    // 175 images: 161 decodable, 14 corrupt.
    EXPECT_EQ(SuiteNames().size(), 175u) << "looked in " << kSuite;
}

TEST_P(PngSuite, LoadsToTheReferenceOrIsRefused) {
    const std::string name = GetParam();
    host::FilterManager& manager = host::FilterManager::Standard();
    uint32_t filter = host::kPngFilter;
    Picture picture;
    const bool read =
        ReadPicture(manager, (kSuite / "png" / (name + ".png")).string(), filter, picture);
    if (name[0] == 'x') {
        EXPECT_FALSE(read);
        return;
    }
    ASSERT_TRUE(read);
    EXPECT_EQ(filter, host::kPngFilter);
    bool scaled = false;
    const std::vector<int32_t> reference = Reference(name, scaled);
    // Four values per pixel. The indexing below relies on this, so the test stops here if it does
    // not hold.
    ASSERT_EQ(reference.size(), size_t(picture.width) * size_t(picture.height) * 4);
    const int32_t tolerance = scaled ? 1 : 0;
    bool translucent = false;
    int32_t mismatches = 0;
    for (int32_t y = 0; y < picture.height; ++y) {
        for (int32_t x = 0; x < picture.width; ++x) {
            const int32_t* want = &reference[(size_t(y) * size_t(picture.width) + size_t(x)) * 4];
            // Red is in the lowest byte, then green, then blue, which matches the reference's
            // order.
            const uint32_t colour = picture.Colour(x, y);
            const int32_t got[4] = {int32_t(colour & 255), int32_t((colour >> 8) & 255),
                                    int32_t(colour >> 16), picture.Alpha(x, y)};
            translucent |= want[3] != 255;
            for (int c = 0; c < 4; ++c) {
                // Each channel beyond the tolerance is counted, but only the first five are
                // printed, so a badly decoded image does not flood the log.
                if (std::abs(got[c] - want[c]) > tolerance && mismatches++ < 5) {
                    ADD_FAILURE() << name << " (" << x << ", " << y << ") channel " << c << ": "
                                  << got[c] << " instead of " << want[c];
                }
            }
        }
    }
    EXPECT_EQ(mismatches, 0);
    // Checked in one direction only: a picture that is opaque throughout may report alpha or not.
    if (translucent) {
        EXPECT_TRUE(picture.hasAlpha);
    }
}

INSTANTIATE_TEST_SUITE_P(Images, PngSuite, testing::ValuesIn(SuiteNames()),
                         [](const testing::TestParamInfo<std::string>& info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, so a file's stem must keep to them.
                             return info.param;
                         });

}  // namespace
