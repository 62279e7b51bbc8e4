// Fill and FillRect: rectangles off every edge, sizes of any sign and
// magnitude, the clipping rectangle, and the fast row loop against the plain
// per-pixel one.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <random>
#include <vector>

#include "image_test_support.h"
#include "mmfs2/mmfs2.h"
#include "paint/row_fill.h"

namespace {

using mmfs2_test::NewImage;

// What FillRect must do, pixel by pixel: inside [x, x + w) x [y, y + h), the
// clipping rectangle and the image.
void FillRectReference(HostImage& image, int64_t x, int64_t y, int64_t w, int64_t h,
                       uint32_t colour) {
    // SetPixelFast ignores the clipping rectangle, so this loop has to apply it. Walking the clip
    // and not the requested rectangle also keeps sizes near INT32_MAX cheap.
    const ImageRect clip = image.GetClipRect();
    for (int64_t py = clip.top; py < clip.bottom; ++py) {
        for (int64_t px = clip.left; px < clip.right; ++px) {
            // The sums are 64-bit so that x + w cannot wrap. A zero or negative size makes the
            // condition false everywhere, which is the rule for empty rectangles.
            if (px >= x && px < x + w && py >= y && py < y + h) {
                image.SetPixelFast(int32_t(px), int32_t(py), colour);
            }
        }
    }
}

// The clipping tests reuse this for two corners, with w and h standing for x2 and y2.
struct Rect {
    int32_t x, y, w, h;
};

TEST(HostImageFillRect, MatchesThePixelRuleOffEveryEdgeAndForAnySize) {
    // The extreme rows are those where a 32-bit x + w goes wrong. INT32_MIN with width -1 would
    // wrap to INT32_MAX and fill whole rows where nothing belongs, and INT32_MAX + INT32_MAX would
    // wrap to -2. INT32_MIN + INT32_MAX is -1, so that rectangle ends left of the image, while the
    // one from -5 covers all of it.
    const Rect cases[] = {{0, 0, 8, 6},
                          {2, 1, 3, 2},
                          {-3, -2, 5, 4},
                          {6, 4, 10, 10},
                          {-10, 2, 5, 2},
                          {2, -10, 2, 5},
                          {8, 0, 1, 6},
                          {0, 6, 8, 1},
                          {3, 3, 0, 2},
                          {3, 3, 2, 0},
                          {3, 3, -2, 2},
                          {3, 3, 2, -2},
                          {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX},
                          {INT32_MAX, 0, INT32_MAX, 6},
                          {-5, -5, INT32_MAX, INT32_MAX},
                          {0, 0, INT32_MIN, INT32_MIN},
                          {INT32_MIN, 0, -1, 6},
                          {1, 1, 1, 1}};
    for (const Rect& r : cases) {
        for (int32_t width : {8, 7}) {  // 7: rows with padding
            std::unique_ptr<HostImage> fast(NewImage(width, 6)), slow(NewImage(width, 6));
            // The same seed gives both images the same noise, so any difference afterwards comes
            // from the fill, including pixels changed outside the rectangle.
            mmfs2_test::Scramble(*fast, 1);
            mmfs2_test::Scramble(*slow, 1);
            fast->FillRect(r.x, r.y, r.w, r.h, 0x00C08040);
            FillRectReference(*slow, r.x, r.y, r.w, r.h, 0x00C08040);
            EXPECT_EQ(mmfs2_test::BufferBytes(*fast), mmfs2_test::BufferBytes(*slow))
                << r.x << "," << r.y << " " << r.w << "x" << r.h << " width " << width;
        }
    }
}

TEST(HostImageFillRect, StaysInsideTheClippingRectangle) {
    std::unique_ptr<HostImage> image(NewImage(8, 8));
    image->SetClipRect(2, 3, 6, 5);
    image->FillRect(0, 0, 8, 8, 0xFFFFFF);
    for (int32_t y = 0; y < 8; ++y) {
        for (int32_t x = 0; x < 8; ++x) {
            // The second corner is exclusive: columns 2 to 5 and rows 3 to 4 are filled.
            const bool inside = x >= 2 && x < 6 && y >= 3 && y < 5;
            EXPECT_EQ(image->GetPixel(x, y), inside ? 0xFFFFFFu : 0u) << x << "," << y;
        }
    }
}

// Corners are taken as given: reversed or disjoint ones leave nothing.
TEST(HostImageClipRect, ReversedOrOutsideRectanglesClipEverything) {
    // In order: reversed in x, reversed in y, right of the 8 x 8 image, above it, and reversed at
    // the extremes.
    const Rect clips[] = {{5, 1, 2, 7},
                          {1, 5, 7, 2},
                          {9, 0, 20, 8},
                          {0, -5, 8, -1},
                          {INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN}};
    for (const Rect& c : clips) {
        std::unique_ptr<HostImage> image(NewImage(8, 8));
        image->SetClipRect(c.x, c.y, c.w, c.h);
        const ImageRect r = image->GetClipRect();
        // Being empty in one direction is enough; the exact corners that come back are left open.
        EXPECT_TRUE(r.right <= r.left || r.bottom <= r.top);
        image->Fill(0xFFFFFF);
        image->SetPixel(3, 3, 0xFFFFFF);
        // Pixel (3, 3) would be inside the reversed rectangles if their corners were sorted: 5, 1,
        // 2, 7 would become columns 2 to 4 and rows 1 to 6. So this also catches a clip that swaps
        // corners.
        EXPECT_EQ(image->GetPixel(3, 3), 0u);
    }
}

TEST(HostImageClipRect, ClearingItGivesTheWholeImageBack) {
    std::unique_ptr<HostImage> image(NewImage(4, 4));
    image->SetClipRect(1, 1, 2, 2);
    image->ClearClipRect();
    image->Fill(0x0000FF);
    // This pixel and (3, 3) both lie outside the old clip, which held only pixel (1, 1).
    EXPECT_EQ(image->GetPixel(0, 0), 0x0000FFu);
    EXPECT_EQ(image->GetPixel(3, 3), 0x0000FFu);
}

TEST(HostImageFill, FillsTheClippingRectangleOfEitherDepth) {
    std::unique_ptr<HostImage> colour(NewImage(5, 3));
    colour->Fill(0xFF123456);
    EXPECT_EQ(colour->GetPixel(4, 2), 0x123456u);
    std::unique_ptr<HostImage> grey(NewImage(5, 3, 0, 8));
    grey->SetClipRect(0, 0, 2, 3);
    grey->Fill(0x12345678);
    // An 8-bit image keeps the low byte of the colour, 0x78 of 0x12345678. Column 2 in the next
    // check is the first one outside the clip.
    EXPECT_EQ(grey->GetPixelValue(1, 2), 0x78u);
    EXPECT_EQ(grey->GetPixelValue(2, 2), 0u);
}

// The SSE2 row loop against the plain one, every length and start address
// phase, with guard bytes on both sides.
TEST(FillRow24, MatchesTheReferenceForEveryLengthAndAlignment) {
    std::mt19937 random(42);
    // Starts at 0, where nothing may be written at all.
    for (size_t count = 0; count < 200; ++count) {
        for (size_t offset = 0; offset < 16; ++offset) {
            const uint32_t colour = random();
            // The run starts 16 to 31 bytes in, which leaves at least 33 guard bytes behind it.
            // Comparing the whole vectors then shows a write on either side.
            std::vector<uint8_t> fast(count * 3 + 64), slow(count * 3 + 64);
            for (size_t i = 0; i < fast.size(); ++i) fast[i] = slow[i] = uint8_t(random());
            mmfs2::FillRow24(fast.data() + 16 + offset, count, colour);
            mmfs2::FillRow24Reference(slow.data() + 16 + offset, count, colour);
            ASSERT_EQ(fast, slow) << count << " from +" << offset;
        }
    }
}

// The long-run loops alone, both of them whatever this processor picks:
// lengths above 64 bytes at every phase of 32-byte alignment.
TEST(FillRow24, TheSse2AndAvx2LongRunsMatchTheReference) {
    std::mt19937 random(43);
    // 22 pixels are 66 bytes, the first whole number of pixels above 64 bytes.
    for (size_t count = 22; count < 400; ++count) {
        // Random steps of 1 to 3 try a sample of the phases for each length, which keeps the test
        // short; the phases missed at one length come up at others.
        for (size_t offset = 0; offset < 32; offset += 1 + random() % 3) {
            const uint32_t colour = random();
            const mmfs2::SolidRow24 solid(colour);
            // 32 guard bytes lie in front, and at least 33 remain behind the run at the largest
            // offset, 31.
            std::vector<uint8_t> slow(count * 3 + 96), fast(slow.size());
            for (size_t i = 0; i < slow.size(); ++i) slow[i] = uint8_t(random());
            mmfs2::FillRow24Reference(slow.data() + 32 + offset, count, colour);
            // The second pass runs only where the processor has AVX2, as its instructions would
            // fault elsewhere.
            for (int avx2 = 0; avx2 < (mmfs2::HasAvx2() ? 2 : 1); ++avx2) {
                // Flipping bits makes each guard byte differ from the reference's, so the two
                // buffers cannot be compared as wholes; the loop below picks the expected value
                // byte by byte.
                for (size_t i = 0; i < slow.size(); ++i) fast[i] = slow[i] ^ 0x5A;
                // Outside the run the two must keep what each had.
                for (size_t i = 32 + offset; i < 32 + offset + count * 3; ++i) fast[i] = 0;
                (avx2 ? mmfs2::FillRunAvx2 : mmfs2::FillRunSse2)(fast.data() + 32 + offset,
                                                                 count * 3, solid.Repeated());
                for (size_t i = 0; i < slow.size(); ++i) {
                    const bool inRun = i >= 32 + offset && i < 32 + offset + count * 3;
                    ASSERT_EQ(fast[i], inRun ? slow[i] : uint8_t(slow[i] ^ 0x5A))
                        << count << " +" << offset << (avx2 ? " avx2" : " sse2") << " byte " << i;
                }
            }
        }
    }
}

TEST(HostImageFillRect, SeededRandomRectanglesAndClipsMatchThePixelRule) {
    std::mt19937 random(7);
    // Gives -10 to 29. Images are at most 30 x 20, so positions fall off every side, and widths
    // and heights drawn from it can be zero or negative.
    auto coordinate = [&] { return int32_t(random() % 40) - 10; };
    for (int round = 0; round < 300; ++round) {
        const int32_t width = 1 + int32_t(random() % 30), height = 1 + int32_t(random() % 20);
        std::unique_ptr<HostImage> fast(NewImage(width, height)), slow(NewImage(width, height));
        mmfs2_test::Scramble(*fast, round);
        mmfs2_test::Scramble(*slow, round);
        // About half the rounds set a clip, the same on both images. Its corners are drawn
        // independently, so reversed and empty clips occur too.
        if (random() % 2) {
            const int32_t x1 = coordinate(), y1 = coordinate(), x2 = coordinate(),
                          y2 = coordinate();
            fast->SetClipRect(x1, y1, x2, y2);
            slow->SetClipRect(x1, y1, x2, y2);
        }
        const Rect r{coordinate(), coordinate(), coordinate(), coordinate()};
        const uint32_t colour = random();
        fast->FillRect(r.x, r.y, r.w, r.h, colour);
        FillRectReference(*slow, r.x, r.y, r.w, r.h, colour);
        // Stops at the first mismatch and prints the round. The generator's seed is fixed, so the
        // same round fails again on the next run; an extra draw anywhere above would change all
        // later rounds.
        ASSERT_EQ(mmfs2_test::BufferBytes(*fast), mmfs2_test::BufferBytes(*slow)) << round;
    }
}

}  // namespace
