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

    // The run of the current row (FirstRow at first) inside the clip's
    // columns, [x0, x1); false when the capsule leaves this row's visible
    // part empty.
    bool Run(int32_t& x0, int32_t& x1) const;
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
    // Moves to row y >= the current row in constant time.
    void AdvanceTo(int32_t y);

private:
    bool DiscRun(int64_t cx, int64_t cy, int64_t& lo, int64_t& hi) const;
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
    int64_t ex_ = 0, ey_ = 0;
    uint64_t reach_ = 0;         // floor(r |e|), the bound on |cross|
    Uint128 alongLength_{0, 0};  // 2 |e|^2
};

}  // namespace mmfs2::raster
