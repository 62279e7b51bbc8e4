// Lines: the 1-pixel line, thick lines t pixels across with round ends, and
// the fast rows against the per-pixel rule.
#include <gtest/gtest.h>

#include <climits>
#include <random>

#include "raster_reference.h"
#include "shape_test_support.h"

namespace {

using namespace shape_test;

TEST(LineShape, OnePixelLinesCoverBothEndsAndOnePixelAStep) {
    auto image = Paper(9, 5);
    image->Line(0, 0, 8, 3, 1, kInk);
    // y(x) = floor((6x + 8) / 16): at x = 4 the exact line is at 1.5, and the
    // tie goes down a row.
    EXPECT_EQ(Picture(*image), (std::vector<std::string>{"##.......",  //
                                                         "..##.....",  //
                                                         "....###..",  //
                                                         ".......##",  //
                                                         "........."}));
    auto steep = Paper(4, 6);
    steep->Line(3, 5, 0, 0, 0, kInk);  // thickness 0 is the 1-pixel line too
    EXPECT_EQ(Picture(*steep),
              (std::vector<std::string>{"#...", ".#..", ".#..", "..#.", "..#.", "...#"}));
    auto dot = Paper(3, 3);
    dot->Line(1, 1, 1, 1, -5, kInk);
    EXPECT_EQ(Picture(*dot), (std::vector<std::string>{"...", ".#.", "..."}));
}

// Swapping the ends draws the same pixels.
TEST(LineShape, TheLineFromAToBIsTheLineFromBToA) {
    std::mt19937 random(21);
    for (int round = 0; round < 500; ++round) {
        const int32_t x1 = int32_t(random() % 50) - 10, y1 = int32_t(random() % 50) - 10,
                      x2 = int32_t(random() % 50) - 10, y2 = int32_t(random() % 50) - 10;
        const int32_t t = int32_t(random() % 8);
        auto forward = Paper(30, 30), backward = Paper(30, 30);
        forward->Line(x1, y1, x2, y2, t, kInk);
        backward->Line(x2, y2, x1, y1, t, kInk);
        ASSERT_EQ(Picture(*forward), Picture(*backward))
            << x1 << "," << y1 << " " << x2 << "," << y2 << " t" << t;
    }
}

// Level and upright lines are exactly t pixels across; odd thicknesses sit
// centred on the line's pixels, even ones take the extra row above or
// column to the left. Round ends make a line of n pixels n + t - 1 long.
TEST(LineShape, ThickLinesAreExactlyTPixelsAcross) {
    for (int32_t t = 2; t <= 12; ++t) {
        auto level = Paper(60, 40);
        level->Line(20, 20, 35, 20, t, kInk);
        int32_t rows = 0, top = -1;
        for (int32_t y = 0; y < 40; ++y) {
            if (level->GetPixel(27, y) == kInk) {
                if (top < 0) top = y;
                ++rows;
            }
        }
        EXPECT_EQ(rows, t) << t;
        EXPECT_EQ(top, 20 - t / 2) << t;
        auto upright = Paper(40, 60);
        upright->Line(20, 20, 20, 35, t, kInk);
        int32_t columns = 0;
        for (int32_t x = 0; x < 40; ++x) columns += upright->GetPixel(x, 27) == kInk;
        EXPECT_EQ(columns, t) << t;
        int32_t length = 0, left = -1;
        for (int32_t x = 0; x < 60; ++x) {
            if (level->GetPixel(x, 20) != kInk) continue;
            if (left < 0) left = x;
            ++length;
        }
        EXPECT_EQ(length, 16 + t - 1) << t;
        EXPECT_EQ(left, 20 - t / 2) << t;
    }
}

// A line from a pixel to itself is a dot: the ellipse of the t x t box
// around that pixel.
TEST(LineShape, ADotIsTheEllipseOfItsThickness) {
    for (int32_t t = 1; t <= 15; ++t) {
        auto dot = Paper(30, 30), disc = Paper(30, 30);
        dot->Line(14, 14, 14, 14, t, kInk);
        disc->Ellipse(14 - (t - 1) / 2 - (t % 2 == 0 ? 1 : 0),
                      14 - (t - 1) / 2 - (t % 2 == 0 ? 1 : 0),
                      14 - (t - 1) / 2 - (t % 2 == 0 ? 1 : 0) + t,
                      14 - (t - 1) / 2 - (t % 2 == 0 ? 1 : 0) + t, kInk, 0, 0, true);
        EXPECT_EQ(Picture(*dot), Picture(*disc)) << t;
    }
}

// A diagonal thick line: every row through its middle holds one run, and it
// is t * sqrt(2) wide give or take a pixel.
TEST(LineShape, DiagonalThickLinesKeepTheirWidth) {
    for (int32_t t = 2; t <= 10; ++t) {
        auto image = Paper(80, 80);
        image->Line(10, 10, 70, 70, t, kInk);
        for (int32_t y = 25; y < 55; ++y) {
            int32_t count = 0, runs = 0;
            for (int32_t x = 0; x < 80; ++x) {
                const bool ink = image->GetPixel(x, y) == kInk;
                count += ink;
                runs += ink && (x == 0 || image->GetPixel(x - 1, y) != kInk);
            }
            EXPECT_EQ(runs, 1);
            EXPECT_NEAR(double(count), t * 1.41421356, 1.0) << t << " row " << y;
        }
    }
}

void ExpectLineMatchesReference(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t t,
                                int32_t width, int32_t height, const int32_t* clip) {
    auto fast = Paper(width, height), slow = Paper(width, height);
    mmfs2_test::Scramble(*fast, 9);
    mmfs2_test::Scramble(*slow, 9);
    if (clip) {
        fast->SetClipRect(clip[0], clip[1], clip[2], clip[3]);
        slow->SetClipRect(clip[0], clip[1], clip[2], clip[3]);
    }
    fast->Line(x1, y1, x2, y2, t, 0x336699);
    reference::Line(*slow, x1, y1, x2, y2, t, 0x336699);
    ASSERT_EQ(mmfs2_test::BufferBytes(*fast), mmfs2_test::BufferBytes(*slow))
        << x1 << "," << y1 << " " << x2 << "," << y2 << " t" << t;
}

TEST(LineShape, SeededRandomLinesMatchThePixelRule) {
    std::mt19937 random(17);
    auto coordinate = [&] { return int32_t(random() % 70) - 20; };
    for (int round = 0; round < 3000; ++round) {
        const int32_t clip[4] = {coordinate(), coordinate(), coordinate(), coordinate()};
        ExpectLineMatchesReference(coordinate(), coordinate(), coordinate(), coordinate(),
                                   int32_t(random() % 14) - 2, 1 + int32_t(random() % 31),
                                   1 + int32_t(random() % 31), random() % 3 ? nullptr : clip);
    }
}

// Long thick lines, whose middle rows (between the end discs) step in 32
// bits, entering and leaving the image and the clip on every side.
TEST(LineShape, LongThickLinesMatchThePixelRule) {
    std::mt19937 random(18);
    auto coordinate = [&] { return int32_t(random() % 320) - 60; };
    for (int round = 0; round < 150; ++round) {
        const int32_t clip[4] = {coordinate(), coordinate(), coordinate() + 100,
                                 coordinate() + 100};
        ExpectLineMatchesReference(coordinate(), coordinate(), coordinate(), coordinate(),
                                   2 + int32_t(random() % 14), 200, 150,
                                   random() % 3 ? nullptr : clip);
    }
}

// Ends anywhere in 32 bits, thicknesses up to 2^31 - 1: the rows are still
// exact, and the line still passes where it should.
TEST(LineShape, FarEndsAndHugeThicknessesMatchThePixelRule) {
    std::mt19937 random(18);
    auto anywhere = [&] { return int32_t(random()); };
    auto nearby = [&] { return int32_t(random() % 40) - 10; };
    for (int round = 0; round < 1500; ++round) {
        int32_t t = int32_t(random() % 12);
        if (round % 5 == 0) t = anywhere();
        if (round % 7 == 0) t = int32_t(random() % 100000);
        ExpectLineMatchesReference(random() % 2 ? anywhere() : nearby(),
                                   random() % 2 ? anywhere() : nearby(),
                                   random() % 2 ? anywhere() : nearby(),
                                   random() % 2 ? anywhere() : nearby(), t, 20, 20, nullptr);
    }
    for (int32_t t : {INT32_MAX, INT32_MAX - 1, INT32_MIN, 1 << 30}) {
        ExpectLineMatchesReference(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, t, 20, 20, nullptr);
        ExpectLineMatchesReference(INT32_MAX, INT32_MIN, INT32_MIN, INT32_MAX, t, 20, 20, nullptr);
        ExpectLineMatchesReference(INT32_MIN, 7, INT32_MAX, 9, t, 20, 20, nullptr);
    }
}

TEST(LineShape, TheFullRangeDiagonalCrossesTheImageAtItsDiagonal) {
    auto image = Paper(16, 16);
    image->Line(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, 1, kInk);
    for (int32_t y = 0; y < 16; ++y) {
        for (int32_t x = 0; x < 16; ++x) EXPECT_EQ(image->GetPixel(x, y) == kInk, x == y);
    }
    // The widest line covers the image from any line through it.
    auto wide = Paper(16, 16);
    wide->Line(INT32_MIN, 3, INT32_MAX, 3, INT32_MAX, kInk);
    for (int32_t y = 0; y < 16; ++y) EXPECT_EQ(wide->GetPixel(0, y), kInk);
}

}  // namespace
