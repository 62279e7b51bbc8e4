// ReplaceColor: exact matches of the low 24 bits, inside the clipping
// rectangle, alpha untouched.
#include <gtest/gtest.h>

#include <random>

#include "shape_test_support.h"

namespace {

using namespace shape_test;

TEST(ReplaceColor, ReplacesExactMatchesOnly) {
    auto image = Paper(4, 1);
    image->SetPixel(0, 0, 0x123456);
    image->SetPixel(1, 0, 0x123457);
    image->SetPixel(2, 0, 0x123456);
    image->ReplaceColor(0xFF0000FF, 0xAA123456);  // top bytes are ignored
    EXPECT_EQ(image->GetPixel(0, 0), 0x0000FFu);
    EXPECT_EQ(image->GetPixel(1, 0), 0x123457u);
    EXPECT_EQ(image->GetPixel(2, 0), 0x0000FFu);
    EXPECT_EQ(image->GetPixel(3, 0), 0u);
}

TEST(ReplaceColor, ObeysTheClippingRectangleAndLeavesAlphaAlone) {
    auto image = Paper(4, 4);
    ASSERT_TRUE(image->CreateAlpha());
    image->LockAlpha()[5] = 33;
    image->SetClipRect(1, 1, 3, 3);
    image->ReplaceColor(kInk, kPaper);
    EXPECT_EQ(image->GetPixel(0, 0), kPaper);
    EXPECT_EQ(image->GetPixel(1, 1), kInk);
    EXPECT_EQ(image->GetPixel(2, 2), kInk);
    EXPECT_EQ(image->GetPixel(3, 3), kPaper);
    EXPECT_EQ(image->LockAlpha()[5], 33);
}

// Against a per-pixel loop on random images with padding in their rows.
TEST(ReplaceColor, SeededRandomImagesMatchThePixelLoop) {
    std::mt19937 random(51);
    for (int round = 0; round < 200; ++round) {
        const int32_t w = 1 + int32_t(random() % 70), h = 1 + int32_t(random() % 9);
        auto fast = Paper(w, h), slow = Paper(w, h);
        mmfs2_test::Scramble(*fast, round);
        mmfs2_test::Scramble(*slow, round);
        const uint32_t old = fast->GetPixel(int32_t(random() % uint32_t(w)), 0) | (random() << 24);
        const uint32_t colour = random();
        fast->ReplaceColor(colour, old);
        for (int32_t y = 0; y < h; ++y) {
            for (int32_t x = 0; x < w; ++x) {
                if (slow->GetPixel(x, y) == (old & 0xFFFFFF)) slow->SetPixel(x, y, colour);
            }
        }
        ASSERT_EQ(mmfs2_test::BufferBytes(*fast), mmfs2_test::BufferBytes(*slow)) << round;
    }
}

}  // namespace
