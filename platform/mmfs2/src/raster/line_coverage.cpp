// Lines: the 1-pixel line of Bresenham and the thick line as a capsule.
#include <algorithm>

#include "raster/capsule.h"
#include "raster/coverage.h"
#include "raster/row_line.h"

namespace mmfs2::raster {

namespace {

void Emit(SpanBatch& sink, int64_t y, int64_t x0, int64_t x1) {
    sink.Add(int32_t(y), int32_t(x0), int32_t(x1), Ink::Outline);
}

// The 1-pixel line. Along its major axis it covers every step from the first
// end to the last; across, each step takes the nearest pixel of the exact
// line, a tie going to the larger coordinate. Ends are ordered along the
// major axis first, so the line from A to B is the line from B to A:
//     x-major:  y(x) = y1 + floor(((x - x1) 2dy + dx) / 2dx),  x1 <= x <= x2
//     y-major:  x(y) = x1 + floor(((y - y1) 2dx + dy) / 2dy),  y1 <= y <= y2
// Only the steps inside the clip are visited: the first and last are found
// by division (RowLine), so a line far outside costs nothing.
void ThinLine(int64_t x1, int64_t y1, int64_t x2, int64_t y2, const ClipBox& clip,
              SpanBatch& sink) {
    const int64_t adx = x2 > x1 ? x2 - x1 : x1 - x2, ady = y2 > y1 ? y2 - y1 : y1 - y2;
    const bool xMajor = adx >= ady;
    // Major coordinate m, minor coordinate n; ordered so that m rises.
    int64_t m1 = xMajor ? x1 : y1, n1 = xMajor ? y1 : x1, m2 = xMajor ? x2 : y2,
            n2 = xMajor ? y2 : x2;
    if (m2 < m1) {
        const int64_t m = m1, n = n1;
        m1 = m2, n1 = n2, m2 = m, n2 = n;
    }
    const int64_t majorLo = xMajor ? clip.left : clip.top;
    const int64_t majorHi = (xMajor ? clip.right : clip.bottom) - 1;
    const int64_t minorLo = xMajor ? clip.top : clip.left;
    const int64_t minorHi = (xMajor ? clip.bottom : clip.right) - 1;
    const int64_t first = m1 > majorLo ? m1 : majorLo, last = m2 < majorHi ? m2 : majorHi;
    if (first > last) return;
    const int64_t dm = m2 - m1, dn = n2 - n1;
    if (dm == 0) {  // a single pixel
        if (n1 >= minorLo && n1 <= minorHi) Emit(sink, y1, x1, x1 + 1);
        return;
    }
    if (dn == 0) {
        // Level or upright: one span, or one pixel a row, with no stepping.
        if (n1 < minorLo || n1 > minorHi) return;
        if (xMajor) {
            Emit(sink, n1, first, last + 1);
        } else {
            for (int64_t y = first; y <= last; ++y) Emit(sink, y, n1, n1 + 1);
        }
        return;
    }
    // n(m) = n1 + floor(((m - m1) 2dn + dm) / 2dm), from m = first on.
    const Int128 a = Add(MulAdd(first - m1, 2 * dn, Wide(dm)), Mul(n1, 2 * dm));
    RowLine minor(a, 2 * dn, 2 * dm, minorLo, minorHi);
    const int64_t count = last - first + 1;
    int64_t j = minor.FirstInside();
    const int64_t end = minor.EndInside() < count ? minor.EndInside() : count;
    if (j >= end) return;
    minor.AdvanceTo(j);
    // Inside the clip the minor coordinate stays inside its window: the steps
    // go in 32 bits when the numbers fit (NarrowRows counts from the
    // current step), else in 64.
    RowLine::Narrow narrow{};
    const bool narrowSteps = minor.NarrowRows(narrow) >= end - j && end - first < INT32_MAX;
    if (!xMajor) {
        if (narrowSteps) {
            for (int32_t y = int32_t(first + j); y < first + end; ++y, narrow.Advance()) {
                sink.Add(y, narrow.value, narrow.value + 1, Ink::Outline);
            }
            return;
        }
        for (; j < end; ++j, minor.Advance()) {
            Emit(sink, first + j, minor.Value(), minor.Value() + 1);
        }
        return;
    }
    // x-major: runs of equal y become one span.
    if (narrowSteps) {
        int32_t runStart = int32_t(first + j), runY = narrow.value;
        const int32_t stop = int32_t(first + end);
        narrow.Advance();
        for (int32_t x = runStart + 1; x < stop; ++x, narrow.Advance()) {
            if (narrow.value != runY) {
                sink.Add(runY, runStart, x, Ink::Outline);
                runStart = x;
                runY = narrow.value;
            }
        }
        sink.Add(runY, runStart, stop, Ink::Outline);
        return;
    }
    int64_t runStart = first + j, runY = minor.Value();
    for (++j, minor.Advance(); j < end; ++j, minor.Advance()) {
        if (minor.Value() != runY) {
            Emit(sink, runY, runStart, first + j);
            runStart = first + j;
            runY = minor.Value();
        }
    }
    Emit(sink, runY, runStart, first + end);
}

}  // namespace

void LineCoverage(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t thickness,
                  const ClipBox& clip, SpanSink& sink) {
    if (clip.Empty()) return;
    // Every pixel of the line lies within t/2 + 1 of the box of its end
    // pixels: a line outside the clip by more costs no set-up.
    const int64_t reach = thickness < 2 ? 0 : int64_t(thickness) / 2 + 1;
    if (int64_t(std::max(x1, x2)) + reach < clip.left ||
        int64_t(std::min(x1, x2)) - reach >= clip.right ||
        int64_t(std::max(y1, y2)) + reach < clip.top ||
        int64_t(std::min(y1, y2)) - reach >= clip.bottom) {
        return;
    }
    SpanBatch batch(sink);
    if (thickness < 2) {
        ThinLine(x1, y1, x2, y2, clip, batch);
        return;
    }
    // Doubled units: an odd thickness centres the line on pixel centres, an
    // even one on pixel corners, so that it is exactly t pixels across.
    const int64_t offset = thickness & 1;
    CapsuleRows capsule(2 * int64_t(x1) + offset, 2 * int64_t(y1) + offset,
                        2 * int64_t(x2) + offset, 2 * int64_t(y2) + offset, thickness, clip);
    capsule.ForEachRun(
        [&batch](int32_t y, int32_t x0, int32_t x1) { batch.Add(y, x0, x1, Ink::Outline); });
}

}  // namespace mmfs2::raster
