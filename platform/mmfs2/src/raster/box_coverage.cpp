// Rectangles and ellipses: shapes given by a box, row by row.
//
// Both draw their outline by one rule. The interior (what the fill colour
// gets) is the pixels that lie inside the same shape drawn in the box inset by
// the thickness t on every side, and whose pixels t to the left, right, above
// and below are all in the shape; the outline is the rest of the shape. For a
// rectangle the two conditions say the same: the inset box. For an ellipse
// the inset ellipse gives a band t deep all round, and the second condition
// keeps it closed where a thin ellipse's sides are steep (the inset ellipse
// alone would leave fill pixels touching the outside there).
#include <algorithm>
#include <cmath>

#include "raster/coverage.h"
#include "raster/wide.h"

namespace mmfs2::raster {

namespace {

struct Box64 {
    int64_t left, top, right, bottom;
    bool Empty() const { return right <= left || bottom <= top; }
};

Box64 SortedBox(const BoxShape& shape) {
    const int64_t x1 = shape.x1, x2 = shape.x2, y1 = shape.y1, y2 = shape.y2;
    return Box64{x1 < x2 ? x1 : x2, y1 < y2 ? y1 : y2, x1 < x2 ? x2 : x1, y1 < y2 ? y2 : y1};
}

Box64 Inset(const Box64& box, int64_t t) {
    return Box64{box.left + t, box.top + t, box.right - t, box.bottom - t};
}

// Writes the pieces of one row: the outer span [a, b), the inner span [c, d)
// (empty when c >= d), clipped.
class RowEmitter {
public:
    RowEmitter(const ClipBox& clip, SpanSink& sink, bool outline, bool fill)
        : clip_(clip), batch_(sink), outline_(outline), fill_(fill) {}

    void Row(int32_t y, int64_t a, int64_t b, int64_t c, int64_t d) {
        if (b <= a) return;
        if (!outline_) {
            if (fill_) Emit(y, a, b, Ink::Fill);
            return;
        }
        if (d <= c) {
            Emit(y, a, b, Ink::Outline);
            return;
        }
        Emit(y, a, c, Ink::Outline);
        if (fill_) Emit(y, c, d, Ink::Fill);
        Emit(y, d, b, Ink::Outline);
    }

private:
    void Emit(int32_t y, int64_t x0, int64_t x1, Ink ink) {
        if (x0 < clip_.left) x0 = clip_.left;
        if (x1 > clip_.right) x1 = clip_.right;
        if (x0 < x1) batch_.Add(y, int32_t(x0), int32_t(x1), ink);
    }

    const ClipBox& clip_;
    SpanBatch batch_;
    const bool outline_, fill_;
};

// The ellipse inscribed in a box: in row y, the pixels whose centres satisfy
//     (dx / (W / 2))^2 + (dy / (H / 2))^2 <= 1
// with dx, dy the centre's offsets from the box's centre. In doubled units
// (dx2 = 2 dx, both integers) that is dx2^2 H^2 + dy2^2 W^2 <= W^2 H^2,
// decided exactly in 128 bits: W and H reach 2^32 - 1.
class EllipseRows {
    static double ToDouble(uint64_t v) {
        return v < (uint64_t(1) << 63) ? double(int64_t(v)) : double(v);
    }

public:
    explicit EllipseRows(const Box64& box)
        : box_(box),
          width_(uint64_t(box.right - box.left)),
          height_(uint64_t(box.bottom - box.top)),
          widthSquared_(width_ * width_),
          heightSquared_(height_ * height_) {}

    // The covered columns [a, b) of row y (a row of the box); false if none.
    bool Span(int64_t y, int64_t& a, int64_t& b) const {
        nextRow_ = started_ && (y == lastRow_ + 1 || y == lastRow_ - 1);
        started_ = true;
        lastRow_ = y;
        const int64_t dy2 = 2 * (y - box_.top) + 1 - int64_t(height_);
        const uint64_t room = heightSquared_ - uint64_t(dy2) * uint64_t(dy2);
        // Boxes below 2^15 on both sides (all but the giant ones) keep every
        // product below 2^60: 64 bits suffice, and the neighbouring row's
        // k^2 H^2 is carried over and moved by (2k +- 1) H^2 a step, the
        // midpoint ellipse's increments, exact.
        if (small_) return SettleSmall(widthSquared_ * room, a, b);
        const Uint128 limit = MulU64(widthSquared_, room);
        return Settle(room, a, b, [&](uint64_t k) {
            return Compare(MulU64(k * k, heightSquared_), limit) <= 0;
        });
    }

    // Whether pixel (x, y)'s centre lies inside the ellipse: the test Span
    // applies to a whole row, for one pixel.
    bool Contains(int64_t x, int64_t y) const {
        if (x < box_.left || x >= box_.right || y < box_.top || y >= box_.bottom) return false;
        const uint64_t dy2 = Magnitude(2 * (y - box_.top) + 1 - int64_t(height_));
        const uint64_t dx2 = Magnitude(2 * (x - box_.left) + 1 - int64_t(width_));
        const uint64_t room = heightSquared_ - dy2 * dy2;
        return Compare(MulU64(dx2 * dx2, heightSquared_), MulU64(widthSquared_, room)) <= 0;
    }

private:
    bool SettleSmall(uint64_t limit, int64_t& a, int64_t& b) const {
        // k keeps the parity of W - 1 (dx2 = 2i + 1 - W does) and steps by 2:
        // square = k^2 H^2 and grow = (4k + 4) H^2, the step to k + 2.
        const uint64_t widest = width_ - 1, parity = widest & 1;
        const uint64_t eight = 8 * heightSquared_;
        uint64_t k = last_, square = lastSquare_, grow = lastGrow_;
        if (!nextRow_) {
            // limit = W^2 room < 2^60, so k ~ sqrt(limit) / H.
            const double estimate = std::sqrt(double(int64_t(limit))) / ToDouble(height_);
            k = estimate >= double(int64_t(widest)) ? widest : uint64_t(int64_t(estimate));
            if ((k ^ widest) & 1) k = k == 0 ? 1 : k - 1;
            square = k * k * heightSquared_;
            grow = (4 * k + 4) * heightSquared_;
        }
        while (k > parity && square > limit) {
            grow -= eight;
            square -= grow;
            k -= 2;
        }
        while (k + 2 <= widest && square + grow <= limit) {
            square += grow;
            grow += eight;
            k += 2;
        }
        last_ = k;
        lastSquare_ = square;
        lastGrow_ = grow;
        if (square > limit) return false;  // not even the middle pixel(s)
        a = box_.left + int64_t((widest - k) / 2);
        b = box_.left + int64_t((widest + k) / 2) + 1;
        return true;
    }

    template <class Fits>
    bool Settle(uint64_t room, int64_t& a, int64_t& b, Fits fits) const {
        // |dx2| <= W sqrt(room) / H. The neighbouring row's answer is a close
        // start: a few steps settle it in most rows (the half-width changes
        // by W in all down a half ellipse). Where it is not (the first row,
        // a jump, the steep top of a huge ellipse), a floating-point estimate
        // within a unit or two starts instead. The conversions go through
        // signed 64 bits, which this target converts without a library call.
        const uint64_t widest = width_ - 1;
        uint64_t k = last_;
        bool settled = false;
        if (nextRow_) {
            for (int steps = 0; steps < 8; ++steps) {
                if (k > 0 && !fits(k)) {
                    --k;
                } else if (k < widest && fits(k + 1)) {
                    ++k;
                } else {
                    settled = true;
                    break;
                }
            }
        }
        if (!settled) {
            const double estimate =
                ToDouble(width_) * std::sqrt(ToDouble(room)) / ToDouble(height_);
            k = estimate >= double(int64_t(widest)) ? widest : uint64_t(int64_t(estimate));
            while (k > 0 && !fits(k)) --k;
            while (k < widest && fits(k + 1)) ++k;
        }
        last_ = k;
        // dx2 = 2i + 1 - W takes the parity of W - 1.
        if ((k ^ widest) & 1) {
            if (k == 0) return false;
            --k;
        }
        if (!fits(k)) return false;
        a = box_.left + int64_t((widest - k) / 2);
        b = box_.left + int64_t((widest + k) / 2) + 1;
        return true;
    }

    const Box64 box_;
    const uint64_t width_, height_, widthSquared_, heightSquared_;
    const bool small_ = width_ < (1u << 15) && height_ < (1u << 15);
    mutable uint64_t last_ = 0;  // the largest fitting |dx2| of the row asked before
    mutable uint64_t lastSquare_ = 0, lastGrow_ = 0;  // last_^2 H^2, (4 last_ + 4) H^2
    mutable int64_t lastRow_ = 0;
    mutable bool started_ = false, nextRow_ = false;
};

// A box that covers no pixel of the clip, told in 32 bits before any set-up:
// what a shape off the image costs.
bool OutOfClip(const BoxShape& shape, const ClipBox& clip) {
    const int32_t left = std::min(shape.x1, shape.x2), right = std::max(shape.x1, shape.x2);
    const int32_t top = std::min(shape.y1, shape.y2), bottom = std::max(shape.y1, shape.y2);
    return right <= clip.left || left >= clip.right || bottom <= clip.top || top >= clip.bottom ||
           left == right || top == bottom;
}

// Rows of the box that lie inside the clip.
bool VisibleRows(const Box64& box, const ClipBox& clip, int32_t& first, int32_t& end) {
    const int64_t top = box.top > clip.top ? box.top : clip.top;
    const int64_t bottom = box.bottom < clip.bottom ? box.bottom : clip.bottom;
    if (bottom <= top || box.right <= clip.left || box.left >= clip.right) return false;
    first = int32_t(top);
    end = int32_t(bottom);
    return true;
}

}  // namespace

void RectangleCoverage(const BoxShape& shape, const ClipBox& clip, SpanSink& sink) {
    if (OutOfClip(shape, clip)) return;
    const Box64 box = SortedBox(shape);
    int32_t first = 0, end = 0;
    if (box.Empty() || clip.Empty() || !VisibleRows(box, clip, first, end)) return;
    const bool outline = shape.thickness > 0;
    if (!outline && !shape.fill) return;
    const Box64 inner = outline ? Inset(box, shape.thickness) : box;
    RowEmitter emitter(clip, sink, outline, shape.fill);
    for (int32_t y = first; y < end; ++y) {
        const bool innerRow = !inner.Empty() && y >= inner.top && y < inner.bottom;
        emitter.Row(y, box.left, box.right, innerRow ? inner.left : 0, innerRow ? inner.right : 0);
    }
}

void EllipseCoverage(const BoxShape& shape, const ClipBox& clip, SpanSink& sink) {
    if (OutOfClip(shape, clip)) return;
    const Box64 box = SortedBox(shape);
    int32_t first = 0, end = 0;
    if (box.Empty() || clip.Empty() || !VisibleRows(box, clip, first, end)) return;
    const bool outline = shape.thickness > 0;
    if (!outline && !shape.fill) return;
    const EllipseRows outer(box);
    RowEmitter emitter(clip, sink, outline, shape.fill);
    if (!outline) {
        for (int32_t y = first; y < end; ++y) {
            int64_t a = 0, b = 0;
            if (outer.Span(y, a, b)) emitter.Row(y, a, b, a, b);
        }
        return;
    }
    const Box64 inner = Inset(box, shape.thickness);
    const EllipseRows innerRows(inner.Empty() ? box : inner);
    // The rows t above and below, each walked by an ellipse of its own so
    // that every one steps from its last row.
    const EllipseRows above(box), below(box);
    const int64_t t = shape.thickness;
    auto interior = [&](int64_t x, int64_t y) {
        return !inner.Empty() && innerRows.Contains(x, y) && outer.Contains(x - t, y) &&
               outer.Contains(x + t, y) && above.Contains(x, y - t) && below.Contains(x, y + t);
    };
    // The interior is convex (the inner ellipse and four moved copies of the
    // shape, intersected): when the visible part's corners are all interior,
    // so is all of it, and the outline has nothing in view.
    const int64_t left = std::max<int64_t>(box.left, clip.left);
    const int64_t right = std::min<int64_t>(box.right, clip.right) - 1;
    if (interior(left, first) && interior(right, first) && interior(left, end - 1) &&
        interior(right, end - 1)) {
        if (!shape.fill) return;
        for (int32_t y = first; y < end; ++y) emitter.Row(y, left, right + 1, left, right + 1);
        return;
    }
    for (int32_t y = first; y < end; ++y) {
        int64_t a = 0, b = 0, c = 0, d = 0;
        if (!outer.Span(y, a, b)) continue;
        if (!inner.Empty() && y >= inner.top && y < inner.bottom && innerRows.Span(y, c, d)) {
            // Rows y - t and y + t lie in the box: the inset box is inside it.
            int64_t above0 = 0, above1 = 0, below0 = 0, below1 = 0;
            const bool columns =
                above.Span(y - t, above0, above1) && below.Span(y + t, below0, below1);
            c = std::max({c, a + t, columns ? above0 : d, columns ? below0 : d});
            d = std::min({d, b - t, columns ? above1 : c, columns ? below1 : c});
        }
        emitter.Row(y, a, b, c, d);
    }
}

}  // namespace mmfs2::raster
