// Targa files through the host's (read-only) Targa filter, built here from a
// known picture: every pixel depth, colour maps, grey, run-length packets
// across rows, the four row and column orders; and the malformed forms it
// refuses.
#include "filter_test_support.h"

namespace {

using namespace filters_test;

// Low three bits name the kind of image and kRle is a flag on top of them, so kTrue | kRle is 10;
// BuildTga gets the kind back with type & 7.
enum : uint8_t { kMapped = 1, kTrue = 2, kGrey = 3, kRle = 8 };

// As it stands, a layout gives a plain 24-bit true-colour file, bottom row first and left to
// right, with no identification bytes. Tests change just the fields they are about.
struct TgaLayout {
    uint8_t type = kTrue;
    uint8_t depth = 24;
    uint8_t descriptor = 0;  // 0x20 top-down, 0x10 right-to-left, low bits attribute bits
    uint8_t mapDepth = 24;
    // BuildTga adds this to each index it writes, so callers pass indexes counted from the start
    // of their own map.
    uint16_t mapFirst = 0;
    uint8_t idBytes = 0;
};

uint8_t Narrow5(uint32_t v) {
    return uint8_t(v >> 3);
}
// Repeats the top bits in the gap below, so the ends of the range stay exact: 31 becomes 248 | 7 =
// 255 and 0 stays 0, while 19 becomes 152 | 4 = 156.
uint32_t Widen5(uint32_t v) {
    return (v << 3) | (v >> 2);
}

// The bytes of one pixel of colour c (0x00BBGGRR) and alpha a at `depth`.
std::vector<uint8_t> PixelBytes(uint32_t c, uint8_t a, uint8_t depth, bool grey) {
    const uint8_t r = uint8_t(c), g = uint8_t(c >> 8), b = uint8_t(c >> 16);
    // Grey is taken from the red byte alone, so the expected value must come from red too. The
    // 16-bit form adds a whole alpha byte.
    if (grey) return depth == 16 ? std::vector<uint8_t>{r, a} : std::vector<uint8_t>{r};
    switch (depth) {
        case 15:
        case 16: {
            // Red sits in bits 10 to 14, green in 5 to 9, blue in 0 to 4, and bit 15 keeps just
            // whether alpha is at least 128. Colour 0x336699 with alpha 200 gives 19, 12 and 6, so
            // 0xCD86, written low byte first as 86 CD.
            const uint32_t v = (a >= 128 ? 0x8000u : 0) | (uint32_t(Narrow5(r)) << 10) |
                               (uint32_t(Narrow5(g)) << 5) | Narrow5(b);
            return {uint8_t(v), uint8_t(v >> 8)};
        }
        case 24:
            return {b, g, r};
        default:
            return {b, g, r, a};
    }
}

// What the reader makes of a colour at `depth` (16-bit loses the low bits).
uint32_t Stored(uint32_t c, uint8_t depth) {
    if (depth != 15 && depth != 16) return c;
    // Takes each channel through the same five bits the file holds: 0x336699 comes back as
    // 0x31639C.
    return Widen5(Narrow5(uint8_t(c))) | (Widen5(Narrow5(uint8_t(c >> 8))) << 8) |
           (Widen5(Narrow5(uint8_t(c >> 16))) << 16);
}

// A Targa file of `picture`; for colour-mapped files `indexes` and `map`.
std::vector<uint8_t> BuildTga(const TgaLayout& layout, const Picture& picture,
                              const std::vector<uint8_t>& indexes = {},
                              const std::vector<uint32_t>& map = {}) {
    const uint8_t kind = layout.type & 7;
    // Fields not set below stay zero, among them the map fields of a file without a map.
    std::vector<uint8_t> file(18, 0);
    file[0] = layout.idBytes;
    file[1] = kind == kMapped ? 1 : 0;
    file[2] = layout.type;
    if (kind == kMapped) {
        file[3] = uint8_t(layout.mapFirst);
        file[4] = uint8_t(layout.mapFirst >> 8);
        // The header counts map entries, not bytes; the reader needs mapDepth to know how long the
        // map is.
        file[5] = uint8_t(map.size());
        file[6] = uint8_t(map.size() >> 8);
        file[7] = layout.mapDepth;
    }
    file[12] = uint8_t(picture.width);
    file[13] = uint8_t(picture.width >> 8);
    file[14] = uint8_t(picture.height);
    file[15] = uint8_t(picture.height >> 8);
    file[16] = layout.depth;
    file[17] = layout.descriptor;
    // The identification bytes lie between the header and the map, so whatever follows moves by
    // idBytes.
    file.insert(file.end(), layout.idBytes, 'i');
    for (uint32_t c : map) {
        const auto entry = PixelBytes(c, 255, layout.mapDepth, false);
        file.insert(file.end(), entry.begin(), entry.end());
    }
    // The pixels in file order.
    std::vector<std::vector<uint8_t>> pixels;
    const bool topDown = layout.descriptor & 0x20, rightToLeft = layout.descriptor & 0x10;
    for (int32_t fy = 0; fy < picture.height; ++fy) {
        // With the top-down bit clear, the first row in the file is the picture's last: for height
        // 5, fy 0 takes y 4.
        const int32_t y = topDown ? fy : picture.height - 1 - fy;
        for (int32_t fx = 0; fx < picture.width; ++fx) {
            const int32_t x = rightToLeft ? picture.width - 1 - fx : fx;
            if (kind == kMapped) {
                // Indexes are looked up by picture position, not file position, so they follow the
                // row and column order like colours do. For mapped files the picture supplies only
                // its size. With depth 8 the sum must stay below 256, or the cast drops its high
                // byte.
                const uint32_t index =
                    indexes[size_t(y) * size_t(picture.width) + size_t(x)] + layout.mapFirst;
                pixels.push_back(layout.depth == 16
                                     ? std::vector<uint8_t>{uint8_t(index), uint8_t(index >> 8)}
                                     : std::vector<uint8_t>{uint8_t(index)});
            } else {
                pixels.push_back(PixelBytes(picture.Colour(x, y), picture.Alpha(x, y), layout.depth,
                                            kind == kGrey));
            }
        }
    }
    if (!(layout.type & kRle)) {
        for (const auto& p : pixels) file.insert(file.end(), p.begin(), p.end());
        return file;
    }
    // Packets that run on across rows: repeats where pixels repeat, raw
    // packets elsewhere, at most 128 pixels each.
    for (size_t i = 0; i < pixels.size();) {
        // A packet's low seven bits hold its length less one, hence the limit of 128. Whole pixels
        // are compared, alpha included.
        size_t run = 1;
        while (i + run < pixels.size() && run < 128 && pixels[i + run] == pixels[i]) ++run;
        if (run > 1) {
            // The high bit marks a repeat, followed by one pixel: three equal pixels give 0x82 and
            // that pixel.
            file.push_back(uint8_t(0x80 | (run - 1)));
            file.insert(file.end(), pixels[i].begin(), pixels[i].end());
            i += run;
            continue;
        }
        // Pixel i is known to differ from the next one here, so it can go in unchecked. The packet
        // then grows until the next two pixels are equal, leaving them to a repeat: A B C C gives
        // a raw packet of A B, then a repeat of C. The inner bound keeps the look-ahead off the
        // end at the last pixel.
        size_t raw = 1;
        while (i + raw < pixels.size() && raw < 128 &&
               !(i + raw + 1 < pixels.size() && pixels[i + raw] == pixels[i + raw + 1])) {
            ++raw;
        }
        // At most 127, so the high bit stays clear and marks the packet as raw.
        file.push_back(uint8_t(raw - 1));
        for (size_t k = 0; k < raw; ++k)
            file.insert(file.end(), pixels[i + k].begin(), pixels[i + k].end());
        i += raw;
    }
    return file;
}

bool ReadTga(const std::vector<uint8_t>& file, Picture& picture,
             uint32_t filter = host::kTgaFilter) {
    PictureStorage storage;
    const bool read = host::FilterManager::Standard().Decode(file.data(), file.size(), &filter,
                                                             storage.storage());
    // Assigned whatever the result, so a failed read replaces the caller's picture as well; check
    // the return value before using it.
    picture = storage.picture();
    return read;
}

// Runs of equal pixels, so run-length packets repeat as well as copy.
Picture Blocky(int32_t width, int32_t height, bool withAlpha, uint32_t seed) {
    Picture picture = NoisePicture(width, height, withAlpha, seed);
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            // Three pixels of every five along a row get the block colour, shifted by one on each
            // row. In a top-down picture 37 wide, x 35 and 36 of row 0 join x 0 and 1 of row 1, a
            // run that crosses the row end.
            if ((x + y) % 5 < 3) {
                // Its three channels differ, so a reader that swaps red and blue gives a wrong
                // colour.
                picture.SetColour(x, y, 0x336699);
                if (withAlpha) picture.SetAlpha(x, y, 200);
            }
        }
    }
    return picture;
}

struct TgaCase {
    const char* name;
    uint8_t type, depth, descriptor;
    bool alpha;  // what the picture read must carry
};

// For 16-bit true colour the attribute count in the descriptor decides about alpha: 0x01 makes bit
// 15 count, 0x00 leaves the picture without alpha.
const TgaCase kCases[] = {
    {"True24BottomUp", kTrue, 24, 0x00, false},
    {"True24TopDown", kTrue, 24, 0x20, false},
    {"True24RightToLeft", kTrue, 24, 0x10, false},
    {"True24TopDownRightToLeft", kTrue, 24, 0x30, false},
    {"True32", kTrue, 32, 0x08, true},
    {"True16WithAttributeBit", kTrue, 16, 0x01, true},
    {"True16WithoutAttributeBit", kTrue, 16, 0x00, false},
    {"True15", kTrue, 15, 0x00, false},
    {"Grey8", kGrey, 8, 0x20, false},
    {"Grey16", kGrey, 16, 0x08, true},
    {"Rle24", kTrue | kRle, 24, 0x00, false},
    {"Rle32TopDown", kTrue | kRle, 32, 0x28, true},
    {"RleGrey8", kGrey | kRle, 8, 0x00, false},
    {"Rle16", kTrue | kRle, 16, 0x01, true},
};

class Tga : public testing::TestWithParam<TgaCase> {};

TEST_P(Tga, ReadsThePicture) {
    const TgaCase& c = GetParam();
    // A 16-bit picture gets alpha even where the case expects none, so bit 15 varies in the file
    // and the reader must ignore it when the descriptor declares no attribute bits.
    Picture picture = Blocky(37, 5, c.alpha || c.depth == 16, c.depth + c.descriptor);
    TgaLayout layout;
    layout.type = c.type;
    layout.depth = c.depth;
    layout.descriptor = c.descriptor;
    // Pixel data starts at byte 21 instead of 18, so a reader that doesn't skip the identification
    // shifts every pixel.
    layout.idBytes = 3;
    const std::vector<uint8_t> file = BuildTga(layout, picture);
    Picture got;
    ASSERT_TRUE(ReadTga(file, got));
    ASSERT_EQ(got.width, 37);
    ASSERT_EQ(got.height, 5);
    EXPECT_EQ(got.hasAlpha, c.alpha);
    const bool grey = (c.type & 7) == kGrey;
    int32_t wrong = 0;
    for (int32_t y = 0; y < 5; ++y) {
        for (int32_t x = 0; x < 37; ++x) {
            // Grey spreads one byte over all three channels: 0x99 is expected as 0x999999.
            const uint32_t want = grey ? (picture.Colour(x, y) & 255) * 0x010101
                                       : Stored(picture.Colour(x, y), c.depth);
            uint8_t wantAlpha = 255;
            if (c.alpha) {
                // One bit of alpha reads back as all or nothing, 200 as 255 and 127 as 0; 16-bit
                // grey and 32-bit colour keep the exact byte.
                wantAlpha = c.depth == 16 && !grey ? (picture.Alpha(x, y) >= 128 ? 255 : 0)
                                                   : picture.Alpha(x, y);
            }
            // Mismatches are counted, so a broken layout gives one failure instead of up to 185.
            wrong += got.Colour(x, y) != want || got.Alpha(x, y) != wantAlpha;
        }
    }
    EXPECT_EQ(wrong, 0);
}

INSTANTIATE_TEST_SUITE_P(Layouts, Tga, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<TgaCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(TgaMapped, ColourMapsOfEveryEntryDepthAndAFirstEntry) {
    for (uint8_t mapDepth : {15, 16, 24, 32}) {
        for (bool rle : {false, true}) {
            SCOPED_TRACE(testing::Message() << int(mapDepth) << (rle ? " RLE" : ""));
            // Seeded by depth alone, so the plain and the run-length file of one depth hold the
            // same map and indexes.
            std::mt19937 random(mapDepth);
            std::vector<uint32_t> map;
            for (int i = 0; i < 40; ++i) map.push_back(random() & 0xFFFFFF);
            Picture picture(9, 4, false);
            std::vector<uint8_t> indexes;
            for (int32_t i = 0; i < 36; ++i) indexes.push_back(uint8_t(random() % 40));
            TgaLayout layout;
            layout.type = uint8_t(kMapped | (rle ? kRle : 0));
            layout.depth = 8;
            layout.mapDepth = mapDepth;
            layout.mapFirst = 10;  // index 10 names the first entry
            Picture got;
            ASSERT_TRUE(ReadTga(BuildTga(layout, picture, indexes, map), got));
            // BuildTga gives map entries alpha 255, which sets bit 15 of 16-bit ones, yet only a
            // 32-bit map is expected to yield alpha.
            EXPECT_EQ(got.hasAlpha, mapDepth == 32);
            for (int32_t i = 0; i < 36; ++i) {
                EXPECT_EQ(got.Colour(i % 9, i / 9), Stored(map[indexes[size_t(i)]], mapDepth));
            }
        }
    }
}

TEST(TgaMapped, IndexOutsideTheMapIsBlack) {
    Picture picture(2, 1, false);
    TgaLayout layout;
    layout.type = kMapped;
    layout.depth = 8;
    layout.mapFirst = 1;
    // Indexes 0 and 3 once the first entry is added: 1 is below the map, 4
    // is past its 3 entries.
    std::vector<uint8_t> file = BuildTga(layout, picture, {0, 2}, {0x112233, 0x445566, 0x778899});
    // Uncompressed pixels end the file, so its last two bytes are the two indexes. They are
    // patched in after the build because BuildTga adds mapFirst to what it is given; valid ones
    // are 1 to 3.
    file[file.size() - 2] = 0;
    file[file.size() - 1] = 4;
    Picture got;
    // A stray index must not fail the read: the file is accepted and just that pixel turns black.
    ASSERT_TRUE(ReadTga(file, got));
    EXPECT_EQ(got.Colour(0, 0), 0u);
    EXPECT_EQ(got.Colour(1, 0), 0u);
}

TEST(TgaFilter, HasNoSignatureSoOnlyItsIdentifierReadsIt) {
    Picture picture = NoisePicture(3, 3, false, 1);
    const std::vector<uint8_t> file = BuildTga(TgaLayout{}, picture);
    Picture got;
    EXPECT_FALSE(ReadTga(file, got, host::kPngFilter));
    EXPECT_FALSE(ReadTga(file, got, 0));
    // The same bytes succeed here, which shows that the two failures above come from the filter
    // asked for and not from the file.
    EXPECT_TRUE(ReadTga(file, got, host::kTgaFilter));
}

TEST(TgaRefusal, MalformedFilesAreRefusedWithoutStorage) {
    Picture picture = Blocky(4, 4, false, 2);
    const std::vector<uint8_t> good = BuildTga(TgaLayout{}, picture);
    TgaLayout rleLayout;
    rleLayout.type = kTrue | kRle;
    const std::vector<uint8_t> goodRle = BuildTga(rleLayout, picture);
    struct Case {
        const char* name;
        std::vector<uint8_t> file;
        // Whether the refusal comes only after the picture's storage was requested, which the loop
        // below checks as exactly one allocation against none.
        bool storageAsked;
    };
    std::vector<Case> cases;
    // Works on a copy of the base, so each case carries only its own damage.
    auto with = [&](const char* name, const std::vector<uint8_t>& base, auto change,
                    bool storageAsked = false) {
        std::vector<uint8_t> file = base;
        change(file);
        cases.push_back({name, file, storageAsked});
    };
    with("ShorterThanItsHeader", good, [](auto& f) { f.resize(17); });
    // One byte short of the 66 that 18 header bytes and 16 pixels of three bytes need; with no
    // storage expected, the length has to be checked before asking for it.
    with("TruncatedPixels", good, [](auto& f) { f.pop_back(); });
    with("NoImageType", good, [](auto& f) { f[2] = 0; });
    with("UnknownImageType", good, [](auto& f) { f[2] = 4; });
    // 33 has the same low three bits as kMapped, so the whole type byte has to be checked.
    with("HuffmanType", good, [](auto& f) { f[2] = 32 + 1; });
    with("DepthSeven", good, [](auto& f) { f[16] = 7; });
    with("GreyOfTwentyFourBits", good, [](auto& f) { f[2] = kGrey; });
    with("MappedWithoutAMap", good, [](auto& f) {
        f[2] = kMapped;
        f[16] = 8;
    });
    with("MapTypeTwo", good, [](auto& f) { f[1] = 2; });
    // The image stays true colour, but a map it doesn't use still lies before the pixels. This one
    // claims 65535 entries of three bytes, far past the end of the file.
    with("MapPastTheEnd", good, [](auto& f) {
        f[1] = 1;
        f[5] = 0xFF;
        f[6] = 0xFF;
        f[7] = 24;
    });
    with("WidthZero", good, [](auto& f) { f[12] = f[13] = 0; });
    // 65535 by 65535 pixels claimed by a file made for 16: it must be refused before storage of
    // that size is requested.
    with("ClaimsTheLargestSize", goodRle, [](auto& f) { f[12] = f[13] = f[14] = f[15] = 0xFF; });
    // The header is still valid and the size plausible, so storage is requested once, and the
    // shortage shows only while the packets are unpacked.
    with(
        "RlePacketsEndEarly", goodRle, [](auto& f) { f.resize(f.size() - 2); }, true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PictureStorage storage;
        uint32_t filter = host::kTgaFilter;
        EXPECT_FALSE(host::FilterManager::Standard().Decode(c.file.data(), c.file.size(), &filter,
                                                            storage.storage()));
        EXPECT_EQ(storage.allocations(), c.storageAsked ? 1 : 0);
    }
}

}  // namespace
