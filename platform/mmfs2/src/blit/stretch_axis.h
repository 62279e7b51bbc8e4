// How a stretch maps one axis: which destination pixels are drawn, and for
// each the source pixel it takes (nearest) or the source pixels it mixes with
// their weights (resampling). Worked out once per operation, for the visible
// destination pixels only, in exact integer arithmetic.
//
// Destination pixel i of a rectangle `to` pixels long (i from 0) has its
// centre at (i + 1/2) · from / to in the source rectangle `from` pixels long:
//   nearest:   source pixel floor((2i + 1) · from / (2 · to));
//   enlarging: (to >= from) the two source pixels around u = (2i + 1) · from /
//              (2 · to) − 1/2, weighted by distance (bilinear);
//   shrinking: (to < from) every source pixel the box [i, i + 1) · from / to
//              covers, weighted by how much of it it covers (area average).
// Weights are fixed point, 2^14 in all for each destination pixel, shared out
// by cumulative rounding so that they add up exactly; below a 16384:1
// shrink each covered source pixel weighs at least 1.
// Source pixels outside the source rectangle or the image count as the
// nearest edge pixel of the rectangle within the image (nothing bleeds in
// from around the rectangle); only destination pixels whose nearest source
// pixel lies in the image are drawn.
#pragma once

#include <cstdint>
#include <vector>

namespace mmfs2::blit {

constexpr int32_t kWeightBits = 14;
constexpr int32_t kWeightOne = 1 << kWeightBits;

struct AxisMap {
    int64_t first = 0;             // the first drawn destination pixel, relative to the rectangle
    int32_t count = 0;             // how many are drawn
    std::vector<int32_t> nearest;  // per drawn pixel: source pixel (image coordinates)
    // Resampling: per drawn pixel its taps tapStart[k] .. tapStart[k + 1] - 1.
    std::vector<int32_t> tapStart;
    std::vector<int32_t> tapSource;
    std::vector<int16_t> tapWeight;
};

// `fromPos`, `fromSize`: the source rectangle's start and size on the axis;
// `toPos`, `toSize`: the destination rectangle's; `sourceLimit`: the source
// image's size; [clipLo, clipHi): the destination's clipping range. Sizes are
// positive. Fills `nearest`, and the taps when `resample`. False when the
// tables can't be had.
bool MapAxis(int64_t fromPos, int64_t fromSize, int64_t toPos, int64_t toSize, int32_t sourceLimit,
             int64_t clipLo, int64_t clipHi, bool resample, AxisMap& map);

}  // namespace mmfs2::blit
