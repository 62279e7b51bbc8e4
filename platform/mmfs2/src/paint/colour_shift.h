// The colour shift of an anti-aliased flood fill's border.
//
// A border pixel that lies between the seed colour s and some other colour
// was, in part, the seed colour: moving it by the same step the region took,
// in proportion w / 255 to how near it is to s, turns its share of s into the
// fill colour f and keeps the rest:
//     p' = clamp(p + (f - s) * w / 255),  per channel, rounded half away from 0
// With w = 255 - (largest channel difference of p from s), a pixel half-way
// between s and a black outline becomes half-way between f and that outline.
#pragma once

#include <cstdint>

namespace mmfs2 {

inline uint32_t ShiftColour(uint32_t pixel, uint32_t seed, uint32_t fill, uint32_t weight,
                            int channels) {
    uint32_t result = 0;
    for (int c = 0; c < channels; ++c) {
        const int32_t shift = 8 * c;
        const int32_t p = int32_t((pixel >> shift) & 0xFF), s = int32_t((seed >> shift) & 0xFF),
                      f = int32_t((fill >> shift) & 0xFF);
        const int32_t step = (f - s) * int32_t(weight);
        const int32_t moved = step >= 0 ? (step + 127) / 255 : -((-step + 127) / 255);
        int32_t value = p + moved;
        value = value < 0 ? 0 : value > 255 ? 255 : value;
        result |= uint32_t(value) << shift;
    }
    return result;
}

}  // namespace mmfs2
