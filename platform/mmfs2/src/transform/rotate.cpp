// Rotation: the map from destination pixels to source points, the spans of
// each destination row that the source covers, and the row loops.
#include "transform/rotate.h"

#include <cmath>
#include <cstring>

#include "paint/row_fill.h"

namespace mmfs2 {

RotationMap MakeRotationMap(int32_t degrees, int32_t sourceWidth, int32_t sourceHeight,
                            int32_t width, int32_t height) {
    RotationMap map{sourceWidth, sourceHeight, width, height, 0, 0, false};
    // C++'s % keeps the sign of the dividend, hence the second step: -450 gives -90, then 270.
    const int32_t reduced = int32_t((int64_t(degrees) % 360 + 360) % 360);
    map.quarterTurn = reduced % 90 == 0;
    if (map.quarterTurn) {
        const int64_t unit = 65536;
        const int64_t cosines[4] = {unit, 0, -unit, 0}, sines[4] = {0, unit, 0, -unit};
        map.cosine = cosines[reduced / 90];
        map.sine = sines[reduced / 90];
    } else {
        const double radians = reduced * (3.14159265358979323846 / 180);
        // For 30 degrees this gives 56756, and the sine below 32768.
        map.cosine = std::llround(std::cos(radians) * 65536);
        map.sine = std::llround(std::sin(radians) * 65536);
    }
    return map;
}

namespace {

// C++ division truncates toward zero, which for a negative n lands above the floor: -7 / 2 gives
// -3, and as -3 * 2 > -7 the result is corrected to -4.
int64_t FloorDivide(int64_t n, int64_t d) {  // d > 0
    const int64_t q = n / d;
    return q * d > n ? q - 1 : q;
}
int64_t CeilDivide(int64_t n, int64_t d) {  // d > 0
    return -FloorDivide(-n, d);
}

// Clamped while still 64 bits wide, since a small step can give a quotient too large for int32_t.
// The limit itself is allowed because a span's end is exclusive.
int32_t ClampToLimit(int64_t v, int32_t limit) {
    return int32_t(v < 0 ? 0 : v > limit ? limit : v);
}

// Disjoint spans become an empty one at the later start, so end never lies before first.
ColumnSpan Intersect(ColumnSpan a, ColumnSpan b) {
    ColumnSpan s{a.first > b.first ? a.first : b.first, a.end < b.end ? a.end : b.end};
    if (s.end < s.first) s.end = s.first;
    return s;
}

}  // namespace

ColumnSpan SolveSpan(int64_t a, int64_t b, int64_t lo, int64_t hi, int32_t limit) {
    int64_t first, end;
    // The position is the same in every column, so either the whole row qualifies or none of it.
    if (b == 0) {
        const bool inside = lo <= a && a < hi;
        first = 0;
        end = inside ? limit : 0;
    } else if (b > 0) {
        // Rising positions: the span starts at the first dx reaching lo and ends at the first
        // reaching hi. With a = -5, b = 3, lo = 0, hi = 10 it is [2, 5): the positions 1, 4 and 7,
        // while dx = 5 gives 10 and is out.
        first = CeilDivide(lo - a, b);
        end = CeilDivide(hi - a, b);
    } else {
        // Falling positions: hi now bounds the start, and being exclusive it needs the dx strictly
        // past it. With a = 10, b = -3, lo = 0, hi = 10 the span is [1, 4): the positions 7, 4 and
        // 1.
        first = FloorDivide(a - hi, -b) + 1;
        end = FloorDivide(a - lo, -b) + 1;
    }
    ColumnSpan span{ClampToLimit(first, limit), ClampToLimit(end, limit)};
    if (span.end < span.first) span.end = span.first;
    return span;
}

namespace {

int32_t ClampIndex(int64_t v, int32_t size) {
    return int32_t(v < 0 ? 0 : v >= size ? size - 1 : v);
}

// One bilinear sample of `channels` interleaved bytes at source point (sx, sy)
// (× 65536), the pixels beyond the edges repeating the edges'.
inline void SampleBilinear(const Plane& source, int32_t width, int32_t height, int32_t channels,
                           int64_t sx, int64_t sy, uint8_t* out) {
    // Pixel centres lie at half units, so taking off 32768 makes u >> 16 the pixel whose centre is
    // at or before the point. At sx = 0 that is -1 with a weight of 64; both columns clamp to 0,
    // which repeats the edge.
    const int64_t u = sx - 32768, v = sy - 32768;
    const int32_t fx = int32_t((u >> 9) & 127), fy = int32_t((v >> 9) & 127);
    const int32_t xa = ClampIndex(u >> 16, width), xb = ClampIndex((u >> 16) + 1, width);
    const uint8_t* rowA = source.Row(ClampIndex(v >> 16, height));
    const uint8_t* rowB = source.Row(ClampIndex((v >> 16) + 1, height));
    for (int32_t c = 0; c < channels; ++c) {
        const int32_t top = rowA[xa * channels + c] * (128 - fx) + rowA[xb * channels + c] * fx;
        const int32_t bottom = rowB[xa * channels + c] * (128 - fx) + rowB[xb * channels + c] * fx;
        // The row and column weights each sum to 128, so the total scale is 16384, or 2^14, and
        // 8192 is half of it for rounding. Four samples of 255 give exactly 255, so the cast
        // cannot wrap.
        out[c] = uint8_t((top * (128 - fy) + bottom * fy + 8192) >> 14);
    }
}

// Does no clamping: the point must lie inside the source, which RotateRows ensures by sampling
// covered columns only.
inline void SampleNearest(const Plane& source, int32_t channels, int64_t sx, int64_t sy,
                          uint8_t* out) {
    const uint8_t* in = source.Row(int32_t(sy >> 16)) + int32_t(sx >> 16) * channels;
    for (int32_t c = 0; c < channels; ++c) out[c] = in[c];
}

// The fast loop takes 32-bit positions: sources up to this size.
constexpr int32_t kFastSourceSize = 32000;

// For each destination row, solves which columns the source covers, fills the rest if asked, then
// samples the covered span. Where the fast loop applies, it takes the middle of that span and the
// careful loop the two ends, so the tests for edges stay out of the fast part.
template <int32_t kChannels>
void RotateRows(const Plane& source, const Plane& destination, const RotationMap& map,
                bool bilinear, uint32_t fill, bool fillUncovered) {
    const int32_t w = map.sourceWidth, h = map.sourceHeight;
    const int64_t limitX = int64_t(w) << 16, limitY = int64_t(h) << 16;
    // A quarter turn copies pixels; a sample half-way between two (odd
    // against even sizes) would mix them.
    const bool mix = bilinear && !map.quarterTurn;
    const bool fast =
        kChannels == 3 && mix && w >= 3 && h >= 2 && w <= kFastSourceSize && h <= kFastSourceSize;
    const SolidRow24 fillRow(fill);
    for (int32_t dy = 0; dy < map.height; ++dy) {
        uint8_t* out = destination.Row(dy);
        // The map adds 2 * dx times the step before halving, so sx0 + cosine * dx equals
        // SourceX(dx, dy) exactly. The solved spans therefore agree with the positions sampled
        // below.
        const int64_t sx0 = map.SourceX(0, dy), sy0 = map.SourceY(0, dy);
        const ColumnSpan covered = Intersect(SolveSpan(sx0, map.cosine, 0, limitX, map.width),
                                             SolveSpan(sy0, map.sine, 0, limitY, map.width));
        if (fillUncovered) {
            // In a row with nothing covered, left is the full width: the first fill takes the
            // whole row and the second is skipped.
            const int32_t left = covered.end > covered.first ? covered.first : map.width;
            if (kChannels == 3) {
                fillRow.Fill(out, size_t(left));
                if (covered.end > covered.first) {
                    fillRow.Fill(out + covered.end * 3, size_t(map.width - covered.end));
                }
            } else {
                memset(out, uint8_t(fill), size_t(left));
                if (covered.end > covered.first) {
                    memset(out + covered.end, uint8_t(fill), size_t(map.width - covered.end));
                }
            }
        }
        if (covered.end <= covered.first) continue;
        auto careful = [&](int32_t first, int32_t end) {
            int64_t sx = sx0 + map.cosine * first, sy = sy0 + map.sine * first;
            for (int32_t dx = first; dx < end; ++dx, sx += map.cosine, sy += map.sine) {
                if (mix) {
                    SampleBilinear(source, w, h, kChannels, sx, sy, out + dx * kChannels);
                } else {
                    SampleNearest(source, kChannels, sx, sy, out + dx * kChannels);
                }
            }
        };
        // Starts out empty, so without the fast loop the careful one takes the whole covered span.
        ColumnSpan inner{covered.first, covered.first};
        // The 32768 in the bounds is the half pixel that sampling takes off. The spare column is
        // for four-byte reads: with w = 10, x0 = 7 reads bytes 24 to 27 of a 30-byte row for its
        // right pixel, while x0 = 8 would read byte 30, past the end.
        if (fast) {
            // Pixels whose four source pixels lie inside with a column to
            // spare: 0 <= x0 <= w - 3 and 0 <= y0 <= h - 2.
            inner = Intersect(
                covered,
                Intersect(
                    SolveSpan(sx0, map.cosine, 32768, (int64_t(w - 2) << 16) + 32768, map.width),
                    SolveSpan(sy0, map.sine, 32768, (int64_t(h - 1) << 16) + 32768, map.width)));
        }
        if (inner.end <= inner.first) {
            careful(covered.first, covered.end);
            continue;
        }
        careful(covered.first, inner.first);
        // The casts to 32 bits hold because 32000 * 65536 is 2097152000, below 2^31.
        BilinearSpan24Sse2(
            source, out, inner.first, inner.end, int32_t(sx0 + map.cosine * inner.first),
            int32_t(sy0 + map.sine * inner.first), int32_t(map.cosine), int32_t(map.sine));
        careful(inner.end, covered.end);
    }
}

}  // namespace

void RotatePixels24(const Plane& source, const Plane& destination, const RotationMap& map,
                    bool bilinear, uint32_t fill, bool fillUncovered) {
    RotateRows<3>(source, destination, map, bilinear, fill, fillUncovered);
}

void RotateValues8(const Plane& source, const Plane& destination, const RotationMap& map,
                   bool bilinear, uint8_t fill, bool fillUncovered) {
    RotateRows<1>(source, destination, map, bilinear, fill, fillUncovered);
}

}  // namespace mmfs2
