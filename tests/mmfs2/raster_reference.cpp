/*
 * Draws rectangles, ellipses, lines, polygons and flood fills by putting a yes-or-no question to
 * single pixels, slowly but with little to go wrong. The shape functions hand EachClipPixel a
 * lambda that tests a pixel and paints it at once. Geometry is measured in doubled units, so that
 * the centre of pixel x is the whole number 2x + 1, and products that can outgrow 64 bits go
 * through the 128-bit helpers. FloodFill differs: what it paints depends on the image, so it finds
 * the whole region before it writes anything.
 */
#include "raster_reference.h"

#include <algorithm>
#include <deque>
#include <vector>

#include "raster/wide.h"

using namespace mmfs2::raster;

namespace reference {

namespace {

template <class Decide>
void EachClipPixel(HostImage& image, Decide decide) {
    const ImageRect clip = image.GetClipRect();
    for (int32_t y = clip.top; y < clip.bottom; ++y) {
        for (int32_t x = clip.left; x < clip.right; ++x) decide(x, y);
    }
}

// Half-open, in 64 bits: insetting by a thickness near 2^31 cannot overflow. The inset may leave
// right below left, and such a box holds no pixel.
struct Box {
    int64_t left, top, right, bottom;
};
Box Sorted(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    return Box{std::min<int64_t>(x1, x2), std::min<int64_t>(y1, y2), std::max<int64_t>(x1, x2),
               std::max<int64_t>(y1, y2)};
}
bool InBox(const Box& b, int64_t x, int64_t y) {
    return x >= b.left && x < b.right && y >= b.top && y < b.bottom;
}

Uint128 Square(int64_t v) {
    return MulU64(Magnitude(v), Magnitude(v));
}

}  // namespace

void Rectangle(HostImage& image, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
               uint32_t fillColour, int32_t thickness, uint32_t outlineColour, bool fill) {
    const Box box = Sorted(x1, y1, x2, y2);
    const int64_t t = thickness > 0 ? thickness : 0;
    // For x from 2 to 17, t = 7 leaves the single column 9, while t = 8 gives 10 to 9, so
    // everything turns to outline. With t = 0 the inner box is the box itself and no outline
    // appears.
    const Box inner{box.left + t, box.top + t, box.right - t, box.bottom - t};
    EachClipPixel(image, [&](int32_t x, int32_t y) {
        if (!InBox(box, x, y)) return;
        if (InBox(inner, x, y)) {
            if (fill) image.SetPixelFast(x, y, fillColour);
        } else {
            image.SetPixelFast(x, y, outlineColour);
        }
    });
}

// Tests (dx2/w)^2 + (dy2/h)^2 <= 1, multiplied out to avoid division. In a 4 by 4 box the corner
// pixel has dx2 = dy2 = -3, and 9 * 16 = 144 exceeds 16 * (16 - 9) = 112, so it stays out. The
// bounds check comes first: it turns away empty boxes and keeps |dy2| below h, without which the
// unsigned subtraction would wrap.
bool InEllipse(int64_t left, int64_t top, int64_t right, int64_t bottom, int64_t x, int64_t y) {
    if (x < left || x >= right || y < top || y >= bottom) return false;
    const int64_t w = right - left, h = bottom - top;
    const int64_t dx2 = 2 * (x - left) + 1 - w, dy2 = 2 * (y - top) + 1 - h;
    // dx2^2 h^2 <= w^2 (h^2 - dy2^2)
    const Uint128 lhs = MulU64(Magnitude(dx2) * Magnitude(dx2), uint64_t(h) * uint64_t(h));
    const Uint128 rhs = MulU64(uint64_t(w) * uint64_t(w),
                               uint64_t(h) * uint64_t(h) - Magnitude(dy2) * Magnitude(dy2));
    return Compare(lhs, rhs) <= 0;
}

void Ellipse(HostImage& image, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t fillColour,
             int32_t thickness, uint32_t outlineColour, bool fill) {
    const Box box = Sorted(x1, y1, x2, y2);
    const int64_t t = thickness > 0 ? thickness : 0;
    const Box inner{box.left + t, box.top + t, box.right - t, box.bottom - t};
    EachClipPixel(image, [&](int32_t x, int32_t y) {
        if (!InEllipse(box.left, box.top, box.right, box.bottom, x, y)) return;
        auto inShape = [&](int64_t px, int64_t py) {
            return InEllipse(box.left, box.top, box.right, box.bottom, px, py);
        };
        // The inner ellipse alone does not decide: the pixels t steps away in all four directions
        // must lie in the shape too, so the outline is at least t pixels deep along rows and
        // columns.
        if (InEllipse(inner.left, inner.top, inner.right, inner.bottom, x, y) &&
            inShape(x - t, y) && inShape(x + t, y) && inShape(x, y - t) && inShape(x, y + t)) {
            if (fill) image.SetPixelFast(x, y, fillColour);
        } else if (t > 0) {
            image.SetPixelFast(x, y, outlineColour);
        }
    });
}

// The two ends must agree in parity on each axis, because e is half the segment and has to be
// exact. The sign of dot, and its comparison with 2|e|^2, tell whether the nearest point is the
// first end, the second end or between them.
bool InCapsule(int64_t c1x, int64_t c1y, int64_t c2x, int64_t c2y, int64_t radius, int64_t x,
               int64_t y) {
    const int64_t px = 2 * x + 1, py = 2 * y + 1;
    const Uint128 r2{uint64_t(radius) * uint64_t(radius), 0};
    const int64_t ex = (c2x - c1x) / 2, ey = (c2y - c1y) / 2;
    const int64_t ux = px - c1x, uy = py - c1y;
    const Int128 dot = Add(Mul(ux, ex), Mul(uy, ey));
    const Uint128 e2 = AddU(Square(ex), Square(ey));
    const Int128 twiceE2{AddU(e2, e2).lo, int64_t(AddU(e2, e2).hi)};
    if (Compare(dot, Wide(0)) <= 0 || (ex == 0 && ey == 0)) {
        // Nearest the first end.
        return Compare(AddU(Square(ux), Square(uy)), r2) <= 0;
    }
    if (Compare(dot, twiceE2) >= 0) {
        return Compare(AddU(Square(px - c2x), Square(py - c2y)), r2) <= 0;
    }
    Int128 cross = Sub(Mul(ux, ey), Mul(uy, ex));
    if (IsNegative(cross)) cross = Negate(cross);
    // Between the ends the distance is |cross| / |e|. As cross is whole, comparing it with the
    // rounded-down root of r^2 |e|^2 is still exact. For (0,0) to (8,0) with radius 2, reach is 8:
    // pixel (1,0) has cross 4 and is in, pixel (1,1) has 12 and is out.
    const uint64_t reach = SqrtFloor(AddU(MulU64(r2.lo, e2.lo), Uint128{0, r2.lo * e2.hi}));
    return Compare(cross, Int128{reach, 0}) <= 0;
}

void Line(HostImage& image, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t thickness,
          uint32_t colour) {
    if (thickness >= 2) {
        // Odd thicknesses centre on the pixel's middle, even ones on its top left corner.
        // Thickness 3 thus covers x1 - 1 to x1 + 1, and thickness 2 covers x1 - 1 and x1. The
        // thickness serves as the radius because units are doubled.
        const int64_t o = thickness & 1;
        EachClipPixel(image, [&](int32_t x, int32_t y) {
            if (InCapsule(2 * int64_t(x1) + o, 2 * int64_t(y1) + o, 2 * int64_t(x2) + o,
                          2 * int64_t(y2) + o, thickness, x, y)) {
                image.SetPixelFast(x, y, colour);
            }
        });
        return;
    }
    const int64_t dx = int64_t(x2) - x1, dy = int64_t(y2) - y1;
    const bool xMajor = (dx < 0 ? -dx : dx) >= (dy < 0 ? -dy : dy);
    int64_t m1 = xMajor ? x1 : y1, n1 = xMajor ? y1 : x1, m2 = xMajor ? x2 : y2,
            n2 = xMajor ? y2 : x2;
    // Ordering the ends along the major axis makes a line and its reverse round halves the same
    // way, and so cover the same pixels.
    if (m2 < m1) std::swap(m1, m2), std::swap(n1, n2);
    const int64_t dm = m2 - m1, dn = n2 - n1;
    EachClipPixel(image, [&](int32_t x, int32_t y) {
        const int64_t m = xMajor ? x : y, n = xMajor ? y : x;
        if (m < m1 || m > m2) return;
        // The major extent is zero only when both ends coincide; this draws that one pixel and
        // avoids dividing by zero.
        if (dm == 0) {
            if (n == n1) image.SetPixelFast(x, y, colour);
            return;
        }
        // Adding dm before the floored division by 2 dm rounds to nearest, halves upwards: with dm
        // = 4, one step along gives 1 for dn = 2 and 0 for dn = -2.
        const Int128 numerator = MulAdd(m - m1, 2 * dn, Wide(dm));
        const int64_t step = FloorDivClamped(numerator, 2 * dm, INT64_MIN / 4, INT64_MAX / 4);
        if (n == n1 + step) image.SetPixelFast(x, y, colour);
    });
}

// Counts the edges crossed at or left of the centre; an odd count is inside. Centre rows are odd
// and vertices even, so a centre never lies level with a vertex and no corner is counted twice. A
// centre exactly on an edge counts as right of it, which gives it to just one of two shapes
// sharing that edge.
bool InPolygon(const int32_t* points, int32_t count, int64_t x, int64_t y) {
    const int64_t cx = 2 * x + 1, cy = 2 * y + 1;
    bool inside = false;
    for (int32_t i = 0; i < count; ++i) {
        const int32_t j = (i + 1) % count;
        int64_t ax = 2 * int64_t(points[2 * i]), ay = 2 * int64_t(points[2 * i + 1]);
        int64_t bx = 2 * int64_t(points[2 * j]), by = 2 * int64_t(points[2 * j + 1]);
        if (ay == by) continue;
        if (ay > by) std::swap(ax, bx), std::swap(ay, by);
        if (cy < ay || cy > by) continue;
        // The crossing lies at or left of the centre.
        const Int128 side = Sub(Mul(cx - ax, by - ay), Mul(cy - ay, bx - ax));
        if (!IsNegative(side)) inside = !inside;
    }
    return inside;
}

void Polygon(HostImage& image, const int32_t* points, int32_t count, uint32_t fillColour,
             int32_t thickness, uint32_t outlineColour, bool fill) {
    if (count < 3) return;
    // The cap keeps r^2 |e|^2 in InCapsule below 2^127. Zero and negative thicknesses pass through
    // and switch the band off below.
    const int64_t t = std::min<int64_t>(thickness, int64_t(1) << 30);
    EachClipPixel(image, [&](int32_t x, int32_t y) {
        if (!InPolygon(points, count, x, y)) return;
        bool band = false;
        for (int32_t i = 0; t > 0 && i < count && !band; ++i) {
            const int32_t j = (i + 1) % count;
            // Radius 2t is t pixels in doubled units. Only pixels already inside get here, so the
            // round ends of the capsules never show outside the polygon.
            band =
                InCapsule(2 * int64_t(points[2 * i]), 2 * int64_t(points[2 * i + 1]),
                          2 * int64_t(points[2 * j]), 2 * int64_t(points[2 * j + 1]), 2 * t, x, y);
        }
        if (band) {
            image.SetPixelFast(x, y, outlineColour);
        } else if (fill) {
            image.SetPixelFast(x, y, fillColour);
        }
    });
}

bool FloodFill(HostImage& image, int32_t x, int32_t y, int32_t rect[4], uint32_t colour,
               bool antiAliasing, int32_t tolerance) {
    const ImageRect clip = image.GetClipRect();
    if (x < clip.left || x >= clip.right || y < clip.top || y >= clip.bottom) return false;
    const int32_t tol = std::clamp(tolerance, 0, 255);
    const int channels = image.GetDepth() == 8 ? 1 : 3;
    const uint32_t seed = image.GetPixelValue(x, y);
    // Largest channel difference from the seed, not from the neighbouring pixel, so a gentle
    // gradient cannot carry the fill beyond the tolerance.
    auto distance = [&](uint32_t c) {
        int32_t widest = 0;
        for (int k = 0; k < channels; ++k) {
            const int32_t d =
                std::abs(int32_t((c >> (8 * k)) & 0xFF) - int32_t((seed >> (8 * k)) & 0xFF));
            widest = std::max(widest, d);
        }
        return widest;
    };
    const int32_t w = clip.right - clip.left, h = clip.bottom - clip.top;
    std::vector<uint8_t> inRegion(size_t(w) * size_t(h), 0);
    auto at = [&](int32_t px, int32_t py) -> uint8_t& {
        return inRegion[size_t(py - clip.top) * size_t(w) + size_t(px - clip.left)];
    };
    std::deque<std::pair<int32_t, int32_t>> queue{{x, y}};
    at(x, y) = 1;
    while (!queue.empty()) {
        auto [px, py] = queue.front();
        queue.pop_front();
        const int32_t next[4][2] = {{px - 1, py}, {px + 1, py}, {px, py - 1}, {px, py + 1}};
        for (const auto& n : next) {
            if (n[0] < clip.left || n[0] >= clip.right || n[1] < clip.top || n[1] >= clip.bottom)
                continue;
            if (at(n[0], n[1]) || distance(image.GetPixelValue(n[0], n[1])) > tol) continue;
            // Marked when queued rather than when taken out, so each pixel enters the queue once.
            at(n[0], n[1]) = 1;
            queue.push_back({n[0], n[1]});
        }
    }
    int32_t left = x, top = y, right = x + 1, bottom = y + 1;
    auto grow = [&](int32_t px, int32_t py) {
        left = std::min(left, px), top = std::min(top, py);
        right = std::max(right, px + 1), bottom = std::max(bottom, py + 1);
    };
    std::vector<std::pair<int32_t, int32_t>> border;
    for (int32_t py = clip.top; py < clip.bottom; ++py) {
        for (int32_t px = clip.left; px < clip.right; ++px) {
            if (at(px, py)) {
                grow(px, py);
                continue;
            }
            // Border pixels lie outside the region but share a side with it; diagonal contact does
            // not count.
            const bool touches =
                (px > clip.left && at(px - 1, py)) || (px + 1 < clip.right && at(px + 1, py)) ||
                (py > clip.top && at(px, py - 1)) || (py + 1 < clip.bottom && at(px, py + 1));
            if (touches) border.push_back({px, py});
        }
    }
    if (antiAliasing) {
        for (auto [px, py] : border) {
            const uint32_t old = image.GetPixelValue(px, py);
            // The closer a border pixel is to the seed, the more of the seed-to-fill change it
            // takes. With seed 0, fill 200 and old value 51 in one channel, the weight is 204, the
            // change 160 and the result 211. At distance 255 the pixel stays as it is and does not
            // widen the rectangle.
            const int32_t weight = 255 - distance(old);
            if (weight <= 0) continue;
            uint32_t result = 0;
            for (int k = 0; k < channels; ++k) {
                const int32_t p = (old >> (8 * k)) & 0xFF, s = (seed >> (8 * k)) & 0xFF,
                              f = (colour >> (8 * k)) & 0xFF;
                const double moved = double(f - s) * weight / 255.0;
                const int32_t rounded = int32_t(moved >= 0 ? moved + 0.5 : moved - 0.5);
                result |= uint32_t(std::clamp(p + rounded, 0, 255)) << (8 * k);
            }
            image.SetPixelFast(px, py, result);
            grow(px, py);
        }
    }
    for (int32_t py = clip.top; py < clip.bottom; ++py) {
        for (int32_t px = clip.left; px < clip.right; ++px) {
            if (at(px, py)) image.SetPixelFast(px, py, colour);
        }
    }
    rect[0] = left, rect[1] = top, rect[2] = right, rect[3] = bottom;
    return true;
}

}  // namespace reference
