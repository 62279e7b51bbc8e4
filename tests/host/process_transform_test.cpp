// The transforms through the host, by number: mirrors, Minimize and the
// display size, rotation's size formula, anti-aliasing setting, fill and
// transparent colour, and angles and sizes at the edges.
#include "draw_fixture.h"
#include "vocabulary_numbers.h"

namespace {

using namespace draw_test;
namespace act = vocabulary_numbers::act;
namespace exp_ = vocabulary_numbers::exp;

// The value reads the same with red and blue swapped, so checks against it do not depend on the
// channel order.
constexpr uint32_t kMagenta = 0xFF00FF;

// Each test sets up an image, calls an action by number, then compares the editing image's pixels,
// the size expressions and the object's header with expected values.
class Transforms : public DrawTest {
protected:
    // The only image: width × height, pixel (x, y) of colour x + 256 y, the
    // editing and current image.
    void UseImage(int32_t width, int32_t height) {
        // Emptying the list first makes the image added next number 0, so a test can call this
        // repeatedly in a loop and start afresh each time.
        Act(act::kDeleteAllImages);
        Act(act::kAddImage, {Num(width), Num(height)});
        Act(act::kSetEditingImage, {Num(0)});
        Act(act::kSetCurrentImage, {Num(0)});
        for (int32_t y = 0; y < height; ++y) {
            // The colours tell pixels apart only while the width is at most 256 or the height is
            // 1: at width 320, (256, 0) and (0, 1) are both 256. The 320 x 240 cases therefore
            // check sizes only.
            for (int32_t x = 0; x < width; ++x) Editing().SetPixel(x, y, uint32_t(x + 256 * y));
        }
        // Drops any request the setup left behind, so that a later RedrawRequested() answers for
        // the action under test.
        CancelRedraw();
    }
    int32_t Width() { return Expression(exp_::kWidth); }
    int32_t Height() { return Expression(exp_::kHeight); }
    const HostObjectHeader& Header() { return HeaderOf(rd); }
    // A snapshot to be taken before the action: the tests either compare with it directly or run
    // the library's own transform on it to get the expected pixels.
    std::unique_ptr<HostImage> Copy() {
        auto copy = std::make_unique<HostImage>();
        copy->Clone(Editing());
        return copy;
    }
};

TEST_F(Transforms, MirrorsAreTheLibrarysAndRedrawTheDisplayedImage) {
    UseImage(7, 5);
    auto expected = Copy();
    Act(act::kReverseX);
    expected->ReverseX();
    EXPECT_EQ(DifferingPixels(Editing(), *expected), 0);
    // The top left pixel now holds the old (6, 0), which is 6 + 256 * 0. This pins the direction
    // independently of the library's own mirror.
    EXPECT_EQ(PixelAt(Editing(), 0, 0), 6u);
    EXPECT_TRUE(RedrawRequested());
    CancelRedraw();
    Act(act::kReverseY);
    expected->ReverseY();
    EXPECT_EQ(DifferingPixels(Editing(), *expected), 0);
    // Both mirrors together bring the old (6, 4) to the top left.
    EXPECT_EQ(PixelAt(Editing(), 0, 0), 6u + 256 * 4);
    EXPECT_TRUE(RedrawRequested());
    // Not displayed: no redraw.
    Act(act::kAddImage, {Num(2), Num(2)});
    // From here the displayed image is number 1, while the mirror below works on the editing
    // image.
    Act(act::kSetCurrentImage, {Num(1)});
    CancelRedraw();
    Act(act::kReverseX);
    EXPECT_FALSE(RedrawRequested());
}

TEST_F(Transforms, MinimizeGivesTheDisplayTheTrimmedSize) {
    UseImage(20, 10);
    Editing().Fill(0x123456);
    Act(act::kSetTransparentColor, {Col(0x123456), Num(0)});
    // Position (4, 2), size 5 x 3: the only pixels that are not transparent, so trimming must end
    // at exactly this rectangle.
    Editing().FillRect(4, 2, 5, 3, kRed);
    CancelRedraw();
    Act(act::kMinimize);
    EXPECT_EQ(Width(), 5);
    EXPECT_EQ(Height(), 3);
    EXPECT_EQ(Header().objectWidth, 5);
    EXPECT_EQ(Header().objectHeight, 3);
    EXPECT_TRUE(RedrawRequested());
    // Red at the top left shows that the 4 columns on the left and the 2 rows on top were cut, not
    // just the far sides.
    EXPECT_EQ(PixelAt(Editing(), 0, 0), kRed);
}

struct SizeCase {
    int32_t degrees, width, height, newWidth, newHeight;
};

TEST_F(Transforms, RotationSizesFollowTheTruncatedProducts) {
    // Each product is truncated before the sum: width = int(w * |cos|) + int(h * |sin|), and
    // height with the two swapped. For 320 x 240 at 45 degrees that is 226 + 169 = 395. At 30
    // degrees 240 * sin gives 119, not 120, so the width is 277 + 119 = 396 and the height 159 +
    // 207 = 366.
    const SizeCase cases[] = {
        {45, 100, 100, 140, 140},  {45, 320, 240, 395, 395},  {90, 320, 240, 240, 320},
        {30, 320, 240, 396, 366},  // pi as 3.1415926535: sin 30 is just below 0.5
        {180, 320, 240, 320, 240}, {-90, 320, 240, 240, 320}, {0, 13, 7, 13, 7},
    };
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.degrees << " on " << c.width << "x" << c.height);
        UseImage(c.width, c.height);
        Act(act::kRotateImage, {Num(c.degrees)});
        EXPECT_TRUE(ModesRead().empty());  // the angle comes with the call
        EXPECT_EQ(Width(), c.newWidth);
        EXPECT_EQ(Height(), c.newHeight);
        EXPECT_EQ(Header().objectWidth, c.newWidth);
        EXPECT_EQ(Header().objectHeight, c.newHeight);
        EXPECT_TRUE(RedrawRequested());
    }
}

TEST_F(Transforms, RotationAntiAliasesByTheSettingAndFillsWithTheTransparentColour) {
    // 2 rather than 1 shows that the flag follows any non-zero setting, not just the value 1.
    for (const int32_t antiAliasing : {0, 2}) {
        SCOPED_TRACE(antiAliasing);
        UseImage(40, 30);
        Act(act::kSetTransparentColor, {Col(kMagenta), Num(0)});
        auto source = Copy();
        Act(act::kSetAntiAliasing, {Num(antiAliasing)});
        EXPECT_EQ((Header().displayFlags & kDisplayAntiAliasing) != 0, antiAliasing != 0);
        Act(act::kRotateImage, {Num(33)});
        // What the library writes when asked as the Part asks.
        HostImage expected;
        // The target takes the size the action produced, so this test judges pixels only; the size
        // formula has its own test.
        expected.Create(Width(), Height(), HostImage::GetPrototype(24));
        source->Rotate(expected, 33, antiAliasing ? kDisplayAntiAliasing : 0, kMagenta, 1);
        EXPECT_EQ(DifferingPixels(Editing(), expected), 0);
        EXPECT_EQ(PixelAt(Editing(), 0, 0), kMagenta);  // a corner is uncovered
        EXPECT_EQ(Editing().GetTransparentColor(), kMagenta);
    }
}

TEST_F(Transforms, QuarterTurnsCopyPixels) {
    UseImage(6, 4);
    // Anti-aliasing is on deliberately: a quarter turn must still give exact copies, with no
    // blended colours.
    Act(act::kSetAntiAliasing, {Num(1)});
    Act(act::kRotateImage, {Num(90)});
    ASSERT_EQ(Width(), 4);
    ASSERT_EQ(Height(), 6);
    for (int32_t y = 0; y < 6; ++y) {
        for (int32_t x = 0; x < 4; ++x) {
            // New (x, y) is old (5 - y, x), a counterclockwise turn: (0, 0) takes the old top
            // right pixel, 5, and (3, 5) takes old (0, 3), 768.
            EXPECT_EQ(PixelAt(Editing(), x, y), uint32_t((5 - y) + 256 * x)) << x << "," << y;
        }
    }
}

TEST_F(Transforms, RotationAtTheEdgesOfAnglesAndSizes) {
    // A 1 x 1 image turned by 45 degrees has no size left (0 by 0): it stays.
    UseImage(1, 1);
    Act(act::kRotateImage, {Num(45)});
    EXPECT_EQ(Width(), 1);
    EXPECT_EQ(Height(), 1);
    EXPECT_EQ(PixelAt(Editing(), 0, 0), 0u);
    // Modulo 360 these are -128, 127, -38 and 280 degrees. None of them shrinks 30 x 20 to
    // nothing, so the size must stay positive; the exact size is not pinned.
    for (const int32_t degrees : {INT32_MIN, INT32_MAX, INT32_MIN + 90, 1000000000}) {
        SCOPED_TRACE(degrees);
        UseImage(30, 20);
        Act(act::kRotateImage, {Num(degrees)});
        EXPECT_GT(Width(), 0);
        EXPECT_GT(Height(), 0);
    }
    UseImage(30000, 1);
    Act(act::kRotateImage, {Num(90)});
    EXPECT_EQ(Width(), 1);
    EXPECT_EQ(Height(), 30000);
    // The old right end is now on top. With a single row the colour is just the old x, so it stays
    // unique even at this width.
    EXPECT_EQ(PixelAt(Editing(), 0, 0), 29999u);
}

// The setting needs no image; the transforms refuse an editing image
// without pixels and leave it so.
TEST_F(Transforms, TheAntiAliasingSettingNeedsNoImage) {
    Act(act::kAddImage, {Num(0), Num(0)});
    // Number 1 counts on the object already holding one image when the test starts; the one
    // without pixels comes second.
    Act(act::kSetEditingImage, {Num(1)});
    Act(act::kSetAntiAliasing, {Num(2)});
    EXPECT_NE(Header().displayFlags & kDisplayAntiAliasing, 0u);
    Act(act::kSetAntiAliasing, {Num(0)});
    EXPECT_EQ(Header().displayFlags & kDisplayAntiAliasing, 0u);
    // Kept to show that the refused transforms leave the display size alone as well.
    const int32_t width = Header().objectWidth;
    for (int32_t number : {act::kRotateImage, act::kReverseX, act::kReverseY, act::kMinimize}) {
        // The 30 is the angle for the rotation; the other three take no parameter.
        Act(number, {Num(30)});
        EXPECT_FALSE(ImageOf(rd, 1)->IsValid()) << number;
    }
    EXPECT_EQ(Header().objectWidth, width);
}

}  // namespace

namespace {

// Adds nothing to the fixture; it gives the resize, canvas and scroll tests a suite name of their
// own.
class SizeTransforms : public Transforms {};

TEST_F(SizeTransforms, ResizeReadsTwoNumbersAndStretchesTheCopy) {
    for (const bool antiAliasing : {false, true}) {
        SCOPED_TRACE(antiAliasing);
        UseImage(40, 30);
        Act(act::kSetTransparentColor, {Col(0x0000FE), Num(0)});
        auto source = Copy();
        Act(act::kSetAntiAliasing, {Num(antiAliasing ? 1 : 0)});
        CancelRedraw();
        Act(act::kResizeImage, {Num(64), Num(20)});
        // Exactly two reads, both in mode 0; the actions called before this one leave nothing in
        // the list.
        EXPECT_EQ(ModesRead(), (std::vector<int32_t>{0, 0}));
        EXPECT_EQ(Width(), 64);
        EXPECT_EQ(Height(), 20);
        EXPECT_EQ(Header().objectWidth, 64);
        EXPECT_EQ(Header().objectHeight, 20);
        EXPECT_TRUE(RedrawRequested());
        HostImage expected;
        expected.Create(64, 20, HostImage::GetPrototype(24));
        // The whole 40 x 30 source onto the whole 64 x 20 target. The alpha copy flag is passed in
        // both passes, resampling only when anti-aliasing is on.
        source->StretchRegion(
            expected, 0, 0, 64, 20, 0, 0, 40, 30, false, 0, 0,
            HostImage::kStretchCopyAlpha | (antiAliasing ? HostImage::kStretchResample : 0));
        EXPECT_EQ(DifferingPixels(Editing(), expected), 0);
        // The transparent colour stays with the resized image.
        EXPECT_EQ(Editing().GetTransparentColor(), 0x0000FEu);
    }
}

TEST_F(SizeTransforms, ResizeToNothingEmptiesAndAnEmptyImageGetsBlackPixels) {
    UseImage(10, 10);
    // One side of 0 is enough to empty the image, and the display size becomes 0 by 0, not 0 by 5.
    Act(act::kResizeImage, {Num(0), Num(5)});
    EXPECT_FALSE(Editing().IsValid());
    EXPECT_EQ(Header().objectWidth, 0);
    EXPECT_EQ(Header().objectHeight, 0);
    EXPECT_TRUE(RedrawRequested());
    // Drawing now does nothing: the editing image is not ready.
    Act(act::kReverseX);
    Act(act::kInvertImage);
    EXPECT_FALSE(Editing().IsValid());
    // Resize gives it pixels again, black, and makes it ready.
    Act(act::kResizeImage, {Num(50), Num(40)});
    ASSERT_TRUE(Editing().IsValid());
    EXPECT_EQ(Width(), 50);
    EXPECT_EQ(Height(), 40);
    EXPECT_EQ(PixelsNotOf(Editing(), 0), 0);
    // The same action did nothing on the empty image above; black turning white shows that the
    // image takes drawing again.
    Act(act::kInvertImage);
    EXPECT_EQ(PixelAt(Editing(), 3, 3), 0xFFFFFFu);
}

TEST_F(SizeTransforms, ResizeKeepsTheAlphaPlane) {
    UseImage(8, 8);
    Act(act::kCreateAlpha, {Num(0)});
    // One value over the whole plane keeps the expected result independent of how the stretch
    // samples it.
    Act(act::kClearAlpha, {Num(200)});
    Act(act::kResizeImage, {Num(16), Num(4)});
    ASSERT_TRUE(Editing().HasAlpha());
    // (15, 3) is the last pixel of the 16 x 4 result, so the plane must have grown with the image.
    EXPECT_EQ(frame->CallExpression(object, exp_::kAlphaAt, {Expr::Int(15), Expr::Int(3)}).AsInt(),
              200);
}

TEST_F(SizeTransforms, ResizeRefusesSizesThatCannotBeHad) {
    UseImage(10, 10);
    auto before = Copy();
    // The pixel counts do not fit in 32 bits: 65536 * 65536 would wrap to 0 and INT32_MAX * 2 to
    // -2, so a check on a 32-bit product could miss them. A refusal leaves the pixels as they
    // were.
    for (const auto& [w, h] :
         {std::pair{100000, 100000}, std::pair{INT32_MAX, 2}, std::pair{65536, 65536}}) {
        Act(act::kResizeImage, {Num(w), Num(h)});
        ASSERT_TRUE(Editing().IsValid());
        EXPECT_EQ(DifferingPixels(Editing(), *before), 0);
    }
    // A long side alone is no reason to refuse; 100000 pixels in all can be had.
    Act(act::kResizeImage, {Num(1), Num(100000)});
    EXPECT_EQ(Width(), 1);
    EXPECT_EQ(Height(), 100000);
    // Negative sizes act like 0 and empty the image, unlike the oversized ones, which leave it
    // untouched. Each pass therefore needs a new image.
    for (const int32_t bad : {INT32_MIN, -1}) {
        UseImage(4, 4);
        Act(act::kResizeImage, {Num(bad), Num(bad)});
        EXPECT_FALSE(Editing().IsValid());
    }
}

TEST_F(SizeTransforms, CanvasGrowsAroundTheImageInItsTransparentColour) {
    UseImage(20, 10);
    Act(act::kSetTransparentColor, {Col(0x00FF00), Num(0)});
    auto before = Copy();
    // The numbers are left, top, right and bottom in the old image's coordinates, right and bottom
    // exclusive: 30 - (-10) = 40 wide and 20 - (-10) = 30 high.
    Act(act::kResizeCanvas, {Num(-10), Num(-10), Num(30), Num(20)});
    EXPECT_EQ(ModesRead(), (std::vector<int32_t>{0, 0, 0, 0}));
    ASSERT_EQ(Width(), 40);
    ASSERT_EQ(Height(), 30);
    EXPECT_EQ(Header().objectWidth, 40);
    for (int32_t y = 0; y < 30; ++y) {
        for (int32_t x = 0; x < 40; ++x) {
            const bool old = x >= 10 && x < 30 && y >= 10 && y < 20;
            EXPECT_EQ(PixelAt(Editing(), x, y), old ? PixelAt(*before, x - 10, y - 10) : 0x00FF00u)
                << x << "," << y;
        }
    }
    EXPECT_EQ(Editing().GetTransparentColor(), 0x00FF00u);
    // A part of the image: (5, 2) lands at (0, 0).
    Act(act::kResizeCanvas, {Num(15), Num(12), Num(20), Num(14)});
    ASSERT_EQ(Width(), 5);
    EXPECT_EQ(PixelAt(Editing(), 0, 0), PixelAt(*before, 5, 2));
    // Canvas (4, 1) is (19, 13) before this cut, and less the border of 10 that is (9, 3) in the
    // first image.
    EXPECT_EQ(PixelAt(Editing(), 4, 1), PixelAt(*before, 9, 3));
}

// The plane goes with the canvas: the old values where the old pixels land,
// 0 on the new border.
TEST_F(SizeTransforms, CanvasKeepsTheAlphaPlane) {
    UseImage(6, 4);
    Act(act::kCreateAlpha, {Num(0)});
    for (int32_t y = 0; y < 4; ++y) {
        // The values run from 1 to 54 without repeats and are never 0, so an old value cannot be
        // mistaken for the new border.
        for (int32_t x = 0; x < 6; ++x) Act(act::kSetAlpha, {Num(x), Num(y), Num(10 * x + y + 1)});
    }
    // Adds two columns on the left and two rows at the bottom, and cuts off old column 5 and old
    // row 0, so growing and cropping are tested in one call.
    Act(act::kResizeCanvas, {Num(-2), Num(1), Num(5), Num(6)});
    ASSERT_TRUE(Editing().HasAlpha());
    ASSERT_EQ(Width(), 7);
    ASSERT_EQ(Height(), 5);
    auto alphaAt = [&](int32_t x, int32_t y) {
        return frame->CallExpression(object, exp_::kAlphaAt, {Expr::Int(x), Expr::Int(y)}).AsInt();
    };
    for (int32_t y = 0; y < 5; ++y) {
        for (int32_t x = 0; x < 7; ++x) {
            // New (x, y) is old (x - 2, y + 1).
            const int32_t ox = x - 2, oy = y + 1;
            // oy starts at 1, so it needs no lower check.
            const bool old = ox >= 0 && ox < 6 && oy < 4;
            EXPECT_EQ(alphaAt(x, y), old ? 10 * ox + oy + 1 : 0) << x << "," << y;
        }
    }
}

TEST_F(SizeTransforms, CanvasOfNoWidthEmptiesAndReversedOrFarCornersRefuse) {
    UseImage(20, 10);
    auto before = Copy();
    Act(act::kResizeCanvas, {Num(30), Num(0), Num(10), Num(10)});  // reversed
    EXPECT_EQ(DifferingPixels(Editing(), *before), 0);
    // The width would be 2^32 - 1, which a 32-bit difference would turn into -1.
    Act(act::kResizeCanvas, {Num(INT32_MIN), Num(0), Num(INT32_MAX), Num(10)});  // too wide
    EXPECT_EQ(DifferingPixels(Editing(), *before), 0);
    // Far from the image: a canvas of the transparent colour only.
    Act(act::kResizeCanvas,
        {Num(INT32_MAX - 8), Num(INT32_MIN), Num(INT32_MAX), Num(INT32_MIN + 4)});
    // INT32_MAX - (INT32_MAX - 8) = 8: corners at the ends of the range are fine as long as their
    // difference is a usable size.
    EXPECT_EQ(Width(), 8);
    EXPECT_EQ(Height(), 4);
    EXPECT_EQ(PixelsNotOf(Editing(), Editing().GetTransparentColor()), 0);
    // Equal left and right make a width of 0, which empties the image, whereas reversed corners
    // leave it alone.
    Act(act::kResizeCanvas, {Num(3), Num(1), Num(3), Num(9)});
    EXPECT_FALSE(Editing().IsValid());
    EXPECT_EQ(Header().objectWidth, 0);
}

TEST_F(SizeTransforms, ScrollMovesWithTheTransparentColourOrWraps) {
    UseImage(100, 4);
    Act(act::kSetTransparentColor, {Col(0xFF00FF), Num(0)});
    auto before = Copy();
    // The numbers are the x offset, the y offset and whether to wrap; a positive x moves the
    // pixels to the right.
    Act(act::kScroll, {Num(10), Num(0), Num(0)});
    EXPECT_EQ(ModesRead(), (std::vector<int32_t>{0, 0, 0}));
    for (int32_t x = 0; x < 100; ++x) {
        EXPECT_EQ(PixelAt(Editing(), x, 1), x < 10 ? 0xFF00FFu : PixelAt(*before, x - 10, 1)) << x;
    }
    EXPECT_TRUE(RedrawRequested());
    // Restores the pixels, since the next scroll would otherwise add to this one.
    Editing().CopyFrom(*before);
    Act(act::kScroll, {Num(10), Num(0), Num(1)});
    for (int32_t x = 0; x < 100; ++x) {
        // x + 90 is x - 10 modulo 100, kept from going negative: column 0 takes old column 90.
        EXPECT_EQ(PixelAt(Editing(), x, 2), PixelAt(*before, (x + 90) % 100, 2)) << x;
    }
    Editing().CopyFrom(*before);
    Act(act::kScroll, {Num(-3), Num(0), Num(1)});  // old columns 0-2 at 97-99
    for (int32_t x = 0; x < 100; ++x) {
        EXPECT_EQ(PixelAt(Editing(), x, 0), PixelAt(*before, (x + 3) % 100, 0)) << x;
    }
    // Whole widths move nothing.
    Editing().CopyFrom(*before);
    // 100 is one width and -400 is a hundred heights. Even without wrapping the offset is reduced
    // by the size first, so the image is not replaced by the transparent colour.
    Act(act::kScroll, {Num(100), Num(-400), Num(0)});
    EXPECT_EQ(DifferingPixels(Editing(), *before), 0);
}

TEST_F(SizeTransforms, ScrollWrapsBothWaysAndTakesAnyOffset) {
    UseImage(7, 5);
    auto before = Copy();
    for (const auto& [x, y] :
         {std::pair{3, 2}, std::pair{-3, 2}, std::pair{3, -2}, std::pair{-3, -2},
          std::pair{INT32_MIN, INT32_MAX}, std::pair{INT32_MAX, INT32_MIN}}) {
        SCOPED_TRACE(::testing::Message() << x << "," << y);
        Editing().CopyFrom(*before);
        Act(act::kScroll, {Num(x), Num(y), Num(1)});
        // The remainder keeps the sign of the offset: INT32_MIN gives -2 for x and -3 for y,
        // INT32_MAX gives 1 and 2. Reducing first also keeps px - dx below from overflowing.
        const int32_t dx = x % 7, dy = y % 5;
        for (int32_t py = 0; py < 5; ++py) {
            for (int32_t px = 0; px < 7; ++px) {
                // Adding the size before the second remainder makes the source non-negative: px =
                // 0 with dx = 3 gives -3 + 7 = 4.
                const int32_t sx = ((px - dx) % 7 + 7) % 7, sy = ((py - dy) % 5 + 5) % 5;
                ASSERT_EQ(PixelAt(Editing(), px, py), PixelAt(*before, sx, sy)) << px << "," << py;
            }
        }
    }
    // Without wrapping, the uncovered strips take the transparent colour and
    // alpha 0.
    Editing().CopyFrom(*before);
    Act(act::kCreateAlpha, {Num(0)});
    // Every old pixel gets 255, so an alpha of 0 afterwards can only come from an uncovered strip.
    Act(act::kClearAlpha, {Num(255)});
    Act(act::kScroll, {Num(INT32_MIN), Num(2), Num(0)});  // INT32_MIN % 7 = -2
    // The image moved 2 left and 2 down, uncovering columns 5-6 and rows 0-1. (6, 3) lies in the
    // column strip only.
    EXPECT_EQ(PixelAt(Editing(), 6, 3), Editing().GetTransparentColor());
    EXPECT_EQ(frame->CallExpression(object, exp_::kAlphaAt, {Expr::Int(6), Expr::Int(3)}).AsInt(),
              0);
    // (0, 3) holds old (2, 1), which moved along with its alpha.
    EXPECT_EQ(frame->CallExpression(object, exp_::kAlphaAt, {Expr::Int(0), Expr::Int(3)}).AsInt(),
              255);
    // (0, 1) lies in the uncovered top rows only, so it tests the vertical strip separately.
    EXPECT_EQ(frame->CallExpression(object, exp_::kAlphaAt, {Expr::Int(0), Expr::Int(1)}).AsInt(),
              0);
}

}  // namespace
