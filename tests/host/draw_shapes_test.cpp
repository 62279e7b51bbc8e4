// Ellipses, rectangles and lines with colours, through the host: what each
// action reads, in which mode and order, and what it hands the host library,
// shown by making the expected library call on a twin image.
#include <functional>
#include <limits>

#include "draw_fixture.h"

namespace {

using namespace draw_test;

// These are the two ends of the 32-bit range that number parameters have. A computed corner must
// stop here instead of wrapping, as kMax - 5 plus a width of 100 would.
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

class DrawShapes : public DrawTest {};

// Pairs an action's parameters with the modes its reads must leave behind. A mode belongs to the
// parameter at the same index, so the filled shapes list seven and the line six.
struct ModesCase {
    const char* name;
    int32_t action;
    std::vector<Param> params;
    std::vector<int32_t> modes;
};

// Numbers are read as integers (mode 0), colours unconverted (-1), in the
// order the display text shows them.
TEST_F(DrawShapes, ReadEveryParameterInDisplayOrder) {
    // Shared by the four shapes that have a fill: four positions or sizes, fill colour, thickness,
    // outline colour. A line has one colour, so its list ends after the thickness.
    const std::vector<int32_t> shape = {0, 0, 0, 0, -1, 0, -1};
    const ModesCase cases[] = {
        {"ellipse",
         act::kDrawEllipse,
         {Num(1), Num(2), Num(30), Num(20), Col(kRed), Num(1), Col(kGreen)},
         shape},
        {"rectangle",
         act::kDrawRectangle,
         {Num(1), Num(2), Num(30), Num(20), Col(kRed), Num(1), Col(kGreen)},
         shape},
        {"line",
         act::kDrawLine,
         {Num(1), Num(2), Num(30), Num(20), Col(kRed), Num(3)},
         {0, 0, 0, 0, -1, 0}},
        {"ellipse at size",
         act::kDrawEllipseAtSize,
         {Num(20), Num(20), Num(9), Num(5), Col(kRed), Num(1), Col(kGreen)},
         shape},
        {"rectangle at size",
         act::kDrawRectangleAtSize,
         {Num(2), Num(2), Num(9), Num(5), Col(kRed), Num(1), Col(kGreen)},
         shape},
    };
    for (const ModesCase& c : cases) {
        SCOPED_TRACE(c.name);
        Act(c.action, c.params);
        // Comparing the whole vector catches a skipped read, an extra read and a number exchanged
        // with a colour. It relies on the record covering the latest Act alone.
        EXPECT_EQ(ModesRead(), c.modes);
        EXPECT_EQ(frame->ProtocolFaults(), 0);
    }
}

// Sets an action beside the direct library call that must give the same picture. The call is
// written with literal results, so the action's arithmetic isn't repeated in the test.
struct ShapeCase {
    const char* name;
    int32_t action;
    std::vector<Param> params;
    // The last argument of Ellipse and Rectangle is the fill flag, false for kNoFill alone. Colour
    // 0 must still give true, or black could not fill a shape.
    std::function<void(HostImage&)> expected;
};

TEST_F(DrawShapes, HandTheLibraryTheValuesInItsOrder) {
    // Ellipse at size takes the position as centre: left is x minus half the size rounded down,
    // and right is left plus size plus 1. For 32 and 11 that is 32 - 5 = 27 and 27 + 11 + 1 = 39.
    // Rectangle at size takes it as a corner and adds the size with no extra 1: 10 + 20 = 30, and
    // a width of -20 from 40 gives 20.
    const ShapeCase cases[] = {
        {"ellipse filled",
         act::kDrawEllipse,
         {Num(5), Num(6), Num(40), Num(30), Col(kRed), Num(2), Col(kGreen)},
         [](HostImage& i) { i.Ellipse(5, 6, 40, 30, kRed, 2, kGreen, true); }},
        {"ellipse without fill: -1 passes flag 0",
         act::kDrawEllipse,
         {Num(5), Num(6), Num(40), Num(30), Col(kNoFill), Num(1), Col(kGreen)},
         [](HostImage& i) { i.Ellipse(5, 6, 40, 30, kNoFill, 1, kGreen, false); }},
        {"rectangle filled with black: 0 passes flag 1",
         act::kDrawRectangle,
         {Num(5), Num(6), Num(40), Num(30), Col(0), Num(1), Col(kGreen)},
         [](HostImage& i) { i.Rectangle(5, 6, 40, 30, 0, 1, kGreen, true); }},
        {"rectangle with corners reversed",
         act::kDrawRectangle,
         {Num(40), Num(30), Num(5), Num(6), Col(kRed), Num(3), Col(kBlue)},
         [](HostImage& i) { i.Rectangle(40, 30, 5, 6, kRed, 3, kBlue, true); }},
        {"rectangle outline only, thickness 0",
         act::kDrawRectangle,
         {Num(5), Num(6), Num(40), Num(30), Col(kNoFill), Num(0), Col(kBlue)},
         [](HostImage& i) { i.Rectangle(5, 6, 40, 30, kNoFill, 0, kBlue, false); }},
        {"outline colour -1 is a colour like any other",
         act::kDrawRectangle,
         {Num(5), Num(6), Num(40), Num(30), Col(kRed), Num(2), Col(0xFFFFFFFF)},
         [](HostImage& i) { i.Rectangle(5, 6, 40, 30, kRed, 2, 0xFFFFFFFF, true); }},
        {"line: colour read first, thickness passed first",
         act::kDrawLine,
         {Num(2), Num(3), Num(60), Num(40), Col(kBlue), Num(5)},
         [](HostImage& i) { i.Line(2, 3, 60, 40, 5, kBlue); }},
        {"ellipse at size 11 x 7",
         act::kDrawEllipseAtSize,
         {Num(32), Num(24), Num(11), Num(7), Col(kRed), Num(1), Col(kGreen)},
         [](HostImage& i) { i.Ellipse(27, 21, 39, 29, kRed, 1, kGreen, true); }},
        {"ellipse at size 10 x 0",
         act::kDrawEllipseAtSize,
         {Num(32), Num(24), Num(10), Num(0), Col(kNoFill), Num(1), Col(kGreen)},
         [](HostImage& i) { i.Ellipse(27, 24, 38, 25, kNoFill, 1, kGreen, false); }},
        {"rectangle at size",
         act::kDrawRectangleAtSize,
         {Num(10), Num(12), Num(20), Num(15), Col(kRed), Num(1), Col(kGreen)},
         [](HostImage& i) { i.Rectangle(10, 12, 30, 27, kRed, 1, kGreen, true); }},
        {"rectangle at size with width 0",
         act::kDrawRectangleAtSize,
         {Num(10), Num(12), Num(0), Num(15), Col(kRed), Num(2), Col(kGreen)},
         [](HostImage& i) { i.Rectangle(10, 12, 10, 27, kRed, 2, kGreen, true); }},
        {"rectangle at negative size",
         act::kDrawRectangleAtSize,
         {Num(40), Num(30), Num(-20), Num(-10), Col(kRed), Num(1), Col(kGreen)},
         [](HostImage& i) { i.Rectangle(40, 30, 20, 20, kRed, 1, kGreen, true); }},
    };
    // A case may rightly draw nothing (an outline of thickness 0 without
    // fill), but most must draw, or the comparison shows nothing.
    size_t drawn = 0;
    for (const ShapeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Wipes the shape of the case before, so that the editing image starts out equal to a
        // fresh Blank twin. Otherwise old pixels would count as differences.
        frame->CallAction(object, act::kClearWithColor, {Col(kBackground)});
        Act(c.action, c.params);
        std::unique_ptr<HostImage> expected = Blank();
        c.expected(*expected);
        // Adds 0 or 1. It looks at the twin and not at the editing image, so the tally tells
        // whether the case can show anything, whatever the action did.
        drawn += PixelsNotOf(*expected, kBackground) > 0;
        EXPECT_EQ(DifferingPixels(Editing(), *expected), 0);
    }
    // Of the twelve cases at least ten must leave pixels. A new case that draws nothing uses up
    // part of this allowance.
    EXPECT_GE(drawn, std::size(cases) - 2);
}

TEST_F(DrawShapes, DrawingOnTheDisplayedImageRequestsARedraw) {
    // No second image has been added here, so the rectangle lands on the image on display. The
    // next test is the counterpart.
    Act(act::kDrawRectangle, {Num(1), Num(1), Num(9), Num(9), Col(kRed), Num(1), Col(kGreen)});
    EXPECT_TRUE(RedrawRequested());
}

// The editing image is image 1 while image 0 is displayed: each action draws
// on image 1 and asks for no redraw.
TEST_F(DrawShapes, DrawingOnAnImageNotDisplayedRequestsNoRedraw) {
    Act(act::kAddImage, {Num(kWidth), Num(kHeight)});
    Act(act::kSetEditingImage, {Num(1)});
    // Adding an image and choosing it for editing must leave the displayed index alone. If both
    // indices were equal, the redraw checks below would prove nothing.
    ASSERT_EQ(EditIndexOf(rd), 1);
    ASSERT_EQ(CurrentIndexOf(rd), 0);
    // A copy of its own, because image 0 itself is compared with it once all the actions have run.
    HostImage displayed;
    displayed.CopyFrom(*ImageOf(rd, 0));
    const std::vector<std::pair<int32_t, std::vector<Param>>> actions = {
        {act::kDrawEllipse, {Num(1), Num(1), Num(30), Num(20), Col(kRed), Num(1), Col(kGreen)}},
        {act::kDrawRectangle, {Num(1), Num(1), Num(30), Num(20), Col(kRed), Num(1), Col(kGreen)}},
        {act::kDrawLine, {Num(1), Num(1), Num(30), Num(20), Col(kRed), Num(3)}},
        {act::kDrawEllipseAtSize,
         {Num(20), Num(20), Num(9), Num(5), Col(kRed), Num(1), Col(kGreen)}},
        {act::kDrawRectangleAtSize,
         {Num(2), Num(2), Num(9), Num(5), Col(kRed), Num(1), Col(kGreen)}},
    };
    for (const auto& [number, params] : actions) {
        SCOPED_TRACE(number);
        // Drops a request left by the set-up or by the action before, so that the flag checked
        // after Act can come from this action alone.
        CancelRedraw();
        Act(number, params);
        EXPECT_FALSE(RedrawRequested());
        // Tells an action that drew quietly from one that refused. Neither asks for a redraw, but
        // a refusal reads no parameters.
        EXPECT_EQ(ModesRead().size(), params.size());
    }
    // Both checks are needed: an untouched image 0 would also be the result if nothing had been
    // drawn anywhere, and the pixels on image 1 rule that out.
    EXPECT_EQ(DifferingPixels(*ImageOf(rd, 0), displayed), 0);
    EXPECT_GT(PixelsNotOf(*ImageOf(rd, 1), kBackground), 0);
}

// Without a usable editing image nothing is read and nothing is drawn: an
// object whose only slot has no pixels, and one whose images were deleted.
TEST_F(DrawShapes, RefuseBeforeReadingWithoutAUsableEditingImage) {
    EditData noPixels = Record();
    // Leaves slot 0 selected but without pixels. The index then looks valid, so an action has to
    // look at the ready state as well.
    noPixels.loadFirstImageOnStart = 0;
    for (int variant = 0; variant < 2; ++variant) {
        SCOPED_TRACE(variant == 0 ? "slot without pixels" : "all images deleted");
        if (variant == 0) {
            Create(noPixels);
            ASSERT_EQ(EditIndexOf(rd), 0);
            ASSERT_EQ(EditReadyOf(rd), 0);
        } else {
            Create(Record());
            Act(act::kDeleteAllImages);
            // With no image left the index is -1, which has to be refused before it is used to
            // look up a slot.
            ASSERT_EQ(EditIndexOf(rd), -1);
        }
        // Creating the object or deleting its images may itself ask for a redraw, so the flag is
        // cleared before the drawing actions are watched.
        CancelRedraw();
        for (int32_t number : {act::kDrawEllipse, act::kDrawRectangle, act::kDrawLine,
                               act::kDrawEllipseAtSize, act::kDrawRectangleAtSize}) {
            SCOPED_TRACE(number);
            // Seven parameters fit the filled shapes, while a line takes six. The spare one makes
            // no difference, because not one may be read here.
            Act(number, {Num(1), Num(1), Num(30), Num(20), Col(kRed), Num(1), Col(kGreen)});
            EXPECT_TRUE(ModesRead().empty());
            EXPECT_FALSE(RedrawRequested());
        }
    }
}

// With absolute coordinates, positions are frame positions: the object's
// left and top plus the frame's scroll are taken off every x and y, but never
// off a size or a thickness.
TEST_F(DrawShapes, AbsoluteCoordinatesConvertPositionsOnly) {
    EditData edit = Record();
    edit.useAbsoluteCoords = 1;
    Create(edit, 100, 50);
    frame->SetScroll(20, 0);
    // Taken from the live headers after the scroll is set, so the test follows the frame's own
    // numbers. The scroll of 20 goes into x, and y gets its offset from the object's top.
    const int32_t ox = HeaderOf(rd).objectLeft + frame->runHeader().scrollX;
    const int32_t oy = HeaderOf(rd).objectTop + frame->runHeader().scrollY;
    // With an offset of 0, an action that left out the conversion would pass unnoticed.
    ASSERT_NE(ox, 0);
    ASSERT_NE(oy, 0);
    // Positions are given as the wanted image position plus the offset, sizes and thicknesses as
    // they are. For the ellipse at size, ox + 32 comes back to 32, then 32 - 5 = 27 and 27 + 11 +
    // 1 = 39. Taking the offset off the width 11 too would move the right edge.
    const ShapeCase cases[] = {
        {"rectangle",
         act::kDrawRectangle,
         {Num(ox + 5), Num(oy + 6), Num(ox + 30), Num(oy + 30), Col(kRed), Num(2), Col(kGreen)},
         [](HostImage& i) { i.Rectangle(5, 6, 30, 30, kRed, 2, kGreen, true); }},
        {"ellipse at the offset itself draws from column 0",
         act::kDrawEllipse,
         {Num(ox), Num(oy), Num(ox + 20), Num(oy + 20), Col(kRed), Num(1), Col(kGreen)},
         [](HostImage& i) { i.Ellipse(0, 0, 20, 20, kRed, 1, kGreen, true); }},
        {"line",
         act::kDrawLine,
         {Num(ox), Num(oy + 10), Num(ox + 50), Num(oy + 40), Col(kBlue), Num(4)},
         [](HostImage& i) { i.Line(0, 10, 50, 40, 4, kBlue); }},
        {"ellipse at size",
         act::kDrawEllipseAtSize,
         {Num(ox + 32), Num(oy + 24), Num(11), Num(10), Col(kRed), Num(1), Col(kGreen)},
         [](HostImage& i) { i.Ellipse(27, 19, 39, 30, kRed, 1, kGreen, true); }},
        {"rectangle at size",
         act::kDrawRectangleAtSize,
         {Num(ox + 10), Num(oy + 10), Num(20), Num(15), Col(kRed), Num(1), Col(kGreen)},
         [](HostImage& i) { i.Rectangle(10, 10, 30, 25, kRed, 1, kGreen, true); }},
    };
    for (const ShapeCase& c : cases) {
        SCOPED_TRACE(c.name);
        frame->CallAction(object, act::kClearWithColor, {Col(kBackground)});
        Act(c.action, c.params);
        std::unique_ptr<HostImage> expected = Blank();
        c.expected(*expected);
        // There is no allowance for empty pictures in this test: every case has to leave pixels.
        EXPECT_GT(PixelsNotOf(*expected, kBackground), 0);
        EXPECT_EQ(DifferingPixels(Editing(), *expected), 0);
    }
}

// Values no shape makes sense of go to the library as they are, or, where a
// corner is computed, stop at the integer range: no crash, no write outside.
TEST_F(DrawShapes, ExtremeValuesReachTheLibraryUnharmed) {
    // The first two actions read a row as two corners, the at-size actions as position and size.
    // So the last row asks for kMax + kMax as a right edge, and in the first row the ellipse's
    // centre minus half its size falls below kMin.
    const std::vector<std::vector<Param>> corners = {
        {Num(kMin), Num(kMin), Num(kMax), Num(kMax)},
        {Num(kMax), Num(kMax), Num(kMin), Num(kMin)},
        {Num(-1000000000), Num(20), Num(1000000000), Num(21)},
        {Num(kMax), Num(0), Num(kMax), Num(0)},
    };
    const int32_t thicknesses[] = {kMin, -1, 0, 1, 1000000, kMax};
    for (const std::vector<Param>& corner : corners) {
        // Four rows, six thicknesses and five actions make 120 calls, all on one image. No picture
        // is compared after them; they must return without a protocol fault and leave the image in
        // place.
        for (int32_t thickness : thicknesses) {
            for (int32_t number : {act::kDrawEllipse, act::kDrawRectangle, act::kDrawEllipseAtSize,
                                   act::kDrawRectangleAtSize}) {
                std::vector<Param> params = corner;
                params.insert(params.end(), {Col(kRed), Num(thickness), Col(kGreen)});
                Act(number, params);
            }
            // A line takes its colour before the thickness and has no second colour, so its
            // parameters are completed separately.
            std::vector<Param> line = corner;
            line.insert(line.end(), {Col(kBlue), Num(thickness)});
            Act(act::kDrawLine, line);
        }
    }
    EXPECT_EQ(frame->ProtocolFaults(), 0);
    EXPECT_EQ(Editing().GetWidth(), kWidth);

    // Where the action passes the values through, it draws what the library
    // draws for them.
    frame->CallAction(object, act::kClearWithColor, {Col(kBackground)});
    Act(act::kDrawRectangle,
        {Num(kMin), Num(10), Num(kMax), Num(20), Col(kRed), Num(kMax), Col(kGreen)});
    Act(act::kDrawLine, {Num(kMin), Num(kMin), Num(kMax), Num(kMax), Col(kBlue), Num(3)});
    // The right edge would be kMax - 5 + 100, which is 95 past the range, so it stops at kMax. The
    // bottom is 30 + 5 = 35 as usual.
    Act(act::kDrawRectangleAtSize,
        {Num(kMax - 5), Num(30), Num(100), Num(5), Col(kRed), Num(1), Col(kGreen)});
    // The twin repeats the three shapes in the same order, since a later shape covers an earlier
    // one where they meet.
    std::unique_ptr<HostImage> expected = Blank();
    expected->Rectangle(kMin, 10, kMax, 20, kRed, kMax, kGreen, true);
    expected->Line(kMin, kMin, kMax, kMax, 3, kBlue);
    expected->Rectangle(kMax - 5, 30, kMax, 35, kRed, 1, kGreen, true);
    EXPECT_EQ(DifferingPixels(Editing(), *expected), 0);
}

}  // namespace
