// RowLine: an edge of a shape, row by row, in exact integer arithmetic.
//
// Every boundary the rasteriser draws (a polygon edge, the side of a thick
// line, the run of a thin line) is a value of the form
//     value(j) = floor((A + j * B) / C),   C > 0,
// for consecutive rows (or columns) j = 0, 1, 2, ... . A needs up to 67 bits
// when coordinates are far apart; B and C fit in 64. RowLine gives value(j)
// clamped to a window [lo, hi]: the rows before the value enters the window
// and after it leaves are found once by division, and the rows inside step
// with a quotient and a remainder in 64 bits (the DDA of Bresenham's line,
// generalised). Clamping keeps every value a pixel column near the image,
// however far away the edge lies.
#pragma once

#include <cstdint>

#include "raster/wide.h"

namespace mmfs2::raster {

class RowLine {
public:
    RowLine() = default;
    // lo <= hi, both within +-2^61.
    RowLine(Int128 a, int64_t b, int64_t c, int64_t lo, int64_t hi);

    // value(j) clamped to [lo, hi], for the current j (0 after construction).
    int64_t Value() const { return value_; }
    // The current j.
    int64_t Row() const { return row_; }
    void Advance() {
        ++row_;
        if (stepsInside_ > 0) {  // the common case: one more row inside
            --stepsInside_;
            value_ += stepQuotient_;
            remainder_ += stepRemainder_;
            if (remainder_ >= c_) {
                remainder_ -= c_;
                ++value_;
            }
            return;
        }
        AdvanceOutside();
    }
    // Moves to row j >= the current one in constant time.
    void AdvanceTo(int64_t j);

    // The same stepping in 32 bits, for rows while the value stays inside
    // the window: value, remainder and divisor as 32-bit numbers.
    struct Narrow {
        int32_t value;
        uint32_t remainder;
        int32_t stepQuotient;
        uint32_t stepRemainder, divisor;
        void Advance() {
            value += stepQuotient;
            remainder += stepRemainder;
            if (remainder >= divisor) {
                remainder -= divisor;
                ++value;
            }
        }
    };
    // The narrow form of the current row and how many rows from it on (it
    // included) stay inside the window; 0 when the value is outside it or
    // the numbers need more than 32 bits (C of 2^31 or more, a window
    // beyond +-2^30).
    int64_t NarrowRows(Narrow& narrow) const {
        if (row_ < firstInside_ || row_ >= endInside_) return 0;
        if (c_ >= (int64_t(1) << 31) || lo_ < -(int64_t(1) << 30) || hi_ > (int64_t(1) << 30))
            return 0;
        if (stepQuotient_ < -(int64_t(1) << 30) || stepQuotient_ > (int64_t(1) << 30)) return 0;
        narrow = Narrow{int32_t(value_), uint32_t(remainder_), int32_t(stepQuotient_),
                        uint32_t(stepRemainder_), uint32_t(c_)};
        return endInside_ - row_;
    }

    // The first j whose value lies inside [lo, hi] and the first after them
    // (a half-open range, possibly empty), when j runs from 0 on. Values rise
    // (B > 0), fall (B < 0) or stay (B = 0).
    int64_t FirstInside() const { return firstInside_; }
    int64_t EndInside() const { return endInside_; }

private:
    void StartInside();
    void AdvanceOutside();

    Int128 a_{0, 0};
    int64_t b_ = 0, c_ = 1;
    int64_t lo_ = 0, hi_ = 0;
    int64_t row_ = 0;
    int64_t value_ = 0;
    int64_t remainder_ = 0;
    int64_t stepQuotient_ = 0, stepRemainder_ = 0;
    int64_t firstInside_ = 0, endInside_ = 0;
    int64_t valueBefore_ = 0, valueAfter_ = 0;  // the clamped values outside
    int32_t stepsInside_ = 0;  // further rows inside the window from the current one
};

}  // namespace mmfs2::raster
