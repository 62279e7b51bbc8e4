// Clone, CopyTo and CopyFrom: whole images copied, resized without
// resampling, and copied onto others within their clipping rectangle.
#include <gtest/gtest.h>

#include <memory>

#include "image_test_support.h"
#include "mmfs2/mmfs2.h"

namespace {

using mmfs2_test::NewImage;

// A colour that names its position, so a misplaced pixel shows where from.
uint32_t PositionColour(int32_t x, int32_t y) {
    // Column and row each get a byte: (3, 2) gives 0x31 and 0x22, so 0x5A2231. Colours stay
    // distinct for up to 16 columns and 16 rows; row 16 would carry into the third byte.
    return uint32_t(x * 16 + 1) | uint32_t(y * 16 + 2) << 8 | 0x5A0000u;
}

std::unique_ptr<HostImage> PositionImage(int32_t width, int32_t height) {
    std::unique_ptr<HostImage> image(NewImage(width, height));
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) image->SetPixel(x, y, PositionColour(x, y));
    }
    return image;
}

TEST(HostImageClone, SameSizeCopiesPixelsAlphaAndTransparentColour) {
    auto source = PositionImage(5, 3);
    source->SetTransparentColor(0x00ABCDEF);
    ASSERT_TRUE(source->CreateAlpha());
    // The last pixel of the plane, so a copy that stops short loses it. Rows are stepped by the
    // pitch, which need not equal the width.
    source->LockAlpha()[2 * source->GetAlphaPitch() + 4] = 77;
    HostImage copy;
    ASSERT_TRUE(copy.Clone(*source));
    ASSERT_EQ(copy.GetWidth(), 5);
    ASSERT_EQ(copy.GetHeight(), 3);
    EXPECT_EQ(copy.GetTransparentColor(), 0x00ABCDEFu);
    ASSERT_TRUE(copy.HasAlpha());
    EXPECT_EQ(copy.LockAlpha()[2 * copy.GetAlphaPitch() + 4], 77);
    EXPECT_EQ(mmfs2_test::BufferBytes(copy), mmfs2_test::BufferBytes(*source));
    // The clone must own a buffer of its own, not share the source's.
    EXPECT_NE(copy.LockBuffer(), source->LockBuffer());
}

// Each destination pixel takes the source pixel it falls on.
TEST(HostImageClone, NewSizeTakesTheNearestSourcePixel) {
    auto source = PositionImage(4, 2);
    HostImage grown;
    ASSERT_TRUE(grown.Clone(*source, 8, 3));
    for (int32_t y = 0; y < 3; ++y) {
        for (int32_t x = 0; x < 8; ++x) {
            // Integer division rounds down: the eight columns take source columns 0, 0, 1, 1, 2,
            // 2, 3, 3, and the three rows take 0, 0, 1.
            EXPECT_EQ(grown.GetPixel(x, y), PositionColour(x / 2, y * 2 / 3)) << x << "," << y;
        }
    }
    HostImage shrunk;
    ASSERT_TRUE(shrunk.Clone(*source, 2, 1));
    EXPECT_EQ(shrunk.GetPixel(0, 0), PositionColour(0, 0));
    // Column 1 of 2 falls on source column 1 * 4 / 2 = 2; column 1 is skipped, not blended in.
    EXPECT_EQ(shrunk.GetPixel(1, 0), PositionColour(2, 0));
}

TEST(HostImageClone, FromAnImageWithoutPixelsChangesNothing) {
    HostImage empty;
    auto image = PositionImage(3, 3);
    // The source is refused before the image gives up its own pixels. CopyFrom differs: there an
    // empty source leaves the target without any.
    EXPECT_FALSE(image->Clone(empty));
    EXPECT_TRUE(image->IsValid());
    EXPECT_EQ(image->GetPixel(2, 2), PositionColour(2, 2));
}

TEST(HostImageClone, ToASizeThatCantBeHadLeavesNoPixels) {
    auto source = PositionImage(3, 3);
    HostImage copy;
    // The copy gets pixels first, so the checks below show that a failed resize drops the old
    // ones.
    ASSERT_TRUE(copy.Clone(*source));
    // At three bytes a pixel this is 2,700,000,000 bytes, more than a signed 32-bit size can hold.
    EXPECT_FALSE(copy.Clone(*source, 30000, 30000));
    EXPECT_FALSE(copy.IsValid());
    EXPECT_FALSE(copy.Clone(*source, 0, 5));
    EXPECT_FALSE(copy.IsValid());
}

// An image may be cloned from itself or from its own alpha plane: the new
// buffer is complete before the old one goes.
TEST(HostImageClone, FromItselfAndFromItsOwnAlphaPlane) {
    auto image = PositionImage(4, 4);
    ASSERT_TRUE(image->Clone(*image, 8, 8));
    // Pixel 7 of 8 falls on source pixel 7 * 4 / 8 = 3, the old image's last corner.
    EXPECT_EQ(image->GetPixel(7, 7), PositionColour(3, 3));

    ASSERT_TRUE(image->CreateAlpha());
    HostImage* plane = image->GetAlphaImage();
    ASSERT_NE(plane, nullptr);
    plane->SetPixel(1, 1, 200);
    HostImage planeCopy;
    ASSERT_TRUE(planeCopy.Clone(*plane));
    // The plane goes back before the copy is read, so the copy has to hold its own pixels.
    image->ReleaseAlphaImage(plane);
    EXPECT_EQ(planeCopy.GetDepth(), 8);
    // The raw value is read because GetPixel turns an 8-bit value into a grey colour: 200 would
    // come back as 0xC8C8C8.
    EXPECT_EQ(planeCopy.GetPixelValue(1, 1), 200u);
}

TEST(HostImageCopyTo, CopiesAtTheOriginClippedToTheDestination) {
    auto source = PositionImage(6, 6);
    std::unique_ptr<HostImage> small(NewImage(3, 2, 0x111111));
    ASSERT_TRUE(source->CopyTo(*small));
    for (int32_t y = 0; y < 2; ++y) {
        for (int32_t x = 0; x < 3; ++x) EXPECT_EQ(small->GetPixel(x, y), PositionColour(x, y));
    }
    std::unique_ptr<HostImage> large(NewImage(8, 8, 0x111111));
    large->SetClipRect(2, 1, 5, 7);
    ASSERT_TRUE(source->CopyTo(*large));
    for (int32_t y = 0; y < 8; ++y) {
        for (int32_t x = 0; x < 8; ++x) {
            // The clipping rectangle sets the limits on the left, top and right, but the bottom
            // one is the source's own height: it has 6 rows, and the clip reaches to 7. Clipping
            // does not shift the picture, so target pixel (2, 1) still takes source pixel (2, 1).
            const bool copied = x >= 2 && x < 5 && y >= 1 && y < 6;
            EXPECT_EQ(large->GetPixel(x, y), copied ? PositionColour(x, y) : 0x111111u)
                << x << "," << y;
        }
    }
}

TEST(HostImageCopyTo, CopiesAlphaOnlyWhereBothHaveAPlane) {
    auto source = PositionImage(2, 2);
    ASSERT_TRUE(source->CreateAlpha());
    source->LockAlpha()[0] = 90;
    std::unique_ptr<HostImage> withPlane(NewImage(2, 2));
    ASSERT_TRUE(withPlane->CreateAlpha());
    ASSERT_TRUE(source->CopyTo(*withPlane));
    EXPECT_EQ(withPlane->LockAlpha()[0], 90);
    std::unique_ptr<HostImage> without(NewImage(2, 2));
    // A missing plane in the destination is no failure: the pixels are copied, the alpha is left
    // out and no plane is made.
    ASSERT_TRUE(source->CopyTo(*without));
    EXPECT_FALSE(without->HasAlpha());
}

TEST(HostImageCopyTo, RefusesItselfEmptyImagesAndOtherDepths) {
    auto source = PositionImage(2, 2);
    HostImage empty;
    std::unique_ptr<HostImage> grey(NewImage(2, 2, 0, 8));
    // Copying onto itself is refused here, although Clone accepts its own image as a source.
    EXPECT_FALSE(source->CopyTo(*source));
    EXPECT_FALSE(source->CopyTo(empty));
    EXPECT_FALSE(empty.CopyTo(*source));
    EXPECT_FALSE(source->CopyTo(*grey));
    EXPECT_EQ(grey->GetPixelValue(0, 0), 0u);
}

TEST(HostImageCopyFrom, BecomesACopyOfTheSource) {
    auto source = PositionImage(3, 4);
    source->SetTransparentColor(0x0000FF00);
    std::unique_ptr<HostImage> target(NewImage(10, 10, 0xFFFFFF));
    // The target takes on the source's size, 3 x 4 in place of 10 x 10. CopyTo keeps the
    // destination's size and clips instead.
    ASSERT_TRUE(target->CopyFrom(*source));
    EXPECT_EQ(target->GetWidth(), 3);
    EXPECT_EQ(target->GetHeight(), 4);
    EXPECT_EQ(target->GetTransparentColor(), 0x0000FF00u);
    EXPECT_EQ(mmfs2_test::BufferBytes(*target), mmfs2_test::BufferBytes(*source));
    HostImage empty;
    EXPECT_FALSE(target->CopyFrom(empty));
    EXPECT_FALSE(target->IsValid());
}

}  // namespace
