// Anti-aliased coverage by sub-rows: each shape gives, for each of the 64
// sub-rows of a pixel row, the part of the sub-row inside it; CoverageRow
// adds those parts up per pixel and hands the row out in runs.
//
// The parts are added as differences (a part [a, b) adds its share to the
// pixels a and b fall in and the rest of the row's pixels between by a
// running sum), so a row costs its parts plus one pass over the columns it
// touches, whatever the parts' lengths.
#include "raster/antialiased.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

namespace mmfs2::raster {

namespace {

// 64 sub-rows: with 16, an edge nearly level crosses a pixel within two or
// three of them, and its coverage errs by up to 8 of 255.
constexpr int32_t kSubRows = 64;
constexpr int32_t kSubPixel = 256;                // a position's steps per pixel
constexpr int32_t kWhole = kSubRows * kSubPixel;  // the sum of a whole pixel
constexpr double kFirstSubRow = 0.5 / kSubRows;   // sub-row k at y + (k + 0.5) / 64
constexpr double kSubRowStep = 1.0 / kSubRows;

class CoverageRow {
public:
    CoverageRow(const ClipBox& clip, CoverageSink& sink, Ink ink)
        : left_(clip.left),
          width_(clip.right - clip.left),
          sink_(sink),
          batch_(sink),
          ink_(ink),
          delta_(size_t(width_) + 2, 0),
          coverage_(size_t(width_)) {}

    // [a, b) of the current sub-row lies inside the shape.
    void Add(double a, double b) {
        a -= left_;
        b -= left_;
        if (a < 0) a = 0;
        if (b > width_) b = width_;
        if (!(b > a)) return;  // also NaN
        const int64_t pa = std::llround(a * kSubPixel), pb = std::llround(b * kSubPixel);
        if (pb <= pa) return;
        const int32_t ia = int32_t(pa / kSubPixel), fa = int32_t(pa % kSubPixel);
        const int32_t ib = int32_t(pb / kSubPixel), fb = int32_t(pb % kSubPixel);
        delta_[size_t(ia)] += kSubPixel - fa;
        delta_[size_t(ia) + 1] += fa;
        delta_[size_t(ib)] -= kSubPixel - fb;
        delta_[size_t(ib) + 1] -= fb;
        if (ia < first_) first_ = ia;
        if (ib + 1 > last_) last_ = ib + 1;
    }

    // Hands out row y from what its sub-rows added, and starts the next row.
    void Emit(int32_t y) {
        if (last_ < 0) return;
        Run run = Run::None;
        int32_t start = 0, sum = 0;
        const int32_t end = std::min(last_, width_ - 1) + 1;
        for (int32_t i = first_; i <= end; ++i) {
            Run kind = Run::None;
            if (i < end) {
                sum += delta_[size_t(i)];
                const int32_t s = std::clamp(sum, 0, kWhole);
                const int32_t c = (s * 255 + kWhole / 2) / kWhole;
                coverage_[size_t(i)] = uint8_t(c);
                kind = c == 255 ? Run::Whole : c == 0 ? Run::None : Run::Part;
            }
            if (kind == run) continue;
            Flush(y, run, start, i);
            run = kind;
            start = i;
        }
        std::fill(delta_.begin() + first_, delta_.begin() + last_ + 1, 0);
        first_ = INT32_MAX;
        last_ = -1;
    }

private:
    enum class Run : uint8_t { None, Whole, Part };

    void Flush(int32_t y, Run run, int32_t from, int32_t to) {
        if (to <= from) return;
        if (run == Run::Whole) batch_.Add(y, left_ + from, left_ + to, ink_);
        if (run == Run::Part) {
            sink_.PartialRun(y, left_ + from, left_ + to, coverage_.data() + from, ink_);
        }
    }

    const int32_t left_, width_;
    CoverageSink& sink_;
    SpanBatch batch_;
    const Ink ink_;
    std::vector<int32_t> delta_;  // per pixel, and two past the clip's last
    std::vector<uint8_t> coverage_;
    int32_t first_ = INT32_MAX, last_ = -1;  // the deltas touched this row
};

// The rows [first, end) of a shape spanning [top, bottom) in y, inside the clip.
bool VisibleRows(double top, double bottom, const ClipBox& clip, int32_t& first, int32_t& end) {
    const double from = std::max(std::floor(top), double(clip.top));
    const double to = std::min(std::ceil(bottom), double(clip.bottom));
    if (!(to > from)) return false;
    first = int32_t(from);
    end = int32_t(to);
    return true;
}

double SubRow(int32_t y, int32_t k) {
    return double(y) + kFirstSubRow + k * kSubRowStep;
}

}  // namespace

void AntialiasedEllipse(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const ClipBox& clip,
                        CoverageSink& sink) {
    const double left = std::min(x1, x2), right = std::max(x1, x2);
    const double top = std::min(y1, y2), bottom = std::max(y1, y2);
    if (clip.Empty() || right <= left || bottom <= top) return;
    if (right <= clip.left || left >= clip.right) return;
    int32_t first, end;
    if (!VisibleRows(top, bottom, clip, first, end)) return;
    const double cx = (left + right) * 0.5, rx = (right - left) * 0.5;
    const double cy = (top + bottom) * 0.5, ry = (bottom - top) * 0.5;
    CoverageRow row(clip, sink, Ink::Fill);
    for (int32_t y = first; y < end; ++y) {
        for (int32_t k = 0; k < kSubRows; ++k) {
            const double v = (SubRow(y, k) - cy) / ry;
            const double room = 1 - v * v;
            if (room <= 0) continue;
            const double half = rx * std::sqrt(room);
            row.Add(cx - half, cx + half);
        }
        row.Emit(y);
    }
}

void AntialiasedPolygon(const int32_t* points, int32_t count, const ClipBox& clip,
                        CoverageSink& sink) {
    if (!points || count < 3 || clip.Empty()) return;
    struct Edge {
        double top, bottom;  // whole numbers: vertices are corners
        double xTop, slope;  // x at the top, and its change per row down
    };
    std::vector<Edge> edges;
    edges.reserve(size_t(count));
    double minX = points[0], maxX = minX, minY = points[1], maxY = minY;
    for (int32_t i = 0; i < count; ++i) {
        const int32_t j = i + 1 < count ? i + 1 : 0;
        const double ax = points[2 * i], ay = points[2 * i + 1];
        const double bx = points[2 * j], by = points[2 * j + 1];
        minX = std::min(minX, ax), maxX = std::max(maxX, ax);
        minY = std::min(minY, ay), maxY = std::max(maxY, ay);
        if (ay == by) continue;  // no sub-row lies on a whole row's edge
        const double slope = (bx - ax) / (by - ay);
        if (ay < by) {
            edges.push_back(Edge{ay, by, ax, slope});
        } else {
            edges.push_back(Edge{by, ay, bx, slope});
        }
    }
    if (maxX <= clip.left || minX >= clip.right) return;
    int32_t first, end;
    if (!VisibleRows(minY, maxY, clip, first, end)) return;
    std::sort(edges.begin(), edges.end(),
              [](const Edge& a, const Edge& b) { return a.top < b.top; });

    CoverageRow row(clip, sink, Ink::Fill);
    std::vector<const Edge*> active;
    std::vector<double> crossings;
    size_t next = 0;
    for (int32_t y = first; y < end; ++y) {
        // The edges across the whole row: top <= y < bottom, both whole.
        while (next < edges.size() && edges[next].top <= y) active.push_back(&edges[next++]);
        std::erase_if(active, [y](const Edge* e) { return e->bottom <= y; });
        if (active.empty()) continue;
        for (int32_t k = 0; k < kSubRows; ++k) {
            const double ys = SubRow(y, k);
            crossings.clear();
            for (const Edge* e : active) crossings.push_back(e->xTop + (ys - e->top) * e->slope);
            std::sort(crossings.begin(), crossings.end());
            // Even-odd: inside between the first and second crossing, the
            // third and fourth, ...
            for (size_t i = 0; i + 1 < crossings.size(); i += 2) {
                row.Add(crossings[i], crossings[i + 1]);
            }
        }
        row.Emit(y);
    }
}

void AntialiasedLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t thickness,
                     const ClipBox& clip, CoverageSink& sink) {
    if (clip.Empty()) return;
    // As the aliased band: around the centres, or the corners for an even
    // thickness; a thin line is a band 1 wide.
    const bool even = thickness >= 2 && thickness % 2 == 0;
    const double shift = even ? 0.0 : 0.5;
    const double r = thickness >= 2 ? thickness * 0.5 : 0.5;
    const double ax = x1 + shift, ay = y1 + shift, bx = x2 + shift, by = y2 + shift;
    if (std::max(ax, bx) + r <= clip.left || std::min(ax, bx) - r >= clip.right) return;
    int32_t first, end;
    if (!VisibleRows(std::min(ay, by) - r, std::max(ay, by) + r, clip, first, end)) return;

    const double dx = bx - ax, dy = by - ay, length = std::hypot(dx, dy);
    const double ux = length > 0 ? dx / length : 0, uy = length > 0 ? dy / length : 0;
    CoverageRow row(clip, sink, Ink::Outline);
    for (int32_t y = first; y < end; ++y) {
        for (int32_t k = 0; k < kSubRows; ++k) {
            const double ys = SubRow(y, k);
            double lo = INFINITY, hi = -INFINITY;
            auto disc = [&](double cx, double cy) {
                const double e = ys - cy;
                if (std::abs(e) > r) return;
                const double h = std::sqrt(r * r - e * e);
                lo = std::min(lo, cx - h);
                hi = std::max(hi, cx + h);
            };
            disc(ax, ay);
            disc(bx, by);
            // The band: 0 <= (P - A).u <= length and |(P - A) x u| <= r, with
            // P = (x, ys): each a range of x, or a condition on the row.
            if (length > 0) {
                const double e = ys - ay;
                double from = -INFINITY, to = INFINITY;
                bool any = true;
                auto limit = [&](double coefficient, double low, double high) {
                    // low <= (x - ax) * coefficient <= high
                    if (coefficient == 0) {
                        any = any && low <= 0 && 0 <= high;
                        return;
                    }
                    double p = low / coefficient, q = high / coefficient;
                    if (p > q) std::swap(p, q);
                    from = std::max(from, ax + p);
                    to = std::min(to, ax + q);
                };
                limit(ux, -e * uy, length - e * uy);
                limit(uy, e * ux - r, e * ux + r);
                if (any && from < to) {
                    lo = std::min(lo, from);
                    hi = std::max(hi, to);
                }
            }
            if (lo < hi) row.Add(lo, hi);
        }
        row.Emit(y);
    }
}

}  // namespace mmfs2::raster
