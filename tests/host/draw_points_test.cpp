// The polygon point list through the host: what each action reads and in
// which mode, and the polygons drawn from the list.
#include <cmath>
#include <limits>
#include <string>

#include "draw_fixture.h"

namespace {

using namespace draw_test;

// Builds point lists through the object's actions, draws them as polygons and judges the outcome
// by the image's pixels. Points enter by the insert, string, star and regular-polygon actions, may
// then be moved, rotated or scaled, and reach the image when DrawPolygonAt runs. Expected makes
// the matching library call with vertices worked out by hand on a blank twin; other tests probe
// single pixels or look for an untouched background. The list lives in the object between actions
// and, unless keep-points is on, is emptied by a drawing, so a loop over cases relies on that or
// on a fresh Create to start empty.
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

class DrawPoints : public DrawTest {
protected:
    // The outline colour is fixed to green, so a red pixel can only come from the fill; Filled
    // depends on this.
    void DrawPolygonAt(int32_t x, int32_t y, uint32_t fill = kRed, int32_t thickness = 1) {
        Act(act::kDrawPolygon, {Num(x), Num(y), Col(fill), Num(thickness), Col(kGreen)});
    }
    void AddPoints(const char* text) { Act(act::kAddPointsFromString, {Str(text)}); }
    // The polygon of `vertices` drawn by the library on a blank twin.
    static std::unique_ptr<HostImage> Expected(const std::vector<int32_t>& vertices,
                                               uint32_t fill = kRed, int32_t thickness = 1) {
        std::unique_ptr<HostImage> image = Blank();
        // The vector is flat, x then y, so the library gets half its size as the vertex count. The
        // last argument switches filling off when the fill is kNoFill, the twin of passing -1 to
        // the action.
        image->Polygon(vertices.data(), int32_t(vertices.size() / 2), fill, thickness, kGreen,
                       fill != kNoFill);
        return image;
    }
    // Exact match with the default fill: a pixel on the green outline counts as not filled, so
    // probes must stay clear of the edges.
    bool Filled(int32_t x, int32_t y) { return PixelAt(Editing(), x, y) == kRed; }
};

// One action with the parameters offered to it and the modes it should ask for. An action that
// refuses early leaves `modes` shorter than `params`.
struct ModesCase {
    const char* name;
    int32_t action;
    std::vector<Param> params;
    std::vector<int32_t> modes;
};

// Point coordinates are floats (mode 2), indices and counts integers (0);
// an action that refuses stops reading where it refused.
TEST_F(DrawPoints, ReadTheirParametersInTheirModes) {
    // The cases run in order on one object and share its list. The first insert leaves one point,
    // which is what makes index 5 a bad one; "remove" needs the points added before it, and
    // "remove from an empty list" needs "remove all" just ahead of it. Reordering the rows changes
    // what some of them read.
    const ModesCase cases[] = {
        {"insert", act::kInsertPoint, {Num(-1), Flt(1.5), Flt(2.5)}, {0, 2, 2}},
        {"insert at a bad index reads no point", act::kInsertPoint, {Num(5), Flt(1), Flt(2)}, {0}},
        {"insert below -1", act::kInsertPoint, {Num(-2), Flt(1), Flt(2)}, {0}},
        {"string", act::kAddPointsFromString, {Str("1,2")}, {-1}},
        {"move", act::kMovePoints, {Flt(1), Flt(2)}, {2, 2}},
        {"rotate", act::kRotatePoints, {Flt(1), Flt(2), Flt(30)}, {2, 2, 2}},
        {"remove", act::kRemovePoint, {Num(0)}, {0}},
        {"star", act::kAddStarPoints, {Flt(2), Flt(5), Num(3)}, {2, 2, 0}},
        {"star with both radii 0 reads no count",
         act::kAddStarPoints,
         {Flt(0), Flt(0), Num(3)},
         {2, 2}},
        {"star with one radius 0 reads its count",
         act::kAddStarPoints,
         {Flt(0), Flt(5), Num(3)},
         {2, 2, 0}},
        {"star with the other radius 0",
         act::kAddStarPoints,
         {Flt(5), Flt(-0.0), Num(3)},
         {2, 2, 0}},
        {"scale", act::kScalePoints, {Flt(0), Flt(0), Flt(2), Flt(2)}, {2, 2, 2, 2}},
        {"regular polygon", act::kAddRegularPolygonPoints, {Flt(5), Num(6)}, {2, 0}},
        {"regular polygon of radius 0 reads no count",
         act::kAddRegularPolygonPoints,
         {Flt(0), Num(6)},
         {2}},
        {"keep points", act::kSetKeepPoints, {Num(1)}, {0}},
        {"remove all", act::kRemoveAllPoints, {}, {}},
        {"remove from an empty list", act::kRemovePoint, {Num(0)}, {}},
        {"polygon",
         act::kDrawPolygon,
         {Num(1), Num(2), Col(kRed), Num(1), Col(kGreen)},
         {0, 0, -1, 0, -1}},
    };
    for (const ModesCase& c : cases) {
        SCOPED_TRACE(c.name);
        Act(c.action, c.params);
        EXPECT_EQ(ModesRead(), c.modes);
        // The request is not cancelled between cases, so the polygon has to stay last: its own
        // request would otherwise be blamed on the action after it.
        EXPECT_FALSE(RedrawRequested() && c.action != act::kDrawPolygon);
    }
    EXPECT_EQ(frame->ProtocolFaults(), 0);
}

// The list is kept as offsets from the drawing position; each vertex is the
// position plus the offset, truncated toward zero.
TEST_F(DrawPoints, PolygonVerticesArePositionPlusOffsetTruncated) {
    // In the second case 10 + 0.9 gives 10 and 10 - 0.9 = 9.1 gives 9, so the sum is truncated,
    // not the offset. In the third 10 - 10.5 = -0.5 gives 0, where rounding down would give -1.
    const struct {
        const char* name;
        const char* points;
        int32_t x, y;
        std::vector<int32_t> vertices;
    } cases[] = {
        {"plain", "0,0 20,0 20,10 0,10", 5, 5, {5, 5, 25, 5, 25, 15, 5, 15}},
        {"truncated toward zero",
         "0.9,-0.9 20.9,-0.9 20.9,9.9 0.9,9.9",
         10,
         10,
         {10, 9, 30, 9, 30, 19, 10, 19}},
        {"negative results truncate up",
         "-10.5,-10.5 30,-10.5 30,20",
         10,
         10,
         {0, 0, 40, 0, 40, 30}},
        {"triangle in parentheses", "(2;2)(40;8)(12;40)", 0, 0, {2, 2, 40, 8, 12, 40}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        frame->CallAction(object, act::kClearWithColor, {Col(kBackground)});
        AddPoints(c.points);
        DrawPolygonAt(c.x, c.y);
        EXPECT_EQ(DifferingPixels(Editing(), *Expected(c.vertices)), 0);
        EXPECT_TRUE(RedrawRequested());
        CancelRedraw();
    }
}

// The probe at (20, 15) is the centre of the rectangle from (5, 5) to (35, 25), far from its
// outline, so it must still show the background.
TEST_F(DrawPoints, FillMinusOneDrawsTheOutlineOnly) {
    AddPoints("0,0 30,0 30,20 0,20");
    DrawPolygonAt(5, 5, kNoFill, 1);
    const std::vector<int32_t> vertices = {5, 5, 35, 5, 35, 25, 5, 25};
    EXPECT_EQ(DifferingPixels(Editing(), *Expected(vertices, kNoFill, 1)), 0);
    EXPECT_EQ(PixelAt(Editing(), 20, 15), kBackground);
}

// Without keep-points the list is empty after drawing, so a second drawing
// draws nothing; with it the same polygon can be drawn again elsewhere.
TEST_F(DrawPoints, KeepPointsDecidesWhetherTheListSurvivesADrawing) {
    // 7 stands beside 1 to show that a nonzero value other than 1 also keeps the list.
    for (int32_t keep : {0, 1, 7}) {
        SCOPED_TRACE(keep);
        Create(Record());
        Act(act::kSetKeepPoints, {Num(keep)});
        AddPoints("0,0 10,0 10,10 0,10");
        DrawPolygonAt(2, 2);
        DrawPolygonAt(30, 20);
        std::unique_ptr<HostImage> expected = Expected({2, 2, 12, 2, 12, 12, 2, 12});
        // With keep 0 the twin holds the first square alone, since the second call finds an empty
        // list.
        if (keep) {
            std::vector<int32_t> again = {30, 20, 40, 20, 40, 30, 30, 30};
            expected->Polygon(again.data(), 4, kRed, 1, kGreen, true);
        }
        EXPECT_EQ(DifferingPixels(Editing(), *expected), 0);
    }
}

// The setting comes from the record given to Create and no action touches it. Clearing between the
// two drawings removes the first triangle, so a match at (20, 20) proves that the list outlived
// it.
TEST_F(DrawPoints, KeepPointsStartsFromTheStoredRecord) {
    EditData edit = Record();
    edit.keepPoints = 1;
    Create(edit);
    AddPoints("0,0 10,0 10,10");
    DrawPolygonAt(0, 0);
    frame->CallAction(object, act::kClearWithColor, {Col(kBackground)});
    DrawPolygonAt(20, 20);
    EXPECT_EQ(DifferingPixels(Editing(), *Expected({20, 20, 30, 20, 30, 30})), 0);
}

// Index -1 appends and an index equal to the length does too, while other indices outside the list
// refuse. Removal clamps instead: -7 takes the first point and 99 the last. The strays at (99,
// 99), (-50, -50) and (60, 60) each go again, leaving (0,0) (30,0) (30,30) (0,30), which drawn at
// (4, 4) is the expected square.
TEST_F(DrawPoints, InsertAndRemoveShapeTheList) {
    Act(act::kInsertPoint, {Num(1), Flt(5), Flt(5)});   // refused: the list is empty
    Act(act::kInsertPoint, {Num(-2), Flt(5), Flt(5)});  // refused
    Act(act::kInsertPoint, {Num(0), Flt(0), Flt(0)});
    Act(act::kInsertPoint, {Num(-1), Flt(30), Flt(30)});
    Act(act::kInsertPoint, {Num(1), Flt(30), Flt(0)});   // between the two
    Act(act::kInsertPoint, {Num(3), Flt(0), Flt(30)});   // at the length: appended
    Act(act::kInsertPoint, {Num(3), Flt(99), Flt(99)});  // then removed again below
    Act(act::kRemovePoint, {Num(3)});
    Act(act::kInsertPoint, {Num(0), Flt(-50), Flt(-50)});
    Act(act::kRemovePoint, {Num(-7)});  // the first
    Act(act::kInsertPoint, {Num(-1), Flt(60), Flt(60)});
    Act(act::kRemovePoint, {Num(99)});  // the last
    DrawPolygonAt(4, 4);
    EXPECT_EQ(DifferingPixels(Editing(), *Expected({4, 4, 34, 4, 34, 34, 4, 34})), 0);
}

TEST_F(DrawPoints, RemoveAllEmptiesTheList) {
    AddPoints("0,0 10,0 10,10");
    Act(act::kRemoveAllPoints);
    DrawPolygonAt(0, 0);
    EXPECT_EQ(PixelsNotOf(Editing(), kBackground), 0);
}

TEST_F(DrawPoints, TransformsMoveRotateAndScaleTheDrawing) {
    // Scaling takes a pivot, then a factor for each axis. In "mirror" the pivot x is 10 and the
    // factor -1, so offset 0 becomes 20 and lands at 30. In "collapse" a factor of 0 puts each x
    // on the pivot, 10 + 5 = 15. "move" shows that fractions are kept until drawing: 10 - 2.25 =
    // 7.75 gives 7.
    const struct {
        const char* name;
        std::vector<std::pair<int32_t, std::vector<Param>>> actions;
        std::vector<int32_t> vertices;
    } cases[] = {
        {"move", {{act::kMovePoints, {Flt(3.5), Flt(-2.25)}}}, {13, 7, 33, 7, 33, 17, 13, 17}},
        {"scale around a corner",
         {{act::kScalePoints, {Flt(0), Flt(0), Flt(2), Flt(3)}}},
         {10, 10, 50, 10, 50, 40, 10, 40}},
        {"mirror",
         {{act::kScalePoints, {Flt(10), Flt(0), Flt(-1), Flt(1)}}},
         {30, 10, 10, 10, 10, 20, 30, 20}},
        {"collapse",
         {{act::kScalePoints, {Flt(5), Flt(5), Flt(0), Flt(1)}}},
         {15, 10, 15, 10, 15, 20, 15, 20}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        frame->CallAction(object, act::kClearWithColor, {Col(kBackground)});
        AddPoints("0,0 20,0 20,10 0,10");
        for (const auto& [number, params] : c.actions) Act(number, params);
        DrawPolygonAt(10, 10);
        EXPECT_EQ(DifferingPixels(Editing(), *Expected(c.vertices)), 0);
    }
}

// A positive angle turns clockwise on screen: the bar to the right of the
// pivot ends up below it.
TEST_F(DrawPoints, RotationTurnsClockwiseOnScreen) {
    AddPoints("0,-3 30,-3 30,3 0,3");
    Act(act::kRotatePoints, {Flt(0), Flt(0), Flt(90)});
    DrawPolygonAt(32, 10);
    // The turned bar covers x 29 to 35 and y 10 to 40. (50, 10) lies in the bar as it was before
    // turning, and (32, 5) would be filled had it turned the other way.
    EXPECT_TRUE(Filled(32, 30));
    EXPECT_FALSE(Filled(50, 10));
    EXPECT_FALSE(Filled(32, 5));
}

TEST_F(DrawPoints, StarAndRegularPolygonAreCentredOnThePosition) {
    Act(act::kAddStarPoints, {Flt(6), Flt(20), Num(5)});
    DrawPolygonAt(32, 24);
    EXPECT_TRUE(Filled(32, 24));
    // The first spike points at 36 degrees, between the inner vertices at 0
    // and 72 degrees: its tip is in, the gap beside it on the x axis is out.
    const double spike = 3.14159 / 5;
    EXPECT_TRUE(Filled(32 + int32_t(10 * std::cos(spike)), 24 + int32_t(10 * std::sin(spike))));
    // The inner vertex on the x axis is only 6 from the centre, so 15 is well outside.
    EXPECT_FALSE(Filled(32 + 15, 24));

    // A new object brings a blank image and an empty list, so nothing of the star can satisfy the
    // probes below.
    Create(Record());
    Act(act::kAddRegularPolygonPoints, {Flt(20), Num(4)});  // a diamond
    DrawPolygonAt(32, 24);
    EXPECT_TRUE(Filled(32, 24));
    EXPECT_TRUE(Filled(32 + 17, 24));
    EXPECT_TRUE(Filled(32, 24 + 17));
    // The diamond holds points whose distances along both axes sum to at most 20; here 12 + 12 =
    // 24. A square with its sides level would contain this point and miss the two at 17.
    EXPECT_FALSE(Filled(32 + 12, 24 + 12));  // beyond the diamond's edge
}

// ---- Inputs no game should send --------------------------------------------------

TEST_F(DrawPoints, NonFiniteFloatsDrawWithoutTrouble) {
    const double nan = std::nan(""), inf = INFINITY;
    // Pixels are not compared here: the test asks that the calls return, that no protocol fault is
    // counted and that the image keeps its width.
    for (double bad : {nan, inf, -inf, 1e300, -1e300}) {
        SCOPED_TRACE(bad);
        Act(act::kInsertPoint, {Num(-1), Flt(bad), Flt(1)});
        Act(act::kInsertPoint, {Num(-1), Flt(1), Flt(bad)});
        Act(act::kInsertPoint, {Num(-1), Flt(20), Flt(20)});
        DrawPolygonAt(10, 10);
        for (const std::vector<Param>& params : std::vector<std::vector<Param>>{
                 {Flt(bad), Flt(bad)},
                 {Flt(bad), Flt(0), Flt(bad)},
                 {Flt(0), Flt(0), Flt(bad), Flt(bad)},
             }) {
            // The setting stays on for the rest of the test, so from here drawing no longer
            // empties the list and kRemoveAllPoints has to.
            Act(act::kSetKeepPoints, {Num(1)});
            AddPoints("0,0 10,0 10,10");
            // The number of parameters picks the action: two move, three rotate, four scale.
            Act(params.size() == 2   ? act::kMovePoints
                : params.size() == 3 ? act::kRotatePoints
                                     : act::kScalePoints,
                params);
            DrawPolygonAt(10, 10);
            Act(act::kRemoveAllPoints);
        }
        Act(act::kAddStarPoints, {Flt(bad), Flt(bad), Num(4)});
        Act(act::kAddRegularPolygonPoints, {Flt(bad), Num(4)});
        // At these limits a positive x offset or a negative y offset takes the sum out of the
        // integer range.
        DrawPolygonAt(kMax, kMin);
    }
    EXPECT_EQ(frame->ProtocolFaults(), 0);
    EXPECT_EQ(Editing().GetWidth(), kWidth);
}

TEST_F(DrawPoints, HugeCountsAppendNothing) {
    // A star has two vertices to a spike, so 1 << 30 spikes need 2^31 points, one more than kMax,
    // while (1 << 30) - 1 still fits. Nothing empties the list inside the loop, so the single
    // drawing after it would show points accepted from a count in the row.
    for (int32_t count : {kMax, kMax - 1, 1 << 30, (1 << 30) - 1, 1 << 28, kMin, -1, 0}) {
        SCOPED_TRACE(count);
        Act(act::kAddStarPoints, {Flt(5), Flt(10), Num(count)});
        Act(act::kAddRegularPolygonPoints, {Flt(5), Num(count)});
    }
    DrawPolygonAt(10, 10);
    EXPECT_EQ(PixelsNotOf(Editing(), kBackground), 0);
}

// The counterpart of the refused counts: 999999 is accepted, though 1 << 28 is not.
TEST_F(DrawPoints, MillionPointPolygon) {
    Act(act::kAddRegularPolygonPoints, {Flt(20), Num(999999)});
    DrawPolygonAt(32, 24, kRed, 0);
    EXPECT_TRUE(Filled(32, 24));
    EXPECT_FALSE(Filled(2, 2));
    // The list was emptied by the drawing.
    frame->CallAction(object, act::kClearWithColor, {Col(kBackground)});
    DrawPolygonAt(32, 24);
    EXPECT_EQ(PixelsNotOf(Editing(), kBackground), 0);
}

TEST_F(DrawPoints, MegabytePointStrings) {
    std::string pairs;
    std::vector<int32_t> vertices;
    // The loop adds the same rectangle, 24 characters at a time, and its four vertices alongside,
    // so text and twin describe one very long polygon.
    while (pairs.size() < (1u << 20)) {
        pairs += "10,10 50,10 50,40 10,40 ";
        vertices.insert(vertices.end(), {10, 10, 50, 10, 50, 40, 10, 40});
    }
    AddPoints(pairs.c_str());
    DrawPolygonAt(0, 0, kRed, 0);
    EXPECT_EQ(DifferingPixels(Editing(), *Expected(vertices, kRed, 0)), 0);

    // Without numbers: nothing, or zeros; a number of a megabyte of digits
    // is infinite and its vertex stops at the integer range.
    AddPoints(std::string(1 << 20, 'z').c_str());
    AddPoints(std::string(1 << 20, ';').c_str());
    AddPoints(("1" + std::string(1 << 20, '0') + ",5").c_str());
    // The second number has an equally long negative exponent and is far too small for a double,
    // the opposite extreme to the first.
    AddPoints(("1e" + std::string(1 << 20, '9') + ",-1e-" + std::string(1 << 20, '9')).c_str());
    DrawPolygonAt(0, 0);
    EXPECT_EQ(frame->ProtocolFaults(), 0);
}

TEST_F(DrawPoints, PolygonOnAnImageNotDisplayedRequestsNoRedraw) {
    Act(act::kAddImage, {Num(kWidth), Num(kHeight)});
    Act(act::kSetEditingImage, {Num(1)});
    // Guards the premise: if the edited image were also the displayed one, the checks below would
    // test something else.
    ASSERT_NE(EditIndexOf(rd), CurrentIndexOf(rd));
    AddPoints("0,0 10,0 10,10");
    CancelRedraw();
    DrawPolygonAt(2, 2);
    EXPECT_FALSE(RedrawRequested());
    EXPECT_EQ(PixelsNotOf(*ImageOf(rd, 0), kBackground), 0);
}

TEST_F(DrawPoints, PolygonRefusesWithoutAUsableEditingImage) {
    Act(act::kDeleteAllImages);
    AddPoints("0,0 10,0 10,10");
    // The refusal must come before the list is touched: keep-points is off, yet the triangle is
    // still there to be drawn at the end.
    Act(act::kDrawPolygon, {Num(1), Num(2), Col(kRed), Num(1), Col(kGreen)});
    EXPECT_TRUE(ModesRead().empty());
    // The points wait for an image: the list-building actions need none.
    Act(act::kAddImage, {Num(kWidth), Num(kHeight)});
    Act(act::kSetEditingImage, {Num(0)});
    ASSERT_TRUE(Editing().IsValid());
    frame->CallAction(object, act::kClearWithColor, {Col(kBackground)});
    DrawPolygonAt(0, 0);
    EXPECT_EQ(DifferingPixels(Editing(), *Expected({0, 0, 10, 0, 10, 10})), 0);
}

}  // namespace
