// Flood fill, the rectangle it reports, and colour replacement, through the
// host.
#include <limits>

#include "draw_fixture.h"

namespace {

using namespace draw_test;

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

class DrawFlood : public DrawTest {
protected:
    struct Rect {
        int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        bool operator==(const Rect&) const = default;
    };
    Rect FloodRect() {
        return {Expression(exp::kFloodX1), Expression(exp::kFloodY1), Expression(exp::kFloodX2),
                Expression(exp::kFloodY2)};
    }
    // A picture with regions to fill: a frame of blue around a patch of a
    // colour near the background, at the image's top-left.
    static void Paint(HostImage& image) {
        image.FillRect(8, 6, 30, 20, kBlue);
        image.FillRect(10, 8, 26, 16, kBackground + 0x050505);
        image.FillRect(14, 10, 6, 6, kBackground);
    }
    void PaintEditing() {
        frame->CallAction(object, act::kClearWithColor, {Col(kBackground)});
        Paint(Editing());
    }
};

TEST_F(DrawFlood, RectangleIsZeroBeforeAnyFill) {
    EXPECT_EQ(FloodRect(), (Rect{0, 0, 0, 0}));
}

TEST_F(DrawFlood, ReadsPositionColourAndToleranceInOrder) {
    Act(act::kFloodFill, {Num(1), Num(2), Col(kRed), Num(10)});
    EXPECT_EQ(ModesRead(), (std::vector<int32_t>{0, 0, -1, 0}));
    EXPECT_TRUE(RedrawRequested());
    // The two colours of a replacement are the action's own two values.
    Act(act::kReplaceColor, {Col(kBackground), Col(kRed)});
    EXPECT_TRUE(ModesRead().empty());
    EXPECT_EQ(frame->ProtocolFaults(), 0);
}

// Each fill draws what the library's flood fill draws from the same seed,
// colour and tolerance (passed as given, 300 and negative ones included), and
// the expressions report the rectangle the library wrote.
TEST_F(DrawFlood, FillsAsTheLibraryDoesAndReportsItsRectangle) {
    const struct {
        int32_t x, y, tolerance;
    } cases[] = {{15, 11, 0},  {15, 11, 5},    {12, 9, 0},     {1, 1, 0},    {1, 1, 300},
                 {15, 11, -1}, {15, 11, kMin}, {15, 11, kMax}, {20, 30, 255}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " tolerance " << c.tolerance);
        PaintEditing();
        Act(act::kFloodFill, {Num(c.x), Num(c.y), Col(kRed), Num(c.tolerance)});
        std::unique_ptr<HostImage> expected = Blank();
        Paint(*expected);
        int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        expected->FloodFill(c.x, c.y, &x1, &y1, &x2, &y2, kRed, false, c.tolerance);
        EXPECT_EQ(DifferingPixels(Editing(), *expected), 0);
        EXPECT_EQ(FloodRect(), (Rect{x1, y1, x2, y2}));
    }
}

TEST_F(DrawFlood, PassesTheAntiAliasingDisplayFlag) {
    Create(Record(), 0, 0, /*antiAliasing=*/true);
    PaintEditing();
    Act(act::kFloodFill, {Num(15), Num(11), Col(kRed), Num(5)});
    std::unique_ptr<HostImage> expected = Blank();
    Paint(*expected);
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    expected->FloodFill(15, 11, &x1, &y1, &x2, &y2, kRed, true, 5);
    EXPECT_EQ(DifferingPixels(Editing(), *expected), 0);
}

// The seed is a frame position, the reported rectangle one of the image.
TEST_F(DrawFlood, AbsoluteSeedReportsImageCoordinates) {
    EditData edit = Record();
    edit.useAbsoluteCoords = 1;
    Create(edit, 70, 40);
    frame->SetScroll(5, 3);
    const int32_t ox = HeaderOf(rd).objectLeft + frame->runHeader().scrollX;
    const int32_t oy = HeaderOf(rd).objectTop + frame->runHeader().scrollY;
    PaintEditing();
    Act(act::kFloodFill, {Num(ox + 15), Num(oy + 11), Col(kRed), Num(0)});
    std::unique_ptr<HostImage> expected = Blank();
    Paint(*expected);
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    expected->FloodFill(15, 11, &x1, &y1, &x2, &y2, kRed, false, 0);
    EXPECT_EQ(DifferingPixels(Editing(), *expected), 0);
    EXPECT_EQ(FloodRect(), (Rect{x1, y1, x2, y2}));
    EXPECT_GE(x1, 0);
    EXPECT_LE(x2, kWidth);
}

// A fill stopped by the guard reads nothing and leaves the last rectangle.
TEST_F(DrawFlood, RefusedFillKeepsTheLastRectangle) {
    PaintEditing();
    Act(act::kFloodFill, {Num(15), Num(11), Col(kRed), Num(0)});
    const Rect last = FloodRect();
    Act(act::kDeleteAllImages);
    Act(act::kFloodFill, {Num(1), Num(1), Col(kGreen), Num(0)});
    EXPECT_TRUE(ModesRead().empty());
    EXPECT_EQ(FloodRect(), last);
    // The expressions need no image.
    EXPECT_EQ(frame->ProtocolFaults(), 0);
}

TEST_F(DrawFlood, SeedsFarOutsideAreHarmless) {
    PaintEditing();
    HostImage before;
    before.CopyFrom(Editing());
    for (int32_t x : {kMin, -1, kWidth, kMax}) {
        for (int32_t tolerance : {0, 300, -300, kMin}) {
            Act(act::kFloodFill, {Num(x), Num(x), Col(kRed), Num(tolerance)});
        }
    }
    EXPECT_EQ(DifferingPixels(Editing(), before), 0);
}

TEST_F(DrawFlood, ReplaceColourSwapsExactlyOneColour) {
    PaintEditing();
    Act(act::kReplaceColor, {Col(kBackground), Col(kRed)});
    std::unique_ptr<HostImage> expected = Blank();
    Paint(*expected);
    expected->ReplaceColor(kRed, kBackground);
    EXPECT_EQ(DifferingPixels(Editing(), *expected), 0);
    EXPECT_EQ(PixelAt(Editing(), 1, 1), kRed);
    EXPECT_EQ(PixelAt(Editing(), 11, 9), kBackground + 0x050505);
    EXPECT_TRUE(RedrawRequested());
}

// Replacing a colour by itself changes nothing, yet counts as a drawing.
TEST_F(DrawFlood, ReplaceWithTheSameColourStillRequestsARedraw) {
    PaintEditing();
    HostImage before;
    before.CopyFrom(Editing());
    CancelRedraw();
    Act(act::kReplaceColor, {Col(kBlue), Col(kBlue)});
    EXPECT_EQ(DifferingPixels(Editing(), before), 0);
    EXPECT_TRUE(RedrawRequested());
}

TEST_F(DrawFlood, NothingRequestsARedrawOnAnImageNotDisplayed) {
    Act(act::kAddImage, {Num(kWidth), Num(kHeight)});
    Act(act::kSetEditingImage, {Num(1)});
    ASSERT_NE(EditIndexOf(rd), CurrentIndexOf(rd));
    CancelRedraw();
    Act(act::kFloodFill, {Num(1), Num(1), Col(kRed), Num(0)});
    Act(act::kReplaceColor, {Col(0), Col(kRed)});
    EXPECT_FALSE(RedrawRequested());
    EXPECT_EQ(PixelAt(*ImageOf(rd, 0), 1, 1), kBackground);
}

TEST_F(DrawFlood, ReplaceRefusesWithoutAnEditingImage) {
    Act(act::kDeleteAllImages);
    CancelRedraw();
    Act(act::kReplaceColor, {Col(kBackground), Col(kRed)});
    EXPECT_FALSE(RedrawRequested());
}

}  // namespace
