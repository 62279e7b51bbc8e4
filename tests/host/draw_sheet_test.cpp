// One picture of every drawing action, made as a game makes it: each shape in
// a cell of its own. Set KANVO_DRAW_SHEET to a file path to get it as a PNG.
#include <cstdlib>

#include "draw_fixture.h"
#include "host/png_io.h"

namespace {

using namespace draw_test;

// Uses an image of 4 by 3 cells, 320 x 240 pixels, with the object the same size, so that a cell's
// position follows from its column and row.
class DrawSheet : public DrawTest {
protected:
    static constexpr int32_t kCell = 80;
    void SetUp() override {
        EditData edit = Record();
        edit.blankWidth = edit.objectWidth = 4 * kCell;
        edit.blankHeight = edit.objectHeight = 3 * kCell;
        Create(edit);
    }
    // Counts the pixels of one cell that differ from the background. The upper bounds are
    // exclusive, so neighbouring cells share no pixel.
    int32_t DrawnInCell(int32_t column, int32_t row) {
        int32_t count = 0;
        for (int32_t y = row * kCell; y < (row + 1) * kCell; ++y) {
            for (int32_t x = column * kCell; x < (column + 1) * kCell; ++x) {
                count += PixelAt(Editing(), x, y) != kBackground;
            }
        }
        return count;
    }
};

TEST_F(DrawSheet, EveryActionDrawsInItsCell) {
    // Red is in the lowest byte, as in a COLORREF, so yellow is 0x00FFFF.
    const uint32_t yellow = 0x00FFFF, white = 0xFFFFFF, magenta = 0xFF00FF;
    // Row 0: ellipse, rectangle, lines, ellipse at size.
    Act(act::kDrawEllipse, {Num(8), Num(14), Num(72), Num(66), Col(kRed), Num(3), Col(white)});
    Act(act::kDrawRectangle,
        {Num(150), Num(70), Num(90), Num(10), Col(kNoFill), Num(4), Col(yellow)});
    // Thicknesses 1, 3, 5 and 7 start at y = 16, 32, 48 and 64, which keeps the lines apart.
    for (int32_t t = 1; t <= 7; t += 2) {
        Act(act::kDrawLine,
            {Num(165), Num(8 + 8 * t), Num(235), Num(20 + 8 * t), Col(kGreen), Num(t)});
    }
    // Spans x from 280 - 30 = 250 to 250 + 61 + 1 = 312, inside the cell from 240 to 320.
    Act(act::kDrawEllipseAtSize,
        {Num(280), Num(40), Num(61), Num(31), Col(kBlue), Num(2), Col(yellow)});
    // Row 1: rectangle at size, polygon from a string, star, regular polygon.
    Act(act::kDrawRectangleAtSize,
        {Num(10), Num(90), Num(60), Num(60), Col(kGreen), Num(6), Col(kBlue)});
    Act(act::kAddPointsFromString, {Str("(0;0)(60;10)(30;60)(10;40)")});
    Act(act::kDrawPolygon, {Num(90), Num(90), Col(yellow), Num(2), Col(kRed)});
    Act(act::kAddStarPoints, {Flt(12), Flt(36), Num(7)});
    Act(act::kDrawPolygon, {Num(200), Num(120), Col(kRed), Num(1), Col(white)});
    Act(act::kAddRegularPolygonPoints, {Flt(34), Num(6)});
    Act(act::kRotatePoints, {Flt(0), Flt(0), Flt(30)});
    Act(act::kDrawPolygon, {Num(280), Num(120), Col(kNoFill), Num(3), Col(kGreen)});
    // Row 2: flood fill inside an outline, colour replacement, transforms.
    Act(act::kDrawEllipse, {Num(6), Num(166), Num(74), Num(234), Col(kNoFill), Num(2), Col(white)});
    // Starts at the centre of the ellipse. The outline has to be there first, or the fill would
    // run on across the background.
    Act(act::kFloodFill, {Num(40), Num(200), Col(kBlue), Num(0)});
    Act(act::kDrawRectangleAtSize,
        {Num(90), Num(170), Num(60), Num(60), Col(magenta), Num(1), Col(magenta)});
    Act(act::kDrawRectangleAtSize,
        {Num(100), Num(180), Num(40), Num(40), Col(kGreen), Num(1), Col(kGreen)});
    // Turns the outer square yellow and leaves the green one. Magenta is used nowhere else on the
    // sheet, so no other cell changes.
    Act(act::kReplaceColor, {Col(magenta), Col(yellow)});
    // From here on a draw must leave the points in place, since both loops below add them once and
    // draw them several times.
    Act(act::kSetKeepPoints, {Num(1)});
    Act(act::kAddPointsFromString, {Str("0,0 30,0 30,8 0,8")});
    // Draws the bar at 0, 90, 180 and 270 degrees. Each turn works on the points as the last one
    // left them.
    for (int32_t turn = 0; turn < 4; ++turn) {
        Act(act::kDrawPolygon, {Num(200), Num(200), Col(white), Num(1), Col(kBlue)});
        Act(act::kRotatePoints, {Flt(0), Flt(0), Flt(90)});
    }
    // The kept bar has to go before the triangle is added, or both would end up in one polygon.
    Act(act::kRemoveAllPoints);
    Act(act::kAddRegularPolygonPoints, {Flt(10), Num(3)});
    // Draws the triangle at sizes 10, 16 and 25.6; the last scaling is not drawn.
    for (int32_t step = 0; step < 3; ++step) {
        Act(act::kDrawPolygon, {Num(280), Num(200), Col(kNoFill), Num(1), Col(yellow)});
        Act(act::kScalePoints, {Flt(0), Flt(0), Flt(1.6), Flt(1.6)});
    }

    for (int32_t row = 0; row < 3; ++row) {
        for (int32_t column = 0; column < 4; ++column) {
            EXPECT_GT(DrawnInCell(column, row), 100) << "cell " << column << "," << row;
        }
    }
    EXPECT_EQ(PixelAt(Editing(), 40, 200), kBlue);    // filled inside the outline
    EXPECT_EQ(PixelAt(Editing(), 95, 175), yellow);   // magenta replaced
    EXPECT_EQ(PixelAt(Editing(), 120, 200), kGreen);  // green left alone
    // The checks above don't stop the test, so the picture is written even when one of them has
    // failed.
    if (const char* path = std::getenv("KANVO_DRAW_SHEET")) {
        std::string error;
        EXPECT_TRUE(host::WritePng(Editing(), path, &error)) << error;
    }
}

}  // namespace
