// CapsuleRows: set-up of the band's four sides and the per-row runs.
#include "raster/capsule.h"

#include "raster/wide.h"

namespace mmfs2::raster {

namespace {

// ceil(n / 2) and floor(n / 2) for any sign.
int64_t HalfUp(int64_t n) {
    return n >= 0 ? (n + 1) / 2 : -((-n) / 2);
}
int64_t HalfDown(int64_t n) {
    return n >= 0 ? n / 2 : -((-n + 1) / 2);
}

// A side floor((A + j B) / C) or ceil(...) for rows j from the first,
// clamped just outside the clip's columns.
RowLine Floor(Int128 a, int64_t b, int64_t c, const ClipBox& clip) {
    return RowLine(a, b, c, int64_t(clip.left) - 1, int64_t(clip.right));
}
RowLine Ceil(Int128 a, int64_t b, int64_t c, const ClipBox& clip) {
    return Floor(Add(a, Wide(c - 1)), b, c, clip);
}

}  // namespace

CapsuleRows::CapsuleRows(int64_t c1x, int64_t c1y, int64_t c2x, int64_t c2y, int64_t radius,
                         const ClipBox& clip)
    : clip_(clip), radius_(radius < 0 ? 0 : radius) {
    // Ends ordered so that the segment runs downwards, or rightwards when
    // level: the band's sides then need one sign case fewer.
    if (c2y < c1y || (c2y == c1y && c2x < c1x)) {
        const int64_t x = c1x, y = c1y;
        c1x = c2x, c1y = c2y, c2x = x, c2y = y;
    }
    c1x_ = c1x, c1y_ = c1y, c2x_ = c2x, c2y_ = c2y;
    radiusSquared_ = uint64_t(radius_) * uint64_t(radius_);

    // Pixel rows y whose centre row 2y + 1 lies within the radius of the
    // segment's vertical extent, and likewise columns.
    int64_t first = HalfUp(c1y - radius_ - 1), end = HalfDown(c2y + radius_ - 1) + 1;
    if (first < clip.top) first = clip.top;
    if (end > clip.bottom) end = clip.bottom;
    const int64_t minX = c1x < c2x ? c1x : c2x, maxX = c1x < c2x ? c2x : c1x;
    const int64_t firstColumn = HalfUp(minX - radius_ - 1),
                  endColumn = HalfDown(maxX + radius_ - 1) + 1;
    if (end <= first || endColumn <= clip.left || firstColumn >= clip.right) {
        firstRow_ = endRow_ = row_ = clip.top;
        return;
    }
    firstRow_ = row_ = int32_t(first);
    endRow_ = int32_t(end);
    disc1First_ = HalfUp(c1y - radius_ - 1);
    disc1End_ = HalfDown(c1y + radius_ - 1) + 1;
    disc2First_ = HalfUp(c2y - radius_ - 1);
    disc2End_ = HalfDown(c2y + radius_ - 1) + 1;

    ex_ = (c2x - c1x) / 2;
    ey_ = (c2y - c1y) / 2;
    if (ex_ == 0 && ey_ == 0) return;  // a point: the disc alone
    hasBand_ = true;
    const Uint128 lengthSquared =
        AddU(MulU64(Magnitude(ex_), Magnitude(ex_)), MulU64(Magnitude(ey_), Magnitude(ey_)));
    // r^2 |e|^2 < 2^62 * 2^65: within 128 bits.
    const Uint128 low = MulU64(radiusSquared_, lengthSquared.lo);
    reach_ = SqrtFloor(AddU(low, Uint128{0, radiusSquared_ * lengthSquared.hi}));
    alongLength_ = AddU(lengthSquared, lengthSquared);

    // Pixel i has u = 2i + 1 - c1x, so u + shift = 2i; row y has
    // v = 2y + 1 - c1y, rising by 2 a row from v0.
    const int64_t v0 = 2 * first + 1 - c1y;
    const int64_t shift = c1x - 1;
    const Int128 reach{reach_, 0};
    const Int128 along{alongLength_.lo, int64_t(alongLength_.hi)};

    // Across: |u ey - v ex| <= reach, so (ey > 0)
    //   i in [ceil((v ex - reach + shift ey) / 2ey), floor((v ex + reach + shift ey) / 2ey)].
    // A level segment makes it a test of the row.
    if (ey_ > 0) {
        const Int128 base = Add(Mul(v0, ex_), Mul(shift, ey_));
        acrossLo_ = Ceil(Sub(base, reach), 2 * ex_, 2 * ey_, clip);
        acrossHi_ = Floor(Add(base, reach), 2 * ex_, 2 * ey_, clip);
    } else {
        acrossByRow_ = true;
    }
    // Along: 0 <= u ex + v ey <= 2|e|^2, so (ex > 0)
    //   i in [ceil((shift ex - v ey) / 2ex), floor((2|e|^2 + shift ex - v ey) / 2ex)],
    // or (ex < 0, with |ex|)
    //   i in [ceil((v ey - 2|e|^2 + shift |ex|) / 2|ex|), floor((v ey + shift |ex|) / 2|ex|)].
    // An upright segment makes it a test of the row.
    if (ex_ > 0) {
        const Int128 base = Sub(Mul(shift, ex_), Mul(v0, ey_));
        alongLo_ = Ceil(base, -2 * ey_, 2 * ex_, clip);
        alongHi_ = Floor(Add(base, along), -2 * ey_, 2 * ex_, clip);
    } else if (ex_ < 0) {
        const int64_t ax = -ex_;
        const Int128 base = Add(Mul(v0, ey_), Mul(shift, ax));
        alongLo_ = Ceil(Sub(base, along), 2 * ey_, 2 * ax, clip);
        alongHi_ = Floor(base, 2 * ey_, 2 * ax, clip);
    } else {
        alongByRow_ = true;
    }
}

bool CapsuleRows::DiscRun(int64_t cx, int64_t cy, int64_t& lo, int64_t& hi) const {
    const uint64_t dy = Magnitude(2 * int64_t(row_) + 1 - cy);
    if (dy > uint64_t(radius_)) return false;
    const int64_t h = int64_t(SqrtFloor(radiusSquared_ - dy * dy));
    lo = HalfUp(cx - h - 1);
    hi = HalfDown(cx + h - 1);
    return lo <= hi;
}

bool CapsuleRows::Run(int32_t& x0, int32_t& x1) const {
    if (row_ >= endRow_) return false;
    int64_t lo = INT64_MAX, hi = INT64_MIN;
    auto take = [&](int64_t a, int64_t b) {
        // Only what lies in the clip's columns: the pieces' union there is
        // the capsule's run there, one interval.
        if (a < clip_.left) a = clip_.left;
        if (b > int64_t(clip_.right) - 1) b = int64_t(clip_.right) - 1;
        if (a > b) return;
        if (a < lo) lo = a;
        if (b > hi) hi = b;
    };
    if (hasBand_ && !acrossByRow_ && Middle(row_)) {
        take(acrossLo_.Value(), acrossHi_.Value());
        if (lo > hi) return false;
        x0 = int32_t(lo);
        x1 = int32_t(hi + 1);
        return true;
    }
    int64_t a = 0, b = 0;
    if (row_ >= disc1First_ && row_ < disc1End_ && DiscRun(c1x_, c1y_, a, b)) take(a, b);
    if (hasBand_) {
        if (row_ >= disc2First_ && row_ < disc2End_ && DiscRun(c2x_, c2y_, a, b)) take(a, b);
        const int64_t v = 2 * int64_t(row_) + 1 - c1y_;
        bool inside = true;
        int64_t bandLo = int64_t(clip_.left) - 1, bandHi = clip_.right;
        if (acrossByRow_) {
            inside = Compare(MulU64(Magnitude(v), Magnitude(ex_)), Uint128{reach_, 0}) <= 0;
        } else {
            bandLo = acrossLo_.Value();
            bandHi = acrossHi_.Value();
        }
        if (alongByRow_) {
            inside =
                inside && v >= 0 && Compare(MulU64(uint64_t(v), uint64_t(ey_)), alongLength_) <= 0;
        } else {
            if (alongLo_.Value() > bandLo) bandLo = alongLo_.Value();
            if (alongHi_.Value() < bandHi) bandHi = alongHi_.Value();
        }
        if (inside) take(bandLo, bandHi);
    }
    if (lo > hi) return false;
    x0 = int32_t(lo);
    x1 = int32_t(hi + 1);
    return true;
}

}  // namespace mmfs2::raster
