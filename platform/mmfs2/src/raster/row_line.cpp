// RowLine set-up and stepping.
#include "raster/row_line.h"

namespace mmfs2::raster {

namespace {

constexpr int64_t kRowLimit = int64_t(1) << 62;

// The smallest j >= 0 (saturated at 2^62) with A + j * B >= target * C, B > 0.
int64_t FirstRowReaching(Int128 a, int64_t b, int64_t c, int64_t target) {
    const Int128 needed = Sub(Mul(target, c), a);
    return CeilDivClamped(needed, b, 0, kRowLimit);
}

}  // namespace

RowLine::RowLine(Int128 a, int64_t b, int64_t c, int64_t lo, int64_t hi)
    : a_(a), b_(b), c_(c), lo_(lo), hi_(hi) {
    if (b == 0) {
        value_ = FloorDivClamped(a, c, lo, hi);
        const bool inside = FloorDivClamped(a, c, lo - 1, hi + 1) == value_;
        firstInside_ = 0;
        endInside_ = inside ? kRowLimit : 0;
        valueBefore_ = valueAfter_ = value_;
        stepsInside_ = inside ? INT32_MAX : 0;  // steps of 0: the value stays
        return;
    }
    if (b > 0) {
        // Rising: below lo until the value reaches lo, above hi from hi + 1.
        firstInside_ = FirstRowReaching(a, b, c, lo);
        endInside_ = FirstRowReaching(a, b, c, hi + 1);
        valueBefore_ = lo;
        valueAfter_ = hi;
    } else {
        // Falling: the mirror image, A - j * |B| <= ... read as -A + j * |B|.
        const Int128 negated = Negate(a);
        // value(j) <= hi  <=>  floor((A + jB) / C) < hi + 1  <=>  -A + j|B| > -(hi + 1) C
        firstInside_ =
            CeilDivClamped(Add(Sub(Mul(-(hi + 1), c), negated), Wide(1)), -b, 0, kRowLimit);
        endInside_ = CeilDivClamped(Add(Sub(Mul(-lo, c), negated), Wide(1)), -b, 0, kRowLimit);
        valueBefore_ = hi;
        valueAfter_ = lo;
    }
    if (endInside_ < firstInside_) endInside_ = firstInside_;
    // B = stepQuotient * C + stepRemainder, 0 <= stepRemainder < C.
    stepQuotient_ = FloorDivClamped(Wide(b), c, -kRowLimit, kRowLimit, &stepRemainder_);
    row_ = 0;
    if (firstInside_ == 0 && endInside_ > 0) {
        StartInside();
    } else {
        value_ = firstInside_ > 0 ? valueBefore_ : valueAfter_;
    }
}

void RowLine::StartInside() {
    const Int128 n = MulAdd(row_, b_, a_);
    value_ = FloorDivClamped(n, c_, lo_, hi_, &remainder_);
    const int64_t left = endInside_ - row_ - 1;
    stepsInside_ = left > INT32_MAX ? INT32_MAX : int32_t(left);
}

void RowLine::AdvanceTo(int64_t j) {
    if (j <= row_) return;
    if (j == row_ + 1) {
        Advance();
        return;
    }
    row_ = j;
    stepsInside_ = 0;
    if (row_ < firstInside_) return;
    if (row_ >= endInside_) {
        value_ = valueAfter_;
        return;
    }
    StartInside();
}

void RowLine::AdvanceOutside() {
    if (row_ < firstInside_) return;  // still valueBefore_
    if (row_ >= endInside_) {
        value_ = valueAfter_;
        return;
    }
    // Entering the window, or inside it beyond the count a saturated
    // stepsInside_ could hold: place the value exactly.
    StartInside();
}

}  // namespace mmfs2::raster
