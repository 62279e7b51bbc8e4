// Single pixels: reads and writes at any 32-bit position, the clipping
// rectangle for SetPixel, the raw values of 8-bit images.
#include <gtest/gtest.h>

#include <climits>
#include <memory>

#include "image_test_support.h"
#include "mmfs2/mmfs2.h"

namespace {

using mmfs2_test::NewImage;

struct Position {
    int32_t x, y;
};
// Just outside each edge and corner, and far away in every direction.
const Position kOutside[] = {{-1, 0},
                             {0, -1},
                             {4, 0},
                             {0, 3},
                             {-1, -1},
                             {4, 3},
                             {INT32_MIN, 0},
                             {0, INT32_MIN},
                             {INT32_MAX, 0},
                             {0, INT32_MAX},
                             {INT32_MIN, INT32_MIN},
                             {INT32_MAX, INT32_MAX}};

TEST(HostImagePixels, ReadsAndWritesInsideWithTheTopByteIgnored) {
    std::unique_ptr<HostImage> image(NewImage(4, 3));
    image->SetPixel(3, 2, 0xFF00AA55);
    uint32_t colour = 0;
    ASSERT_TRUE(image->GetPixel(3, 2, colour));
    EXPECT_EQ(colour, 0x00AA55u);
    EXPECT_EQ(image->GetPixel(3, 2), 0x00AA55u);
    EXPECT_EQ(image->GetPixelValue(3, 2), 0x00AA55u);
    EXPECT_EQ(image->GetPixelFast(3, 2), 0x00AA55u);
    image->SetPixelFast(0, 0, 0x123456);
    EXPECT_EQ(image->GetPixel(0, 0), 0x123456u);
}

TEST(HostImagePixels, OutsideReadsReportOutsideAndWritesChangeNothing) {
    std::unique_ptr<HostImage> image(NewImage(4, 3, 0x010203));
    const auto before = mmfs2_test::BufferBytes(*image);
    for (Position p : kOutside) {
        uint32_t colour = 0xDEAD;
        EXPECT_FALSE(image->GetPixel(p.x, p.y, colour)) << p.x << "," << p.y;
        EXPECT_EQ(colour, 0xDEADu);
        EXPECT_EQ(image->GetPixel(p.x, p.y), 0u);
        EXPECT_EQ(image->GetPixelFast(p.x, p.y), 0u);
        EXPECT_EQ(image->GetPixelValue(p.x, p.y), 0u);
        image->SetPixel(p.x, p.y, 0xFFFFFF);
        image->SetPixelFast(p.x, p.y, 0xFFFFFF);
    }
    EXPECT_EQ(mmfs2_test::BufferBytes(*image), before);
}

// SetPixel draws, so the clipping rectangle limits it; the fast form is what
// code holding the locked buffer uses and only respects the image bounds.
TEST(HostImagePixels, SetPixelObeysTheClippingRectangleTheFastFormDoesNot) {
    std::unique_ptr<HostImage> image(NewImage(6, 6));
    image->SetClipRect(1, 1, 3, 3);
    image->SetPixel(0, 0, 0xFFFFFF);
    image->SetPixel(3, 3, 0xFFFFFF);  // x2 and y2 lie outside
    image->SetPixel(2, 2, 0x0000FF);
    EXPECT_EQ(image->GetPixel(0, 0), 0u);
    EXPECT_EQ(image->GetPixel(3, 3), 0u);
    EXPECT_EQ(image->GetPixel(2, 2), 0x0000FFu);
    image->SetPixelFast(5, 5, 0x00FF00);
    EXPECT_EQ(image->GetPixel(5, 5), 0x00FF00u);
}

TEST(HostImagePixels, EightBitImagesStoreTheLowByteAndReadAsGrey) {
    std::unique_ptr<HostImage> image(NewImage(3, 3, 0, 8));
    image->SetPixel(1, 2, 0x00FFEE80);
    EXPECT_EQ(image->GetPixelValue(1, 2), 0x80u);
    EXPECT_EQ(image->GetPixel(1, 2), 0x808080u);
}

}  // namespace
