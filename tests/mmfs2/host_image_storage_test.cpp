// HostImage storage: the DIB layout, creation that fails cleanly, deletion.
#include <gtest/gtest.h>

#include <cstdint>

#include "image_state.h"
#include "image_test_support.h"
#include "mmfs2/mmfs2.h"
#include "storage.h"

namespace {

TEST(HostImagePrototype, OnlyTwentyFourAndEightBitsExist) {
    ASSERT_NE(HostImage::GetPrototype(24), nullptr);
    ASSERT_NE(HostImage::GetPrototype(8), nullptr);
    EXPECT_EQ(HostImage::GetPrototype(24)->GetDepth(), 24);
    EXPECT_EQ(HostImage::GetPrototype(8)->GetDepth(), 8);
    for (int depth : {0, 1, 16, 32, -24}) EXPECT_EQ(HostImage::GetPrototype(depth), nullptr);
}

// Rows of width x 3 bytes, padded to 4; bottom-up, so the pitch is negative
// and the top row lies highest in memory.
TEST(HostImageStorage, TwentyFourBitRowsArePaddedAndStoredBottomUp) {
    struct Case {
        int32_t width, expectedRowBytes;
    };
    for (Case c : {Case{1, 4}, Case{2, 8}, Case{3, 12}, Case{4, 12}, Case{5, 16}, Case{7, 24},
                   Case{1920, 5760}}) {
        HostImage image;
        ASSERT_TRUE(image.Create(c.width, 3, HostImage::GetPrototype(24))) << c.width;
        EXPECT_EQ(image.GetWidth(), c.width);
        EXPECT_EQ(image.GetHeight(), 3);
        EXPECT_EQ(image.GetDepth(), 24);
        EXPECT_EQ(image.GetPitch(), -c.expectedRowBytes) << c.width;
        uint8_t* top = image.LockBuffer();
        ASSERT_NE(top, nullptr);
        // The bottom row is the lowest: writing its first pixel shows there.
        image.SetPixel(0, 2, 0x00332211);
        const uint8_t* bottom = top + 2 * image.GetPitch();
        EXPECT_EQ(bottom[0], 0x33);  // blue
        EXPECT_EQ(bottom[1], 0x22);  // green
        EXPECT_EQ(bottom[2], 0x11);  // red
        EXPECT_EQ(mmfs2::ImageState::Of(image).RowUnchecked(2), bottom);
        image.UnlockBuffer(top);
    }
}

TEST(HostImageStorage, EightBitRowsArePaddedAndStoredTopDown) {
    HostImage image;
    ASSERT_TRUE(image.Create(5, 4, HostImage::GetPrototype(8)));
    EXPECT_EQ(image.GetDepth(), 8);
    EXPECT_EQ(image.GetPitch(), 8);
    image.SetPixel(3, 1, 0x123456);
    EXPECT_EQ(image.LockBuffer()[8 + 3], 0x56);  // the low byte
    EXPECT_EQ(image.GetPixelValue(3, 1), 0x56u);
}

TEST(HostImageStorage, CreateGivesBlackPixelsNoAlphaAndBlackTransparency) {
    HostImage image;
    image.SetTransparentColor(0x00FF00FF);
    ASSERT_TRUE(image.Create(6, 5, HostImage::GetPrototype(24)));
    EXPECT_FALSE(image.HasAlpha());
    EXPECT_EQ(image.GetTransparentColor(), 0u);
    for (uint8_t byte : mmfs2_test::BufferBytes(image)) ASSERT_EQ(byte, 0);
}

TEST(HostImageStorage, NullPrototypeMeansTwentyFourBits) {
    HostImage image;
    ASSERT_TRUE(image.Create(2, 2, nullptr));
    EXPECT_EQ(image.GetDepth(), 24);
}

// Sizes that can't be had leave the image without pixels, whatever it held
// before, and every later operation on it does nothing.
TEST(HostImageStorage, SizesThatCantBeHadLeaveNoPixels) {
    struct Case {
        int32_t width, height;
    };
    for (Case c : {Case{30000, 30000}, Case{100000, 100000}, Case{INT32_MAX, INT32_MAX},
                   Case{INT32_MAX, 1}, Case{1, INT32_MAX}, Case{0, 10}, Case{10, 0}, Case{-1, 10},
                   Case{10, INT32_MIN}, Case{715827883, 1}}) {
        HostImage image;
        ASSERT_TRUE(image.Create(4, 4, HostImage::GetPrototype(24)));
        ASSERT_TRUE(image.CreateAlpha());
        EXPECT_FALSE(image.Create(c.width, c.height, HostImage::GetPrototype(24)))
            << c.width << " x " << c.height;
        EXPECT_FALSE(image.IsValid());
        EXPECT_FALSE(image.HasAlpha());
        EXPECT_EQ(image.GetWidth(), 0);
        EXPECT_EQ(image.GetHeight(), 0);
        EXPECT_EQ(image.GetPitch(), 0);
        EXPECT_EQ(image.LockBuffer(), nullptr);
        uint32_t colour = 7;
        EXPECT_FALSE(image.GetPixel(0, 0, colour));
        EXPECT_EQ(colour, 7u);
        image.Fill(0xFFFFFF);
        image.FillRect(0, 0, 10, 10, 0xFFFFFF);
        image.SetPixel(0, 0, 1);
        image.SetPixelFast(0, 0, 1);
        EXPECT_EQ(image.GetPixelFast(0, 0), 0u);
        EXPECT_FALSE(image.CreateAlpha());
        EXPECT_EQ(image.GetAlphaImage(), nullptr);
    }
}

// The size check itself: 3 bytes x width, padded, times height, all within
// what one 32-bit process can address with signed offsets.
TEST(HostImageStorage, SizeArithmeticRefusesWhatDoesNotFit) {
    using mmfs2::ImageBytes;
    using mmfs2::RowBytes;
    EXPECT_EQ(RowBytes(715827881, 24), 2147483644);  // 2147483643 bytes, padded
    EXPECT_EQ(RowBytes(715827882, 24), 0);           // padded to 2^31 bytes
    EXPECT_EQ(ImageBytes(RowBytes(30000, 24), 30000), 0u);
    EXPECT_EQ(ImageBytes(RowBytes(100000, 24), 100000), 0u);
    EXPECT_EQ(ImageBytes(RowBytes(1000, 24), 1000), 3000000u);
    EXPECT_EQ(ImageBytes(4, INT32_MAX), 0u);
    EXPECT_EQ(RowBytes(10, 16), 0);
}

TEST(HostImageStorage, DeleteReleasesPixelsAndTheImageCanBeCreatedAgain) {
    HostImage image;
    ASSERT_TRUE(image.Create(8, 8, HostImage::GetPrototype(24)));
    ASSERT_TRUE(image.CreateAlpha());
    image.Delete();
    EXPECT_FALSE(image.IsValid());
    EXPECT_FALSE(image.HasAlpha());
    EXPECT_EQ(image.GetAlphaPitch(), 0);
    image.Delete();  // twice is harmless
    ASSERT_TRUE(image.Create(3, 2, HostImage::GetPrototype(24)));
    EXPECT_EQ(image.GetWidth(), 3);
}

TEST(HostImageStorage, TransparentColourKeepsTwentyFourBits) {
    HostImage image;
    image.SetTransparentColor(0xFF123456);
    EXPECT_EQ(image.GetTransparentColor(), 0x123456u);
}

}  // namespace
