// Rectangles and ellipses: the box rule, the outline inside the shape, and
// the fast rows against the per-pixel rule.
#include <gtest/gtest.h>

#include <climits>
#include <random>

#include "raster_reference.h"
#include "shape_test_support.h"

namespace {

using namespace shape_test;

TEST(RectangleShape, OnePixelOutlineLiesOnTheBoxsInnerEdge) {
    auto image = Paper(8, 6);
    // The right and bottom edges are exclusive: x from 1 to 7 covers columns 1 to 6, and y from 1
    // to 5 covers rows 1 to 4. With fill off, the interior keeps the paper.
    image->Rectangle(1, 1, 7, 5, kFill, 1, kOutline, false);
    const std::vector<std::string> expected = {
        "........",  //
        ".######.",  //
        ".#....#.",  //
        ".#....#.",  //
        ".######.",  //
        "........",
    };
    EXPECT_EQ(Picture(*image), expected);
}

TEST(RectangleShape, FillAndOutlineShareNoPixelAndCornersComeInAnyOrder) {
    // The box covers columns 1 to 6 and rows 1 to 5. An outline of 2 on each side leaves columns 3
    // and 4 of row 3 for the fill, so a wrong inset by even one pixel changes the picture.
    const std::vector<std::string> expected = {
        "........",  //
        ".######.",  //
        ".######.",  //
        ".##oo##.",  //
        ".######.",  //
        ".######.",  //
        "........",
    };
    // The same two opposite corners in four orders, so a shape that relied on x1 < x2 or y1 < y2
    // would fail three of them.
    const int32_t corners[4][4] = {{1, 1, 7, 6}, {7, 6, 1, 1}, {7, 1, 1, 6}, {1, 6, 7, 1}};
    for (const auto& c : corners) {
        auto image = Paper(8, 7);
        image->Rectangle(c[0], c[1], c[2], c[3], kFill, 2, kOutline, true);
        EXPECT_EQ(Picture(*image), expected) << c[0] << "," << c[1] << "," << c[2] << "," << c[3];
    }
}

TEST(RectangleShape, ZeroAndNegativeThicknessDrawNoOutline) {
    // INT32_MIN is here because its negation does not fit in 32 bits.
    for (int32_t t : {0, -1, INT32_MIN}) {
        auto filled = Paper(5, 5);
        filled->Rectangle(1, 1, 4, 4, kFill, t, kOutline, true);
        EXPECT_EQ(Picture(*filled),
                  (std::vector<std::string>{".....", ".ooo.", ".ooo.", ".ooo.", "....."}));
        // Without fill or outline nothing is left to draw, so the image must equal a fresh one.
        auto empty = Paper(5, 5);
        empty->Rectangle(1, 1, 4, 4, kFill, t, kOutline, false);
        EXPECT_EQ(Picture(*empty), Picture(*Paper(5, 5)));
    }
}

// An outline as thick as half the box, or thicker, is all there is.
TEST(RectangleShape, ThickOutlinesFillTheWholeBox) {
    // The box is 4 wide and 3 high, so 2 is the smallest thickness that uses up its columns (2 + 2
    // = 4). INT32_MAX cannot be doubled or added to a corner such as 1 in 32 bits.
    for (int32_t t : {2, 3, 1000, INT32_MAX}) {
        auto image = Paper(6, 5);
        image->Rectangle(1, 1, 5, 4, kFill, t, kOutline, true);
        EXPECT_EQ(Picture(*image),
                  (std::vector<std::string>{"......", ".####.", ".####.", ".####.", "......"}))
            << t;
    }
}

TEST(RectangleShape, EmptyBoxesDrawNothing) {
    auto image = Paper(6, 6);
    // No width here, and no height in the next call. Even an outline must not appear, although
    // both fill and outline are asked for.
    image->Rectangle(2, 1, 2, 5, kFill, 1, kOutline, true);
    image->Rectangle(1, 3, 5, 3, kFill, 1, kOutline, true);
    EXPECT_EQ(Picture(*image), Picture(*Paper(6, 6)));
}

// The inscribed ellipse of a 5 x 5 box: pixel centres inside or on it.
TEST(EllipseShape, SmallEllipsesByHand) {
    // The centre is (3.5, 3.5) and the radius 2.5. In row 1, at y 1.5, the half chord is sqrt(6.25
    // - 4) = 1.5, which reaches from x 2 to 5 and takes in the centres 2.5, 3.5 and 4.5: columns 2
    // to 4.
    auto five = Paper(7, 7);
    five->Ellipse(1, 1, 6, 6, kFill, 0, kOutline, true);
    EXPECT_EQ(Picture(*five), (std::vector<std::string>{".......", "..ooo..", ".ooooo.", ".ooooo.",
                                                        ".ooooo.", "..ooo..", "......."}));
    // Both sides are even, so the centre (5, 4) falls between pixels, while that of the 5 x 5 box
    // falls on a pixel's centre. The top row's half chord is about 2.42, which takes in columns 3
    // to 6.
    auto ring = Paper(10, 8);
    ring->Ellipse(0, 0, 10, 8, kFill, 1, kOutline, false);
    EXPECT_EQ(Picture(*ring), (std::vector<std::string>{"...####...",  //
                                                        ".##....##.",  //
                                                        "##......##",  //
                                                        "#........#",  //
                                                        "#........#",  //
                                                        "##......##",  //
                                                        ".##....##.",  //
                                                        "...####..."}));
    // A box one pixel wide or high is a line of it.
    auto thin = Paper(4, 6);
    // The only column's pixel centres lie on the ellipse's axis, so none of the six rows is lost
    // at the tips. The flat ellipse below does the same along row 5.
    thin->Ellipse(1, 0, 2, 6, kFill, 0, kOutline, true);
    thin->Ellipse(0, 5, 4, 6, kFill, 0, kOutline, true);
    EXPECT_EQ(Picture(*thin),
              (std::vector<std::string>{".o..", ".o..", ".o..", ".o..", ".o..", "oooo"}));
}

// Mirroring the box mirrors the ellipse: the rule has no favourite side.
TEST(EllipseShape, IsSymmetricAboutBothAxesOfItsBox) {
    std::mt19937 random(11);
    for (int round = 0; round < 200; ++round) {
        const int32_t w = 1 + int32_t(random() % 40), h = 1 + int32_t(random() % 40);
        const int32_t t = int32_t(random() % 6);
        auto image = Paper(w, h);
        image->Ellipse(0, 0, w, h, kFill, t, kOutline, true);
        for (int32_t y = 0; y < h; ++y) {
            for (int32_t x = 0; x < w; ++x) {
                // Comparing colours checks paper, outline and fill at once. In a square box the
                // two axes are interchangeable too, hence the extra comparison across the
                // diagonal.
                const uint32_t c = image->GetPixel(x, y);
                ASSERT_EQ(c, image->GetPixel(w - 1 - x, y)) << w << "x" << h << " t" << t;
                ASSERT_EQ(c, image->GetPixel(x, h - 1 - y)) << w << "x" << h << " t" << t;
                if (w == h) {
                    ASSERT_EQ(c, image->GetPixel(y, x)) << w << " t" << t;
                }
            }
        }
    }
}

// The interior keeps t pixels from the outside along rows and columns, so a
// 1-pixel outline is closed however thin the ellipse: no fill pixel touches
// the paper.
TEST(EllipseShape, OutlinesSealTheFillOfThinAndWideEllipses) {
    for (int32_t t = 1; t <= 3; ++t) {
        for (int32_t w = 1; w < 60; w += 3) {
            for (int32_t h = 1; h < 60; h += 5) {
                // The margin of one pixel keeps paper on all sides of the box. With w 1 and t 1,
                // for example, a fill pixel at x 1 would have paper at x 0 and 2, so such an
                // ellipse must be all outline.
                auto image = Paper(w + 2, h + 2);
                image->Ellipse(1, 1, w + 1, h + 1, kFill, t, kOutline, true);
                for (int32_t y = 1; y <= h; ++y) {
                    for (int32_t x = 1; x <= w; ++x) {
                        if (image->GetPixel(x, y) != kFill) continue;
                        for (auto [dx, dy] : {std::pair{t, 0}, {-t, 0}, {0, t}, {0, -t}}) {
                            ASSERT_NE(image->GetPixel(x + dx, y + dy), kPaper)
                                << w << "x" << h << " t" << t << " at " << x << "," << y;
                        }
                    }
                }
            }
        }
    }
}

// Corners may come in either order and t may be zero or negative. The ellipse is drawn from the
// same fields with x and y exchanged.
struct BoxCase {
    int32_t x1, y1, x2, y2, t;
    bool fill;
};

// Draws one case with the library and with the per-pixel reference, then compares the two buffers.
// Both images need the same scrambled start and the same clip, or they would differ before any
// shape is drawn. The clip array is read only when clipped is true.
void ExpectBoxesMatchReference(const BoxCase& c, int32_t width, int32_t height, bool clipped,
                               const int32_t clip[4]) {
    auto fast = Paper(width, height), slow = Paper(width, height);
    mmfs2_test::Scramble(*fast, 3);
    mmfs2_test::Scramble(*slow, 3);
    for (HostImage* image : {fast.get(), slow.get()}) {
        if (clipped) image->SetClipRect(clip[0], clip[1], clip[2], clip[3]);
    }
    fast->Rectangle(c.x1, c.y1, c.x2, c.y2, kFill, c.t, kOutline, c.fill);
    reference::Rectangle(*slow, c.x1, c.y1, c.x2, c.y2, kFill, c.t, kOutline, c.fill);
    // The ellipse goes over the rectangle in a transposed box with the opposite fill flag, so each
    // case tests two different boxes. Corners (1, 2) and (7, 5) give a rectangle over x 1 to 7 and
    // y 2 to 5, and an ellipse over x 2 to 5 and y 1 to 7.
    fast->Ellipse(c.y1, c.x2, c.y2, c.x1, 0x123456, c.t, 0x654321, !c.fill);
    reference::Ellipse(*slow, c.y1, c.x2, c.y2, c.x1, 0x123456, c.t, 0x654321, !c.fill);
    // A fatal assertion leaves only this helper, so the caller's loop goes on to its next case.
    // The message therefore has to carry the case's own numbers.
    ASSERT_EQ(mmfs2_test::BufferBytes(*fast), mmfs2_test::BufferBytes(*slow))
        << c.x1 << "," << c.y1 << "," << c.x2 << "," << c.y2 << " t" << c.t << " fill " << c.fill;
}

TEST(BoxShapes, SeededRandomCasesMatchThePixelRule) {
    std::mt19937 random(5);
    // From -15 to 44, while the image is at most 33 x 29, so boxes hang over its edges or miss it
    // altogether.
    auto coordinate = [&] { return int32_t(random() % 60) - 15; };
    for (int round = 0; round < 2000; ++round) {
        const int32_t width = 1 + int32_t(random() % 33), height = 1 + int32_t(random() % 29);
        // Braced lists are evaluated left to right, so the fixed seed gives the same cases on
        // every run. Function arguments would not promise that order.
        const BoxCase c{
            coordinate(),     coordinate(), coordinate(), coordinate(), int32_t(random() % 9) - 2,
            random() % 2 == 0};
        const int32_t clip[4] = {coordinate(), coordinate(), coordinate(), coordinate()};
        ExpectBoxesMatchReference(c, width, height, random() % 3 == 0, clip);
    }
}

// Boxes a few times the image's size around it: the image lies wholly inside
// the ellipse's interior, or the band crosses it nearby a corner, where the
// test of the visible part's corners decides whether rows are looked at.
TEST(BoxShapes, BoxesAroundTheImageMatchThePixelRule) {
    std::mt19937 random(7);
    for (int round = 0; round < 600; ++round) {
        const int32_t reach = 20 + int32_t(random() % 60);
        auto around = [&](int32_t size) { return size / 2 + int32_t(random() % 9) - 4; };
        const int32_t cx = around(40), cy = around(30);
        const int32_t rx = reach + int32_t(random() % 30), ry = reach + int32_t(random() % 30);
        // The vertical extent stands in the x fields because the helper swaps the axes for the
        // ellipse: it is the ellipse that gets cx ± rx and cy ± ry around the 40 x 30 image. The
        // rectangle gets the transposed box.
        const BoxCase c{cy - ry,          cx - rx, cy + ry, cx + rx, 1 + int32_t(random() % 30),
                        random() % 2 == 0};
        // The first pair stays below the second on both axes: at most 19 and 14 against at least
        // 20 and 15.
        const int32_t clip[4] = {int32_t(random() % 20), int32_t(random() % 15),
                                 20 + int32_t(random() % 30), 15 + int32_t(random() % 20)};
        ExpectBoxesMatchReference(c, 40, 30, random() % 3 == 0, clip);
    }
}

// Boxes whose corners lie anywhere in 32 bits: the exact arithmetic of the
// rows must hold where the box is 2^32 wide.
TEST(BoxShapes, HugeBoxesMatchThePixelRule) {
    std::mt19937 random(6);
    auto anywhere = [&] { return int32_t(random()); };
    auto nearby = [&] { return int32_t(random() % 40) - 10; };
    const int32_t noClip[4] = {0, 0, 0, 0};
    // The widest box measures 4294967295, more than a signed 32-bit integer holds. In the last
    // case, twice 1073741823 is still less than that width, so an interior remains and the
    // rectangle's spans x and y from -1073741825 to 1073741824, with the whole image inside it.
    const BoxCase fixed[] = {{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, 1, true},
                             {INT32_MIN, 0, INT32_MAX, 20, 3, true},
                             {-5, INT32_MIN, 25, INT32_MAX, 2, false},
                             {INT32_MIN, INT32_MIN, 10, 10, INT32_MAX, true},
                             {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, 1073741823, true}};
    for (const BoxCase& c : fixed) ExpectBoxesMatchReference(c, 20, 20, false, noClip);
    for (int round = 0; round < 500; ++round) {
        // Each coordinate is far or near by its own draw, so many boxes have one edge in sight and
        // the opposite one up to billions of pixels away. A quarter of the thicknesses come from
        // the whole 32-bit range, negative ones included.
        const BoxCase c{random() % 2 ? anywhere() : nearby(),
                        random() % 2 ? anywhere() : nearby(),
                        random() % 2 ? anywhere() : nearby(),
                        random() % 2 ? anywhere() : nearby(),
                        random() % 4 ? int32_t(random() % 5) : anywhere(),
                        random() % 2 == 0};
        ExpectBoxesMatchReference(c, 20, 20, false, noClip);
    }
}

}  // namespace
