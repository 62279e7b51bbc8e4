// ReplaceColor: exact matches of the low 24 bits, inside the clipping
// rectangle, alpha untouched.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "paint/replace_row.h"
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

// The SSE2 row loops against the plain ones: rows of every length and start
// made of two or three colours, so that blocks match wholly, partly (also
// by a byte or two of a pixel only) or not at all.
TEST(ReplaceColor, RowLoopsMatchThePlainLoopsByteForByte) {
    std::mt19937 random(52);
    for (int round = 0; round < 3000; ++round) {
        const size_t count = random() % 80, offset = random() % 16;
        const uint32_t old = random() & 0xFFFFFF;
        // A colour that shares one or two bytes with the old one.
        const uint32_t nearby = (old ^ (0xFFu << (8 * (random() % 3)))) & 0xFFFFFF;
        const uint32_t colours[3] = {old, nearby, random() & 0xFFFFFF};
        const uint32_t kinds = 1 + random() % 3;
        std::vector<uint8_t> fast(offset + 3 * count + 8), slow;
        for (size_t i = 0; i < fast.size(); ++i) fast[i] = uint8_t(random());
        for (size_t i = 0; i < count; ++i) {
            const uint32_t c = colours[random() % kinds];
            uint8_t* p = fast.data() + offset + 3 * i;
            p[0] = uint8_t(c >> 16), p[1] = uint8_t(c >> 8), p[2] = uint8_t(c);
        }
        slow = fast;
        const uint32_t colour = random() | (random() << 24);
        mmfs2::ReplaceRow24(fast.data() + offset, count, old | (random() << 24), colour);
        mmfs2::ReplaceRow24Reference(slow.data() + offset, count, old, colour);
        ASSERT_EQ(fast, slow) << round;
        for (size_t i = offset; i < offset + count; ++i) {
            fast[i] = slow[i] = uint8_t(random() % kinds ? old : random());
        }
        mmfs2::ReplaceRow8(fast.data() + offset, count, uint8_t(old), uint8_t(colour));
        mmfs2::ReplaceRow8Reference(slow.data() + offset, count, uint8_t(old), uint8_t(colour));
        ASSERT_EQ(fast, slow) << round;
    }
}

}  // namespace
