// Rotation: which source point each destination pixel shows, and the row
// loops that write a rotated copy.
//
// The rule (docs/host-image-library.md, "Rotation"): the source's centre lands
// on the destination's centre, turned counter-clockwise on screen by the angle
// reduced exactly to 0..359 degrees. A destination pixel shows the source
// point under its centre, found in 16.16 fixed point from the turn's cosine
// and sine, each rounded once to 1/65536; a quarter turn has them exactly
// (0 and ±1), so it copies pixels without resampling whatever the sizes.
// The pixel is covered when that point lies inside the source; nearest takes
// the source pixel under the point, bilinear mixes the four pixels around it
// with 7-bit weights (the pixels beyond the edge repeat the edge's), one
// rounding at the end. Uncovered pixels take the fill colour (alpha 0).
#pragma once

#include <cstdint>

namespace mmfs2 {

struct RotationMap {
    int32_t sourceWidth, sourceHeight;
    int32_t width, height;  // the destination's
    int64_t cosine, sine;   // × 65536
    bool quarterTurn;       // 0, 90, 180 or 270 degrees: pixels copied

    // The source point under destination pixel (dx, dy)'s centre, × 65536.
    // Linear in dx: each step right adds `cosine` to x and `sine` to y.
    int64_t SourceX(int32_t dx, int32_t dy) const {
        return ((int64_t(sourceWidth) << 16) + (2 * int64_t(dx) + 1 - width) * cosine -
                (2 * int64_t(dy) + 1 - height) * sine) >>
               1;
    }
    int64_t SourceY(int32_t dx, int32_t dy) const {
        return ((int64_t(sourceHeight) << 16) + (2 * int64_t(dx) + 1 - width) * sine +
                (2 * int64_t(dy) + 1 - height) * cosine) >>
               1;
    }
};

// Any angle in degrees, of any size and sign.
RotationMap MakeRotationMap(int32_t degrees, int32_t sourceWidth, int32_t sourceHeight,
                            int32_t width, int32_t height);

// The dx with lo <= a + b * dx < hi, within [0, limit): [first, end), empty
// when end <= first.
struct ColumnSpan {
    int32_t first, end;
};
ColumnSpan SolveSpan(int64_t a, int64_t b, int64_t lo, int64_t hi, int32_t limit);

// A plane of pixels: rows from the top at `pitchBytes`.
struct Plane {
    uint8_t* topRow;
    int32_t pitchBytes;
    uint8_t* Row(int32_t y) const { return topRow + y * pitchBytes; }
};

// Writes the whole destination (map.width × map.height) from the source:
// 24-bit pixels (blue, green, red), or 8-bit values (an alpha plane, whose
// uncovered pixels take `fill`'s low byte). With `fillUncovered` false the
// uncovered pixels are left as they are. Source and destination differ.
void RotatePixels24(const Plane& source, const Plane& destination, const RotationMap& map,
                    bool bilinear, uint32_t fill, bool fillUncovered);
void RotateValues8(const Plane& source, const Plane& destination, const RotationMap& map,
                   bool bilinear, uint8_t fill, bool fillUncovered);

// The fast bilinear loop over [first, end) of one row, for pixels whose four
// source pixels all lie inside the source with a column to spare (x0 + 1 <=
// width - 2), positions under 2^31 (rotate_sse2.cpp). `end - first` >= 1.
void BilinearSpan24Sse2(const Plane& source, uint8_t* out, int32_t first, int32_t end,
                        int32_t sourceX, int32_t sourceY, int32_t stepX, int32_t stepY);

}  // namespace mmfs2
