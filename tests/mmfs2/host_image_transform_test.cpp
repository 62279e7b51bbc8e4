// The transforms through HostImage: mirrors with the alpha plane, Minimize's
// trim, Rotate's sizes, planes, fill and refusals, and inputs at the edges
// of the ranges.
#include <gtest/gtest.h>

#include <memory>

#include "image_test_support.h"
#include "mmfs2/mmfs2.h"

namespace {

using mmfs2_test::BufferBytes;
using mmfs2_test::NewImage;
using mmfs2_test::Scramble;

std::unique_ptr<HostImage> Image(int32_t w, int32_t h, uint32_t colour = 0) {
    return std::unique_ptr<HostImage>(NewImage(w, h, colour));
}

uint8_t AlphaAt(HostImage& image, int32_t x, int32_t y) {
    return image.LockAlpha()[y * image.GetAlphaPitch() + x];
}
void SetAlpha(HostImage& image, int32_t x, int32_t y, uint8_t value) {
    image.LockAlpha()[y * image.GetAlphaPitch() + x] = value;
}

TEST(Transforms, MirrorsTurnColoursAndAlphaTogether) {
    auto image = Image(5, 3);
    Scramble(*image, 1);
    ASSERT_TRUE(image->CreateAlpha());
    for (int32_t y = 0; y < 3; ++y) {
        for (int32_t x = 0; x < 5; ++x) SetAlpha(*image, x, y, uint8_t(10 * y + x));
    }
    auto before = Image(5, 3);
    ASSERT_TRUE(before->Clone(*image));
    image->ReverseX();
    for (int32_t y = 0; y < 3; ++y) {
        for (int32_t x = 0; x < 5; ++x) {
            EXPECT_EQ(image->GetPixel(x, y), before->GetPixel(4 - x, y));
            EXPECT_EQ(AlphaAt(*image, x, y), 10 * y + 4 - x);
        }
    }
    image->ReverseX();
    image->ReverseY();
    for (int32_t y = 0; y < 3; ++y) {
        for (int32_t x = 0; x < 5; ++x) {
            EXPECT_EQ(image->GetPixel(x, y), before->GetPixel(x, 2 - y));
            EXPECT_EQ(AlphaAt(*image, x, y), 10 * (2 - y) + x);
        }
    }
    // The clipping rectangle limits drawing, not the transforms; the spare
    // bytes of the rows stay as they were.
    const auto bytes = BufferBytes(*image);
    image->SetClipRect(0, 0, 1, 1);
    image->ReverseY();
    image->ReverseY();
    EXPECT_EQ(BufferBytes(*image), bytes);
    image->ReverseY();
    for (int32_t y = 0; y < 3; ++y) {
        for (int32_t x = 0; x < 5; ++x) EXPECT_EQ(image->GetPixel(x, y), before->GetPixel(x, y));
    }
    HostImage empty;
    empty.ReverseX();
    empty.ReverseY();
    EXPECT_FALSE(empty.IsValid());
}

TEST(Transforms, MinimizeTrimsTheBorderThatShowsNothing) {
    // Transparent colour red; content at (3, 2) and (6, 4).
    auto image = Image(10, 8, 0x0000FF);
    image->SetTransparentColor(0x0000FF);
    image->SetPixel(3, 2, 0x00FF00);
    image->SetPixel(6, 4, 0x0000FE);  // one bit from the transparent colour
    image->SetClipRect(1, 1, 2, 2);
    ASSERT_TRUE(image->Minimize());
    EXPECT_EQ(image->GetWidth(), 4);
    EXPECT_EQ(image->GetHeight(), 3);
    EXPECT_EQ(image->GetPixel(0, 0), 0x00FF00u);
    EXPECT_EQ(image->GetPixel(3, 2), 0x0000FEu);
    EXPECT_EQ(image->GetTransparentColor(), 0x0000FFu);
    const ImageRect clip = image->GetClipRect();
    EXPECT_EQ(clip.right - clip.left, 4);  // a new buffer has no clipping rectangle
    // Trimmed already: nothing changes.
    const auto bytes = BufferBytes(*image);
    ASSERT_TRUE(image->Minimize());
    EXPECT_EQ(BufferBytes(*image), bytes);
}

TEST(Transforms, MinimizeWithAPlaneKeepsWhatHasAlphaOrColour) {
    auto image = Image(6, 6);           // black, transparent colour black
    ASSERT_TRUE(image->CreateAlpha());  // all 0
    SetAlpha(*image, 4, 1, 200);        // black but not transparent by alpha
    image->SetPixel(1, 3, 0x010101);    // a colour, alpha 0: shows where keyed only
    ASSERT_TRUE(image->Minimize());
    EXPECT_EQ(image->GetWidth(), 4);
    EXPECT_EQ(image->GetHeight(), 3);
    ASSERT_TRUE(image->HasAlpha());
    EXPECT_EQ(AlphaAt(*image, 3, 0), 200);
    EXPECT_EQ(image->GetPixel(0, 2), 0x010101u);
}

TEST(Transforms, MinimizeLeavesAnImageThatShowsNothing) {
    auto image = Image(7, 5, 0x123456);
    image->SetTransparentColor(0x123456);
    ASSERT_TRUE(image->Minimize());
    EXPECT_EQ(image->GetWidth(), 7);
    EXPECT_EQ(image->GetHeight(), 5);
    HostImage empty;
    EXPECT_FALSE(empty.Minimize());
    auto grey = std::unique_ptr<HostImage>(NewImage(4, 4, 0, 8));
    EXPECT_FALSE(grey->Minimize());
}

TEST(Transforms, RotateFillsTheDestinationAroundTheTurnedImage) {
    auto source = Image(4, 2, 0x00FF00);
    auto destination = Image(6, 6);
    ASSERT_TRUE(source->Rotate(*destination, 90, 0, 0xFF0000));
    // A 2 x 4 upright block in the middle of 6 x 6, magenta... blue around.
    for (int32_t y = 0; y < 6; ++y) {
        for (int32_t x = 0; x < 6; ++x) {
            const bool inside = x >= 2 && x < 4 && y >= 1 && y < 5;
            EXPECT_EQ(destination->GetPixel(x, y), inside ? 0x00FF00u : 0xFF0000u) << x << "," << y;
        }
    }
    EXPECT_FALSE(destination->HasAlpha());
    // Without the fill, the uncovered pixels keep what they had.
    auto kept = Image(6, 6, 0x333333);
    ASSERT_TRUE(source->Rotate(*kept, 90, 0x20000000, 0xFF0000, 0));
    EXPECT_EQ(kept->GetPixel(0, 0), 0x333333u);
    EXPECT_EQ(kept->GetPixel(2, 1), 0x00FF00u);
}

TEST(Transforms, RotateTurnsTheAlphaPlaneWithTheColours) {
    auto source = Image(3, 1, 0xFFFFFF);
    ASSERT_TRUE(source->CreateAlpha());
    SetAlpha(*source, 0, 0, 10);
    SetAlpha(*source, 1, 0, 20);
    SetAlpha(*source, 2, 0, 30);
    auto destination = Image(3, 3);
    ASSERT_TRUE(source->Rotate(*destination, 90, 0, 0));
    ASSERT_TRUE(destination->HasAlpha());
    // Counter-clockwise: the right end goes up.
    EXPECT_EQ(AlphaAt(*destination, 1, 0), 30);
    EXPECT_EQ(AlphaAt(*destination, 1, 1), 20);
    EXPECT_EQ(AlphaAt(*destination, 1, 2), 10);
    EXPECT_EQ(AlphaAt(*destination, 0, 1), 0);  // uncovered
    // A source without a plane is opaque in a destination that has one.
    auto plain = Image(3, 1, 0xFFFFFF);
    ASSERT_TRUE(plain->Rotate(*destination, 90, 0, 0));
    EXPECT_EQ(AlphaAt(*destination, 1, 0), 255);
    EXPECT_EQ(AlphaAt(*destination, 2, 2), 0);
}

TEST(Transforms, RotateRefusesWhatItCannotDoAndLeavesTheDestination) {
    auto source = Image(4, 4, 0x00FF00);
    HostImage empty;
    auto destination = Image(4, 4, 0x111111);
    const auto bytes = BufferBytes(*destination);
    EXPECT_FALSE(empty.Rotate(*destination, 30, 1, 0));
    EXPECT_FALSE(source->Rotate(empty, 30, 1, 0));
    auto grey = std::unique_ptr<HostImage>(NewImage(4, 4, 0, 8));
    EXPECT_FALSE(source->Rotate(*grey, 30, 1, 0));
    EXPECT_EQ(BufferBytes(*destination), bytes);
    // Into itself: turned from a copy.
    auto self = Image(3, 3);
    self->SetPixel(2, 1, 0x0000FF);
    ASSERT_TRUE(self->Rotate(*self, 90, 0, 0));
    EXPECT_EQ(self->GetPixel(1, 0), 0x0000FFu);
    EXPECT_EQ(self->GetPixel(2, 1), 0u);
}

TEST(Transforms, RotateTakesAnyAngleAndSize) {
    const int32_t angles[] = {INT32_MIN, INT32_MAX, -1, 0, 1, 90, 359, 360, 361, 1000000007};
    for (const int32_t degrees : angles) {
        for (const auto& [w, h] : {std::pair{1, 1}, std::pair{30000, 1}, std::pair{1, 3000}}) {
            auto source = Image(w, h, 0x445566);
            auto destination = Image(h + 2, w + 2, 0);
            EXPECT_TRUE(source->Rotate(*destination, degrees, 1, 0x010203));
            EXPECT_TRUE(source->Rotate(*destination, degrees, 0, 0x010203));
        }
    }
    // The same turn, however many full turns away.
    auto source = Image(9, 5);
    Scramble(*source, 2);
    auto a = Image(11, 11), b = Image(11, 11);
    ASSERT_TRUE(source->Rotate(*a, 37, 1, 0));
    ASSERT_TRUE(source->Rotate(*b, 37 + 360 * 5965231, 1, 0));
    EXPECT_EQ(BufferBytes(*a), BufferBytes(*b));
    ASSERT_TRUE(source->Rotate(*b, 37 - 360 * 5965231, 1, 0));
    EXPECT_EQ(BufferBytes(*a), BufferBytes(*b));
}

}  // namespace
