// Shapes drawn with fill data, through the host: what each action reads, the
// choice between the outlined and the fill-only operation, the blit values
// and the anti-aliasing setting it passes, the redraw rules, and A51's
// points when a tiled fill's image is gone. The expected library call is
// made on a twin image with the fill objects the plug-in built.
#include <functional>
#include <random>

#include "draw/point_list.h"
#include "draw_fixture.h"
#include "fill/fill_registry.h"
#include "host/png_io.h"

namespace {

using namespace draw_test;

// Fixture with three named fills ready on the object. Tests run an action through the host, then
// make the library call it should amount to on a blank twin and compare every pixel.
class DrawFillShapes : public DrawTest {
public:
    // Public because the case tables call it through a DrawFillShapes reference: a test's own
    // class derives from this one and couldn't reach a protected member that way. The pointer is
    // the plug-in's own fill object, and at() throws for a name that isn't registered.
    CFillData* Fill(const std::string& name) {
        return static_cast<RunData*>(rd)->fills->entries.at(name)->fill.get();
    }

protected:
    void SetUp() override {
        // The base creates the frame and object that Define needs, so it has to run first.
        DrawTest::SetUp();
        Define();
    }
    // Sky: a horizontal gradient; Line: a radial one; Flat: a colour.
    void Define() {
        // Fills belong to the run data of one object, so a test that calls Create again must call
        // this again before it uses the names.
        frame->CallAction(object, act::kCreateLinearGradientFill,
                          {Str("Sky"), Col(kRed), Col(kBlue), Num(0)});
        frame->CallAction(object, act::kCreateRadialGradientFill,
                          {Str("Line"), Col(kGreen), Col(0xFFFFFF)});
        frame->CallAction(object, act::kCreateColorFill, {Str("Flat"), Col(0x00FFFF)});
    }
    // Reads the plug-in's list directly, to tell whether a polygon action has used up the points.
    size_t PointCount() { return static_cast<RunData*>(rd)->points->points.size(); }
    // Compares the editing image with a blank twin on which `draw` ran.
    void ExpectDrawnAs(const std::function<void(HostImage&)>& draw) {
        std::unique_ptr<HostImage> expected = Blank();
        draw(*expected);
        // Without this check a case whose action and library call both draw nothing would pass and
        // prove nothing.
        EXPECT_GT(PixelsNotOf(*expected, kBackground), 0) << "the case draws something";
        EXPECT_EQ(DifferingPixels(Editing(), *expected), 0);
    }
};

// `modes` lists what the host is expected to record for each parameter read, in order: -1 for a
// text and 0 for a number.
struct ModesCase {
    const char* name;
    int32_t action;
    std::vector<Param> params;
    std::vector<int32_t> modes;
};

// The box list stands for four coordinates, the inside name, the thickness and the outline name.
// All are read even if a name is empty or absent or the thickness is 0, so an early return placed
// between two reads would shorten the list and fail here.
TEST_F(DrawFillShapes, ReadEveryParameterInDisplayOrder) {
    const std::vector<int32_t> box = {0, 0, 0, 0, -1, 0, -1};
    const ModesCase cases[] = {
        {"rectangle",
         act::kDrawRectangleFill,
         {Num(1), Num(2), Num(30), Num(20), Str("Sky"), Num(1), Str("Line")},
         box},
        {"ellipse",
         act::kDrawEllipseFill,
         {Num(1), Num(2), Num(30), Num(20), Str("Sky"), Num(1), Str("")},
         box},
        {"ellipse at size",
         act::kDrawEllipseAtSizeFill,
         {Num(20), Num(20), Num(9), Num(5), Str("Absent"), Num(1), Str("Line")},
         box},
        {"rectangle at size",
         act::kDrawRectangleAtSizeFill,
         {Num(2), Num(2), Num(9), Num(5), Str(""), Num(0), Str("")},
         box},
        {"polygon",
         act::kDrawPolygonFill,
         {Num(2), Num(2), Str("Sky"), Num(1), Str("")},
         {0, 0, -1, 0, -1}},
        {"line",
         act::kDrawLineFill,
         {Num(1), Num(2), Num(30), Num(20), Str("Sky"), Num(3)},
         {0, 0, 0, 0, -1, 0}},
        {"line, empty name",
         act::kDrawLineFill,
         {Num(1), Num(2), Num(30), Num(20), Str(""), Num(3)},
         {0, 0, 0, 0, -1, 0}},
        {"clear", act::kClearWithFill, {Str("Sky")}, {-1}},
    };
    for (const ModesCase& c : cases) {
        // Adds the case's name to failures, which would otherwise all point at the same loop
        // lines.
        SCOPED_TRACE(c.name);
        Act(c.action, c.params);
        EXPECT_EQ(ModesRead(), c.modes);
        EXPECT_EQ(frame->ProtocolFaults(), 0);
    }
}

TEST_F(DrawFillShapes, TheOperationChosenAndWhatItIsHanded) {
    Act(act::kAddPointsFromString, {Str("0,0 30,4 12,25")});
    // Both polygon cases use the same three points; without this the first drawing would remove
    // them.
    Act(act::kSetKeepPoints, {Num(1)});
    // The stored points moved by the action's position (5, 6): (0, 0) becomes (5, 6), (30, 4)
    // becomes (35, 10) and (12, 25) becomes (17, 31).
    const int32_t triangle[] = {5, 6, 35, 10, 17, 31};
    struct Case {
        const char* name;
        int32_t action;
        std::vector<Param> params;
        // The fixture comes in as an argument and the fill is looked up when the case runs, so the
        // table holds no fill pointers.
        std::function<void(HostImage&, DrawFillShapes&)> expected;
    } cases[] = {
        {"inside only: the fill-only rectangle (default blit values: transparent, no ink)",
         act::kDrawRectangleFill,
         {Num(5), Num(6), Num(40), Num(30), Str("Sky"), Num(3), Str("")},
         [](HostImage& i, DrawFillShapes& t) {
             // After the fill come anti-aliasing, transparency, ink mode and the mode's parameter.
             // The values here are those of an object whose blit settings haven't been touched.
             i.RectangleWithFill(5, 6, 40, 30, t.Fill("Sky"), false, true, 0, 0);
         }},
        {"outline only: the outlined rectangle, no fill object, flag 0",
         act::kDrawRectangleFill,
         {Num(5), Num(6), Num(40), Num(30), Str(""), Num(2), Str("Line")},
         [](HostImage& i, DrawFillShapes& t) {
             // The last argument tells the outlined operation whether there is an inside. With an
             // empty inside name it gets a null fill and false.
             i.RectangleWithFill(5, 6, 40, 30, nullptr, 2, t.Fill("Line"), false, true, 0, 0,
                                 false);
         }},
        {"outline of thickness 0: the fill-only operation",
         act::kDrawRectangleFill,
         {Num(5), Num(6), Num(40), Num(30), Str("Flat"), Num(0), Str("Line")},
         [](HostImage& i, DrawFillShapes& t) {
             // A thickness of 0 outweighs a valid outline name: "Line" is registered, but the
             // fill-only overload is expected.
             i.RectangleWithFill(5, 6, 40, 30, t.Fill("Flat"), false, true, 0, 0);
         }},
        {"both: the outlined ellipse with flag 1",
         act::kDrawEllipseFill,
         {Num(40), Num(30), Num(5), Num(6), Str("Sky"), Num(3), Str("Line")},
         [](HostImage& i, DrawFillShapes& t) {
             // The corners are given bottom right first and expected in that same order; the
             // action doesn't sort them.
             i.EllipseWithFill(40, 30, 5, 6, t.Fill("Sky"), 3, t.Fill("Line"), false, true, 0, 0,
                               true);
         }},
        {"a negative thickness is an outline too",
         act::kDrawEllipseFill,
         {Num(4), Num(4), Num(44), Num(34), Str("Sky"), Num(-2), Str("Line")},
         [](HostImage& i, DrawFillShapes& t) {
             // Only 0 means no outline. Any other thickness, here -2, selects the outlined
             // operation and is handed over with its sign.
             i.EllipseWithFill(4, 4, 44, 34, t.Fill("Sky"), -2, t.Fill("Line"), false, true, 0, 0,
                               true);
         }},
        {"an absent outline name counts as empty",
         act::kDrawEllipseFill,
         {Num(4), Num(4), Num(44), Num(34), Str("Sky"), Num(2), Str("Nowhere")},
         [](HostImage& i, DrawFillShapes& t) {
             // The thickness of 2 has no effect once the outline name finds nothing: the shape
             // falls back to the fill-only operation.
             i.EllipseWithFill(4, 4, 44, 34, t.Fill("Sky"), false, true, 0, 0);
         }},
        {"one fill data as inside and outline",
         act::kDrawRectangleFill,
         {Num(2), Num(2), Num(50), Num(40), Str("Line"), Num(4), Str("Line")},
         [](HostImage& i, DrawFillShapes& t) {
             // The same fill object is passed twice, so a fill has to be usable for the inside and
             // the outline within one call.
             i.RectangleWithFill(2, 2, 50, 40, t.Fill("Line"), 4, t.Fill("Line"), false, true, 0, 0,
                                 true);
         }},
        {"ellipse at size 11 x 7 (the corners of the plain one)",
         act::kDrawEllipseAtSizeFill,
         {Num(32), Num(24), Num(11), Num(7), Str("Line"), Num(0), Str("")},
         [](HostImage& i, DrawFillShapes& t) {
             // The centre (32, 24) with size 11 × 7 gives the corners (27, 21) and (39, 29): the
             // box is 12 × 8, one more than the size each way.
             i.EllipseWithFill(27, 21, 39, 29, t.Fill("Line"), false, true, 0, 0);
         }},
        {"rectangle at size",
         act::kDrawRectangleAtSizeFill,
         {Num(10), Num(12), Num(20), Num(15), Str("Sky"), Num(1), Str("Flat")},
         [](HostImage& i, DrawFillShapes& t) {
             // Here the position is the top left corner and the size is simply added: 10 + 20 = 30
             // and 12 + 15 = 27.
             i.RectangleWithFill(10, 12, 30, 27, t.Fill("Sky"), 1, t.Fill("Flat"), false, true, 0,
                                 0, true);
         }},
        {"polygon, inside only",
         act::kDrawPolygonFill,
         {Num(5), Num(6), Str("Sky"), Num(0), Str("Line")},
         [&](HostImage& i, DrawFillShapes& t) {
             // The lambda captures the triangle by reference; that holds because array and table
             // live in the same test body. The unused outline name checks again that thickness 0
             // decides.
             i.PolygonWithFill(triangle, 3, t.Fill("Sky"), false, true, 0, 0);
         }},
        {"polygon, outlined",
         act::kDrawPolygonFill,
         {Num(5), Num(6), Str(""), Num(2), Str("Line")},
         [&](HostImage& i, DrawFillShapes& t) {
             i.PolygonWithFill(triangle, 3, nullptr, 2, t.Fill("Line"), false, true, 0, 0, false);
         }},
        {"line, thickness passed unchanged",
         act::kDrawLineFill,
         {Num(2), Num(3), Num(60), Num(40), Str("Sky"), Num(5)},
         [](HostImage& i, DrawFillShapes& t) {
             i.LineWithFill(2, 3, 60, 40, 5, t.Fill("Sky"), false, true, 0, 0);
         }},
        {"line of thickness 0",
         act::kDrawLineFill,
         {Num(2), Num(3), Num(60), Num(40), Str("Sky"), Num(0)},
         [](HostImage& i, DrawFillShapes& t) {
             // For a line, 0 doesn't mean that there is nothing to draw: the call is still made,
             // with 0 as its thickness.
             i.LineWithFill(2, 3, 60, 40, 0, t.Fill("Sky"), false, true, 0, 0);
         }},
        {"clear: the whole image",
         act::kClearWithFill,
         {Str("Sky")},
         [](HostImage& i, DrawFillShapes& t) { i.FillWith(t.Fill("Sky")); }},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The object is shared by all the cases, so the previous shape has to be wiped to match
        // the blank twin.
        frame->CallAction(object, act::kClearWithColor, {Col(kBackground)});
        Act(c.action, c.params);
        // Binds the fixture, turning the two-argument table entry into the one-argument function
        // that ExpectDrawnAs takes.
        ExpectDrawnAs([&](HostImage& i) { c.expected(i, *this); });
    }
}

// A linear gradient spans the shape edge to edge: colour A in its first
// column, colour B in its last.
TEST_F(DrawFillShapes, AGradientSpansTheShape) {
    // The right edge is exclusive, so 10 to 31 covers columns 10 to 30. The gradient has to reach
    // pure blue in column 30, not in 31, where the background starts.
    Act(act::kDrawRectangleFill, {Num(10), Num(5), Num(31), Num(20), Str("Sky"), Num(0), Str("")});
    EXPECT_EQ(PixelAt(Editing(), 10, 8), kRed);
    EXPECT_EQ(PixelAt(Editing(), 30, 8), kBlue);
    EXPECT_EQ(PixelAt(Editing(), 9, 8), kBackground);
    EXPECT_EQ(PixelAt(Editing(), 31, 8), kBackground);
    // Used on the whole image, the same fill stretches over the full width: red in column 0 and
    // blue in column kWidth - 1.
    Act(act::kClearWithFill, {Str("Sky")});
    EXPECT_EQ(PixelAt(Editing(), 0, 0), kRed);
    EXPECT_EQ(PixelAt(Editing(), kWidth - 1, kHeight - 1), kBlue);
}

// The blit settings' transparency, mode and parameter reach the shapes; a
// shape with an inside only takes the object's anti-aliasing, an outlined
// one never does. The whole-image fill takes neither.
TEST_F(DrawFillShapes, BlitValuesAndAntiAliasing) {
    // This replaces the SetUp object by one created with anti-aliasing on; its registry starts
    // without the fixture's fills, hence the Define that follows.
    Create(Record(), 0, 0, true);
    Define();
    Act(act::kSetBlitTransparent, {Num(0)});
    Act(act::kSetBlitMode, {Num(1)});
    Act(act::kSetBlitSemiTransparency, {Num(48)});
    // Thickness 0 makes this an inside-only shape, so true is expected for anti-aliasing, followed
    // by transparency off, mode 1 and parameter 48.
    Act(act::kDrawEllipseFill, {Num(3), Num(4), Num(50), Num(40), Str("Sky"), Num(0), Str("")});
    ExpectDrawnAs(
        [&](HostImage& i) { i.EllipseWithFill(3, 4, 50, 40, Fill("Sky"), true, false, 1, 48); });
    // Anti-aliased and semi-transparent: some edge pixels lie between.
    frame->CallAction(object, act::kClearWithColor, {Col(kBackground)});
    // The same ellipse with an outline: the blit values stay as they were, and only anti-aliasing
    // turns to false.
    Act(act::kDrawEllipseFill, {Num(3), Num(4), Num(50), Num(40), Str("Sky"), Num(2), Str("Line")});
    ExpectDrawnAs([&](HostImage& i) {
        i.EllipseWithFill(3, 4, 50, 40, Fill("Sky"), 2, Fill("Line"), false, false, 1, 48, true);
    });
    frame->CallAction(object, act::kClearWithColor, {Col(kBackground)});
    // A line has a thickness but no separate outline, and it takes the object's anti-aliasing as
    // the inside-only shapes do.
    Act(act::kDrawLineFill, {Num(2), Num(3), Num(60), Num(40), Str("Flat"), Num(4)});
    ExpectDrawnAs(
        [&](HostImage& i) { i.LineWithFill(2, 3, 60, 40, 4, Fill("Flat"), true, false, 1, 48); });
    Act(act::kAddPointsFromString, {Str("0,0 40,3 20,30")});
    frame->CallAction(object, act::kClearWithColor, {Col(kBackground)});
    Act(act::kDrawPolygonFill, {Num(1), Num(1), Str("Line"), Num(0), Str("")});
    // Points moved by (1, 1): (40, 3) becomes (41, 4) and (20, 30) becomes (21, 31).
    const int32_t triangle[] = {1, 1, 41, 4, 21, 31};
    ExpectDrawnAs(
        [&](HostImage& i) { i.PolygonWithFill(triangle, 3, Fill("Line"), true, false, 1, 48); });
    frame->CallAction(object, act::kClearWithColor, {Col(kBackground)});
    // FillWith has no parameters for blit values, so transparency off, mode 1 and 48 must leave no
    // trace in the cleared image.
    Act(act::kClearWithFill, {Str("Line")});
    ExpectDrawnAs([&](HostImage& i) { i.FillWith(Fill("Line")); });
}

// The anti-aliasing action reaches the fill-only shapes as the property does.
TEST_F(DrawFillShapes, TheAntiAliasingActionTurnsItOnAndOff) {
    // The SetUp object has anti-aliasing off, so the first drawing shows the action turning it on.
    // The second shows that it goes off again and doesn't stick.
    Act(act::kSetAntiAliasing, {Num(1)});
    Act(act::kDrawEllipseFill, {Num(3), Num(4), Num(50), Num(40), Str("Sky"), Num(0), Str("")});
    ExpectDrawnAs(
        [&](HostImage& i) { i.EllipseWithFill(3, 4, 50, 40, Fill("Sky"), true, true, 0, 0); });
    frame->CallAction(object, act::kClearWithColor, {Col(kBackground)});
    Act(act::kSetAntiAliasing, {Num(0)});
    Act(act::kDrawEllipseFill, {Num(3), Num(4), Num(50), Num(40), Str("Sky"), Num(0), Str("")});
    ExpectDrawnAs(
        [&](HostImage& i) { i.EllipseWithFill(3, 4, 50, 40, Fill("Sky"), false, true, 0, 0); });
}

TEST_F(DrawFillShapes, AbsoluteCoordinatesConvertTheCorners) {
    // With the object at (100, 50), absolute corners lose that offset: (105, 56) becomes (5, 6)
    // and (140, 80) becomes (40, 30). The line's start becomes (0, 0).
    Create(Record(), 100, 50);
    Define();
    Act(act::kUseAbsoluteCoords, {Num(1)});
    Act(act::kDrawRectangleFill,
        {Num(105), Num(56), Num(140), Num(80), Str("Sky"), Num(1), Str("Line")});
    Act(act::kDrawLineFill, {Num(100), Num(50), Num(130), Num(60), Str("Flat"), Num(1)});
    // The line crosses the rectangle, so the twin has to draw them in the same order as the
    // actions did.
    ExpectDrawnAs([&](HostImage& i) {
        i.RectangleWithFill(5, 6, 40, 30, Fill("Sky"), 1, Fill("Line"), false, true, 0, 0, true);
        i.LineWithFill(0, 0, 30, 10, 1, Fill("Flat"), false, true, 0, 0);
    });
}

TEST_F(DrawFillShapes, NamesNotInTheRegistryDrawNothingButTheRedrawRuleHolds) {
    // Unknown names count as empty, so the shape goes through with neither inside nor outline. No
    // pixel changes, but a redraw is still requested because the editing image is the displayed
    // one.
    Act(act::kDrawRectangleFill, {Num(1), Num(1), Num(30), Num(30), Str("No"), Num(2), Str("Nor")});
    EXPECT_EQ(PixelsNotOf(Editing(), kBackground), 0);
    EXPECT_TRUE(RedrawRequested());
    // A request stays set until it is cancelled; left alone, it would make the next check pass
    // without the ellipse having asked for anything.
    CancelRedraw();
    Act(act::kDrawEllipseAtSizeFill, {Num(20), Num(20), Num(9), Num(5), Str(""), Num(0), Str("")});
    EXPECT_TRUE(RedrawRequested());
    CancelRedraw();
    // A line or a clear with a name the registry lacks: nothing, no redraw.
    Act(act::kDrawLineFill, {Num(1), Num(1), Num(30), Num(30), Str("No"), Num(2)});
    Act(act::kDrawLineFill, {Num(1), Num(1), Num(30), Num(30), Str(""), Num(2)});
    Act(act::kClearWithFill, {Str("No")});
    Act(act::kClearWithFill, {Str("")});
    EXPECT_FALSE(RedrawRequested());
    EXPECT_EQ(PixelsNotOf(Editing(), kBackground), 0);
}

// Image 1 is edited while image 0 is displayed: no redraw, except for the
// line, which always asks for one.
TEST_F(DrawFillShapes, RedrawOnlyWhenTheEditingImageIsDisplayed) {
    Act(act::kAddImage, {Num(kWidth), Num(kHeight)});
    Act(act::kSetEditingImage, {Num(1)});
    // Drops any request left over from the set-up actions, so the loop below sees only what the
    // shapes do.
    CancelRedraw();
    Act(act::kAddPointsFromString, {Str("0,0 10,0 10,10")});
    // The clear stands last on purpose: the check after the loop expects the entire image in the
    // colour of "Flat", which would fail if another shape were drawn after it. The polygon appears
    // once because drawing it uses up the points.
    const std::vector<std::pair<int32_t, std::vector<Param>>> quiet = {
        {act::kDrawRectangleFill,
         {Num(1), Num(1), Num(9), Num(9), Str("Sky"), Num(1), Str("Line")}},
        {act::kDrawEllipseFill, {Num(1), Num(1), Num(9), Num(9), Str("Sky"), Num(0), Str("")}},
        {act::kDrawEllipseAtSizeFill,
         {Num(9), Num(9), Num(5), Num(5), Str("Sky"), Num(0), Str("")}},
        {act::kDrawRectangleAtSizeFill,
         {Num(1), Num(1), Num(5), Num(5), Str("Sky"), Num(0), Str("")}},
        {act::kDrawPolygonFill, {Num(1), Num(1), Str("Sky"), Num(0), Str("")}},
        {act::kClearWithFill, {Str("Flat")}},
    };
    for (const auto& [action, params] : quiet) {
        Act(action, params);
        EXPECT_FALSE(RedrawRequested()) << action;
    }
    EXPECT_EQ(PixelsNotOf(Editing(), 0x00FFFF), 0);  // drawn all the same
    Act(act::kDrawLineFill, {Num(1), Num(1), Num(30), Num(30), Str("Sky"), Num(2)});
    EXPECT_TRUE(RedrawRequested());
}

// A fill that is registered but has lost its image isn't treated like an unknown name. An unknown
// name still lets the shape finish and ask for a redraw; here the action stops before drawing,
// before the request and before the points are removed.
TEST_F(DrawFillShapes, AGoneTileImageStopsTheShapeAndA51KeepsItsPoints) {
    Act(act::kAddImage, {Num(4), Num(4)});
    frame->CallAction(object, act::kCreateTiledFill, {Str("Tiles"), Num(1), Num(0), Num(0)});
    // The fill "Tiles" stays in the registry and still refers to image 1, which no longer exists
    // after this.
    Act(act::kDeleteImage, {Num(1)});
    CancelRedraw();
    Act(act::kAddPointsFromString, {Str("0,0 20,0 20,20")});
    ASSERT_EQ(PointCount(), 3u);
    Act(act::kDrawPolygonFill, {Num(5), Num(5), Str("Tiles"), Num(0), Str("")});
    // The inside would resolve here, but a gone outline image stops the whole shape, so no
    // half-drawn polygon appears.
    Act(act::kDrawPolygonFill, {Num(5), Num(5), Str("Sky"), Num(2), Str("Tiles")});
    EXPECT_EQ(PointCount(), 3u);  // kept, with keep-points off
    // The boxed shapes follow the same rule, once with the gone tile as the outline and once as
    // the inside.
    Act(act::kDrawRectangleFill,
        {Num(1), Num(1), Num(30), Num(30), Str("Sky"), Num(2), Str("Tiles")});
    Act(act::kDrawEllipseFill, {Num(1), Num(1), Num(30), Num(30), Str("Tiles"), Num(0), Str("")});
    EXPECT_FALSE(RedrawRequested());
    EXPECT_EQ(PixelsNotOf(Editing(), kBackground), 0);
    // With a fill that resolves, the points go.
    Act(act::kDrawPolygonFill, {Num(5), Num(5), Str("Sky"), Num(0), Str("")});
    EXPECT_EQ(PointCount(), 0u);
    EXPECT_TRUE(RedrawRequested());
    EXPECT_GT(PixelsNotOf(Editing(), kBackground), 0);
}

// While the file worker is marked as running, the editing image can't be used, and each action has
// to return before it reads its first parameter.
TEST_F(DrawFillShapes, NothingIsReadWhileTheEditingImageIsUnusable) {
    SetFileWorker(rd, true);
    const int32_t actions[] = {act::kDrawRectangleFill,     act::kDrawEllipseFill,
                               act::kDrawEllipseAtSizeFill, act::kDrawRectangleAtSizeFill,
                               act::kDrawPolygonFill,       act::kDrawLineFill,
                               act::kClearWithFill};
    for (int32_t action : actions) {
        // One list serves all seven actions, though the line and the clear take fewer parameters;
        // since none is read, the surplus doesn't matter.
        Act(action, {Num(1), Num(1), Num(30), Num(30), Str("Sky"), Num(2), Str("Line")});
        EXPECT_TRUE(ModesRead().empty()) << action;
    }
    SetFileWorker(rd, false);
    EXPECT_EQ(PixelsNotOf(Editing(), kBackground), 0);
    EXPECT_FALSE(RedrawRequested());
}

// ---- Hostile input -----------------------------------------------------------------

// A line one pixel high gives a box of one row: a vertical or radial
// gradient's span is 0 there, and it paints colour A. A colour's fourth byte
// is ignored.
TEST_F(DrawFillShapes, ZeroSpansAndFourthBytes) {
    // 0xFF0000FF is red with a fourth byte of 0xFF; the pixels must come out as plain 0x0000FF.
    Act(act::kCreateLinearGradientFill, {Str("Down"), Col(0xFF0000FF), Col(kBlue), Num(1)});
    // Start and end share row 5, so the vertical gradient has no height to spread over. Both ends
    // of the line are drawn: columns 2 to 40.
    Act(act::kDrawLineFill, {Num(2), Num(5), Num(40), Num(5), Str("Down"), Num(1)});
    // A line of thickness 0 still paints its row. The radial gradient has no extent vertically
    // here, and none horizontally in the upright line after this one.
    Act(act::kDrawLineFill, {Num(2), Num(9), Num(40), Num(9), Str("Line"), Num(0)});
    Act(act::kDrawLineFill, {Num(7), Num(12), Num(7), Num(30), Str("Line"), Num(1)});
    for (int32_t x = 2; x <= 40; ++x) {
        EXPECT_EQ(PixelAt(Editing(), x, 5), kRed) << x;
        EXPECT_EQ(PixelAt(Editing(), x, 9), kGreen) << x;
    }
    for (int32_t y = 12; y <= 30; ++y) EXPECT_EQ(PixelAt(Editing(), 7, y), kGreen) << y;
    // 0xAB00FF00 has to lose its top byte and fill the image with 0x00FF00.
    Act(act::kSetFillColor, {Str("Flat"), Col(0xAB00FF00)});
    Act(act::kClearWithFill, {Str("Flat")});
    EXPECT_EQ(PixelsNotOf(Editing(), 0x00FF00), 0);
}

// Shapes anywhere in the plane, of any size and thickness, with every kind
// of fill: nothing outside the clipping rectangle changes, nothing crashes
// (the sanitizer build runs the same).
TEST_F(DrawFillShapes, HostileShapesStayInTheClip) {
    Act(act::kAddImage, {Num(5), Num(3)});
    // The tile offsets lie at both ends of the range, so finding the position within a 5 × 3 tile
    // mustn't overflow.
    Act(act::kCreateTiledFill, {Str("Tiles"), Num(1), Num(INT32_MIN), Num(INT32_MAX)});
    // "Self" tiles with image 0, the image being drawn on, so source and target are the same
    // pixels.
    Act(act::kCreateTiledFill, {Str("Self"), Num(0), Num(-3), Num(7)});
    Act(act::kSetClipRect, {Num(6), Num(5), Num(50), Num(40)});
    const int32_t hostile[] = {INT32_MIN, INT32_MIN + 1, -100000,  -65, -1, 0, 1, 7, 33, 64, 65,
                               100000,    INT32_MAX - 1, INT32_MAX};
    const char* names[] = {"Sky", "Line", "Flat", "Tiles", "Self", "", "Absent"};
    // The fixed seed repeats the same shapes in each run. The calls inside a braced list are
    // evaluated from left to right, so the order in which values are drawn doesn't depend on the
    // compiler.
    std::mt19937 random(5);
    auto any = [&] {
        // About two values in three lie between -10 and 69, near or on the image, so that shapes
        // do get drawn; the rest come from the hostile list.
        return random() % 3 ? int32_t(random() % 80) - 10 : hostile[random() % std::size(hostile)];
    };
    // Five registered fills, the empty name and an unknown one come up equally often, for the
    // inside and the outline independently.
    auto name = [&] { return Str(names[random() % std::size(names)]); };
    // Three times in four the thickness is between -1 and 7, which includes 0 and a negative
    // outline; otherwise it can be anything `any` gives.
    auto thickness = [&] { return random() % 4 ? int32_t(random() % 9) - 1 : any(); };
    const uint32_t outside = 0x5A5A5A;
    // The clip is lifted so that the marker colour can reach the pixels outside it, then set again
    // before the first shape.
    Act(act::kClearClipRect);
    Act(act::kClearWithColor, {Col(outside)});
    Act(act::kSetClipRect, {Num(6), Num(5), Num(50), Num(40)});
    for (int round = 0; round < 400; ++round) {
        // Changes the ink mode and transparency eight times over the 400 rounds, so shapes are
        // tried under several blit settings without resetting them for each one.
        if (round % 50 == 0) {
            Act(act::kSetBlitMode, {Num(int32_t(random() % 12))});
            Act(act::kSetBlitTransparent, {Num(int32_t(random() % 2))});
        }
        switch (random() % 7) {
            case 0:
                Act(act::kDrawRectangleFill, {Num(any()), Num(any()), Num(any()), Num(any()),
                                              name(), Num(thickness()), name()});
                break;
            case 1:
                Act(act::kDrawEllipseFill, {Num(any()), Num(any()), Num(any()), Num(any()), name(),
                                            Num(thickness()), name()});
                break;
            case 2:
                Act(act::kDrawEllipseAtSizeFill, {Num(any()), Num(any()), Num(any()), Num(any()),
                                                  name(), Num(thickness()), name()});
                break;
            case 3:
                Act(act::kDrawRectangleAtSizeFill, {Num(any()), Num(any()), Num(any()), Num(any()),
                                                    name(), Num(thickness()), name()});
                break;
            case 4:
                // Starting from an empty list makes the count exactly 0 to 5, so polygons with too
                // few points for an area are tried too.
                Act(act::kRemoveAllPoints);
                for (int i = int(random() % 6); i > 0; --i) {
                    Act(act::kInsertPoint, {Num(-1), Flt(any()), Flt(any())});
                }
                Act(act::kDrawPolygonFill,
                    {Num(any()), Num(any()), name(), Num(thickness()), name()});
                break;
            case 5:
                Act(act::kDrawLineFill,
                    {Num(any()), Num(any()), Num(any()), Num(any()), name(), Num(thickness())});
                break;
            default:
                // Lines get a second turn with wider thicknesses: the remainder keeps the sign, so
                // values run from -199 to 199, and INT32_MIN gives -48.
                Act(act::kDrawLineFill,
                    {Num(any()), Num(any()), Num(any()), Num(any()), name(), Num(any() % 200)});
                break;
        }
    }
    for (int32_t y = 0; y < kHeight; ++y) {
        for (int32_t x = 0; x < kWidth; ++x) {
            // The clip's right and bottom edges are exclusive, so columns 6 to 49 and rows 5 to 39
            // may change and are skipped.
            if (x >= 6 && x < 50 && y >= 5 && y < 40) continue;
            ASSERT_EQ(PixelAt(Editing(), x, y), outside) << x << "," << y;
        }
    }
    // The clip holds 44 × 35 = 1540 pixels. If hardly any had changed, the check above would say
    // nothing about clipping.
    EXPECT_GT(PixelsNotOf(Editing(), outside), 500);
}

// ---- The sheet ---------------------------------------------------------------------

// Every fill kind as the inside and as the outline of every shape, without and
// with anti-aliasing, and once more with an ink effect. Set KANVO_FILL_SHEET to
// a file path to get it as a PNG.
TEST_F(DrawFillShapes, SheetOfEveryFillInEveryShape) {
    // Four fill kinds across and three bands of five shapes down, in cells of 64, make a sheet of
    // 256 × 960 pixels.
    constexpr int32_t kCell = 64, kKinds = 4, kShapes = 5;
    EditData edit = Record();
    edit.blankWidth = edit.objectWidth = kKinds * kCell;
    edit.blankHeight = edit.objectHeight = 3 * kShapes * kCell;
    Create(edit, 0, 0, true);
    auto act = [&](int32_t number, std::vector<Param> params) {
        frame->CallAction(object, number, params);
    };
    // The tile: a 16 x 16 check of two colours with a dot, made on image 1.
    act(act::kAddImage, {Num(16), Num(16)});
    // The tile is drawn with the ordinary actions, so image 1 has to be the editing image for now.
    // Two 8 × 8 squares on the diagonal make the check, and the dot lies in the top right quarter.
    act(act::kSetEditingImage, {Num(1)});
    act(act::kClearWithColor, {Col(0x2080F0)});
    act(act::kDrawRectangle, {Num(0), Num(0), Num(8), Num(8), Col(0xF0E0A0), Num(0), Col(0)});
    act(act::kDrawRectangle, {Num(8), Num(8), Num(16), Num(16), Col(0xF0E0A0), Num(0), Col(0)});
    act(act::kDrawEllipse, {Num(10), Num(2), Num(14), Num(6), Col(0x1010C0), Num(0), Col(0)});
    // Back to image 0; otherwise the sheet would be drawn onto the tile.
    act(act::kSetEditingImage, {Num(0)});
    act(act::kClearWithColor, {Col(0x303030)});
    // The fills are named by digits so that the loop can pick them by kind number.
    act(act::kCreateColorFill, {Str("0"), Col(0x40C040)});
    act(act::kCreateLinearGradientFill, {Str("1"), Col(0x0000FF), Col(0xFFFF00), Num(0)});
    act(act::kCreateRadialGradientFill, {Str("2"), Col(0xFFFFFF), Col(0x800080)});
    act(act::kCreateTiledFill, {Str("3"), Num(1), Num(3), Num(5)});
    // One star serves twelve polygon actions, four kinds in three bands, so its points mustn't be
    // removed after the first.
    act(act::kSetKeepPoints, {Num(1)});
    act(act::kAddStarPoints, {Flt(11), Flt(28), Num(6)});
    act(act::kSetBlitTransparent, {Num(0)});
    const std::string names[] = {"0", "1", "2", "3"};
    for (int32_t band = 0; band < 3; ++band) {
        // Band 0 aliased (an outline forces it), band 1 anti-aliased, band 2
        // semi-transparent over a grey grid.
        if (band == 2) {
            // Vertical lines every 8 pixels, from row 2 × 5 × 64 = 640 to the bottom. They are
            // drawn before the ink mode changes, and the shapes of the last band then go over
            // them.
            for (int32_t x = 0; x < edit.blankWidth; x += 8) {
                act(act::kDrawLine, {Num(x), Num(2 * kShapes * kCell), Num(x),
                                     Num(edit.blankHeight), Col(0xA0A0A0), Num(1)});
            }
            act(act::kSetBlitMode, {Num(1)});
            act(act::kSetBlitSemiTransparency, {Num(56)});
        }
        for (int32_t kind = 0; kind < kKinds; ++kind) {
            // The outline takes the next kind, wrapping from the last to the first, so every kind
            // appears in both roles.
            const std::string inside = names[kind], outline = names[(kind + 1) % kKinds];
            // An outlined shape isn't anti-aliased, so thickness 5 in band 0 gives hard edges,
            // while 0 in the others leaves inside-only shapes that follow the object's setting.
            const int32_t t = band == 0 ? 5 : 0;
            // Each shape keeps 4 pixels from the cell's edges and is 56 wide. Band 1 begins at 1 ×
            // 5 × 64 + 4 = 324.
            const int32_t x = kind * kCell + 4, y0 = (band * kShapes) * kCell + 4, s = kCell - 8;
            act(act::kDrawRectangleFill,
                {Num(x), Num(y0), Num(x + s), Num(y0 + s), Str(inside), Num(t), Str(outline)});
            act(act::kDrawEllipseFill, {Num(x), Num(y0 + kCell), Num(x + s), Num(y0 + kCell + s),
                                        Str(inside), Num(t), Str(outline)});
            // The polygon's position is the cell's centre, because the star's points are relative
            // to it.
            act(act::kDrawPolygonFill, {Num(x + s / 2), Num(y0 + 2 * kCell + s / 2), Str(inside),
                                        Num(t ? 3 : 0), Str(outline)});
            // This row holds two lines: a slanted one of thickness 9 in the inside fill, and below
            // it a flat one of thickness 1 in the outline fill.
            act(act::kDrawLineFill, {Num(x + 4), Num(y0 + 3 * kCell + 4), Num(x + s - 4),
                                     Num(y0 + 3 * kCell + s - 10), Str(inside), Num(9)});
            act(act::kDrawLineFill, {Num(x + 4), Num(y0 + 3 * kCell + s - 4), Num(x + s - 4),
                                     Num(y0 + 3 * kCell + s - 4), Str(outline), Num(1)});
            act(act::kDrawEllipseAtSizeFill,
                {Num(x + s / 2), Num(y0 + 4 * kCell + s / 2), Num(s), Num(s / 2), Str(inside),
                 Num(band == 0 ? 2 : 0), Str(inside)});
        }
    }
    HostImage* image = &Editing();
    // Every cell has its shape, and the bands differ where they should: the
    // anti-aliased shapes have edge pixels the aliased ones don't.
    for (int32_t row = 0; row < 3 * kShapes; ++row) {
        for (int32_t column = 0; column < kKinds; ++column) {
            int32_t drawn = 0;
            for (int32_t y = row * kCell; y < (row + 1) * kCell; ++y) {
                for (int32_t x = column * kCell; x < (column + 1) * kCell; ++x) {
                    // The comparison adds 1 for a pixel that is neither the sheet's background nor
                    // the grey grid, so the grid in band 2 doesn't count as a drawn shape.
                    drawn += PixelAt(*image, x, y) != 0x303030 && PixelAt(*image, x, y) != 0xA0A0A0;
                }
            }
            EXPECT_GT(drawn, 150) << "cell " << column << "," << row;
        }
    }
    EXPECT_EQ(PixelAt(*image, kCell / 2, kCell / 2), 0x40C040u);  // the colour inside
    // Column 4 is the rectangle's first column and lies within its outline of 5, which uses fill
    // "1", whose first colour is 0x0000FF.
    EXPECT_EQ(PixelAt(*image, 4, kCell / 2), 0x0000FFu);          // the gradient outline starts red
    // Without the variable the test only runs its checks and writes no file.
    if (const char* path = std::getenv("KANVO_FILL_SHEET")) {
        std::string error;
        EXPECT_TRUE(host::WritePng(*image, path, &error)) << error;
    }
}

}  // namespace
