// CapsuleRows: the pixels whose centres lie within a distance of a segment (a
// capsule: a band with two round ends), one row at a time.
//
// Thick lines are capsules; so is the reach of a polygon edge's outline band.
// Positions are in doubled units, where pixel x has its centre at 2x + 1 and
// its left edge at 2x, so every centre, corner and radius is an integer and
// the test "distance <= r" is exact:
//   - the end discs: (X - cx)^2 + (Y - cy)^2 <= r^2;
//   - the band: |cross(P - C1, e)| <= r |e| and 0 <= dot(P - C1, e) <= 2 |e|^2,
//     e being half the segment's vector (both ends have the same parity).
// The capsule is convex, so each row holds one run: the union of the runs of
// the three pieces. The band's four sides step from row to row (RowLine).
#pragma once

#include <algorithm>
#include <cstdint>

#include "raster/coverage.h"
#include "raster/row_line.h"

namespace mmfs2::raster {

class CapsuleRows {
public:
    // The segment from (c1x, c1y) to (c2x, c2y) and the radius, all doubled
    // (|coordinates| <= 2^34, 0 <= radius <= 2^31). Rows are clipped to `clip`.
    CapsuleRows(int64_t c1x, int64_t c1y, int64_t c2x, int64_t c2y, int64_t radius,
                const ClipBox& clip);

    // The rows of the capsule inside the clip: [FirstRow, EndRow).
    int32_t FirstRow() const { return firstRow_; }
    int32_t EndRow() const { return endRow_; }

    // The current row.
    int32_t Row() const { return row_; }
    // The run [x0, x1) of the current row (FirstRow at first) inside the
    // clip's columns, false when there is none; then moves to the next row.
    // The rows between the end discs step inline, in 32 bits where the
    // numbers allow.
    bool Step(int32_t& x0, int32_t& x1) {
        if (narrowRows_ > 0 || EnterNarrow()) {
            int32_t lo = narrowLo_.value, hi = narrowHi_.value;
            narrowLo_.Advance();
            narrowHi_.Advance();
            ++row_;
            if (--narrowRows_ == 0) LeaveNarrow();
            if (lo < clip_.left) lo = clip_.left;
            if (hi > clip_.right - 1) hi = clip_.right - 1;
            if (lo > hi) return false;
            x0 = lo;
            x1 = hi + 1;
            return true;
        }
        if (hasBand_ && !acrossByRow_ && Middle(row_)) {
            int64_t lo = acrossLo_.Value(), hi = acrossHi_.Value();
            acrossLo_.Advance();
            acrossHi_.Advance();
            if (!Middle(++row_)) CatchUpAlong();
            if (lo < clip_.left) lo = clip_.left;
            if (hi > int64_t(clip_.right) - 1) hi = int64_t(clip_.right) - 1;
            if (lo > hi) return false;
            x0 = int32_t(lo);
            x1 = int32_t(hi + 1);
            return true;
        }
        const bool any = Run(x0, x1);
        Advance();
        return any;
    }

    // From the current row to the last: run(y, x0, x1) for each row with a
    // run [x0, x1) inside the clip's columns, as Step would give them.
    template <class RunFn>
    void ForEachRun(RunFn run);

private:
    // The run of the current row (FirstRow at first) inside the clip's
    // columns, [x0, x1); false when the capsule leaves this row's visible
    // part empty.
    bool Run(int32_t& x0, int32_t& x1) const;
    // Step and ForEachRun go on from where the other left off; Run and
    // Advance are theirs alone, the narrow stepping being theirs.
    void Advance() {
        ++row_;
        if (!hasBand_) return;
        if (!acrossByRow_) {
            acrossLo_.Advance();
            acrossHi_.Advance();
        }
        // The sides square to the segment only bound rows that an end disc
        // reaches; between, they are caught up when needed again.
        if (!alongByRow_ && !Middle(row_)) {
            const int64_t j = int64_t(row_) - firstRow_;
            alongLo_.AdvanceTo(j);
            alongHi_.AdvanceTo(j);
        }
    }

    bool DiscRun(int64_t cx, int64_t cy, int64_t& lo, int64_t& hi) const;
    // The rows between the end discs in 32 bits: the two sides along the
    // segment as RowLine::Narrow, for narrowRows_ rows from the current one,
    // while the RowLines wait; they are brought to the row at the end.
    bool EnterNarrow() {
        if (row_ < narrowRetry_ || !hasBand_ || acrossByRow_ || !Middle(row_)) return false;
        const int64_t rows =
            std::min({acrossLo_.NarrowRows(narrowLo_), acrossHi_.NarrowRows(narrowHi_),
                      int64_t(std::min<int64_t>(disc2First_, endRow_)) - row_});
        if (rows < kNarrowRows) {
            narrowRetry_ = row_ + kNarrowRows;
            return false;
        }
        narrowRows_ = int32_t(rows);
        return true;
    }
    void LeaveNarrow() {
        const int64_t j = int64_t(row_) - firstRow_;
        acrossLo_.AdvanceTo(j);
        acrossHi_.AdvanceTo(j);
        if (!Middle(row_)) CatchUpAlong();
    }
    // Fewer rows than this step the wide way: bringing the RowLines back
    // costs a division.
    static constexpr int64_t kNarrowRows = 16;

    // Brings the sides square to the segment to the current row.
    void CatchUpAlong() {
        if (!alongByRow_) {
            const int64_t j = int64_t(row_) - firstRow_;
            alongLo_.AdvanceTo(j);
            alongHi_.AdvanceTo(j);
        }
    }
    // A row between the end discs' rows, where the band's run is the strip's
    // across the segment: the boundary of the band square to the segment at
    // an end lies within that end's disc rows (it is 2r long, centred on the
    // end), so elsewhere the strip's run lies wholly between the two.
    bool Middle(int32_t row) const { return row >= disc1End_ && row < disc2First_; }

    ClipBox clip_;
    int64_t c1x_, c1y_, c2x_, c2y_;
    int64_t radius_;
    uint64_t radiusSquared_;
    int32_t firstRow_ = 0, endRow_ = 0, row_ = 0;
    // The rows each end disc reaches, [first, end): most rows of a long line
    // reach neither and skip the disc arithmetic.
    int64_t disc1First_ = 0, disc1End_ = 0, disc2First_ = 0, disc2End_ = 0;
    // The band: across (two sides parallel to the segment) and along (two
    // sides square to it); a side that does not depend on the column is a
    // condition on the row instead.
    bool hasBand_ = false;
    RowLine acrossLo_, acrossHi_, alongLo_, alongHi_;
    bool acrossByRow_ = false, alongByRow_ = false;
    RowLine::Narrow narrowLo_{}, narrowHi_{};
    int32_t narrowRows_ = 0;
    int64_t narrowRetry_ = INT64_MIN;  // no narrow stepping before this row
    int64_t ex_ = 0, ey_ = 0;
    uint64_t reach_ = 0;         // floor(r |e|), the bound on |cross|
    Uint128 alongLength_{0, 0};  // 2 |e|^2
};

template <class RunFn>
void CapsuleRows::ForEachRun(RunFn run) {
    while (row_ < endRow_) {
        if (narrowRows_ > 0 || EnterNarrow()) {
            const int32_t left = clip_.left, last = clip_.right - 1;
            for (; narrowRows_ > 0; --narrowRows_, ++row_) {
                int32_t lo = narrowLo_.value, hi = narrowHi_.value;
                if (lo < left) lo = left;
                if (hi > last) hi = last;
                if (lo <= hi) run(row_, lo, hi + 1);
                narrowLo_.Advance();
                narrowHi_.Advance();
            }
            LeaveNarrow();
            continue;
        }
        if (hasBand_ && !acrossByRow_ && Middle(row_)) {
            const int32_t stop = int32_t(disc2First_ < endRow_ ? disc2First_ : endRow_);
            const int64_t left = clip_.left, last = int64_t(clip_.right) - 1;
            for (; row_ < stop; ++row_) {
                int64_t lo = acrossLo_.Value(), hi = acrossHi_.Value();
                if (lo < left) lo = left;
                if (hi > last) hi = last;
                if (lo <= hi) run(row_, int32_t(lo), int32_t(hi + 1));
                acrossLo_.Advance();
                acrossHi_.Advance();
            }
            CatchUpAlong();
            continue;
        }
        int32_t x0 = 0, x1 = 0;
        if (Run(x0, x1)) run(row_, x0, x1);
        Advance();
    }
}

}  // namespace mmfs2::raster
