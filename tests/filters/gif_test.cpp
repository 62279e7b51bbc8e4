// GIF through the host's GIF filter: first frames as the file places them on
// its screen (interlaced rows, offsets, global and local palettes,
// transparency), files giflib wrote here; and pictures of many colours
// saved through the median cut.
#include <gif_lib.h>

#include "filter_test_support.h"

namespace {

using namespace filters_test;

// One frame for BuildGif: its place on the screen, its flags and width * height palette indexes.
// The rows are kept in display order even when interlaced is set; BuildGif reorders them while
// writing.
struct GifFrame {
    int left = 0, top = 0, width = 0, height = 0;
    bool interlaced = false;
    bool localMap = false;
    int transparentIndex = NO_TRANSPARENT_COLOR;
    std::vector<uint8_t> indexes;  // top row first
};

// giflib's write callback. UserData is the vector handed to EGifOpen; returning the full count
// reports success.
int Append(GifFileType* gif, const GifByteType* data, int count) {
    auto out = static_cast<std::vector<uint8_t>*>(gif->UserData);
    out->insert(out->end(), data, data + count);
    return count;
}

// A GIF file whose screen is `width` × `height`, all frames sharing one
// palette (written as the global one, or as each frame's local one).
std::vector<uint8_t> BuildGif(int width, int height, const std::vector<GifColorType>& palette,
                              const std::vector<GifFrame>& frames) {
    // giflib appends to this vector through its address for as long as the file is open, and the
    // bytes are complete only after EGifCloseFile has written the trailer.
    std::vector<uint8_t> file;
    int error = 0;
    GifFileType* gif = EGifOpen(&file, Append, &error);
    // Selects GIF89a, the version that has the graphics control blocks used for transparency.
    EGifSetGifVersion(gif, true);
    // giflib accepts only a power of two as the number of colours, so palettes passed in need 2,
    // 4, 8 and so on up to 256 entries. The map is a copy and is freed at the end.
    ColorMapObject* map = GifMakeMapObject(int(palette.size()), palette.data());
    // The first frame decides for the file: if it has a local map no global one is written, so
    // later frames need localMap set as well.
    const bool global = frames.empty() || !frames[0].localMap;
    EGifPutScreenDesc(gif, width, height, 8, 0, global ? map : nullptr);
    for (const GifFrame& frame : frames) {
        // A control block applies to the image that follows it, so it must go out before the
        // descriptor.
        if (frame.transparentIndex != NO_TRANSPARENT_COLOR) {
            GraphicsControlBlock control{DISPOSAL_UNSPECIFIED, false, 0, frame.transparentIndex};
            GifByteType extension[4];
            EGifGCBToExtension(&control, extension);
            EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, extension);
        }
        EGifPutImageDesc(gif, frame.left, frame.top, frame.width, frame.height, frame.interlaced,
                         frame.localMap ? map : nullptr);
        // Interlaced frames are written in their pass order.
        std::vector<int> rows;
        if (frame.interlaced) {
            // The four passes start at rows 0, 4, 2 and 1 with steps of 8, 8, 4 and 2. For 13 rows
            // that is 0 8, 4 12, 2 6 10, then 1 3 5 7 9 11. EGifPutLine writes lines as they come,
            // so the order is made here.
            for (int start : {0, 4, 2, 1}) {
                for (int y = start; y < frame.height;
                     y += start == 0 || start == 4 ? 8 : start * 2) {
                    rows.push_back(y);
                }
            }
        } else {
            for (int y = 0; y < frame.height; ++y) rows.push_back(y);
        }
        for (int y : rows) {
            EGifPutLine(gif,
                        const_cast<GifPixelType*>(&frame.indexes[size_t(y) * size_t(frame.width)]),
                        frame.width);
        }
    }
    EGifCloseFile(gif, &error);
    GifFreeMapObject(map);
    return file;
}

std::vector<GifColorType> Palette(int entries, uint32_t seed) {
    std::mt19937 random(seed);
    std::vector<GifColorType> palette;
    for (int i = 0; i < entries; ++i) {
        // Braces evaluate their values from left to right, so red, green and blue are drawn in a
        // fixed order and a seed always gives the same palette.
        palette.push_back(GifColorType{uint8_t(random()), uint8_t(random()), uint8_t(random())});
    }
    return palette;
}

GifFrame SeededFrame(int left, int top, int width, int height, int colours, uint32_t seed) {
    std::mt19937 random(seed);
    GifFrame frame;
    frame.left = left;
    frame.top = top;
    frame.width = width;
    frame.height = height;
    // The indexes stay below colours, so they fit a palette of that many entries.
    for (int i = 0; i < width * height; ++i)
        frame.indexes.push_back(uint8_t(random() % unsigned(colours)));
    return frame;
}

// Packs a palette entry the way Picture::Colour does, red lowest, so the two can be compared
// directly.
uint32_t ColourOf(const GifColorType& c) {
    return uint32_t(c.Red) | (uint32_t(c.Green) << 8) | (uint32_t(c.Blue) << 16);
}

bool ReadGif(const std::vector<uint8_t>& file, Picture& picture) {
    PictureStorage storage;
    uint32_t filter = host::kGifFilter;
    const bool read = host::FilterManager::Standard().Decode(file.data(), file.size(), &filter,
                                                             storage.storage());
    picture = storage.picture();
    return read;
}

// One variant of the first frame; the name becomes the suffix of the test's name.
struct FirstFrameCase {
    const char* name;
    bool interlaced, localMap;
    int transparentIndex;
};

const FirstFrameCase kFirstFrameCases[] = {
    {"GlobalPalette", false, false, NO_TRANSPARENT_COLOR},
    {"LocalPalette", false, true, NO_TRANSPARENT_COLOR},
    {"Interlaced", true, false, NO_TRANSPARENT_COLOR},
    {"InterlacedLocalTransparent", true, true, 3},
    {"Transparent", false, false, 0},
};

class GifFirstFrame : public testing::TestWithParam<FirstFrameCase> {};

TEST_P(GifFirstFrame, ReadsTheFirstFrameOnly) {
    const FirstFrameCase& c = GetParam();
    const auto palette = Palette(16, 5);
    // The two frames have the same size and palette but different seeds, so drawing the second
    // over the first would show up as wrong pixels.
    GifFrame first = SeededFrame(0, 0, 11, 13, 16, 1);
    first.interlaced = c.interlaced;
    first.localMap = c.localMap;
    first.transparentIndex = c.transparentIndex;
    GifFrame second = SeededFrame(0, 0, 11, 13, 16, 2);
    second.localMap = c.localMap;
    Picture got;
    ASSERT_TRUE(ReadGif(BuildGif(11, 13, palette, {first, second}), got));
    ASSERT_EQ(got.width, 11);
    ASSERT_EQ(got.height, 13);
    // An alpha plane is expected only when the frame names a transparent index.
    EXPECT_EQ(got.hasAlpha, c.transparentIndex != NO_TRANSPARENT_COLOR);
    int32_t wrong = 0;
    for (int y = 0; y < 13; ++y) {
        for (int x = 0; x < 11; ++x) {
            const uint8_t index = first.indexes[size_t(y) * 11 + size_t(x)];
            // NO_TRANSPARENT_COLOR is -1, which no byte index equals, so nothing is clear in the
            // cases without transparency.
            const bool clear = index == c.transparentIndex;
            // Mismatches are counted and reported once instead of for each of the 143 pixels. The
            // colour under a clear pixel is left unchecked.
            wrong += got.Alpha(x, y) != (clear ? 0 : 255);
            wrong += !clear && got.Colour(x, y) != ColourOf(palette[index]);
        }
    }
    EXPECT_EQ(wrong, 0);
}

INSTANTIATE_TEST_SUITE_P(Files, GifFirstFrame, testing::ValuesIn(kFirstFrameCases),
                         [](const testing::TestParamInfo<FirstFrameCase>& info) {
                             // googletest allows only letters, digits and underscores here, and
                             // the names must differ.
                             return std::string(info.param.name);
                         });

TEST(GifScreen, AFrameSmallerThanTheScreenLeavesTheRestTransparent) {
    const auto palette = Palette(4, 6);
    GifFrame frame = SeededFrame(3, 2, 4, 5, 4, 3);
    Picture got;
    ASSERT_TRUE(ReadGif(BuildGif(10, 8, palette, {frame}), got));
    ASSERT_EQ(got.width, 10);
    ASSERT_EQ(got.height, 8);
    ASSERT_TRUE(got.hasAlpha);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 10; ++x) {
            // The frame covers x 3 to 6 and y 2 to 6; subtracting its offset below turns screen
            // coordinates into frame ones.
            const bool inside = x >= 3 && x < 7 && y >= 2 && y < 7;
            EXPECT_EQ(got.Alpha(x, y), inside ? 255 : 0) << x << ", " << y;
            if (inside) {
                EXPECT_EQ(got.Colour(x, y),
                          ColourOf(palette[frame.indexes[size_t(y - 2) * 4 + size_t(x - 3)]]));
            }
        }
    }
}

TEST(GifScreen, AFrameLargerThanItsScreenWidensThePicture) {
    const auto palette = Palette(2, 7);
    Picture got;
    // The frame reaches 2 + 6 = 8 across and 1 + 3 = 4 down on a 4 by 4 screen, so only the width
    // has to grow.
    ASSERT_TRUE(ReadGif(BuildGif(4, 4, palette, {SeededFrame(2, 1, 6, 3, 2, 4)}), got));
    EXPECT_EQ(got.width, 8);
    EXPECT_EQ(got.height, 4);
}

TEST(GifPalette, IndexesPastThePaletteAreBlack) {
    // Written with 256 colours, then the palette cut to its first 4 entries:
    // the pixel codes still reach 255.
    auto palette = Palette(256, 8);
    GifFrame frame = SeededFrame(0, 0, 3, 1, 4, 5);
    frame.indexes = {1, 5, 200};
    std::vector<uint8_t> file = BuildGif(3, 1, palette, {frame});
    // The low three bits n of byte 10 mean 2^(n+1) colours: 7 is 256, and the 1 written next is 4.
    ASSERT_EQ(file[10] & 7, 7);
    file[10] = uint8_t((file[10] & ~7) | 1);
    // The palette starts after the 13 bytes of header and screen descriptor. Keeping 4 * 3 = 12 of
    // its 768 bytes leaves the frame data directly behind the shorter palette.
    file.erase(file.begin() + 13 + 12, file.begin() + 13 + 768);
    Picture got;
    ASSERT_TRUE(ReadGif(file, got));
    EXPECT_EQ(got.Colour(0, 0), ColourOf(palette[1]));
    EXPECT_EQ(got.Colour(1, 0), 0u);
    EXPECT_EQ(got.Colour(2, 0), 0u);
}

TEST(GifRefusal, MalformedFilesAreRefused) {
    const auto palette = Palette(4, 9);
    const std::vector<uint8_t> good = BuildGif(6, 6, palette, {SeededFrame(0, 0, 6, 6, 4, 6)});
    struct Case {
        const char* name;
        std::vector<uint8_t> file;
    };
    std::vector<Case> cases;
    // Each case starts from a fresh copy of the good file, so it differs from a readable one by a
    // single change.
    auto with = [&](const char* name, auto change) {
        std::vector<uint8_t> file = good;
        change(file);
        cases.push_back({name, file});
    };
    with("SignatureOnly", [](auto& f) { f.resize(6); });
    // Header and the whole four-colour palette, but nothing after them.
    with("ScreenOnly", [](auto& f) { f.resize(13 + 12); });
    // Takes away the trailer and the end of the pixel data.
    with("TruncatedPixels", [](auto& f) { f.resize(f.size() - 6); });
    with("NoFrame", [](auto& f) {
        f.resize(13 + 12);
        // The semicolon is the GIF trailer: the file ends properly but holds no image.
        f.push_back(';');
    });
    with("NoPalette", [](auto& f) { f[10] &= 0x7F; });  // the global palette flag cleared
    // Width and height both become 65535, over four thousand million pixels and far beyond what
    // PictureStorage::Allocate grants.
    with("TheLargestScreen", [](auto& f) { f[6] = f[7] = f[8] = f[9] = 0xFF; });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Picture got;
        EXPECT_FALSE(ReadGif(c.file, got));
    }
}

TEST(GifSave, ManyColoursGoThroughTheMedianCutAndStayClose) {
    TempFolder folder;
    host::FilterManager manager(host::StandardFilters());
    Picture picture = SmoothPicture(64, 64, true, 10);  // thousands of colours
    ASSERT_TRUE(WritePicture(manager, folder.File("many.gif"), host::kGifFilter, picture));
    uint32_t filter = host::kGifFilter;
    Picture got;
    ASSERT_TRUE(ReadPicture(manager, folder.File("many.gif"), filter, got));
    ASSERT_EQ(got.width, 64);
    double errorSum = 0;
    int32_t opaque = 0, alphaWrong = 0;
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            // GIF pixels are either clear or opaque, so alpha is expected to be split at 128: 127
            // becomes 0 and 128 becomes 255.
            const bool visible = picture.Alpha(x, y) >= 128;
            alphaWrong += got.Alpha(x, y) != (visible ? 255 : 0);
            // A clear pixel keeps no colour of its own, so it is left out of both the error sum
            // and the count it is divided by.
            if (!visible) continue;
            ++opaque;
            for (int shift = 0; shift < 24; shift += 8) {
                errorSum += std::abs(int32_t((picture.Colour(x, y) >> shift) & 255) -
                                     int32_t((got.Colour(x, y) >> shift) & 255));
            }
        }
    }
    EXPECT_EQ(alphaWrong, 0);
    // 4096 colours cut to 255 (giflib's median cut works on 5 bits a
    // channel): 6.6 levels off on average when measured.
    EXPECT_LT(errorSum / (3.0 * opaque), 8.0);
}

}  // namespace
