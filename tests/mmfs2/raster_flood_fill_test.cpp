// FloodFill: 4-connected regions within a per-channel tolerance of the seed,
// the touched rectangle, the anti-aliased border, and the scanline search
// against a breadth-first one.
#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <thread>

#include "raster/flood_region.h"
#include "raster_reference.h"
#include "shape_test_support.h"

namespace {

using namespace shape_test;

struct Touched {
    int32_t x1 = -99, y1 = -99, x2 = -99, y2 = -99;
};

bool Fill(HostImage& image, int32_t x, int32_t y, uint32_t colour, int32_t tolerance,
          Touched& touched, bool antiAliasing = false) {
    return image.FloodFill(x, y, &touched.x1, &touched.y1, &touched.x2, &touched.y2, colour,
                           antiAliasing, tolerance);
}

// Grey levels 0, 10, 20, ... across one row: tolerance 25 around 40 takes
// 20 to 60 and stops at 10 and 70.
TEST(FloodFill, StopsAtTheToleranceEdgeOnEachChannel) {
    auto image = Paper(10, 1);
    for (int32_t x = 0; x < 10; ++x) image->SetPixel(x, 0, uint32_t(x * 10) * 0x010101u);
    Touched touched;
    ASSERT_TRUE(Fill(*image, 4, 0, kFill, 25, touched));
    for (int32_t x = 0; x < 10; ++x) {
        EXPECT_EQ(image->GetPixel(x, 0) == kFill, x >= 2 && x <= 6) << x;
    }
    EXPECT_EQ(touched.x1, 2);
    EXPECT_EQ(touched.x2, 7);  // exclusive, as every rectangle
    EXPECT_EQ(touched.y1, 0);
    EXPECT_EQ(touched.y2, 1);
    // One channel out of range is enough to stop: red within, green not.
    auto mixed = Paper(3, 1);
    mixed->SetPixel(0, 0, 0x000010);
    mixed->SetPixel(1, 0, 0x000000);
    mixed->SetPixel(2, 0, 0x001000);
    ASSERT_TRUE(Fill(*mixed, 1, 0, kFill, 0x10, touched));
    EXPECT_EQ(Picture(*mixed)[0], "ooo");
    ASSERT_TRUE(Fill(*mixed, 1, 0, 0x000000, 0x0F, touched));  // back to black, tolerance 15
    EXPECT_EQ(mixed->GetPixel(0, 0), 0x000000u);
}

// Neighbours join through edges, not corners: a diagonal wall holds, a wall
// with a one-pixel opening leaks.
TEST(FloodFill, CrossesOneOpenPixelButNoDiagonalGap) {
    auto diagonal = Paper(8, 8);
    diagonal->Line(0, 7, 7, 0, 1, kInk);  // an 8-connected wall
    Touched touched;
    ASSERT_TRUE(Fill(*diagonal, 0, 0, kFill, 0, touched));
    EXPECT_EQ(diagonal->GetPixel(7, 7), kPaper);
    EXPECT_EQ(diagonal->GetPixel(6, 0), kFill);
    EXPECT_EQ(touched.x2, 7);
    EXPECT_EQ(touched.y2, 7);

    auto opening = Paper(8, 8);
    opening->Line(4, 0, 4, 7, 1, kInk);
    opening->SetPixel(4, 5, kPaper);
    ASSERT_TRUE(Fill(*opening, 0, 0, kFill, 0, touched));
    EXPECT_EQ(opening->GetPixel(7, 7), kFill);
    EXPECT_EQ(opening->GetPixel(4, 5), kFill);
    EXPECT_EQ(opening->GetPixel(4, 4), kInk);
    EXPECT_EQ(touched.x1, 0);
    EXPECT_EQ(touched.x2, 8);
}

// The region is decided on the colours before the fill: a fill colour within
// the tolerance neither loops nor spreads further.
TEST(FloodFill, AFillColourInsideTheToleranceChangesNothingOfTheRegion) {
    auto image = Paper(6, 6);
    image->FillRect(0, 0, 3, 6, 0x101010);
    Touched touched;
    ASSERT_TRUE(Fill(*image, 0, 0, 0x121212, 4, touched));
    for (int32_t y = 0; y < 6; ++y) {
        EXPECT_EQ(image->GetPixel(2, y), 0x121212u);
        EXPECT_EQ(image->GetPixel(3, y), kPaper);
    }
}

TEST(FloodFill, ToleranceIsClampedAndSeedsOutsideDoNothing) {
    auto image = Paper(4, 4);
    image->SetPixel(1, 1, 0xFFFFFF);
    image->SetPixel(2, 2, 0x010101);
    Touched touched;
    ASSERT_TRUE(Fill(*image, 0, 0, kFill, 300, touched));  // 255: every colour joins
    EXPECT_EQ(image->GetPixel(1, 1), kFill);
    EXPECT_EQ(touched.x2, 4);

    auto exact = Paper(4, 1);
    exact->SetPixel(2, 0, 0x000001);
    ASSERT_TRUE(Fill(*exact, 0, 0, kFill, -7, touched));  // below 0: exact colour only
    EXPECT_EQ(Picture(*exact)[0], "oo?.");

    Touched untouched;
    for (auto [x, y] : {std::pair{-1, 0}, {4, 0}, {0, 4}, {INT32_MIN, INT32_MAX}}) {
        EXPECT_FALSE(Fill(*image, x, y, kInk, 0, untouched));
    }
    EXPECT_EQ(untouched.x1, -99);
    HostImage empty;
    EXPECT_FALSE(Fill(empty, 0, 0, kInk, 0, untouched));
    // Null outputs are allowed.
    EXPECT_TRUE(image->FloodFill(0, 0, nullptr, nullptr, nullptr, nullptr, kInk, true, 0));
}

TEST(FloodFill, StaysInsideTheClippingRectangle) {
    auto image = Paper(8, 8);
    image->SetClipRect(2, 2, 6, 5);
    Touched touched;
    EXPECT_FALSE(Fill(*image, 0, 0, kFill, 0, touched));
    ASSERT_TRUE(Fill(*image, 3, 3, kFill, 0, touched));
    EXPECT_EQ(touched.x1, 2);
    EXPECT_EQ(touched.y1, 2);
    EXPECT_EQ(touched.x2, 6);
    EXPECT_EQ(touched.y2, 5);
    EXPECT_EQ(image->GetPixel(1, 3), kPaper);
    EXPECT_EQ(image->GetPixel(5, 4), kFill);
    EXPECT_EQ(image->GetPixel(5, 5), kPaper);
}

// With anti-aliasing, the pixels just outside the region move towards the
// fill colour as far as they were near the seed colour: a grey half-way
// between the white seed and a black wall becomes half-way between the fill
// colour and black.
TEST(FloodFill, AntiAliasingShiftsTheBorderByItsNearnessToTheSeed) {
    auto image = Paper(5, 1);
    image->SetPixel(0, 0, 0xFFFFFF);
    image->SetPixel(1, 0, 0xFFFFFF);
    image->SetPixel(2, 0, 0x808080);  // d = 127 from white: weight 128
    image->SetPixel(3, 0, 0x000000);
    Touched touched;
    ASSERT_TRUE(Fill(*image, 0, 0, 0x0000FF, 10, touched, true));
    EXPECT_EQ(image->GetPixel(1, 0), 0x0000FFu);
    // red 128 + (255 - 255) * 128 / 255 = 128; green, blue 128 - 255 * 128 / 255 = 0
    EXPECT_EQ(image->GetPixel(2, 0), 0x000080u);
    EXPECT_EQ(image->GetPixel(3, 0), 0x000000u);  // not a neighbour of the region
    EXPECT_EQ(touched.x2, 3);
    // A border pixel as far from the seed as can be stays as it is, and
    // stays out of the rectangle.
    auto hard = Paper(3, 1);
    hard->SetPixel(0, 0, 0xFFFFFF);
    ASSERT_TRUE(Fill(*hard, 0, 0, 0x0000FF, 0, touched, true));
    EXPECT_EQ(hard->GetPixel(1, 0), 0u);
    EXPECT_EQ(touched.x2, 1);
}

TEST(FloodFill, EightBitImagesFillByValue) {
    auto image = Paper(4, 1);
    HostImage grey;
    grey.Create(4, 1, HostImage::GetPrototype(8));
    grey.SetPixel(2, 0, 9);
    Touched touched;
    ASSERT_TRUE(
        grey.FloodFill(0, 0, &touched.x1, &touched.y1, &touched.x2, &touched.y2, 0x80, false, 8));
    EXPECT_EQ(grey.GetPixelValue(1, 0), 0x80u);
    EXPECT_EQ(grey.GetPixelValue(2, 0), 9u);
    EXPECT_EQ(touched.x2, 2);
}

// Noisy images, random seeds, tolerances and clips: the scanline search and
// the breadth-first one paint the same pixels and report the same rectangle.
TEST(FloodFill, SeededRandomFillsMatchTheBreadthFirstFill) {
    std::mt19937 random(41);
    for (int round = 0; round < 600; ++round) {
        const int32_t w = 1 + int32_t(random() % 40), h = 1 + int32_t(random() % 30);
        auto fast = Paper(w, h), slow = Paper(w, h);
        // Few levels, so regions grow and meet walls.
        const uint32_t levels = 2 + random() % 4;
        for (int32_t y = 0; y < h; ++y) {
            for (int32_t x = 0; x < w; ++x) {
                const uint32_t c =
                    (random() % levels) * 0x30 * ((random() % 2) ? 0x010101u : 0x0100FFu);
                fast->SetPixel(x, y, c);
                slow->SetPixel(x, y, c);
            }
        }
        if (random() % 3 == 0) {
            const int32_t c[4] = {int32_t(random() % 40) - 5, int32_t(random() % 30) - 5,
                                  int32_t(random() % 40), int32_t(random() % 30)};
            fast->SetClipRect(c[0], c[1], c[2], c[3]);
            slow->SetClipRect(c[0], c[1], c[2], c[3]);
        }
        const int32_t x = int32_t(random() % uint32_t(w)), y = int32_t(random() % uint32_t(h));
        const int32_t tolerance = int32_t(random() % 120) - 10;
        const bool antiAliasing = random() % 2 == 0;
        const uint32_t colour = random() & 0xFFFFFF;
        Touched touched;
        int32_t expected[4] = {-99, -99, -99, -99};
        const bool expectedResult =
            reference::FloodFill(*slow, x, y, expected, colour, antiAliasing, tolerance);
        const bool result = Fill(*fast, x, y, colour, tolerance, touched, antiAliasing);
        ASSERT_EQ(result, expectedResult) << round;
        ASSERT_EQ(mmfs2_test::BufferBytes(*fast), mmfs2_test::BufferBytes(*slow)) << round;
        if (result) {
            EXPECT_EQ(touched.x1, expected[0]) << round;
            EXPECT_EQ(touched.y1, expected[1]) << round;
            EXPECT_EQ(touched.x2, expected[2]) << round;
            EXPECT_EQ(touched.y2, expected[3]) << round;
        }
    }
}

// A maze of 1-pixel corridors (the case the byte tests serve) and wide
// noisy regions (the case of the block scans), with and without a clip: the
// same pixels and rectangle as the breadth-first fill. The fills run one
// after another, so each works in the memory the last one left.
TEST(FloodFill, MazesAndWideRegionsMatchTheBreadthFirstFill) {
    std::mt19937 random(43);
    for (int round = 0; round < 24; ++round) {
        const int32_t w = 60 + int32_t(random() % 200), h = 40 + int32_t(random() % 120);
        auto fast = Paper(w, h), slow = Paper(w, h);
        const bool maze = round % 2 == 0;
        for (int32_t y = 0; y < h; ++y) {
            for (int32_t x = 0; x < w; ++x) {
                uint32_t c = 0;
                if (maze) {
                    // Corridors on odd rows and columns, walls opened at random.
                    const bool open = (x % 2 == 1 && y % 2 == 1) ||
                                      ((x % 2 == 1 || y % 2 == 1) && random() % 3 != 0);
                    c = open ? 0xE6E6E6 : 0;
                } else {
                    c = 0x404040 + (random() % 40) * 0x010101u + (random() % 9 == 0 ? 0x80 : 0);
                }
                fast->SetPixel(x, y, c);
                slow->SetPixel(x, y, c);
            }
        }
        if (round % 3 == 2) {
            const int32_t c[4] = {int32_t(random() % 30), int32_t(random() % 20),
                                  w - int32_t(random() % 30), h - int32_t(random() % 20)};
            fast->SetClipRect(c[0], c[1], c[2], c[3]);
            slow->SetClipRect(c[0], c[1], c[2], c[3]);
        }
        const ImageRect clip = fast->GetClipRect();
        const int32_t x = clip.left + 1 + int32_t(random() % uint32_t(clip.right - clip.left - 2));
        const int32_t y = clip.top + 1 + int32_t(random() % uint32_t(clip.bottom - clip.top - 2));
        const int32_t tolerance = maze ? 20 : 30;
        const bool antiAliasing = round % 4 == 1;
        Touched touched;
        int32_t expected[4] = {-99, -99, -99, -99};
        ASSERT_EQ(reference::FloodFill(*slow, x, y, expected, 0x336699, antiAliasing, tolerance),
                  Fill(*fast, x, y, 0x336699, tolerance, touched, antiAliasing));
        ASSERT_EQ(mmfs2_test::BufferBytes(*fast), mmfs2_test::BufferBytes(*slow)) << round;
        EXPECT_EQ(touched.x1, expected[0]) << round;
        EXPECT_EQ(touched.y1, expected[1]) << round;
        EXPECT_EQ(touched.x2, expected[2]) << round;
        EXPECT_EQ(touched.y2, expected[3]) << round;
    }
}

// Plain backgrounds with a few pixels of another colour anywhere (the last
// row and column included), or none: a fill whose region may be the whole
// clip checks that it is before painting it whole; a fill with the colour
// already there paints nothing and still reports the region.
TEST(FloodFill, PlainBackgroundsAndTheColourAlreadyThereMatchTheBreadthFirstFill) {
    std::mt19937 random(44);
    for (int round = 0; round < 300; ++round) {
        const int32_t w = 1 + int32_t(random() % 60), h = 1 + int32_t(random() % 40);
        const uint32_t background = (random() % 3) * 0x404040u;
        auto fast = Paper(w, h), slow = Paper(w, h);
        fast->Fill(background);
        slow->Fill(background);
        const int32_t others = int32_t(random() % 4);
        for (int32_t i = 0; i < others; ++i) {
            const int32_t x = random() % 2 ? w - 1 : int32_t(random() % uint32_t(w));
            const int32_t y = random() % 2 ? h - 1 : int32_t(random() % uint32_t(h));
            const uint32_t c = background + 0x000010u * (1 + random() % 3);
            fast->SetPixel(x, y, c);
            slow->SetPixel(x, y, c);
        }
        if (random() % 3 == 0) {
            const int32_t c[4] = {int32_t(random() % 10) - 2, int32_t(random() % 10) - 2,
                                  w - int32_t(random() % 10), h - int32_t(random() % 10)};
            fast->SetClipRect(c[0], c[1], c[2], c[3]);
            slow->SetClipRect(c[0], c[1], c[2], c[3]);
        }
        const int32_t x = int32_t(random() % uint32_t(w)), y = int32_t(random() % uint32_t(h));
        const int32_t tolerance = int32_t(random() % 3) * 0x10 - 1;
        const bool antiAliasing = random() % 3 == 0;
        const uint32_t colour = random() % 3 == 0 ? fast->GetPixel(x, y) : 0x336699;
        Touched touched;
        int32_t expected[4] = {-99, -99, -99, -99};
        const bool expectedResult =
            reference::FloodFill(*slow, x, y, expected, colour, antiAliasing, tolerance);
        ASSERT_EQ(Fill(*fast, x, y, colour, tolerance, touched, antiAliasing), expectedResult);
        ASSERT_EQ(mmfs2_test::BufferBytes(*fast), mmfs2_test::BufferBytes(*slow)) << round;
        EXPECT_EQ(touched.x1, expectedResult ? expected[0] : -99) << round;
        EXPECT_EQ(touched.y1, expectedResult ? expected[1] : -99) << round;
        EXPECT_EQ(touched.x2, expectedResult ? expected[2] : -99) << round;
        EXPECT_EQ(touched.y2, expectedResult ? expected[3] : -99) << round;
    }
}

// The working memory stays for the next fill, but only up to its bound: a
// fill of a huge image gives it back.
TEST(FloodFill, KeepsItsWorkingMemoryWithinABound) {
    using mmfs2::raster::FloodRegion;
    auto frame = Paper(1920, 1080);
    Touched touched;
    ASSERT_TRUE(Fill(*frame, 5, 5, kFill, 0, touched));
    const size_t kept = FloodRegion::KeptBytes();
    EXPECT_GE(kept, size_t(1920) * 1080);
    EXPECT_LE(kept, size_t(10) << 20);
    auto huge = Paper(4000, 3000);
    ASSERT_TRUE(Fill(*huge, 0, 0, kFill, 0, touched));
    EXPECT_EQ(touched.x2, 4000);
    EXPECT_EQ(touched.y2, 3000);
    EXPECT_LE(FloodRegion::KeptBytes(), size_t(10) << 20);
}

// Fills on two threads at once, each on its own image: each works in memory
// of its own (one takes the kept buffers, the other makes new ones).
TEST(FloodFill, FillsOnTwoThreadsAtOnceEachFillTheirOwnImage) {
    auto a = Paper(300, 200), b = Paper(300, 200);
    for (int32_t x = 0; x < 300; x += 7) {
        a->Line(x, 0, x, 199, 1, kInk);
        b->Line(0, x % 200, 299, x % 200, 1, kInk);
    }
    auto expectedA = Paper(300, 200), expectedB = Paper(300, 200);
    a->CopyTo(*expectedA);
    b->CopyTo(*expectedB);
    int32_t rect[4];
    reference::FloodFill(*expectedA, 1, 1, rect, kFill, false, 0);
    reference::FloodFill(*expectedB, 1, 1, rect, kFill, true, 0);
    std::thread other([&] {
        for (int i = 0; i < 20; ++i) {
            b->FloodFill(1, 1, nullptr, nullptr, nullptr, nullptr, i % 2 ? kFill : kPaper, true, 0);
        }
    });
    for (int i = 0; i < 20; ++i) {
        a->FloodFill(1, 1, nullptr, nullptr, nullptr, nullptr, i % 2 ? kFill : kPaper, false, 0);
    }
    other.join();
    EXPECT_EQ(mmfs2_test::BufferBytes(*a), mmfs2_test::BufferBytes(*expectedA));
    EXPECT_EQ(mmfs2_test::BufferBytes(*b), mmfs2_test::BufferBytes(*expectedB));
}

}  // namespace
