// The pictures of the "Text" section of docs/host-image-library.md, drawn by
// the library's DrawText with the stand-in's fonts:
//   build/<dir>/bin/mmfs2_text_pictures docs/images
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "png_writer.h"
#include "text/draw_text.h"

namespace {

using mmfs2_tools::Mark;
using namespace mmfs2::text;

// Draws three PNG sheets that show text layout, fonts and ink modes. main may replace the shared
// output directory first; then Layout, Fonts and Inks each build a 24-bit image, draw on it
// through Text with fonts from MakeFont, and pass it to Save with the marks to lay over it.
// Colours keep red in the low byte, so kRed 0x2020D0 is red 0xD0 with green and blue 0x20.
constexpr uint32_t kPaper = 0xF4F0EC, kInk = 0x402010, kRed = 0x2020D0, kBlue = 0xC05010;
std::string directory = ".";

// Returns a new font that the caller must release with DeleteObject. As in GDI, a negative height
// is the character height in pixels, a positive one the height of the whole cell, and weight 0
// leaves the weight to the font mapper. The escapement counts tenths of a degree,
// counter-clockwise.
HFONT MakeFont(const char* face, LONG height, LONG weight = 0, BYTE italic = 0, BYTE underline = 0,
               BYTE strike = 0, LONG escapement = 0) {
    LOGFONTA lf{};
    lf.lfHeight = height;
    lf.lfWeight = weight;
    lf.lfItalic = italic;
    lf.lfUnderline = underline;
    lf.lfStrikeOut = strike;
    // Both angles are set alike, so the glyphs turn together with their baseline.
    lf.lfEscapement = lf.lfOrientation = escapement;
    // strncpy writes no terminator when the name fills the count; the last byte is still 0 from
    // the initialisation above.
    strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    return CreateFontIndirectA(&lf);
}

// The defaults draw the glyphs alone in mode 0; transparent = 0 draws the cell behind them as
// well, as the last row of Inks does.
void Text(HostImage& image, const char* text, ImageRect rect, uint32_t flags, HFONT font,
          bool antiAliasing = true, uint32_t colour = kInk, int32_t mode = 0, int32_t modeParam = 0,
          int32_t transparent = 1) {
    TextInk ink;
    ink.colour = colour;
    ink.antiAliasing = antiAliasing;
    ink.mode = mode;
    ink.modeParam = modeParam;
    ink.transparent = transparent;
    // The length -1 means that the text ends at its null character.
    DrawTextOn(image, text, -1, rect, flags, font, ink, {});
}

void Box(std::vector<Mark>& marks, const ImageRect& r) {
    const double x1 = r.left, y1 = r.top, x2 = r.right, y2 = r.bottom;
    marks.push_back({Mark::kSegment, x1, y1, x2, y1, kRed});
    marks.push_back({Mark::kSegment, x2, y1, x2, y2, kRed});
    marks.push_back({Mark::kSegment, x2, y2, x1, y2, kRed});
    marks.push_back({Mark::kSegment, x1, y2, x1, y1, kRed});
}

// Writes at zoom 1, one image pixel to one PNG pixel. A failure is only reported on stderr, so the
// remaining sheets are still drawn.
void Save(const HostImage& image, const char* name, const std::vector<Mark>& marks) {
    const std::string path = directory + "/" + name;
    if (!mmfs2_tools::WritePng(image, path, 1, marks))
        std::fprintf(stderr, "can't write %s\n", path.c_str());
}

// Single lines in the nine placements; multi-line text broken between words,
// with an ellipsis, clipped at the rectangle's bottom; a word longer than
// its line. The red boxes are the rectangles given.
void Layout() {
    auto image = std::make_unique<HostImage>();
    image->Create(560, 330, HostImage::GetPrototype(24));
    image->Fill(kPaper);
    std::vector<Mark> marks;
    HFONT font = MakeFont("Arial", -15);
    const char* names[3][3] = {{"left top", "centre top", "right top"},
                               {"left centre", "centre centre", "right centre"},
                               {"left bottom", "centre bottom", "right bottom"}};
    for (int v = 0; v < 3; ++v)
        for (int h = 0; h < 3; ++h) {
            // The boxes are 170 x 50, with 10 pixels between them: h = 2, v = 1 gives (370,
            // 70)-(540, 120).
            ImageRect r{10 + h * 180, 10 + v * 60, 180 + h * 180, 60 + v * 60};
            // The loop counters double as DrawText flags: h is 0 left, 1 centre, 2 right, and v *
            // 4 is 0 top, 4 centre, 8 bottom. So h = 2, v = 1 gives 2 | 4, "right centre". The
            // vertical flags count only together with the single-line flag.
            Text(*image, names[v][h], r, kDtSingleLine | uint32_t(h) | uint32_t(v * 4), font);
            Box(marks, r);
        }
    const char* words =
        "Lines break between words that do not fit; a word longer than its line, "
        "like Supercalifragilistic, runs past the edge.";
    // The third box is only 62 pixels high against 120 for the others, too low for the whole text,
    // which is therefore cut off there.
    struct Multi {
        ImageRect r;
        uint32_t flags;
    } multi[] = {{{10, 200, 180, 320}, kDtWordBreak},
                 {{190, 200, 360, 320}, kDtWordBreak | kDtCenter | kDtWordEllipsis},
                 {{370, 200, 540, 262}, kDtWordBreak | kDtRight}};
    for (const Multi& m : multi) {
        Text(*image, words, m.r, m.flags, font);
        Box(marks, m.r);
    }
    ImageRect noClip{370, 280, 540, 300};
    Text(*image, "Not clipped: runs past the box", noClip, kDtSingleLine | kDtNoClip, font);
    Box(marks, noClip);
    DeleteObject(font);
    Save(*image, "text-layout.png", marks);
}

// Faces, weights, decorations, sizes, anti-aliased and aliased glyphs, and
// lines turned by the escapement about their start (the blue dot).
void Fonts() {
    auto image = std::make_unique<HostImage>();
    image->Create(640, 380, HostImage::GetPrototype(24));
    image->Fill(kPaper);
    std::vector<Mark> marks;
    struct Sample {
        const char* face;
        LONG height, weight;
        BYTE italic, underline, strike;
        const char* text;
    } samples[] = {
        {"Arial", -16, 0, 0, 0, 0, "Arial (Liberation Sans) 16 px"},
        {"Times New Roman", -16, 0, 0, 0, 0, "Times New Roman (Liberation Serif)"},
        {"Courier New", -16, 0, 0, 0, 0, "Courier New (Liberation Mono)"},
        {"Arial", -16, 700, 0, 0, 0, "Bold 700"},
        {"Arial", -16, 0, 1, 0, 0, "Italic"},
        {"Arial", -16, 0, 0, 1, 0, "Underlined"},
        {"Arial", -16, 0, 0, 0, 1, "Struck out"},
        {"Times New Roman", -16, 700, 1, 1, 1, "All at once, bold italic"},
        {"Arial", -9, 0, 0, 0, 0, "9 px: the quick brown fox jumps over the lazy dog"},
        {"Arial", -12, 0, 0, 0, 0,
         "12 px: caf\xE9 cr\xE8me br\xFBl\xE9"
         "e \x80 \x85 \x96 \x93quoted\x94"},
        {"Arial", -32, 0, 0, 0, 0, "32 px Agj"},
    };
    int32_t y = 8;
    for (const Sample& s : samples) {
        HFONT font = MakeFont(s.face, s.height, s.weight, s.italic, s.underline, s.strike);
        // The rectangle is 60 high and overlaps the rows below, which does no harm: a single line
        // starts at its top and nothing is filled behind it.
        Text(*image, s.text, {10, y, 400, y + 60}, kDtSingleLine | kDtNoClip, font);
        // Advances by the pixel height without its sign plus a gap of 8, so a -16 sample moves y
        // by 24.
        y += (s.height < 0 ? -s.height : s.height) + 8;
        DeleteObject(font);
    }
    // The samples leave y at 277 (8 + 8 * 24 + 17 + 20 + 40), so this 50-pixel row ends at 327,
    // inside the image's 380.
    HFONT big = MakeFont("Arial", -40);
    Text(*image, "AA on", {10, y, 200, y + 50}, kDtSingleLine, big, true);
    Text(*image, "AA off", {160, y, 400, y + 50}, kDtSingleLine, big, false);
    DeleteObject(big);
    const LONG angles[] = {0, 300, 450, 900, 1350, 1800, 2700, -300};
    for (LONG angle : angles) {
        HFONT font = MakeFont("Arial", -14, 0, 0, 1, 0, angle);
        // The rectangle is empty and gives only the starting point, so without kDtNoClip nothing
        // would show. The leading spaces keep the words apart near the point that all eight lines
        // share.
        Text(*image, "   turned", {520, 190, 0, 0}, kDtSingleLine | kDtNoClip, font, true, kBlue);
        DeleteObject(font);
    }
    marks.push_back({Mark::kDot, 520, 190, 0, 0, kRed});
    Save(*image, "text-fonts.png", marks);
}

// The same words in one colour through each blit mode over a ramp of
// colours, and drawn opaquely (the cell in the image's transparent colour).
void Inks() {
    auto image = std::make_unique<HostImage>();
    image->Create(520, 350, HostImage::GetPrototype(24));
    for (int32_t y = 0; y < 350; ++y)
        for (int32_t x = 0; x < 520; ++x) {
            // Dividing by the last column and row makes red and green reach exactly 255 there; x =
            // 260 gives red 127. Blue stays at 160.
            const uint32_t r = uint32_t(x * 255 / 519), g = uint32_t(y * 255 / 349);
            image->SetPixel(x, y, r | (g << 8) | (uint32_t(160) << 16));
        }
    // Must be set before the rows are drawn, since the opaque one takes its cell colour from here.
    // With blue 0 it matches no pixel of the ramp.
    image->SetTransparentColor(0x00FFFF);
    HFONT label = MakeFont("Arial", -13, 700);
    HFONT big = MakeFont("Arial", -28, 700);
    struct Row {
        const char* name;
        int32_t mode, param, transparent;
    } rows[] = {{"0 none", 0, 0, 1},     {"1 semi 64", 1, 64, 1}, {"2 invert", 2, 0, 1},
                {"3 XOR", 3, 0, 1},      {"4 AND", 4, 0, 1},      {"5 OR", 5, 0, 1},
                {"9 add", 9, 0, 1},      {"10 mono", 10, 0, 1},   {"11 sub", 11, 0, 1},
                {"opaque cell", 0, 0, 0}};
    // Ten rows of 34 pixels from 4 on end at 344, within the 350 of the image; another row would
    // not fit.
    int32_t y = 4;
    for (const Row& row : rows) {
        // The label keeps the default mode, so it stays plain white whatever mode its row shows.
        Text(*image, row.name, {6, y + 8, 120, y + 30}, kDtSingleLine, label, true, 0xFFFFFF);
        Text(*image, "Ink effects 0123", {130, y, 520, y + 34}, kDtSingleLine, big, true, 0x2080E0,
             row.mode, row.param, row.transparent);
        y += 34;
    }
    DeleteObject(label);
    DeleteObject(big);
    Save(*image, "text-inks.png", {});
}

}  // namespace

// Takes one optional argument, the output directory; without it the sheets go to the current one.
// Their order is free, as they share nothing else.
int main(int argc, char** argv) {
    if (argc > 1) directory = argv[1];
    Layout();
    Fonts();
    Inks();
    return 0;
}
