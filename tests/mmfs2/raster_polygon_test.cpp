// Polygons: the even-odd fill, even coverage of shapes that share edges, the
// outline band inside the fill, and the fast rows against the pixel rule.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <random>
#include <vector>

#include "raster/coverage.h"
#include "raster_reference.h"
#include "shape_test_support.h"

namespace {

using namespace shape_test;

TEST(PolygonShape, ATriangleCoversThePixelsWhoseCentresItHolds) {
    auto image = Paper(7, 5);
    const int32_t triangle[] = {0, 0, 6, 0, 0, 4};
    image->Polygon(triangle, 3, kFill, 0, 0, true);
    // Row y's centre is at y + 0.5; the slanted edge runs x = 6 - 1.5 y, so
    // row 0 holds the centres left of 5.25, row 2 those left of 2.25.
    EXPECT_EQ(Picture(*image), (std::vector<std::string>{"ooooo..",  //
                                                         "oooo...",  //
                                                         "oo.....",  //
                                                         "o......",  //
                                                         "......."}));
}

// The hole of a pentagram stays open; crossing edges cost nothing extra.
TEST(PolygonShape, SelfCrossingPolygonsFillByTheEvenOddRule) {
    // A bowtie covers what its two triangles cover.
    auto bowtie = Paper(9, 9), triangles = Paper(9, 9);
    const int32_t crossing[] = {0, 0, 8, 8, 8, 0, 0, 8};
    bowtie->Polygon(crossing, 4, kFill, 0, 0, true);
    const int32_t left[] = {0, 0, 4, 4, 0, 8}, right[] = {8, 0, 8, 8, 4, 4};
    triangles->Polygon(left, 3, kFill, 0, 0, true);
    triangles->Polygon(right, 3, kFill, 0, 0, true);
    EXPECT_EQ(Picture(*bowtie), Picture(*triangles));
    EXPECT_EQ(Picture(*bowtie)[4], "ooo.oooo.");  // centres on an edge go right of it
    // Two nested squares wound the same way: the inner one is a hole.
    auto nested = Paper(8, 8);
    const int32_t squares[] = {0, 0, 8, 0, 8, 8, 0, 8, 0, 0, 2, 2, 6, 2, 6, 6, 2, 6, 2, 2};
    nested->Polygon(squares, 10, kFill, 0, 0, true);
    EXPECT_EQ(Picture(*nested),
              (std::vector<std::string>{"oooooooo", "oooooooo", "oo....oo", "oo....oo", "oo....oo",
                                        "oo....oo", "oooooooo", "oooooooo"}));
}

TEST(PolygonShape, FewerThanThreePointsAndFlatPolygonsDrawNothing) {
    auto image = Paper(6, 6);
    const int32_t points[] = {1, 1, 4, 4, 2, 2, 5, 5};
    image->Polygon(nullptr, 0, kFill, 1, kOutline, true);
    image->Polygon(points, 0, kFill, 1, kOutline, true);
    image->Polygon(points, 1, kFill, 1, kOutline, true);
    image->Polygon(points, 2, kFill, 1, kOutline, true);
    image->Polygon(points, 4, kFill, 1, kOutline, true);  // all on one line
    image->Polygon(points, -5, kFill, 1, kOutline, true);
    EXPECT_EQ(Picture(*image), Picture(*Paper(6, 6)));
}

// A polygon that is a rectangle is drawn as the rectangle, whatever the
// outline: both put the outline inside, t pixels deep.
TEST(PolygonShape, ARectangularPolygonIsTheRectangle) {
    for (int32_t t = 0; t <= 7; ++t) {
        auto polygon = Paper(20, 16), rectangle = Paper(20, 16);
        const int32_t corners[] = {2, 3, 17, 3, 17, 14, 2, 14};
        polygon->Polygon(corners, 4, kFill, t, kOutline, true);
        rectangle->Rectangle(2, 3, 17, 14, kFill, t, kOutline, true);
        EXPECT_EQ(Picture(*polygon), Picture(*rectangle)) << t;
    }
}

// Tiles that share edges cover each pixel exactly once: a square cut into
// triangles through jittered grid points, each drawn alone, counted.
class CountingSink final : public mmfs2::raster::SpanSink {
public:
    explicit CountingSink(std::vector<int>& counts, int32_t width)
        : counts_(counts), width_(width) {}
    void Spans(const mmfs2::raster::Span* spans, size_t count) override {
        for (size_t i = 0; i < count; ++i) {
            for (int32_t x = spans[i].x0; x < spans[i].x1; ++x) {
                ++counts_[size_t(spans[i].y) * size_t(width_) + size_t(x)];
            }
        }
    }

private:
    std::vector<int>& counts_;
    int32_t width_;
};

TEST(PolygonShape, TrianglesSharingEdgesCoverEveryPixelOnce) {
    std::mt19937 random(31);
    constexpr int32_t kCells = 6, kCell = 10, kSize = kCells * kCell;
    for (int round = 0; round < 20; ++round) {
        int32_t grid[kCells + 1][kCells + 1][2];
        for (int32_t i = 0; i <= kCells; ++i) {
            for (int32_t j = 0; j <= kCells; ++j) {
                const bool edge = i == 0 || j == 0 || i == kCells || j == kCells;
                grid[i][j][0] =
                    i * kCell + (edge && (i == 0 || i == kCells) ? 0 : int32_t(random() % 7) - 3);
                grid[i][j][1] =
                    j * kCell + (edge && (j == 0 || j == kCells) ? 0 : int32_t(random() % 7) - 3);
            }
        }
        std::vector<int> counts(kSize * kSize, 0);
        CountingSink sink(counts, kSize);
        const mmfs2::raster::ClipBox clip{0, 0, kSize, kSize};
        for (int32_t i = 0; i < kCells; ++i) {
            for (int32_t j = 0; j < kCells; ++j) {
                const int32_t* a = grid[i][j];
                const int32_t* b = grid[i + 1][j];
                const int32_t* c = grid[i + 1][j + 1];
                const int32_t* d = grid[i][j + 1];
                const int32_t first[] = {a[0], a[1], b[0], b[1], c[0], c[1]};
                const int32_t second[] = {a[0], a[1], c[0], c[1], d[0], d[1]};
                mmfs2::raster::PolygonCoverage(first, 3, 0, true, clip, sink);
                mmfs2::raster::PolygonCoverage(second, 3, 0, true, clip, sink);
            }
        }
        for (int32_t y = 0; y < kSize; ++y) {
            for (int32_t x = 0; x < kSize; ++x) {
                ASSERT_EQ(counts[size_t(y * kSize + x)], 1) << round << " at " << x << "," << y;
            }
        }
    }
}

// The 1-pixel outline holds every fill pixel that touches the outside.
TEST(PolygonShape, OnePixelOutlineSealsTheFill) {
    std::mt19937 random(32);
    for (int round = 0; round < 100; ++round) {
        std::vector<int32_t> points;
        const int32_t n = 3 + int32_t(random() % 8);
        for (int32_t i = 0; i < n; ++i) {
            points.push_back(1 + int32_t(random() % 38));
            points.push_back(1 + int32_t(random() % 38));
        }
        auto image = Paper(40, 40);
        image->Polygon(points.data(), n, kFill, 1, kOutline, true);
        for (int32_t y = 1; y < 39; ++y) {
            for (int32_t x = 1; x < 39; ++x) {
                if (image->GetPixel(x, y) != kFill) continue;
                for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
                    ASSERT_NE(image->GetPixel(x + dx, y + dy), kPaper) << round;
                }
            }
        }
    }
}

void ExpectPolygonMatchesReference(const std::vector<int32_t>& points, int32_t t, bool fill,
                                   int32_t width, int32_t height, const int32_t* clip) {
    auto fast = Paper(width, height), slow = Paper(width, height);
    mmfs2_test::Scramble(*fast, 4);
    mmfs2_test::Scramble(*slow, 4);
    if (clip) {
        fast->SetClipRect(clip[0], clip[1], clip[2], clip[3]);
        slow->SetClipRect(clip[0], clip[1], clip[2], clip[3]);
    }
    const int32_t n = int32_t(points.size() / 2);
    fast->Polygon(points.data(), n, kFill, t, kOutline, fill);
    reference::Polygon(*slow, points.data(), n, kFill, t, kOutline, fill);
    ASSERT_EQ(mmfs2_test::BufferBytes(*fast), mmfs2_test::BufferBytes(*slow))
        << n << " points, t" << t << " fill " << fill;
}

TEST(PolygonShape, SeededRandomPolygonsMatchThePixelRule) {
    std::mt19937 random(33);
    auto coordinate = [&] { return int32_t(random() % 60) - 15; };
    for (int round = 0; round < 1500; ++round) {
        std::vector<int32_t> points;
        const int32_t n = 3 + int32_t(random() % 9);
        for (int32_t i = 0; i < 2 * n; ++i) points.push_back(coordinate());
        const int32_t clip[4] = {coordinate(), coordinate(), coordinate(), coordinate()};
        ExpectPolygonMatchesReference(points, int32_t(random() % 9) - 2, random() % 2 == 0,
                                      1 + int32_t(random() % 31), 1 + int32_t(random() % 31),
                                      random() % 3 ? nullptr : clip);
    }
}

// Larger polygons with long edges (their capsules' middle rows step in 32
// bits), and polygons of more edges than the runs of a row take (their band
// goes through the mask), outlined and not.
TEST(PolygonShape, LongEdgesAndManyEdgesMatchThePixelRule) {
    std::mt19937 random(35);
    for (int round = 0; round < 40; ++round) {
        std::vector<int32_t> points;
        // The reference looks at every edge for every pixel: the many-edged
        // polygons get a smaller image.
        const bool many = round % 2 == 1;
        const int32_t n = many ? 257 + int32_t(random() % 200) : 3 + int32_t(random() % 12);
        const int32_t width = many ? 64 : 120, height = many ? 48 : 90;
        for (int32_t i = 0; i < n; ++i) {
            points.push_back(int32_t(random() % uint32_t(width + 40)) - 20);
            points.push_back(int32_t(random() % uint32_t(height + 30)) - 15);
        }
        const int32_t clip[4] = {int32_t(random() % 30), int32_t(random() % 20),
                                 width / 2 + int32_t(random() % 60),
                                 height / 2 + int32_t(random() % 50)};
        ExpectPolygonMatchesReference(points, int32_t(random() % 14), random() % 2 == 0, width,
                                      height, random() % 3 ? nullptr : clip);
    }
}

// The band mask is built a tile of rows at a time (4 M pixels), and edges
// reach from one tile into the next: an image taller than a tile, a polygon
// whose edges are cut into many pieces along their own lines (the same
// polygon, drawn through the mask) against the polygon itself (drawn through
// the runs).
TEST(PolygonShape, TheBandMaskAgreesWithTheRunsAcrossTiles) {
    const int32_t kSide = 2500;  // the mask 2400 wide: 1747 rows a tile
    // A quadrilateral whose edge vectors are multiples of small steps, so
    // every piece ends on integer corners.
    const int32_t corners[4][2] = {{30, 20}, {2430, 320}, {2230, 2020}, {130, 1720}};
    std::vector<int32_t> simple, pieces;
    for (int i = 0; i < 4; ++i) {
        const int32_t* a = corners[i];
        const int32_t* b = corners[(i + 1) % 4];
        simple.insert(simple.end(), {a[0], a[1]});
        const int32_t steps = 100;  // every difference above is a multiple of 100
        for (int32_t k = 0; k < steps; ++k) {
            pieces.push_back(a[0] + (b[0] - a[0]) * k / steps);
            pieces.push_back(a[1] + (b[1] - a[1]) * k / steps);
        }
    }
    for (int32_t t : {1, 7, 40}) {
        auto runs = Paper(kSide, kSide), mask = Paper(kSide, kSide);
        runs->Polygon(simple.data(), 4, kFill, t, kOutline, true);
        mask->Polygon(pieces.data(), int32_t(pieces.size() / 2), kFill, t, kOutline, true);
        int64_t differing = 0, outlined = 0;
        for (int32_t y = 0; y < kSide; ++y) {
            for (int32_t x = 0; x < kSide; ++x) {
                differing += runs->GetPixel(x, y) != mask->GetPixel(x, y);
                outlined += runs->GetPixel(x, y) == kOutline;
            }
        }
        EXPECT_EQ(differing, 0) << t;
        // The band runs all round, about t pixels deep.
        EXPECT_NEAR(double(outlined), 8200.0 * t, 8200.0 * t * 0.1) << t;
        EXPECT_EQ(runs->GetPixel(1000, 1000), kFill);
    }
}

TEST(PolygonShape, FarVerticesAndHugeThicknessesMatchThePixelRule) {
    std::mt19937 random(34);
    auto anywhere = [&] { return int32_t(random()); };
    auto nearby = [&] { return int32_t(random() % 40) - 10; };
    for (int round = 0; round < 400; ++round) {
        std::vector<int32_t> points;
        const int32_t n = 3 + int32_t(random() % 6);
        for (int32_t i = 0; i < 2 * n; ++i) points.push_back(random() % 2 ? anywhere() : nearby());
        int32_t t = int32_t(random() % 6);
        if (round % 4 == 0) t = anywhere();
        if (round % 9 == 0) t = 1 << 30;
        ExpectPolygonMatchesReference(points, t, random() % 2 == 0, 16, 16, nullptr);
    }
    const std::vector<int32_t> huge = {INT32_MIN,     INT32_MIN, INT32_MAX,
                                       INT32_MIN + 5, 3,         INT32_MAX};
    for (int32_t t : {1, 5, INT32_MAX, INT32_MIN})
        ExpectPolygonMatchesReference(huge, t, true, 16, 16, nullptr);
}

}  // namespace
