// BMP files through the host's BMP filter: every bit depth and layout the
// DIB reader takes, built here byte by byte from a known picture, and the
// malformed forms it refuses without asking for storage or reading past the
// file.
#include "filter_test_support.h"

namespace {

using namespace filters_test;

// Stores the low 16 bits of v, low byte first, as BMP fields are laid out. at() throws when the
// field would lie past the end, so a wrong offset fails the test instead of writing beyond the
// vector.
void Put16(std::vector<uint8_t>& out, size_t at, uint32_t v) {
    out.at(at) = uint8_t(v);
    out.at(at + 1) = uint8_t(v >> 8);
}
void Put32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
    for (size_t i = 0; i < 4; ++i) out.at(at + i) = uint8_t(v >> (8 * i));
}

// A picture of palette indexes with its palette (0x00BBGGRR colours).
struct Indexed {
    int32_t width, height;
    std::vector<uint8_t> indexes;  // top row first
    std::vector<uint32_t> palette;

    Picture Expected() const {
        Picture picture(width, height, false);
        for (int32_t y = 0; y < height; ++y) {
            for (int32_t x = 0; x < width; ++x) {
                const uint8_t index = indexes[size_t(y) * size_t(width) + size_t(x)];
                picture.SetColour(x, y, index < palette.size() ? palette[index] : 0);
            }
        }
        return picture;
    }
};

// The same seed gives the same picture on each run. `colours` must be 1 to 256: zero would divide
// by zero in the modulo, and an index has to fit in a byte.
Indexed SeededIndexed(int32_t width, int32_t height, uint32_t colours, uint32_t seed) {
    std::mt19937 random(seed);
    Indexed picture{width, height, {}, {}};
    for (uint32_t i = 0; i < colours; ++i) picture.palette.push_back(random() & 0xFFFFFF);
    for (int32_t i = 0; i < width * height; ++i)
        picture.indexes.push_back(uint8_t(random() % colours));
    return picture;
}

// The layout of a DIB to build.
struct Layout {
    uint32_t headerBytes = 40;  // 12, 40, 108 or 124
    uint32_t bitCount = 24;
    uint32_t compression = 0;
    bool topDown = false;
    // Kept apart from tableEntries because 0 in the header stands for a full table: an 8-bit file
    // with 256 entries is written with 0 here.
    uint32_t clrUsed = 0;         // written as is
    uint32_t tableEntries = 0;    // entries written into the table
    std::vector<uint32_t> masks;  // written after a 40-byte header, or inside a longer one
    uint32_t gapBytes = 0;        // between the table and the bits
};

// A BMP file: file header, DIB header, masks, colour table, gap, bits.
std::vector<uint8_t> BuildBmp(const Layout& layout, int32_t width, int32_t height,
                              const std::vector<uint32_t>& palette,
                              const std::vector<uint8_t>& bits) {
    const bool core = layout.headerBytes == 12;
    const size_t entryBytes = core ? 3 : 4;
    // Masks take up room of their own just behind a 40-byte header; in a longer header they are
    // fields of it. In both cases they begin at 14 + 40 = 54, which is why the loop below writes
    // them at one offset.
    const size_t masksAfter = layout.headerBytes == 40 ? layout.masks.size() * 4 : 0;
    const size_t tableOffset = 14 + layout.headerBytes + masksAfter;
    const size_t bitsOffset = tableOffset + layout.tableEntries * entryBytes + layout.gapBytes;
    std::vector<uint8_t> file(bitsOffset + bits.size(), 0);
    file[0] = 'B';
    file[1] = 'M';
    Put32(file, 2, uint32_t(file.size()));
    Put32(file, 10, uint32_t(bitsOffset));
    Put32(file, 14, layout.headerBytes);
    // The 12-byte header has 16-bit sizes and no place for a row order, a compression, a colour
    // count or masks, so those members of `layout` have no effect here.
    if (core) {
        Put16(file, 18, uint32_t(width));
        Put16(file, 20, uint32_t(height));
        Put16(file, 22, 1);
        Put16(file, 24, layout.bitCount);
    } else {
        Put32(file, 18, uint32_t(width));
        Put32(file, 22, uint32_t(layout.topDown ? -height : height));
        Put16(file, 26, 1);
        Put16(file, 28, layout.bitCount);
        Put32(file, 30, layout.compression);
        Put32(file, 46, layout.clrUsed);
        for (size_t i = 0; i < layout.masks.size(); ++i)
            Put32(file, 14 + 40 + 4 * i, layout.masks[i]);
    }
    for (uint32_t i = 0; i < layout.tableEntries; ++i) {
        const uint32_t c = i < palette.size() ? palette[i] : 0;
        // Palette colours keep red in the low byte, while table entries run blue, green, red, so
        // the bytes are taken from the top down. The fourth byte of a 4-byte entry stays 0.
        uint8_t* entry = &file[tableOffset + i * entryBytes];
        entry[0] = uint8_t(c >> 16);
        entry[1] = uint8_t(c >> 8);
        entry[2] = uint8_t(c);
    }
    std::copy(bits.begin(), bits.end(), file.begin() + long(bitsOffset));
    return file;
}

// Rows are padded to a multiple of 4 bytes. Five pixels of 24 bits are 120 bits: (120 + 31) / 32 =
// 4 words, 16 bytes, of which 15 hold pixels.
size_t RowBytes(int32_t width, uint32_t bitCount) {
    return (size_t(width) * bitCount + 31) / 32 * 4;
}

// The file row that holds picture row y.
int32_t FileRow(const Layout& layout, int32_t height, int32_t y) {
    return layout.topDown ? y : height - 1 - y;
}

// Needs a bit count that divides 8, such as 1, 4 or 8, and indexes that fit in it; a larger index
// would spill into its neighbour's bits through the OR.
std::vector<uint8_t> IndexedBits(const Layout& layout, const Indexed& picture) {
    const size_t rowBytes = RowBytes(picture.width, layout.bitCount);
    std::vector<uint8_t> bits(rowBytes * size_t(picture.height), 0);
    const uint32_t perByte = 8 / layout.bitCount;
    for (int32_t y = 0; y < picture.height; ++y) {
        uint8_t* row = &bits[size_t(FileRow(layout, picture.height, y)) * rowBytes];
        for (int32_t x = 0; x < picture.width; ++x) {
            const uint32_t index = picture.indexes[size_t(y) * size_t(picture.width) + size_t(x)];
            // The leftmost pixel goes into the highest bits. At 4 bits, x = 0 gives 8 - 4 * 1 = 4,
            // the upper nibble, and x = 1 gives 8 - 4 * 2 = 0, the lower one.
            const uint32_t shift = 8 - layout.bitCount * (uint32_t(x) % perByte + 1);
            row[uint32_t(x) / perByte] |= uint8_t(index << shift);
        }
    }
    return bits;
}

// A direct-colour picture packed as `layout` says: `pack` turns one pixel
// into its bytes' value.
template <typename Pack>
std::vector<uint8_t> DirectBits(const Layout& layout, const Picture& picture, Pack pack) {
    const size_t rowBytes = RowBytes(picture.width, layout.bitCount);
    const size_t pixelBytes = layout.bitCount / 8;
    std::vector<uint8_t> bits(rowBytes * size_t(picture.height), 0);
    for (int32_t y = 0; y < picture.height; ++y) {
        uint8_t* row = &bits[size_t(FileRow(layout, picture.height, y)) * rowBytes];
        for (int32_t x = 0; x < picture.width; ++x) {
            // The value is stored low byte first, in as many bytes as the pixel has. At 24 bits
            // 0x00RRGGBB becomes BB, GG, RR and its top byte is dropped.
            const uint32_t value = pack(picture.Colour(x, y), picture.Alpha(x, y));
            for (size_t b = 0; b < pixelBytes; ++b)
                row[size_t(x) * pixelBytes + b] = uint8_t(value >> (8 * b));
        }
    }
    return bits;
}

// The storage is new for each call, so `allocations` counts this decode alone, and `picture` is
// overwritten even when the decode fails.
bool ReadBmp(const std::vector<uint8_t>& file, Picture& picture, int32_t* allocations = nullptr) {
    PictureStorage storage;
    uint32_t filter = host::kBmpFilter;
    const bool read = host::FilterManager::Standard().Decode(file.data(), file.size(), &filter,
                                                             storage.storage());
    picture = storage.picture();
    if (allocations) *allocations = storage.allocations();
    return read;
}

void ExpectSame(const Picture& got, const Picture& want) {
    // The sizes are asserted first because the loops index `got` with the bounds of `want`. A
    // failed assertion leaves just this helper, not the calling test.
    ASSERT_EQ(got.width, want.width);
    ASSERT_EQ(got.height, want.height);
    EXPECT_EQ(got.hasAlpha, want.hasAlpha);
    int32_t wrong = 0;
    for (int32_t y = 0; y < want.height; ++y) {
        for (int32_t x = 0; x < want.width; ++x) {
            if ((got.Colour(x, y) != want.Colour(x, y) || got.Alpha(x, y) != want.Alpha(x, y)) &&
                wrong++ < 4) {
                ADD_FAILURE() << "(" << x << ", " << y << "): " << std::hex << got.Colour(x, y)
                              << "/" << int(got.Alpha(x, y)) << " instead of " << want.Colour(x, y)
                              << "/" << int(want.Alpha(x, y));
            }
        }
    }
}

struct IndexedCase {
    const char* name;
    uint32_t bitCount;
    uint32_t headerBytes;
    bool topDown;
    uint32_t colours;  // in the palette and the table
    int32_t width, height;
};

// 33 pixels of 1 bit need 5 bytes and so an 8-byte row; 7 pixels of 4 bits end in the middle of a
// byte. The names become part of the test names, so they must be unique and hold just letters,
// digits or underscores.
const IndexedCase kIndexedCases[] = {
    {"OneBitBottomUp", 1, 40, false, 2, 13, 5},
    {"OneBitTopDown", 1, 40, true, 2, 33, 3},
    {"FourBitBottomUp", 4, 40, false, 16, 7, 4},
    {"FourBitTopDown", 4, 40, true, 16, 9, 2},
    {"EightBitBottomUp", 8, 40, false, 256, 6, 6},
    {"EightBitShortTable", 8, 40, false, 20, 5, 3},
    {"EightBitTopDownV5Header", 8, 124, true, 200, 3, 7},
    {"CoreHeaderEightBit", 8, 12, false, 256, 4, 4},
    {"CoreHeaderOneBit", 1, 12, false, 2, 10, 2},
};

class BmpIndexed : public testing::TestWithParam<IndexedCase> {};

TEST_P(BmpIndexed, ReadsThePalettePicture) {
    const IndexedCase& c = GetParam();
    const Indexed picture =
        SeededIndexed(c.width, c.height, c.colours, c.bitCount * 31 + c.colours);
    Layout layout;
    layout.headerBytes = c.headerBytes;
    layout.bitCount = c.bitCount;
    layout.topDown = c.topDown;
    layout.tableEntries = c.colours;
    // 256 colours at 8 bits write 0, 20 colours write 20. A 12-byte header has no such field, so
    // its cases need a full table.
    layout.clrUsed = c.colours == (1u << c.bitCount) ? 0 : c.colours;
    Picture got;
    ASSERT_TRUE(ReadBmp(
        BuildBmp(layout, c.width, c.height, picture.palette, IndexedBits(layout, picture)), got));
    ExpectSame(got, picture.Expected());
}

INSTANTIATE_TEST_SUITE_P(Layouts, BmpIndexed, testing::ValuesIn(kIndexedCases),
                         [](const testing::TestParamInfo<IndexedCase>& info) {
                             return std::string(info.param.name);
                         });

// Scales 0..31 to 0..255, rounding to nearest; the 15 is half the divisor. 3 gives (765 + 15) / 31
// = 25, where repeating the top bits in the low ones would give 24, so a decoder built that way
// fails these tests.
uint32_t Widen5(uint32_t v) {
    return (v * 255 + 15) / 31;
}
uint32_t Widen6(uint32_t v) {
    return (v * 255 + 31) / 63;
}

TEST(BmpDirect, SixteenBitsDefaultLayoutIs555) {
    Picture picture = NoisePicture(7, 3, false, 3);
    Layout layout;
    layout.bitCount = 16;
    const auto bits = DirectBits(layout, picture, [](uint32_t c, uint8_t) {
        // Keeps the top five bits of each channel: red moves from bits 3-7 to 10-14, green from
        // 11-15 to 5-9, blue from 19-23 to 0-4. A red of 0xFF becomes 0x7C00.
        return ((c & 0xF8) << 7) | ((c >> 6) & 0x3E0) | ((c >> 19) & 0x1F);
    });
    Picture want(7, 3, false);
    for (int32_t y = 0; y < 3; ++y) {
        for (int32_t x = 0; x < 7; ++x) {
            const uint32_t c = picture.Colour(x, y);
            // Packing loses the low three bits of each channel, so the expected picture is rebuilt
            // from the five that remain.
            want.SetColour(x, y,
                           Widen5((c >> 3) & 31) | (Widen5((c >> 11) & 31) << 8) |
                               (Widen5((c >> 19) & 31) << 16));
        }
    }
    Picture got;
    ASSERT_TRUE(ReadBmp(BuildBmp(layout, 7, 3, {}, bits), got));
    ExpectSame(got, want);
}

TEST(BmpDirect, SixteenBits565ThroughMasksAfterTheHeader) {
    Picture picture = NoisePicture(5, 4, false, 4);
    Layout layout;
    layout.bitCount = 16;
    layout.compression = 3;
    // Red, green and blue in that order, five, six and five bits wide. Compression 3 says that
    // masks are given, so the default 555 layout must not be used.
    layout.masks = {0xF800, 0x07E0, 0x001F};
    const auto bits = DirectBits(layout, picture, [](uint32_t c, uint8_t) {
        return ((c & 0xF8) << 8) | ((c >> 5) & 0x7E0) | ((c >> 19) & 0x1F);
    });
    Picture want(5, 4, false);
    for (int32_t y = 0; y < 4; ++y) {
        for (int32_t x = 0; x < 5; ++x) {
            const uint32_t c = picture.Colour(x, y);
            want.SetColour(x, y,
                           Widen5((c >> 3) & 31) | (Widen6((c >> 10) & 63) << 8) |
                               (Widen5((c >> 19) & 31) << 16));
        }
    }
    Picture got;
    ASSERT_TRUE(ReadBmp(BuildBmp(layout, 5, 4, {}, bits), got));
    ExpectSame(got, want);
}

// Swaps red and blue and clears the top byte: 0x112233 becomes 0x332211. DirectBits then stores
// blue first, the order of plain 24- and 32-bit files, and the cleared byte leaves room to OR an
// alpha in.
uint32_t Bgr(uint32_t c) {
    return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

TEST(BmpDirect, TwentyFourBitsBothRowOrdersWithPadding) {
    // Five pixels fill 15 bytes of a 16-byte row, so a reader that ignored the padding would take
    // later rows from the wrong place.
    for (bool topDown : {false, true}) {
        Picture picture = NoisePicture(5, 3, false, topDown ? 6 : 5);
        Layout layout;
        layout.topDown = topDown;
        const auto bits = DirectBits(layout, picture, [](uint32_t c, uint8_t) { return Bgr(c); });
        Picture got;
        ASSERT_TRUE(ReadBmp(BuildBmp(layout, 5, 3, {}, bits), got));
        ExpectSame(got, picture);
    }
}

TEST(BmpDirect, ThirtyTwoBitsFourthByteIsAlphaOnlyWhereItIsUsed) {
    // Written 0 everywhere: the unused byte of older writers, no alpha.
    Picture opaque = NoisePicture(4, 3, false, 7);
    Layout layout;
    layout.bitCount = 32;
    Picture got;
    ASSERT_TRUE(
        ReadBmp(BuildBmp(layout, 4, 3, {},
                         DirectBits(layout, opaque, [](uint32_t c, uint8_t) { return Bgr(c); })),
                got));
    ExpectSame(got, opaque);
    // Some value not 0: alpha.
    Picture translucent = NoisePicture(4, 3, true, 8);
    ASSERT_TRUE(ReadBmp(
        BuildBmp(layout, 4, 3, {},
                 DirectBits(layout, translucent,
                            [](uint32_t c, uint8_t a) { return Bgr(c) | (uint32_t(a) << 24); })),
        got));
    ExpectSame(got, translucent);
}

TEST(BmpDirect, ThirtyTwoBitsThroughMasks) {
    Picture picture = NoisePicture(3, 5, true, 9);
    // A V5 header naming an alpha byte, the channels in an unusual order.
    Layout v5;
    v5.headerBytes = 124;
    v5.bitCount = 32;
    v5.compression = 3;
    // Red sits in the low byte, which is how Picture colours are laid out, so the packing below
    // needs no Bgr.
    v5.masks = {0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000};
    Picture got;
    ASSERT_TRUE(ReadBmp(
        BuildBmp(
            v5, 3, 5, {},
            DirectBits(v5, picture, [](uint32_t c, uint8_t a) { return c | (uint32_t(a) << 24); })),
        got));
    ExpectSame(got, picture);
    // Three masks after a 40-byte header: no alpha, whatever the fourth byte holds.
    Layout three;
    three.bitCount = 32;
    three.compression = 3;
    three.masks = {0x00FF0000, 0x0000FF00, 0x000000FF};
    Picture opaque = picture;
    opaque.hasAlpha = false;
    opaque.alpha.clear();
    ASSERT_TRUE(ReadBmp(
        BuildBmp(three, 3, 5, {},
                 DirectBits(three, picture,
                            [](uint32_t c, uint8_t a) { return Bgr(c) | (uint32_t(a) << 24); })),
        got));
    ExpectSame(got, opaque);
}

TEST(BmpDirect, BitsWhereTheFileHeaderSaysBehindAGap) {
    Picture picture = NoisePicture(2, 2, false, 10);
    Layout layout;
    // The bits then begin at 54 + 9 = 63, so a reader that took them to follow the headers
    // directly would start in the gap's zeros.
    layout.gapBytes = 9;
    Picture got;
    ASSERT_TRUE(
        ReadBmp(BuildBmp(layout, 2, 2, {},
                         DirectBits(layout, picture, [](uint32_t c, uint8_t) { return Bgr(c); })),
                got));
    ExpectSame(got, picture);
}

TEST(BmpDirect, LastRowWithoutItsPaddingIsRead) {
    Picture picture = NoisePicture(3, 2, false, 11);
    Layout layout;
    auto bits = DirectBits(layout, picture, [](uint32_t c, uint8_t) { return Bgr(c); });
    // The two rows took 24 bytes and 21 remain. The reader may demand the pixels of the last row
    // but not its full padded length; the refusal case TruncatedBits cuts into pixels instead.
    bits.resize(bits.size() - 3);  // 9 bytes of pixels, 3 of padding, in the last row
    Picture got;
    ASSERT_TRUE(ReadBmp(BuildBmp(layout, 3, 2, {}, bits), got));
    ExpectSame(got, picture);
}

// ---- Run-length encoding ---------------------------------------------------------------

// An 8 x 4 picture in RLE8: runs, an absolute run of odd length (padded),
// a line end, a jump over the rest of one row into the next, and the
// end-of-bitmap mark. Pixels the data never reaches keep colour 0.
TEST(BmpRle, Rle8RunsAbsoluteRunsJumpsAndLineEnds) {
    // Entry 0 is black, so index 0 in the expected rows also stands for the colour 0 of pixels the
    // data never reaches.
    const std::vector<uint32_t> palette = {0x000000, 0x0000FF, 0x00FF00, 0xFF0000, 0xFFFFFF};
    const std::vector<uint8_t> bits = {
        4, 1, 4, 2, 0, 0,        // bottom row: 1 1 1 1 2 2 2 2, line end
        0, 3, 3, 4, 1, 0, 0, 0,  // absolute 3 4 1 (one byte of padding), line end
        0, 2, 2, 1,              // jump 2 right and 1 up: into the top row at x = 2
        2, 3, 0, 1,              // 3 3, end of bitmap
    };
    // The expected rows run from the top while the data starts at the bottom. After the second
    // line end the position is x = 0 in the third row from the bottom; the jump moves on to the
    // fourth, so the third stays empty.
    Indexed expected{8, 4, {}, palette};
    for (const auto& row : {std::vector<uint8_t>{0, 0, 3, 3, 0, 0, 0, 0},
                            std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 0, 0},
                            std::vector<uint8_t>{3, 4, 1, 0, 0, 0, 0, 0},
                            std::vector<uint8_t>{1, 1, 1, 1, 2, 2, 2, 2}}) {
        expected.indexes.insert(expected.indexes.end(), row.begin(), row.end());
    }
    Layout layout;
    layout.bitCount = 8;
    layout.compression = 1;
    layout.tableEntries = 5;
    layout.clrUsed = 5;
    Picture got;
    ASSERT_TRUE(ReadBmp(BuildBmp(layout, 8, 4, palette, bits), got));
    ExpectSame(got, expected.Expected());
}

TEST(BmpRle, Rle4AlternatesNibblesInRunsAndAbsoluteRuns) {
    const std::vector<uint32_t> palette = {0x000000, 0x0000FF, 0x00FF00, 0xFF0000};
    const std::vector<uint8_t> bits = {
        5, 0x12, 0,    0,           // bottom row: 1 2 1 2 1, then colour 0
        0, 3,    0x31, 0x20, 0, 1,  // top row: absolute 3 1 2, end of bitmap
    };
    // A run repeats its two nibbles in turn, high one first: 5 times 0x12 gives 1 2 1 2 1. The
    // absolute run packs three indexes into 0x31 0x20; that is already an even number of bytes, so
    // no padding follows.
    Indexed expected{6, 2, {3, 1, 2, 0, 0, 0, 1, 2, 1, 2, 1, 0}, palette};
    Layout layout;
    layout.bitCount = 4;
    layout.compression = 2;
    layout.tableEntries = 4;
    layout.clrUsed = 4;
    Picture got;
    ASSERT_TRUE(ReadBmp(BuildBmp(layout, 6, 2, palette, bits), got));
    ExpectSame(got, expected.Expected());
}

TEST(BmpRle, RunsPastTheRightEdgeAreCutAndDataAfterTheLastRowIgnored) {
    const std::vector<uint32_t> palette = {0x000000, 0x0000FF};
    // The first run of 255 fills the four pixels of the bottom row and the second finds no room
    // left, yet neither moves on to the next row; that takes the 0, 0. There is no end mark, but
    // both rows are finished, so the file is still accepted.
    const std::vector<uint8_t> bits = {255, 1, 255, 1, 0, 0, 3, 1, 0, 0, 9, 9, 9};
    Layout layout;
    layout.bitCount = 8;
    layout.compression = 1;
    layout.tableEntries = 2;
    layout.clrUsed = 2;
    Indexed expected{4, 2, {1, 1, 1, 0, 1, 1, 1, 1}, palette};
    Picture got;
    ASSERT_TRUE(ReadBmp(BuildBmp(layout, 4, 2, palette, bits), got));
    ExpectSame(got, expected.Expected());
}

// ---- Refusals --------------------------------------------------------------------------

struct Refusal {
    const char* name;
    std::vector<uint8_t> file;
    bool storageAsked;  // refused only once the pixels are being read
};

std::vector<Refusal> Refusals() {
    std::vector<Refusal> cases;
    Picture picture = NoisePicture(4, 4, false, 12);
    Layout plain;
    const auto bits = DirectBits(plain, picture, [](uint32_t c, uint8_t) { return Bgr(c); });
    const auto good = BuildBmp(plain, 4, 4, {}, bits);
    // Gives each case its own changed copy of the valid file. storageAsked is set by name, so
    // renaming "RleEndsEarly" without changing this comparison would make its expected count
    // wrong.
    auto with = [&](const char* name, auto change) {
        std::vector<uint8_t> file = good;
        change(file);
        cases.push_back({name, file, std::string(name) == "RleEndsEarly"});
    };
    // The rows are 12 bytes without padding, so cutting 13 loses real pixels.
    with("TruncatedBits", [](auto& f) { f.resize(f.size() - 13); });
    with("NoBitsAtAll", [](auto& f) { f.resize(54); });
    with("BitsOffsetPastTheEnd", [](auto& f) { Put32(f, 10, uint32_t(f.size() + 1)); });
    with("WidthZero", [](auto& f) { Put32(f, 18, 0); });
    with("HeightZero", [](auto& f) { Put32(f, 22, 0); });
    with("WidthNegative", [](auto& f) { Put32(f, 18, uint32_t(-4)); });
    // -2^31 has no positive int32_t counterpart, so a reader that simply negated a top-down height
    // would overflow.
    with("HeightMinimum", [](auto& f) { Put32(f, 22, 0x80000000u); });
    with("HeaderSizeUnknown", [](auto& f) { Put32(f, 14, 20); });
    with("HeaderLongerThanTheFile", [](auto& f) {
        Put32(f, 14, 124);
        f.resize(80);
    });
    with("BitCountTwo", [](auto& f) { Put16(f, 28, 2); });
    with("CompressionJpeg", [](auto& f) { Put32(f, 30, 4); });
    with("RleWithTwentyFourBits", [](auto& f) { Put32(f, 30, 1); });
    with("TooManyColours", [](auto& f) {
        Put16(f, 28, 8);
        Put32(f, 46, 257);
    });
    // The rows would need 300000 * 100000 = 30000000000 bytes, a product that does not fit in 32
    // bits, against the 48 in the file.
    with("ClaimsAHundredThousandSquare", [](auto& f) {
        Put32(f, 18, 100000);
        Put32(f, 22, 100000);
    });
    // Compressed forms have no size to check against the file: the size
    // limit refuses them before any storage is asked for.
    with("RleClaimsAHundredThousandSquare", [](auto& f) {
        Put32(f, 18, 100000);
        Put32(f, 22, 100000);
        Put16(f, 28, 8);
        Put32(f, 30, 1);
        Put32(f, 46, 1);
    });
    with("RleTopDown", [](auto& f) {
        Put32(f, 22, uint32_t(-4));
        Put16(f, 28, 8);
        Put32(f, 30, 1);
        Put32(f, 46, 1);
    });
    with("RleEndsEarly", [](auto& f) {
        // One 4-byte table entry follows the headers, so the bits start at 54 + 4 = 58.
        Put32(f, 10, 58);
        Put16(f, 28, 8);
        Put32(f, 30, 1);
        Put32(f, 46, 1);
        f.resize(58 + 4);
        f[58] = 4;
        f[59] = 0;
        f[60] = 0;
        f[61] = 0;  // one line end, three rows short, no end mark
    });
    with("BitfieldsMasksNotContiguous", [](auto& f) {
        // Makes room for three 4-byte masks, which moves the pixels from 54 to 66. With 64 bytes
        // of them present, the file is not refused merely for being too short.
        f.insert(f.begin() + 54, 12, 0);
        f.resize(66 + 64, 0x55);  // 4 x 4 pixels of 32 bits
        Put32(f, 10, 66);
        Put16(f, 28, 32);
        Put32(f, 30, 3);
        // Bits 12 to 15 and 20 to 23 are set with a hole between them, so the mask does not
        // describe one run of adjacent bits.
        Put32(f, 54, 0x00F0F000);
    });
    return cases;
}

// Refused before any storage is asked for (the size checked against the
// file or the limits), except where the bits run out while being read.
TEST(BmpRefusal, MalformedFilesAreRefused) {
    for (const Refusal& c : Refusals()) {
        SCOPED_TRACE(c.name);
        Picture got;
        // -1 is no possible count, so a value left unset cannot pass for "no storage asked for".
        int32_t allocations = -1;
        EXPECT_FALSE(ReadBmp(c.file, got, &allocations));
        EXPECT_EQ(allocations, c.storageAsked ? 1 : 0);
    }
}

}  // namespace
