// Positions, clipping and single pixels through the host: the absolute-
// coordinate conversion, the clipping rectangle of the editing image, setting,
// clearing, comparing and reading pixels.
#include <sstream>

#include "images_support.h"

namespace {

using namespace images_test;

// The suites below build on this fixture. Image 0 starts wholly black, so Painted can take a pixel
// of another colour as proof that a routine wrote there. A test that paints in black cannot be
// checked that way.
class ImagesPixels : public ImagesTest {
protected:
    // Image 0: 160 × 80, black, editing and current.
    void SetUp() override {
        // The base creates the frame and the object that the actions below are called on, so it
        // has to run first.
        ImagesTest::SetUp();
        AddImage(160, 80);
        Act(act::kSetEditingImage, {N(0)});
        Act(act::kSetCurrentImage, {N(0)});
        // Drops a redraw request left by the setup actions, so that a later Redraw() answers for
        // the test's own calls alone.
        ClearRedraw();
    }
    // Every pixel of image `index` that is not black.
    std::vector<std::pair<int32_t, int32_t>> Painted(int32_t index = 0) {
        // The scan goes row by row, so the points come out ordered by y and then by x. Tests
        // compare the list with ==, so their expected points must be built in the same order.
        std::vector<std::pair<int32_t, int32_t>> painted;
        // The pointer is used without a check: `index` must name an existing image. An image
        // without pixels gives an empty list.
        const HostImage* image = Image(index);
        for (int32_t y = 0; y < image->GetHeight(); ++y) {
            for (int32_t x = 0; x < image->GetWidth(); ++x) {
                if (image->GetPixel(x, y) != kBlack) painted.emplace_back(x, y);
            }
        }
        return painted;
    }
    // The number of get-parameter calls `call` makes.
    template <typename F>
    int32_t ParameterReads(F call) {
        // Entries traced before the call would be counted too, so the trace is emptied before
        // tracing is switched on.
        frame->ClearTrace();
        frame->SetTracing(true);
        call();
        frame->SetTracing(false);
        int32_t reads = 0;
        // The comparison yields 0 or 1, so the sum is the number of GetParameter entries; other
        // services add nothing.
        for (const host::ServiceCall& c : frame->Trace())
            reads += c.service == host::Service::GetParameter;
        frame->ClearTrace();
        return reads;
    }
};

using Points = std::vector<std::pair<int32_t, int32_t>>;

// ---- Absolute coordinates ------------------------------------------------------------------

struct AbsoluteCase {
    // Zero means x and y are already image positions; a non-zero value means they are frame
    // positions to be converted.
    int32_t absolute;
    int32_t objectX, objectY;  // frame position of the object
    int32_t scrollX, scrollY;
    int32_t x, y;            // the action's parameters
    int32_t imageX, imageY;  // the pixel they name
};
// GoogleTest finds this by argument-dependent lookup and uses it to show the parameter of a
// failing case in readable form instead of as raw bytes.
void PrintTo(const AbsoluteCase& c, std::ostream* out) {
    *out << "abs" << c.absolute << "_at" << c.objectX << "," << c.objectY << "_scroll" << c.scrollX
         << "," << c.scrollY << "_set" << c.x << "," << c.y;
}

class ImagesAbsoluteCoordinates : public ImagesPixels,
                                  public ::testing::WithParamInterface<AbsoluteCase> {};

// With conversion on, the pixel is the parameter minus the object's frame position. In the first
// case x is 130 - 120 = 10 and y is 60 - 50 = 10. The scroll of 20 moves the object's screen
// rectangle and the frame position alike, so it cancels out.
TEST_P(ImagesAbsoluteCoordinates, SetPixelLandsOnTheImagePixelTheFramePositionCovers) {
    const AbsoluteCase c = GetParam();
    frame->SetPosition(canvas, c.objectX, c.objectY);
    frame->SetScroll(c.scrollX, c.scrollY);
    Act(act::kUseAbsoluteCoords, {N(c.absolute)});
    Act(act::kSetPixel, {N(c.x), N(c.y), C(kRed)});
    // Comparing the whole list shows both that the expected pixel was set and that no other pixel
    // was touched.
    EXPECT_EQ(Painted(), (Points{{c.imageX, c.imageY}}));
    EXPECT_EQ(Image(0)->GetPixel(c.imageX, c.imageY), kRed);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ImagesAbsoluteCoordinates,
    ::testing::Values(
        // The object's rectangle starts at (100, 50) on screen, the frame scrolled by 20.
        AbsoluteCase{1, 120, 50, 20, 0, 130, 60, 10, 10},
        AbsoluteCase{0, 120, 50, 20, 0, 130, 60, 130, 60}, AbsoluteCase{1, 0, 0, 0, 0, 5, 7, 5, 7},
        AbsoluteCase{1, 10, 20, -5, -5, 15, 25, 5, 5},
        AbsoluteCase{1, -30, -40, 7, 9, -30, -40, 0, 0},
        // Any non-zero value turns it on.
        AbsoluteCase{-7, 40, 30, 0, 0, 41, 32, 1, 2}));

// Every routine that takes a position converts it; sizes and image numbers
// are never converted.
TEST_F(ImagesPixels, EveryPositionIsConvertedWhereItIsRead) {
    frame->SetPosition(canvas, 110, 120);
    frame->SetScroll(10, 20);  // the object's screen rectangle starts at (100, 100)
    Act(act::kUseAbsoluteCoords, {N(1)});
    // Written straight to the image rather than through the action, so the reads below don't
    // depend on the conversion in set pixel. Red is the low byte: 0x56 red, 0x34 green, 0x12 blue.
    Image(0)->SetPixel(3, 4, 0x123456);
    // Image pixel (3, 4) is frame position (113, 124), because the object lies at (110, 120) in
    // the frame.
    const int32_t fx = 3 + 110, fy = 4 + 120;
    EXPECT_TRUE(Cnd(cnd::kRgbAtEquals, {N(fx), N(fy), C(0x123456)}).truth);
    EXPECT_EQ(Cnd(cnd::kRedAt, {N(fx), N(fy), Is(0x56)}).routineResult, 0x56);
    EXPECT_EQ(Cnd(cnd::kGreenAt, {N(fx), N(fy), Is(0x34)}).routineResult, 0x34);
    EXPECT_EQ(Cnd(cnd::kBlueAt, {N(fx), N(fy), Is(0x12)}).routineResult, 0x12);
    EXPECT_TRUE(Cnd(cnd::kIsInsideImage, {N(fx), N(fy)}).truth);
    // Taken as a frame position, (3, 4) becomes (-107, -116) in the image, which is outside.
    // Without conversion this would be true.
    EXPECT_FALSE(Cnd(cnd::kIsInsideImage, {N(3), N(4)}).truth);
    EXPECT_EQ(Exp(exp::kRGBAt, Ints({fx, fy})), 0x123456);
    EXPECT_EQ(Exp(exp::kRedAt, Ints({fx, fy})), 0x56);
    EXPECT_EQ(Exp(exp::kGreenAt, Ints({fx, fy})), 0x34);
    EXPECT_EQ(Exp(exp::kBlueAt, Ints({fx, fy})), 0x12);
    // The leading 0 is the image number. If it were converted as well, it would become -110 and
    // name no image, and the read would give 0.
    EXPECT_EQ(Exp(exp::kImgRGBAt, Ints({0, fx, fy})), 0x123456);
    EXPECT_EQ(Exp(exp::kImgRedAt, Ints({0, fx, fy})), 0x56);
    EXPECT_EQ(Exp(exp::kImgGreenAt, Ints({0, fx, fy})), 0x34);
    EXPECT_EQ(Exp(exp::kImgBlueAt, Ints({0, fx, fy})), 0x12);
    // The clipping rectangle too: (2, 2)-(5, 5) of the image.
    Act(act::kSetClipRect, {N(112), N(122), N(115), N(125)});
    // Clearing is limited to the clipping rectangle, so the green area shows where the converted
    // corners ended up: 112 - 110 = 2 to 115 - 110 = 5 across, and 122 - 120 = 2 to 125 - 120 = 5
    // down.
    Act(act::kClearWithColor, {C(kGreen)});
    Points green;
    for (int32_t y = 0; y < 80; ++y) {
        for (int32_t x = 0; x < 160; ++x) {
            if (Image(0)->GetPixel(x, y) == kGreen) green.emplace_back(x, y);
        }
    }
    Points expected;
    // The right and bottom edges are exclusive, so the corners (2, 2) and (5, 5) enclose 3 × 3
    // pixels.
    for (int32_t y = 2; y < 5; ++y) {
        for (int32_t x = 2; x < 5; ++x) expected.emplace_back(x, y);
    }
    EXPECT_EQ(green, expected);
    // Turned off, positions are the image's again.
    Act(act::kUseAbsoluteCoords, {N(0)});
    // Pixel (3, 4) lies inside the green square, so its former 0x123456 has been overwritten.
    EXPECT_EQ(Exp(exp::kImgRGBAt, Ints({0, 3, 4})), int32_t(kGreen));
}

// Frame positions far away wrap instead of overflowing.
TEST_F(ImagesPixels, ConversionOfExtremePositionsStaysDefined) {
    // Position and scroll sit at opposite ends of the range, so combining them with each other or
    // with a parameter leaves the 32-bit range.
    frame->SetPosition(canvas, INT32_MAX, INT32_MIN);
    frame->SetScroll(INT32_MIN, INT32_MAX);
    Act(act::kUseAbsoluteCoords, {N(1)});
    for (int32_t v : HostileInts()) {
        // The results are deliberately not compared. What counts is that each call returns and
        // that the host has recorded no protocol fault at the end.
        Act(act::kSetPixel, {N(v), N(Flip(v)), C(kRed)});
        Exp(exp::kRGBAt, Ints({v, v}));
        Exp(exp::kImgAlphaAt, Ints({0, v, v}));
        Cnd(cnd::kIsInsideImage, {N(v), N(v)});
        // This rectangle stays on the image, so the next round's set pixel also runs against
        // extreme clipping bounds.
        Act(act::kSetClipRect, {N(v), N(v), N(Flip(v)), N(Flip(v))});
    }
    EXPECT_EQ(frame->ProtocolFaults(), 0);
}

// ---- Inside the image -----------------------------------------------------------------------

struct InsideCase {
    int32_t width, height, x, y;
    bool inside;
};
void PrintTo(const InsideCase& c, std::ostream* out) {
    *out << c.width << "x" << c.height << "_at" << c.x << "," << c.y;
}

class ImagesInsideImage : public ImagesPixels, public ::testing::WithParamInterface<InsideCase> {};

// A position is inside when 0 < x < width and 0 < y < height. Row 0 and column 0 therefore count
// as outside, although they hold pixels: in a 2 × 2 image only (1, 1) is inside, and a 1 × 1 image
// has no inside at all.
TEST_P(ImagesInsideImage, LowerBoundsAreStrict) {
    const InsideCase c = GetParam();
    AddImage(c.width, c.height);
    // The fixture's image is number 0, so the one just added is number 1.
    Act(act::kSetEditingImage, {N(1)});
    EXPECT_EQ(Cnd(cnd::kIsInsideImage, {N(c.x), N(c.y)}).truth, c.inside);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ImagesInsideImage,
    ::testing::Values(InsideCase{2, 2, 1, 1, true}, InsideCase{2, 2, 2, 1, false},
                      InsideCase{2, 2, 1, 2, false}, InsideCase{2, 2, 0, 1, false},
                      InsideCase{2, 2, 1, 0, false}, InsideCase{50, 50, 0, 5, false},
                      InsideCase{50, 50, 5, 0, false}, InsideCase{50, 50, 49, 49, true},
                      InsideCase{50, 50, 50, 49, false}, InsideCase{1, 1, 0, 0, false},
                      InsideCase{1, 1, 1, 1, false}, InsideCase{50, 50, -1, 5, false},
                      InsideCase{50, 50, INT32_MAX, 5, false},
                      InsideCase{50, 50, 5, INT32_MIN, false}));

// This condition differs from the other routines on an unusable image, which read no parameters:
// here both positions are read before the answer is false.
TEST_F(ImagesPixels, InsideImageReadsItsPositionsEvenWhenTheImageIsNotUsable) {
    AddImage(0, 0);
    Act(act::kSetEditingImage, {N(1)});
    EXPECT_EQ(ParameterReads([&] {
                  EXPECT_FALSE(Cnd(cnd::kIsInsideImage, {N(1), N(1)}).truth);
              }),
              2);
}

// ---- Comparing and reading --------------------------------------------------------------------

TEST_F(ImagesPixels, RgbAtComparesOnlyTheLow24Bits) {
    Image(0)->SetPixel(7, 8, kRed);
    struct Case {
        uint32_t colour;
        bool match;
    };
    // The first three differ in the top byte only and match. 0x010100FF fails because its low 24
    // bits are 0x0100FF, which has a blue part of 1 that red lacks.
    for (const Case c :
         {Case{0x000000FF, true}, Case{0xFF0000FF, true}, Case{0x010000FF, true},
          Case{0x000000FE, false}, Case{0x010100FF, false}, Case{0xFFFFFFFF, false}}) {
        EXPECT_EQ(Cnd(cnd::kRgbAtEquals, {N(7), N(8), C(c.colour)}).truth, c.match)
            << std::hex << c.colour;
    }
}

TEST_F(ImagesPixels, ChannelsOfAPixel) {
    Image(0)->SetPixel(1, 2, 0xA1B2C3);
    EXPECT_EQ(Exp(exp::kRGBAt, Ints({1, 2})), 0xA1B2C3);
    EXPECT_EQ(Exp(exp::kRedAt, Ints({1, 2})), 0xC3);
    EXPECT_EQ(Exp(exp::kGreenAt, Ints({1, 2})), 0xB2);
    EXPECT_EQ(Exp(exp::kBlueAt, Ints({1, 2})), 0xA1);
    // The channel conditions return the channel value itself as routineResult, and `truth` is the
    // outcome of comparing it with the parameter. That is why the last check gets 0xA1 although it
    // compares with 0.
    const host::ConditionResult red = Cnd(cnd::kRedAt, {N(1), N(2), Is(0xC3)});
    EXPECT_EQ(red.routineResult, 0xC3);
    EXPECT_TRUE(red.truth);
    EXPECT_FALSE(Cnd(cnd::kGreenAt, {N(1), N(2), Is(0xC3)}).truth);
    EXPECT_EQ(Cnd(cnd::kBlueAt, {N(1), N(2), Is(0)}).routineResult, 0xA1);
}

// Reads outside the image give what the host gives there: 0.
TEST_F(ImagesPixels, ReadsOutsideTheImageGiveZero) {
    // On the black image an inside pixel would read 0 as well. White makes a 0 mean that the
    // position was really refused.
    Act(act::kClearWithColor, {C(kWhite)});
    // 160 and 80 are the first column and row past the edge; the last two points take the extremes
    // of both signs.
    for (auto [x, y] : Points{
             {-1, 0}, {0, -1}, {160, 0}, {0, 80}, {INT32_MIN, INT32_MAX}, {INT32_MAX, INT32_MIN}}) {
        EXPECT_EQ(Exp(exp::kRGBAt, Ints({x, y})), 0) << x << "," << y;
        EXPECT_EQ(Exp(exp::kImgBlueAt, Ints({0, x, y})), 0) << x << "," << y;
        EXPECT_EQ(Cnd(cnd::kRedAt, {N(x), N(y), Is(0)}).routineResult, 0);
    }
    // The last valid pixel still reads white, so the limit is not one too low.
    EXPECT_EQ(Exp(exp::kRGBAt, Ints({159, 79})), int32_t(kWhite));
}

TEST_F(ImagesPixels, ImagePixelExpressionsIgnoreTheEditingImage) {
    AddImage(4, 4);
    AddImage(0, 0);
    Image(1)->Fill(kBlue);
    EXPECT_EQ(Exp(exp::kImgRGBAt, Ints({1, 2, 2})), int32_t(kBlue));
    EXPECT_EQ(Exp(exp::kImgBlueAt, Ints({1, 2, 2})), 0xFF);
    // Image 2 exists but has no pixels, 3 is one past the end of the list, and the rest are far
    // out of range or negative. The answer is 0 for each.
    for (int32_t index : {2, 3, -1, INT32_MAX, INT32_MIN}) {
        EXPECT_EQ(Exp(exp::kImgRGBAt, Ints({index, 0, 0})), 0) << index;
        EXPECT_EQ(Exp(exp::kImgRedAt, Ints({index, 0, 0})), 0) << index;
        EXPECT_EQ(Exp(exp::kImgGreenAt, Ints({index, 0, 0})), 0) << index;
    }
    // And answer while the editing image is not usable.
    Act(act::kSetEditingImage, {N(2)});
    EXPECT_EQ(Exp(exp::kImgRGBAt, Ints({1, 0, 0})), int32_t(kBlue));
    // The form without an image number depends on the editing image, so it gives 0 where the
    // numbered form still answers.
    EXPECT_EQ(Exp(exp::kRGBAt, Ints({0, 0})), 0);
    EXPECT_EQ(frame->ProtocolFaults(), 0);
}

// ---- Setting and clearing --------------------------------------------------------------------

TEST_F(ImagesPixels, SetPixelAndClearAskForARedrawOnlyWhenTheEditingImageIsShown) {
    // Image 0 is both the editing and the current image here, so a change to it is visible and has
    // to be requested.
    Act(act::kSetPixel, {N(1), N(1), C(kRed)});
    EXPECT_TRUE(Redraw());
    ClearRedraw();
    Act(act::kClearWithColor, {C(kBlue)});
    EXPECT_TRUE(Redraw());
    EXPECT_EQ(Exp(exp::kRGBAt, Ints({80, 40})), int32_t(kBlue));
    AddImage(8, 8);
    // Image 1 now takes the drawing while image 0 stays the current one, so the changes below are
    // not on display.
    Act(act::kSetEditingImage, {N(1)});
    ClearRedraw();
    Act(act::kSetPixel, {N(1), N(1), C(kRed)});
    Act(act::kClearWithColor, {C(kGreen)});
    EXPECT_FALSE(Redraw());
    // Green here proves that the clear did run, so the missing redraw request does not come from
    // an action that did nothing.
    EXPECT_EQ(Exp(exp::kRGBAt, Ints({1, 1})), int32_t(kGreen));
}

TEST_F(ImagesPixels, TheTopByteOfAColourIsNoPartOfIt) {
    Act(act::kSetPixel, {N(0), N(0), C(0xFF123456)});
    Act(act::kClearWithColor, {C(0x7F00FF00)});
    EXPECT_EQ(Exp(exp::kRGBAt, Ints({5, 5})), int32_t(kGreen));
    // The clear has wiped the first pixel, so it is set again before its colour is read:
    // 0xFF123456 must come back as 0x123456.
    Act(act::kSetPixel, {N(0), N(0), C(0xFF123456)});
    EXPECT_EQ(Exp(exp::kRGBAt, Ints({0, 0})), 0x123456);
}

TEST_F(ImagesPixels, SetPixelFarOutsideChangesNothing) {
    // None of these values is a valid column or row of a 160 × 80 image. Each is tried once as x
    // and once as y, with the other coordinate valid.
    for (int32_t v : HostileInts()) {
        Act(act::kSetPixel, {N(v), N(3), C(kRed)});
        Act(act::kSetPixel, {N(3), N(v), C(kRed)});
    }
    Act(act::kSetPixel, {N(160), N(0), C(kRed)});
    Act(act::kSetPixel, {N(0), N(80), C(kRed)});
    EXPECT_TRUE(Painted().empty());
}

// ---- The clipping rectangle ---------------------------------------------------------------------

TEST_F(ImagesPixels, ClipRectLimitsDrawingAndBelongsToTheImage) {
    Act(act::kSetClipRect, {N(10), N(5), N(14), N(7)});
    EXPECT_FALSE(Redraw()) << "setting it does not redraw";
    Act(act::kClearWithColor, {C(kRed)});
    Act(act::kSetPixel, {N(0), N(0), C(kRed)});    // outside: nothing
    Act(act::kSetPixel, {N(13), N(6), C(kBlue)});  // inside
    // Columns 10 to 13 and rows 5 to 6 give 8 points. The blue pixel at (13, 6) is among them,
    // since Painted lists whatever is not black.
    Points expected;
    for (int32_t y = 5; y < 7; ++y) {
        for (int32_t x = 10; x < 14; ++x) expected.emplace_back(x, y);
    }
    EXPECT_EQ(Painted(), expected) << "the right column and bottom row lie outside";
    EXPECT_EQ(Image(0)->GetPixel(13, 6), kBlue);

    // Image 1 has no rectangle of its own.
    AddImage(6, 6);
    Act(act::kSetEditingImage, {N(1)});
    Act(act::kClearWithColor, {C(kWhite)});
    // All 6 × 6 pixels are painted, which the rectangle of image 0 would have prevented, as it
    // starts at x = 10.
    EXPECT_EQ(Painted(1).size(), 36u);

    // Back on image 0, its rectangle is still there until cleared.
    Act(act::kSetEditingImage, {N(0)});
    Act(act::kClearWithColor, {C(kGreen)});
    // Still black after the clear to green: switching the editing image away and back has not lost
    // the rectangle.
    EXPECT_EQ(Image(0)->GetPixel(0, 0), kBlack);
    Act(act::kClearClipRect);
    Act(act::kClearWithColor, {C(kGreen)});
    EXPECT_EQ(Image(0)->GetPixel(0, 0), kGreen);
    EXPECT_EQ(Image(0)->GetPixel(159, 79), kGreen);
}

TEST_F(ImagesPixels, ClipRectCornersAreNotSorted) {
    // No x satisfies 20 <= x < 10, so the rectangle is empty. Sorting the corners would instead
    // open a 10 × 10 area that contains (15, 15).
    Act(act::kSetClipRect, {N(20), N(20), N(10), N(10)});
    Act(act::kClearWithColor, {C(kRed)});
    Act(act::kSetPixel, {N(15), N(15), C(kRed)});
    EXPECT_TRUE(Painted().empty()) << "swapped corners clip everything away";
    // The width of this rectangle does not fit in 32 bits: INT32_MAX - INT32_MIN would wrap to -1.
    // It must still count as covering the whole image, not as empty.
    Act(act::kSetClipRect, {N(INT32_MIN), N(INT32_MIN), N(INT32_MAX), N(INT32_MAX)});
    Act(act::kClearWithColor, {C(kRed)});
    EXPECT_EQ(Painted().size(), size_t(160 * 80));
}

// ---- An editing image that is not usable
// ------------------------------------------------------------

// Nothing is read, drawn or redrawn.
TEST_F(ImagesPixels, RoutinesOnAnUnusableEditingImageDoNothing) {
    AddImage(0, 0);
    Act(act::kSetEditingImage, {N(1)});
    Act(act::kSetCurrentImage, {N(0)});  // keeps image 0 displayed...
    // Repeated so that image 1 is certain to be the editing image, whatever the action before it
    // did to that role.
    Act(act::kSetEditingImage, {N(1)});
    ClearRedraw();
    struct Case {
        int32_t action;
        std::vector<Param> params;
    };
    const std::vector<Case> actions = {
        {act::kSetPixel, {N(1), N(1), C(kRed)}},
        {act::kClearWithColor, {C(kRed)}},
        {act::kSetClipRect, {N(0), N(0), N(1), N(1)}},
        {act::kClearClipRect, {}},
        {act::kCreateAlpha, {N(1)}},
        {act::kSetAlpha, {N(1), N(1), N(5)}},
        {act::kClearAlpha, {N(5)}},
        {act::kAlphaRectangle, {N(0), N(0), N(5), N(5), N(5)}},
        {act::kAlphaLine, {N(0), N(0), N(5), N(5), N(5)}},
        {act::kRemoveAlpha, {}},
    };
    for (const Case& c : actions) {
        // Zero reads means the usability check comes before the first parameter is fetched, so
        // moving a read ahead of that check makes this fail.
        EXPECT_EQ(ParameterReads([&] { Act(c.action, c.params); }), 0) << "action " << c.action;
    }
    EXPECT_EQ(ParameterReads([&] {
                  EXPECT_FALSE(Cnd(cnd::kRgbAtEquals, {N(0), N(0), C(0)}).truth);
              }),
              0);
    EXPECT_EQ(ParameterReads([&] { Cnd(cnd::kRedAt, {N(0), N(0), Is(0)}); }), 0);
    EXPECT_FALSE(Cnd(cnd::kHasAlpha).truth);
    EXPECT_EQ(Exp(exp::kRGBAt, Ints({0, 0})), 0);
    EXPECT_EQ(Exp(exp::kAlphaAt, Ints({0, 0})), 0);
    EXPECT_EQ(Exp(exp::kTranspColor), 0);
    EXPECT_EQ(Exp(exp::kWidth), 0);
    EXPECT_FALSE(Redraw());
    EXPECT_TRUE(Painted(0).empty());
    // Neither the clear nor the alpha actions may have given the empty image a buffer.
    EXPECT_FALSE(Image(1)->IsValid());
    EXPECT_EQ(frame->ProtocolFaults(), 0) << "expressions still read every parameter";
}

}  // namespace
