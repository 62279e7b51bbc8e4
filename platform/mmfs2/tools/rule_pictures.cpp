// Renders the pictures of docs/host-image-library.md: each raster rule drawn
// by the library on a small image, enlarged, with the geometry it speaks of
// marked in red (box edges, polygon edges, end-pixel centres).
//   mmfs2_rule_pictures OUTPUT_DIRECTORY
#include <cmath>
#include <cstdio>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "mmfs2/mmfs2.h"
#include "png_writer.h"
#include "sdk/fill_data.h"

namespace {

using mmfs2_tools::Mark;

// Colours are 0x00BBGGRR.
constexpr uint32_t kPaper = 0xF4F4F4, kMarker = 0x2020E0, kBlue = 0xC06030, kYellow = 0x30C8F0,
                   kGreen = 0x40A040, kPurple = 0xA04090, kDark = 0x303030, kGrey = 0xB0B0B0;
constexpr int kZoom = 14;

std::string directory;

std::unique_ptr<HostImage> Canvas(int32_t width, int32_t height) {
    auto image = std::make_unique<HostImage>();
    image->Create(width, height, HostImage::GetPrototype(24));
    image->Fill(kPaper);
    return image;
}

void Save(const HostImage& image, const char* name, const std::vector<Mark>& marks) {
    const std::string path = directory + "/" + name;
    if (!mmfs2_tools::WritePng(image, path, kZoom, marks)) {
        std::fprintf(stderr, "can't write %s\n", path.c_str());
    }
}

void Box(std::vector<Mark>& marks, double x1, double y1, double x2, double y2) {
    marks.push_back({Mark::kSegment, x1, y1, x2, y1, kMarker});
    marks.push_back({Mark::kSegment, x2, y1, x2, y2, kMarker});
    marks.push_back({Mark::kSegment, x2, y2, x1, y2, kMarker});
    marks.push_back({Mark::kSegment, x1, y2, x1, y1, kMarker});
}

// Rectangle and ellipse in the boxes (1,1)-(12,9) and (1,10)-(12,19), outline
// 0, 1 and 3, the boxes marked: the far edges lie outside, the outline inside.
void Boxes() {
    auto image = Canvas(40, 20);
    std::vector<Mark> marks;
    const int32_t thickness[] = {0, 1, 3};
    for (int i = 0; i < 3; ++i) {
        const int32_t x = 1 + 13 * i;
        image->Rectangle(x, 1, x + 11, 9, kYellow, thickness[i], kBlue, true);
        image->Ellipse(x + 11, 19, x, 10, kYellow, thickness[i], kBlue, true);  // any corner order
        Box(marks, x, 1, x + 11, 9);
        Box(marks, x, 10, x + 11, 19);
    }
    Save(*image, "shapes-boxes.png", marks);
}

// Lines of thickness 1 to 6 from pixel (2, 2 + 3k) towards (16, 4 + 3k)...
void Lines() {
    auto image = Canvas(42, 24);
    std::vector<Mark> marks;
    struct L {
        int32_t x1, y1, x2, y2, t;
    };
    const L lines[] = {{1, 1, 15, 5, 1},    {2, 9, 15, 13, 3},   {3, 18, 15, 19, 4},
                       {20, 2, 22, 21, 1},  {26, 3, 28, 20, 2},  {34, 3, 34, 3, 5},
                       {34, 11, 34, 11, 4}, {34, 18, 34, 18, 1}, {38, 18, 38, 18, 2}};
    const uint32_t colours[] = {kBlue,   kBlue,   kBlue,   kGreen, kGreen,
                                kPurple, kPurple, kPurple, kPurple};
    int i = 0;
    for (const L& l : lines) {
        image->Line(l.x1, l.y1, l.x2, l.y2, l.t, colours[i++]);
        const double o = 0.5 * (l.t % 2 != 0 || l.t < 2);  // centres, or corners for even t
        marks.push_back({Mark::kDot, l.x1 + o, l.y1 + o, 0, 0, kMarker});
        if (l.x1 != l.x2 || l.y1 != l.y2) {
            marks.push_back({Mark::kDot, l.x2 + o, l.y2 + o, 0, 0, kMarker});
            marks.push_back({Mark::kSegment, l.x1 + o, l.y1 + o, l.x2 + o, l.y2 + o, kMarker});
        }
    }
    Save(*image, "shapes-lines.png", marks);
}

void Outline(std::vector<Mark>& marks, const std::vector<int32_t>& points) {
    const size_t n = points.size() / 2;
    for (size_t i = 0; i < n; ++i) {
        const size_t j = (i + 1) % n;
        marks.push_back({Mark::kSegment, double(points[2 * i]), double(points[2 * i + 1]),
                         double(points[2 * j]), double(points[2 * j + 1]), kMarker});
    }
}

// A pentagram with a 1-pixel outline (the even-odd rule leaves its middle
// open), a triangle with a 2-pixel outline, and two triangles sharing an edge.
void Polygons() {
    auto image = Canvas(50, 22);
    std::vector<Mark> marks;
    std::vector<int32_t> star;
    for (int i = 0; i < 5; ++i) {
        const double angle = -std::numbers::pi / 2 + i * 4 * std::numbers::pi / 5;
        star.push_back(int32_t(std::lround(11 + 10.5 * std::cos(angle))));
        star.push_back(int32_t(std::lround(11.5 + 10.5 * std::sin(angle))));
    }
    image->Polygon(star.data(), 5, kYellow, 1, kBlue, true);
    Outline(marks, star);
    const std::vector<int32_t> thick = {23, 2, 33, 20, 22, 17};
    image->Polygon(thick.data(), 3, kYellow, 2, kBlue, true);
    Outline(marks, thick);
    const std::vector<int32_t> a = {35, 1, 49, 4, 37, 21}, b = {49, 4, 48, 21, 37, 21};
    image->Polygon(a.data(), 3, kGreen, 0, 0, true);
    image->Polygon(b.data(), 3, kPurple, 0, 0, true);
    Outline(marks, a);
    Outline(marks, b);
    Save(*image, "shapes-polygons.png", marks);
}

// Flood fill: grey levels 0..240 in steps of 16 from left to right, filled
// from the middle with tolerance 40; a diagonal wall that holds and a wall
// with a one-pixel opening that doesn't; anti-aliasing on a soft edge.
void Floods() {
    auto image = Canvas(44, 16);
    for (int32_t x = 0; x < 16; ++x) image->FillRect(x, 0, 1, 5, uint32_t(x * 16) * 0x010101u);
    int32_t r[4];
    image->FloodFill(8, 2, &r[0], &r[1], &r[2], &r[3], kYellow, false, 40);
    std::vector<Mark> marks;
    Box(marks, r[0], r[1], r[2], r[3]);
    marks.push_back({Mark::kDot, 8.5, 2.5, 0, 0, kMarker});

    // Two closed boxes: one cut by a diagonal (8-connected) wall, which
    // holds; one cut by an upright wall with a one-pixel opening, which
    // doesn't.
    image->Rectangle(0, 6, 13, 16, 0, 1, kDark, false);
    image->Line(1, 14, 11, 7, 1, kDark);
    image->FloodFill(1, 7, &r[0], &r[1], &r[2], &r[3], kGreen, false, 0);
    marks.push_back({Mark::kDot, 1.5, 7.5, 0, 0, kMarker});
    image->Rectangle(14, 6, 27, 16, 0, 1, kDark, false);
    image->Line(20, 7, 20, 14, 1, kDark);
    image->SetPixel(20, 11, kPaper);  // the opening
    image->FloodFill(16, 8, &r[0], &r[1], &r[2], &r[3], kGreen, false, 0);
    marks.push_back({Mark::kDot, 16.5, 8.5, 0, 0, kMarker});

    // A soft-edged dark ring on white, filled inside with anti-aliasing.
    for (int32_t y = 0; y < 16; ++y) {
        for (int32_t x = 28; x < 44; ++x) {
            const double d = std::hypot(x + 0.5 - 36, y + 0.5 - 8);
            const double ink = std::max(0.0, 1.0 - std::fabs(d - 5.5) / 1.5);
            image->SetPixel(x, y, uint32_t(255 - std::lround(ink * 215)) * 0x010101u);
        }
    }
    image->FloodFill(36, 8, &r[0], &r[1], &r[2], &r[3], kBlue, true, 10);
    marks.push_back({Mark::kDot, 36.5, 8.5, 0, 0, kMarker});
    Box(marks, r[0], r[1], r[2], r[3]);
    (void)kGrey;
    Save(*image, "flood-fill.png", marks);
}

// ---- Blits ---------------------------------------------------------------------

constexpr uint32_t kKey = 0xFF00FF;  // magenta, the sprites' transparent colour

// A destination to blit onto: a colour ramp across, darker downwards.
std::unique_ptr<HostImage> Ground(int32_t width, int32_t height) {
    auto image = std::make_unique<HostImage>();
    image->Create(width, height, HostImage::GetPrototype(24));
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            const uint32_t r = uint32_t(255 * x / (width - 1)), b = uint32_t(255 - r);
            const uint32_t g = uint32_t(200 * (height - 1 - y) / (height - 1));
            image->SetPixel(x, y, r | g << 8 | b << 16);
        }
    }
    return image;
}

// A sprite on its key colour: a disc of bands of colour around a white core.
std::unique_ptr<HostImage> Sprite(int32_t size) {
    auto image = std::make_unique<HostImage>();
    image->Create(size, size, HostImage::GetPrototype(24));
    image->Fill(kKey);
    image->SetTransparentColor(kKey);
    const uint32_t bands[] = {0x2030E0, 0x20C0F0, 0x40B040, 0xE08030, 0xFFFFFF};
    for (int i = 0; i < 5; ++i) {
        const int32_t inset = 1 + i * size / 11;
        image->Ellipse(inset, inset, size - inset, size - inset, bands[i], 0, 0, true);
    }
    return image;
}

// The sprite blitted with each mode, keyed on its transparent colour, over
// the same ground: none, semi-transparency 64, invert / XOR, AND, OR / add,
// mono, sub.
void Inks() {
    constexpr int32_t kTile = 40, kGap = 2;
    auto image = Canvas(3 * kTile + 4 * kGap, 3 * kTile + 4 * kGap);
    const auto sprite = Sprite(30);
    const int32_t modes[9][2] = {{0, 0}, {1, 64}, {2, 0},  {3, 0}, {4, 0},
                                 {5, 0}, {9, 0},  {10, 0}, {11, 0}};
    for (int i = 0; i < 9; ++i) {
        auto tile = Ground(kTile, kTile);
        sprite->Blit(*tile, 5, 5, true, modes[i][0], modes[i][1], 0);
        tile->Blit(*image, kGap + (i % 3) * (kTile + kGap), kGap + (i / 3) * (kTile + kGap), false,
                   0, 0, 0);
    }
    if (!mmfs2_tools::WritePng(*image, directory + "/blit-inks.png", 4, {})) {
        std::fprintf(stderr, "can't write blit-inks.png\n");
    }
}

// Stretching: a 10-pixel sprite to 40 pixels without resampling, with it
// (the key left out) and with opaque resampling (the key mixed in); below,
// 1-pixel checks of 60 x 60 shrunk to 12 x 12, without and with resampling.
void Stretches() {
    auto image = Canvas(3 * 44 + 4, 44 + 2 + 16);
    const auto sprite = Sprite(10);
    const uint32_t flags[] = {0, HostImage::kStretchResample, HostImage::kStretchOpaqueResample};
    for (int i = 0; i < 3; ++i) {
        auto tile = Ground(44, 44);
        sprite->Stretch(*tile, 2, 2, 40, 40, true, 0, 0, flags[i]);
        tile->Blit(*image, 1 + i * 45, 1, false, 0, 0, 0);
    }
    HostImage checks;
    checks.Create(60, 60, HostImage::GetPrototype(24));
    for (int32_t y = 0; y < 60; ++y) {
        for (int32_t x = 0; x < 60; ++x) checks.SetPixel(x, y, (x + y) % 2 ? 0xFFFFFF : 0x000000);
    }
    checks.Stretch(*image, 1, 47, 12, 12, false, 0, 0, 0);
    checks.Stretch(*image, 15, 47, 12, 12, false, 0, 0, HostImage::kStretchResample);
    if (!mmfs2_tools::WritePng(*image, directory + "/blit-stretch.png", 4, {})) {
        std::fprintf(stderr, "can't write blit-stretch.png\n");
    }
}

// Rotation: a 10 x 6 picture (a yellow arrow pointing right on blue, a
// green corner at its top left), turned by 30 degrees without and with
// anti-aliasing and by 90 degrees, each into the box the rotate action
// makes; red: the turned source's edges, which bound the covered pixels.
void Rotations() {
    auto source = Canvas(10, 6);
    source->Fill(kBlue);
    source->FillRect(1, 2, 6, 2, kYellow);
    const int32_t head[] = {7, 0, 10, 3, 7, 6};
    source->Polygon(head, 3, kYellow, 0, 0, true);
    source->FillRect(0, 0, 2, 2, kGreen);
    auto image = Canvas(50, 14);
    std::vector<Mark> marks;
    struct Turn {
        int32_t degrees, left;
        uint32_t antiAliasing;
    } turns[] = {{30, 1, 0}, {30, 17, 1}, {90, 36, 0}};
    for (const Turn& t : turns) {
        const double a = t.degrees * std::numbers::pi / 180, c = std::cos(a), s = std::sin(a);
        const int32_t w = int32_t(std::fabs(std::trunc(10 * c)) + std::fabs(std::trunc(6 * s)));
        const int32_t h = int32_t(std::fabs(std::trunc(6 * c)) + std::fabs(std::trunc(10 * s)));
        HostImage turned;
        turned.Create(w, h, HostImage::GetPrototype(24));
        source->Rotate(turned, t.degrees, t.antiAliasing, kPaper);
        for (int32_t y = 0; y < h; ++y) {
            for (int32_t x = 0; x < w; ++x)
                image->SetPixel(t.left + x, 1 + y, turned.GetPixel(x, y));
        }
        // Corners of the source about its centre, turned counter-clockwise
        // on screen (y down), about the box's centre.
        const double cx = t.left + w / 2.0, cy = 1 + h / 2.0;
        const double corners[4][2] = {{-5, -3}, {5, -3}, {5, 3}, {-5, 3}};
        for (int i = 0; i < 4; ++i) {
            const double* p = corners[i];
            const double* q = corners[(i + 1) % 4];
            marks.push_back({Mark::kSegment, cx + p[0] * c + p[1] * s, cy - p[0] * s + p[1] * c,
                             cx + q[0] * c + q[1] * s, cy - q[0] * s + q[1] * c, kMarker});
        }
    }
    Save(*image, "transforms-rotation.png", marks);
}

// Anti-aliasing: the same ellipse, triangle and thick line filled by a
// colour fill, aliased above and anti-aliased below, their geometry marked.
void Antialiasing() {
    auto image = Canvas(40, 26);
    std::vector<Mark> marks;
    CFillFlat fill(kBlue);
    const int32_t triangle[] = {16, 1, 27, 4, 19, 12};
    for (int row = 0; row < 2; ++row) {
        const bool aa = row == 1;
        const int32_t dy = 13 * row;
        image->EllipseWithFill(1, 1 + dy, 14, 11 + dy, &fill, aa, false, 0, 0);
        Box(marks, 1, 1 + dy, 14, 11 + dy);
        const int32_t moved[] = {triangle[0],      triangle[1] + dy, triangle[2],
                                 triangle[3] + dy, triangle[4],      triangle[5] + dy};
        image->PolygonWithFill(moved, 3, &fill, aa, false, 0, 0);
        for (int i = 0; i < 3; ++i) {
            const int j = (i + 1) % 3;
            marks.push_back({Mark::kSegment, double(moved[2 * i]), double(moved[2 * i + 1]),
                             double(moved[2 * j]), double(moved[2 * j + 1]), kMarker});
        }
        image->LineWithFill(30, 2 + dy, 37, 10 + dy, 3, &fill, aa, false, 0, 0);
        marks.push_back({Mark::kSegment, 30.5, 2.5 + dy, 37.5, 10.5 + dy, kMarker});
    }
    Save(*image, "fill-antialiasing.png", marks);
}

// A tiled fill in a rectangle and an ellipse: the tile's origin at the
// shape's box corner moved by the offset (2, 1), marked; with transparency
// the tile's key colour (magenta) is left out.
void Tiles() {
    auto image = Canvas(40, 14);
    std::vector<Mark> marks;
    HostImage tile;
    tile.Create(5, 4, HostImage::GetPrototype(24));
    tile.Fill(kYellow);
    tile.FillRect(0, 0, 2, 2, kPurple);
    tile.FillRect(3, 2, 2, 2, 0xFF00FF);
    tile.SetTransparentColor(0xFF00FF);
    CFillMosaic mosaic(&tile, 2, 1);
    image->RectangleWithFill(1, 1, 17, 13, &mosaic, false, false, 0, 0);
    Box(marks, 1, 1, 17, 13);
    marks.push_back({Mark::kDot, 3, 2, 0, 0, kMarker});
    image->EllipseWithFill(21, 1, 39, 13, &mosaic, false, true, 0, 0);
    Box(marks, 21, 1, 39, 13);
    marks.push_back({Mark::kDot, 23, 2, 0, 0, kMarker});
    Save(*image, "fill-tiles.png", marks);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_DIRECTORY\n", argv[0]);
        return 2;
    }
    directory = argv[1];
    Boxes();
    Lines();
    Polygons();
    Floods();
    Inks();
    Stretches();
    Rotations();
    Antialiasing();
    Tiles();
    return 0;
}
