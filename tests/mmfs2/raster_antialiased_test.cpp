// Anti-aliased coverage: each pixel's share of the shape, against the share
// worked out another way (exactly for polygons, by fine sampling for
// ellipses and lines), and the properties that hold exactly: whole pixels
// inside are 255, pixels outside are never reported, no pixel twice, nothing
// outside the clip box.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <random>
#include <vector>

#include "raster/antialiased.h"

namespace {

using namespace mmfs2::raster;

// The coverage a shape reports, per pixel of a w × h grid (-1: not
// reported), and how often each pixel was reported.
class CoverageMap final : public CoverageSink {
public:
    CoverageMap(int32_t width, int32_t height)
        : width_(width), values(size_t(width) * height, -1), reports(size_t(width) * height, 0) {}

    void Spans(const Span* spans, size_t count) override {
        for (size_t i = 0; i < count; ++i) {
            for (int32_t x = spans[i].x0; x < spans[i].x1; ++x)
                Put(x, spans[i].y, 255, spans[i].ink);
        }
    }
    void PartialRun(int32_t y, int32_t x0, int32_t x1, const uint8_t* coverage, Ink ink) override {
        for (int32_t x = x0; x < x1; ++x) {
            EXPECT_GT(coverage[x - x0], 0);
            EXPECT_LT(coverage[x - x0], 255);
            Put(x, y, coverage[x - x0], ink);
        }
    }
    int32_t At(int32_t x, int32_t y) const { return values[size_t(y) * width_ + x]; }
    int32_t Covered(int32_t x, int32_t y) const { return std::max(At(x, y), 0); }

    std::vector<Ink> inks;
    int32_t outside = 0;  // reports outside the grid

private:
    void Put(int32_t x, int32_t y, int32_t value, Ink ink) {
        if (x < 0 || y < 0 || x >= width_ || y >= int32_t(values.size() / width_)) {
            ++outside;
            return;
        }
        values[size_t(y) * width_ + x] = value;
        ++reports[size_t(y) * width_ + x];
        if (std::find(inks.begin(), inks.end(), ink) == inks.end()) inks.push_back(ink);
    }

    int32_t width_;

public:
    std::vector<int32_t> values;
    std::vector<int32_t> reports;
};

// ---- The shares, another way ----------------------------------------------------------

struct P {
    double x, y;
};

// The area of a simple polygon inside the unit square at (px, py):
// Sutherland-Hodgman against its four sides, then the shoelace.
double PolygonShare(const std::vector<P>& polygon, int32_t px, int32_t py) {
    std::vector<P> v = polygon;
    auto clip = [&](auto inside, auto cross) {
        std::vector<P> out;
        for (size_t i = 0; i < v.size(); ++i) {
            const P a = v[i], b = v[(i + 1) % v.size()];
            if (inside(a)) out.push_back(a);
            if (inside(a) != inside(b)) out.push_back(cross(a, b));
        }
        v = out;
    };
    const double l = px, r = px + 1, t = py, b = py + 1;
    auto atX = [](P a, P c, double x) { return P{x, a.y + (x - a.x) * (c.y - a.y) / (c.x - a.x)}; };
    auto atY = [](P a, P c, double y) { return P{a.x + (y - a.y) * (c.x - a.x) / (c.y - a.y), y}; };
    clip([&](P p) { return p.x >= l; }, [&](P a, P c) { return atX(a, c, l); });
    clip([&](P p) { return p.x <= r; }, [&](P a, P c) { return atX(a, c, r); });
    clip([&](P p) { return p.y >= t; }, [&](P a, P c) { return atY(a, c, t); });
    clip([&](P p) { return p.y <= b; }, [&](P a, P c) { return atY(a, c, b); });
    double area = 0;
    for (size_t i = 0; i < v.size(); ++i) {
        const P a = v[i], c = v[(i + 1) % v.size()];
        area += a.x * c.y - c.x * a.y;
    }
    return std::abs(area) / 2;
}

// No two edges cross or touch but neighbours at their shared vertex.
bool Simple(const std::vector<P>& v) {
    auto side = [](P a, P b, P c) {
        const double cross = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
        return (cross > 0) - (cross < 0);
    };
    const size_t n = v.size();
    for (size_t i = 0; i < n; ++i) {
        for (size_t j = i + 1; j < n; ++j) {
            if (j == i + 1 || (i == 0 && j == n - 1)) continue;
            const P a = v[i], b = v[(i + 1) % n], c = v[j], d = v[(j + 1) % n];
            const int s1 = side(a, b, c), s2 = side(a, b, d), s3 = side(c, d, a),
                      s4 = side(c, d, b);
            if (s1 != s2 && s3 != s4) return false;           // crossing
            if (s1 == 0 && s2 == 0 && s3 == 0) return false;  // on one line
        }
    }
    for (size_t i = 0; i < n; ++i) {
        if (v[i].x == v[(i + 1) % n].x && v[i].y == v[(i + 1) % n].y) return false;
    }
    return true;
}

// The share of the ellipse in the box by 1024 sub-rows, each its exact chord.
double EllipseShare(double left, double top, double right, double bottom, int32_t px, int32_t py) {
    const double cx = (left + right) / 2, rx = (right - left) / 2;
    const double cy = (top + bottom) / 2, ry = (bottom - top) / 2;
    const int rows = 1024;
    double sum = 0;
    for (int k = 0; k < rows; ++k) {
        const double v = (py + (k + 0.5) / rows - cy) / ry;
        if (v * v >= 1) continue;
        const double half = rx * std::sqrt(1 - v * v);
        const double a = std::max(cx - half, double(px)), b = std::min(cx + half, px + 1.0);
        if (b > a) sum += b - a;
    }
    return sum / rows;
}

// The share of the band within r of the segment, by 128 × 128 samples.
double CapsuleShare(P a, P b, double r, int32_t px, int32_t py) {
    const double dx = b.x - a.x, dy = b.y - a.y, length2 = dx * dx + dy * dy;
    auto distance = [&](double x, double y) {
        double t = length2 > 0 ? ((x - a.x) * dx + (y - a.y) * dy) / length2 : 0;
        t = std::clamp(t, 0.0, 1.0);
        return std::hypot(x - (a.x + t * dx), y - (a.y + t * dy));
    };
    // A pixel whose centre lies more than half its diagonal from the band's
    // edge is wholly in or out.
    const double centre = distance(px + 0.5, py + 0.5);
    if (centre >= r + 0.7072) return 0;
    if (centre <= r - 0.7072) return 1;
    const int n = 128;
    int inside = 0;
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) inside += distance(px + (j + 0.5) / n, py + (i + 0.5) / n) <= r;
    }
    return double(inside) / (n * n);
}

// Compares the reported coverage with `share` on the grid: within
// `tolerance` of 255 times it, 255 for whole pixels, unreported for none.
template <class Share>
void ExpectShares(const CoverageMap& map, int32_t width, int32_t height, const ClipBox& clip,
                  int32_t tolerance, Share share, double* worst = nullptr) {
    EXPECT_EQ(map.outside, 0);
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            EXPECT_LE(map.reports[size_t(y) * width + x], 1) << x << "," << y;
            const bool inClip =
                x >= clip.left && x < clip.right && y >= clip.top && y < clip.bottom;
            if (!inClip) {
                EXPECT_EQ(map.At(x, y), -1) << "outside the clip at " << x << "," << y;
                continue;
            }
            const double s = share(x, y);
            const double error = std::abs(map.Covered(x, y) - 255 * s);
            if (worst) *worst = std::max(*worst, error);
            EXPECT_LE(error, tolerance) << x << "," << y << " share " << s;
            if (s == 0) {
                EXPECT_EQ(map.At(x, y), -1) << x << "," << y;
            }
            if (s == 1) {
                EXPECT_EQ(map.At(x, y), 255) << x << "," << y;
            }
        }
    }
}

ClipBox RandomClip(std::mt19937& random, int32_t width, int32_t height) {
    if (random() % 3) return ClipBox{0, 0, width, height};
    const int32_t left = int32_t(random() % 8), top = int32_t(random() % 8);
    return ClipBox{left, top, std::min(width, left + 4 + int32_t(random() % (width - left))),
                   std::min(height, top + 4 + int32_t(random() % (height - top)))};
}

TEST(AntialiasedCoverage, PolygonsCoverTheirExactShare) {
    std::mt19937 random(7);
    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE(round);
        const int32_t width = 30, height = 24;
        // A simple polygon: vertices around a centre in angle order.
        const int32_t n = 3 + int32_t(random() % 9);
        std::vector<double> angles;
        for (int32_t i = 0; i < n; ++i) angles.push_back((random() % 10000) / 10000.0 * 6.283185);
        std::sort(angles.begin(), angles.end());
        std::vector<int32_t> points;
        std::vector<P> exact;
        const double cx = random() % 30, cy = random() % 24;
        for (double a : angles) {
            const double radius = 2 + random() % 16;
            const int32_t x = int32_t(std::lround(cx + radius * std::cos(a)));
            const int32_t y = int32_t(std::lround(cy + radius * std::sin(a)));
            points.push_back(x), points.push_back(y);
            exact.push_back(P{double(x), double(y)});
        }
        if (!Simple(exact)) continue;  // rounding may make edges cross
        const ClipBox clip = RandomClip(random, width, height);
        CoverageMap map(width, height);
        AntialiasedPolygon(points.data(), n, clip, map);
        ExpectShares(map, width, height, clip, 2,
                     [&](int32_t x, int32_t y) { return PolygonShare(exact, x, y); });
        if (HasFailure()) return;
        if (!map.inks.empty()) {
            EXPECT_EQ(map.inks, std::vector<Ink>{Ink::Fill});
        }
    }
}

TEST(AntialiasedCoverage, EllipsesCoverTheirShare) {
    std::mt19937 random(11);
    for (int round = 0; round < 100; ++round) {
        SCOPED_TRACE(round);
        const int32_t width = 32, height = 26;
        const int32_t x1 = int32_t(random() % 40) - 4, x2 = int32_t(random() % 40) - 4;
        const int32_t y1 = int32_t(random() % 34) - 4, y2 = int32_t(random() % 34) - 4;
        const ClipBox clip = RandomClip(random, width, height);
        CoverageMap map(width, height);
        AntialiasedEllipse(x1, y1, x2, y2, clip, map);
        const double l = std::min(x1, x2), r = std::max(x1, x2);
        const double t = std::min(y1, y2), b = std::max(y1, y2);
        ExpectShares(map, width, height, clip, 2, [&](int32_t x, int32_t y) {
            if (r <= l || b <= t) return 0.0;
            return EllipseShare(l, t, r, b, x, y);
        });
        if (HasFailure()) return;
    }
}

TEST(AntialiasedCoverage, LinesCoverTheirBand) {
    std::mt19937 random(13);
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        const int32_t width = 24, height = 20;
        const int32_t x1 = int32_t(random() % 24), y1 = int32_t(random() % 20);
        const int32_t x2 = int32_t(random() % 24), y2 = int32_t(random() % 20);
        const int32_t thickness = int32_t(random() % 8) - 1;
        const ClipBox clip = RandomClip(random, width, height);
        CoverageMap map(width, height);
        AntialiasedLine(x1, y1, x2, y2, thickness, clip, map);
        const bool even = thickness >= 2 && thickness % 2 == 0;
        const double shift = even ? 0 : 0.5, r = thickness >= 2 ? thickness / 2.0 : 0.5;
        const P a{x1 + shift, y1 + shift}, b{x2 + shift, y2 + shift};
        // Sampling errs by up to a 128th of an edge.
        ExpectShares(map, width, height, clip, 3,
                     [&](int32_t x, int32_t y) { return CapsuleShare(a, b, r, x, y); });
        if (HasFailure()) return;
        if (!map.inks.empty()) {
            EXPECT_EQ(map.inks, std::vector<Ink>{Ink::Outline});
        }
    }
}

// A pentagram keeps its middle open, as the aliased fill does.
TEST(AntialiasedCoverage, SelfCrossingPolygonsUseTheEvenOddRule) {
    std::vector<int32_t> star;
    for (int i = 0; i < 5; ++i) {
        const double a = -1.5707963 + i * 2.5132741;  // 144 degrees a step
        star.push_back(int32_t(std::lround(20 + 18 * std::cos(a))));
        star.push_back(int32_t(std::lround(20 + 18 * std::sin(a))));
    }
    CoverageMap map(40, 40);
    AntialiasedPolygon(star.data(), 5, ClipBox{0, 0, 40, 40}, map);
    EXPECT_EQ(map.At(20, 21), -1);  // the pentagon in the middle
    EXPECT_EQ(map.At(20, 6), 255);  // a point
}

TEST(AntialiasedCoverage, FarShapesCostNothingAndHugeOnesStayInTheClip) {
    const ClipBox clip{2, 3, 18, 15};
    const int32_t far[] = {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MIN, INT32_MAX, INT32_MIN + 5};
    CoverageMap map(20, 16);
    AntialiasedPolygon(far, 3, clip, map);
    AntialiasedEllipse(INT32_MAX - 5, 0, INT32_MAX, 10, clip, map);
    AntialiasedLine(-100, -100, -50, -90, 9, clip, map);
    for (int32_t v : map.values) EXPECT_EQ(v, -1);

    // The whole plane, as a triangle, an ellipse and a thick line: every
    // pixel of the clip whole, nothing beyond it.
    const int32_t whole[] = {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MIN, 0, INT32_MAX};
    for (int shape = 0; shape < 3; ++shape) {
        CoverageMap all(20, 16);
        if (shape == 0) AntialiasedPolygon(whole, 3, clip, all);
        if (shape == 1) AntialiasedEllipse(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, clip, all);
        if (shape == 2) AntialiasedLine(INT32_MIN, 8, INT32_MAX, 8, INT32_MAX, clip, all);
        EXPECT_EQ(all.outside, 0);
        for (int32_t y = 0; y < 16; ++y) {
            for (int32_t x = 0; x < 20; ++x) {
                const bool in = x >= 2 && x < 18 && y >= 3 && y < 15;
                EXPECT_EQ(all.At(x, y), in ? 255 : -1) << shape << ": " << x << "," << y;
            }
        }
    }
    // Degenerate input: nothing, no crash.
    CoverageMap none(20, 16);
    AntialiasedPolygon(nullptr, 5, clip, none);
    AntialiasedPolygon(whole, 2, clip, none);
    AntialiasedPolygon(whole, -1, clip, none);
    AntialiasedEllipse(5, 5, 5, 12, clip, none);
    AntialiasedEllipse(5, 5, 12, 12, ClipBox{4, 4, 4, 9}, none);
    for (int32_t v : none.values) EXPECT_EQ(v, -1);
}

}  // namespace
