// One picture of every image-processing action, made as a game makes it:
// a small sprite drawn with shapes, processed, and set in a cell of its own.
// Set KANVO_PROCESS_SHEET to a file path to get it as a PNG.
#include <cstdlib>

#include "draw_fixture.h"
#include "host/png_io.h"

namespace {

using namespace draw_test;

constexpr int32_t kCell = 112, kColumns = 5, kRows = 3;
constexpr uint32_t kPaper = 0x9C9C9C, kKey = 0xFF00FF, kYellow = 0x00FFFF, kWhite = 0xFFFFFF;

class ProcessSheet : public DrawTest {
protected:
    // The only image, 80 x 56: a sky-blue ground, a red ellipse with a white
    // rim, a yellow box and a green line, on a border of the transparent
    // colour (magenta) two pixels wide.
    void Sprite() {
        Act(act::kDeleteAllImages);
        Act(act::kAddImage, {Num(80), Num(56)});
        Act(act::kSetEditingImage, {Num(0)});
        Act(act::kSetCurrentImage, {Num(0)});
        Act(act::kClearWithColor, {Col(kKey)});
        Act(act::kSetTransparentColor, {Col(kKey), Num(0)});
        Act(act::kDrawRectangle, {Num(2), Num(2), Num(78), Num(54), Col(0xE0A040), Num(0), Col(0)});
        Act(act::kDrawEllipse, {Num(8), Num(8), Num(44), Num(48), Col(kRed), Num(2), Col(kWhite)});
        Act(act::kDrawRectangle,
            {Num(48), Num(10), Num(72), Num(30), Col(kYellow), Num(1), Col(0)});
        Act(act::kDrawLine, {Num(46), Num(50), Num(76), Num(34), Col(kGreen), Num(3)});
    }
    // The editing image set in cell (column, row), centred, cut to the cell.
    void Place(int32_t column, int32_t row) {
        HostImage& image = Editing();
        ASSERT_TRUE(image.IsValid());
        const int32_t w = std::min(image.GetWidth(), kCell - 4);
        const int32_t h = std::min(image.GetHeight(), kCell - 4);
        image.BlitRegion(sheet, column * kCell + (kCell - w) / 2, row * kCell + (kCell - h) / 2,
                         (image.GetWidth() - w) / 2, (image.GetHeight() - h) / 2, w, h, false, 0, 0,
                         0);
    }
    uint32_t SheetAt(int32_t column, int32_t row, int32_t x, int32_t y) {
        return PixelAt(sheet, column * kCell + x, row * kCell + y);
    }

    HostImage sheet;
};

TEST_F(ProcessSheet, EveryActionInItsCell) {
    sheet.Create(kColumns * kCell, kRows * kCell, HostImage::GetPrototype(24));
    sheet.Fill(kPaper);
    // Row 0: the sprite, and turned: 30 degrees without and with
    // anti-aliasing, a quarter turn, -135 degrees with anti-aliasing.
    Sprite();
    Place(0, 0);
    const struct {
        int32_t degrees, antiAliasing;
    } turns[] = {{30, 0}, {30, 1}, {90, 1}, {-135, 1}};
    for (int32_t i = 0; i < 4; ++i) {
        Sprite();
        Act(act::kSetAntiAliasing, {Num(turns[i].antiAliasing)});
        Act(act::kRotateImage, {Num(turns[i].degrees)});
        Place(1 + i, 0);
    }
    EXPECT_EQ(Editing().GetWidth(), 95);  // |trunc(-56.6)| + |trunc(-39.6)|
    // Row 1: mirrors, Minimize (the magenta border trimmed), resize with
    // resampling, scroll with wrapping.
    Sprite();
    Act(act::kReverseX);
    Place(0, 1);
    Sprite();
    Act(act::kReverseY);
    Place(1, 1);
    Sprite();
    Act(act::kMinimize);
    EXPECT_EQ(Editing().GetWidth(), 76);
    EXPECT_EQ(Editing().GetHeight(), 52);
    Place(2, 1);
    Sprite();
    Act(act::kSetAntiAliasing, {Num(1)});
    Act(act::kResizeImage, {Num(100), Num(40)});
    Place(3, 1);
    Sprite();
    Act(act::kScroll, {Num(30), Num(-20), Num(1)});
    Place(4, 1);
    // Row 2: invert, grey, Perform * with orange, a move of channels, an
    // emboss by convolution.
    Sprite();
    Act(act::kInvertImage);
    Place(0, 2);
    Sprite();
    Act(act::kConvertToGrayscale);
    Place(1, 2);
    Sprite();
    Act(act::kPerformWithColor, {Str("*"), Col(0x0080FF)});
    Place(2, 2);
    Sprite();
    Act(act::kMoveChannels, {Str("b"), Str("r"), Str("g"), Str("")});
    Place(3, 2);
    Sprite();
    Act(act::kApplyConvolution, {Flt(1), Flt(128), Num(1), Flt(-2), Flt(-1), Flt(0), Flt(-1),
                                 Flt(1), Flt(1), Flt(0), Flt(1), Flt(2)});
    Place(4, 2);

    // Each cell holds its picture; spot checks of what each action does.
    for (int32_t row = 0; row < kRows; ++row) {
        for (int32_t column = 0; column < kColumns; ++column) {
            int32_t drawn = 0;
            for (int32_t y = 0; y < kCell; ++y) {
                for (int32_t x = 0; x < kCell; ++x) drawn += SheetAt(column, row, x, y) != kPaper;
            }
            EXPECT_GT(drawn, 2000) << "cell " << column << "," << row;
        }
    }
    // The red ellipse's centre (26, 28 of the sprite, at 16 + 26, 28 + 28 of
    // its cell): inverted it is cyan, grey 85, times orange still red, and
    // with green taking red's value, green.
    EXPECT_EQ(SheetAt(0, 2, 42, 56), 0xFFFF00u);
    EXPECT_EQ(SheetAt(1, 2, 42, 56), 0x555555u);
    EXPECT_EQ(SheetAt(2, 2, 42, 56), 0x0000FFu);
    EXPECT_EQ(SheetAt(3, 2, 42, 56), 0x00FF00u);
    if (const char* path = std::getenv("KANVO_PROCESS_SHEET")) {
        std::string error;
        EXPECT_TRUE(host::WritePng(sheet, path, &error)) << error;
    }
}

}  // namespace
