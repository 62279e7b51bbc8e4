// The transforms through the host, by number: mirrors, Minimize and the
// display size, rotation's size formula, anti-aliasing setting, fill and
// transparent colour, and angles and sizes at the edges.
#include "draw_fixture.h"
#include "vocabulary_numbers.h"

namespace {

using namespace draw_test;
namespace act = vocabulary_numbers::act;
namespace exp_ = vocabulary_numbers::exp;

constexpr uint32_t kMagenta = 0xFF00FF;

class Transforms : public DrawTest {
protected:
    // The only image: width × height, pixel (x, y) of colour x + 256 y, the
    // editing and current image.
    void UseImage(int32_t width, int32_t height) {
        Act(act::kDeleteAllImages);
        Act(act::kAddImage, {Num(width), Num(height)});
        Act(act::kSetEditingImage, {Num(0)});
        Act(act::kSetCurrentImage, {Num(0)});
        for (int32_t y = 0; y < height; ++y) {
            for (int32_t x = 0; x < width; ++x) Editing().SetPixel(x, y, uint32_t(x + 256 * y));
        }
        CancelRedraw();
    }
    int32_t Width() { return Expression(exp_::kWidth); }
    int32_t Height() { return Expression(exp_::kHeight); }
    const HostObjectHeader& Header() { return HeaderOf(rd); }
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
    EXPECT_EQ(PixelAt(Editing(), 0, 0), 6u);
    EXPECT_TRUE(RedrawRequested());
    CancelRedraw();
    Act(act::kReverseY);
    expected->ReverseY();
    EXPECT_EQ(DifferingPixels(Editing(), *expected), 0);
    EXPECT_EQ(PixelAt(Editing(), 0, 0), 6u + 256 * 4);
    EXPECT_TRUE(RedrawRequested());
    // Not displayed: no redraw.
    Act(act::kAddImage, {Num(2), Num(2)});
    Act(act::kSetCurrentImage, {Num(1)});
    CancelRedraw();
    Act(act::kReverseX);
    EXPECT_FALSE(RedrawRequested());
}

TEST_F(Transforms, MinimizeGivesTheDisplayTheTrimmedSize) {
    UseImage(20, 10);
    Editing().Fill(0x123456);
    Act(act::kSetTransparentColor, {Col(0x123456), Num(0)});
    Editing().FillRect(4, 2, 5, 3, kRed);
    CancelRedraw();
    Act(act::kMinimize);
    EXPECT_EQ(Width(), 5);
    EXPECT_EQ(Height(), 3);
    EXPECT_EQ(Header().objectWidth, 5);
    EXPECT_EQ(Header().objectHeight, 3);
    EXPECT_TRUE(RedrawRequested());
    EXPECT_EQ(PixelAt(Editing(), 0, 0), kRed);
}

struct SizeCase {
    int32_t degrees, width, height, newWidth, newHeight;
};

TEST_F(Transforms, RotationSizesFollowTheTruncatedProducts) {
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
        expected.Create(Width(), Height(), HostImage::GetPrototype(24));
        source->Rotate(expected, 33, antiAliasing ? kDisplayAntiAliasing : 0, kMagenta, 1);
        EXPECT_EQ(DifferingPixels(Editing(), expected), 0);
        EXPECT_EQ(PixelAt(Editing(), 0, 0), kMagenta);  // a corner is uncovered
        EXPECT_EQ(Editing().GetTransparentColor(), kMagenta);
    }
}

TEST_F(Transforms, QuarterTurnsCopyPixels) {
    UseImage(6, 4);
    Act(act::kSetAntiAliasing, {Num(1)});
    Act(act::kRotateImage, {Num(90)});
    ASSERT_EQ(Width(), 4);
    ASSERT_EQ(Height(), 6);
    for (int32_t y = 0; y < 6; ++y) {
        for (int32_t x = 0; x < 4; ++x) {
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
    EXPECT_EQ(PixelAt(Editing(), 0, 0), 29999u);
}

// The setting needs no image; the transforms refuse an editing image
// without pixels and leave it so.
TEST_F(Transforms, TheAntiAliasingSettingNeedsNoImage) {
    Act(act::kAddImage, {Num(0), Num(0)});
    Act(act::kSetEditingImage, {Num(1)});
    Act(act::kSetAntiAliasing, {Num(2)});
    EXPECT_NE(Header().displayFlags & kDisplayAntiAliasing, 0u);
    Act(act::kSetAntiAliasing, {Num(0)});
    EXPECT_EQ(Header().displayFlags & kDisplayAntiAliasing, 0u);
    const int32_t width = Header().objectWidth;
    for (int32_t number : {act::kRotateImage, act::kReverseX, act::kReverseY, act::kMinimize}) {
        Act(number, {Num(30)});
        EXPECT_FALSE(ImageOf(rd, 1)->IsValid()) << number;
    }
    EXPECT_EQ(Header().objectWidth, width);
}

}  // namespace
