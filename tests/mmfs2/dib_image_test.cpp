// A HostImage to and from packed DIBs, as the clipboard holds them: 24- and
// 32-bit, bottom-up and top-down, the bits found behind masks and colour
// tables, and every DIB that does not fit refused.
#include <gtest/gtest.h>

#include "image_test_support.h"
#include "mmfs2/dib.h"
#include "winapi/windows.h"

namespace {

using namespace mmfs2_test;

std::vector<uint8_t> Saved(const HostImage& image) {
    std::vector<uint8_t> dib(image.GetDIBSize());
    EXPECT_TRUE(image.SaveToDIB(dib.data(), dib.data() + 40, 0));
    return dib;
}

TEST(DibImage, SavesTwentyFourBitsOrThirtyTwoWithAlpha) {
    HostImage image;
    image.Create(5, 3, HostImage::GetPrototype(24));
    Scramble(image, 1);
    EXPECT_EQ(image.GetDIBSize(), 40u + 16u * 3u);  // rows of 15 bytes padded to 16
    std::vector<uint8_t> dib = Saved(image);
    BITMAPINFOHEADER header;
    memcpy(&header, dib.data(), sizeof header);
    EXPECT_EQ(header.biSize, 40u);
    EXPECT_EQ(header.biWidth, 5);
    EXPECT_EQ(header.biHeight, 3);  // bottom-up
    EXPECT_EQ(header.biBitCount, 24);
    EXPECT_EQ(header.biCompression, BI_RGB);
    EXPECT_EQ(header.biClrUsed, 0u);
    // The bottom row first: its left pixel is (0, 2).
    const uint32_t bottomLeft = image.GetPixel(0, 2);
    EXPECT_EQ(dib[40], uint8_t(bottomLeft >> 16));
    EXPECT_EQ(dib[42], uint8_t(bottomLeft));

    image.CreateAlpha();
    HostImage* plane = image.GetAlphaImage();
    plane->SetPixel(0, 2, 77);
    image.ReleaseAlphaImage(plane);
    EXPECT_EQ(image.GetDIBSize(), 40u + 20u * 3u);
    dib = Saved(image);
    memcpy(&header, dib.data(), sizeof header);
    EXPECT_EQ(header.biBitCount, 32);
    EXPECT_EQ(header.biCompression, BI_RGB);
    EXPECT_EQ(dib[43], 77);  // the fourth byte

    HostImage empty;
    EXPECT_EQ(empty.GetDIBSize(), 0u);
    uint8_t block[64];
    EXPECT_FALSE(empty.SaveToDIB(block, block + 40, 0));
}

TEST(DibImage, SavedThenLoadedGivesThePixelsBack) {
    for (bool alpha : {false, true}) {
        HostImage image;
        image.Create(7, 5, HostImage::GetPrototype(24));
        Scramble(image, alpha ? 3 : 2);
        if (alpha) image.CreateAlpha();
        const std::vector<uint8_t> dib = Saved(image);
        HostImage loaded;
        loaded.Create(7, 5, HostImage::GetPrototype(24));
        const uint8_t* bits = HostImage::GetDIBBits(dib.data(), uint32_t(dib.size()));
        EXPECT_EQ(bits, dib.data() + 40);
        ASSERT_TRUE(loaded.LoadFromDIB(dib.data(), bits, uint32_t(dib.size())));
        for (int32_t y = 0; y < 5; ++y) {
            for (int32_t x = 0; x < 7; ++x) EXPECT_EQ(loaded.GetPixel(x, y), image.GetPixel(x, y));
        }
        EXPECT_FALSE(loaded.HasAlpha());  // the image decides: it has no plane
    }
}

// A packed DIB built by hand: header, optional masks, table, bits.
std::vector<uint8_t> PackedDib(int32_t width, int32_t height, uint16_t bitCount,
                               uint32_t compression, const std::vector<uint32_t>& afterHeader,
                               const std::vector<uint8_t>& bits) {
    std::vector<uint8_t> dib(40);
    BITMAPINFOHEADER header{};
    header.biSize = 40;
    header.biWidth = width;
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = bitCount;
    header.biCompression = compression;
    header.biClrUsed = bitCount <= 8 ? uint32_t(afterHeader.size()) : 0;
    memcpy(dib.data(), &header, sizeof header);
    for (uint32_t v : afterHeader) {
        for (int i = 0; i < 4; ++i) dib.push_back(uint8_t(v >> (8 * i)));
    }
    dib.insert(dib.end(), bits.begin(), bits.end());
    return dib;
}

TEST(DibImage, LoadsTopDownThirtyTwoBitAndPaletteDibs) {
    // Top-down 32-bit, 2 x 2: the first row in memory is the top row.
    const std::vector<uint8_t> topDown =
        PackedDib(2, -2, 32, BI_RGB, {}, {1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0, 10, 11, 12, 0});
    HostImage image;
    image.Create(2, 2, HostImage::GetPrototype(24));
    image.CreateAlpha();
    ASSERT_TRUE(image.LoadFromDIB(topDown.data(), topDown.data() + 40, uint32_t(topDown.size())));
    EXPECT_EQ(image.GetPixel(0, 0), 0x010203u);
    EXPECT_EQ(image.GetPixel(1, 1), 0x0A0B0Cu);
    // No fourth byte is used: the plane the image has becomes opaque.
    HostImage* plane = image.GetAlphaImage();
    EXPECT_EQ(plane->GetPixelValue(1, 1), 255u);
    image.ReleaseAlphaImage(plane);

    // 8 bits with a table of 2: the bits lie behind it.
    const std::vector<uint8_t> palette =
        PackedDib(3, 1, 8, BI_RGB, {0x00112233, 0x00445566}, {1, 0, 1, 0});
    const uint8_t* bits = HostImage::GetDIBBits(palette.data(), uint32_t(palette.size()));
    ASSERT_EQ(bits, palette.data() + 48);
    HostImage small;
    small.Create(3, 1, HostImage::GetPrototype(24));
    ASSERT_TRUE(small.LoadFromDIB(palette.data(), bits, uint32_t(palette.size())));
    EXPECT_EQ(small.GetPixel(0, 0), 0x665544u);
    EXPECT_EQ(small.GetPixel(1, 0), 0x332211u);

    // Three masks behind a 40-byte header.
    const std::vector<uint8_t> masked =
        PackedDib(1, 1, 32, BI_BITFIELDS, {0xFF0000, 0xFF00, 0xFF}, {9, 8, 7, 6});
    EXPECT_EQ(HostImage::GetDIBBits(masked.data(), uint32_t(masked.size())), masked.data() + 52);
}

TEST(DibImage, RefusesDibsThatDoNotFitTheImageOrTheirBlock) {
    HostImage image;
    image.Create(4, 2, HostImage::GetPrototype(24));
    Scramble(image, 4);
    const std::vector<uint8_t> dib = Saved(image);
    const uint32_t bytes = uint32_t(dib.size());
    HostImage other;
    other.Create(4, 3, HostImage::GetPrototype(24));
    EXPECT_FALSE(other.LoadFromDIB(dib.data(), dib.data() + 40, bytes));  // another size
    HostImage same;
    same.Create(4, 2, HostImage::GetPrototype(24));
    EXPECT_FALSE(same.LoadFromDIB(dib.data(), dib.data() + 40, bytes - 1));     // bits cut short
    EXPECT_FALSE(same.LoadFromDIB(dib.data(), dib.data() + 40, 39));            // header cut short
    EXPECT_FALSE(same.LoadFromDIB(dib.data(), dib.data() + bytes + 4, bytes));  // bits outside
    EXPECT_FALSE(same.LoadFromDIB(dib.data() + 8, dib.data(), bytes - 8));      // bits before it
    EXPECT_FALSE(same.LoadFromDIB(nullptr, dib.data(), bytes));
    HostImage empty;
    EXPECT_FALSE(empty.LoadFromDIB(dib.data(), dib.data() + 40, bytes));
    EXPECT_TRUE(same.LoadFromDIB(dib.data(), dib.data() + 40, bytes));
    EXPECT_EQ(HostImage::GetDIBBits(dib.data(), 39), nullptr);
    EXPECT_EQ(HostImage::GetDIBBits(nullptr, 100), nullptr);
    std::vector<uint8_t> notADib(64, 0);
    EXPECT_EQ(HostImage::GetDIBBits(notADib.data(), 64), nullptr);
}

}  // namespace
