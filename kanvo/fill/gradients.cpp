// The gradients' pixel arithmetic. Whatever depends on a column alone (or a
// row alone) is worked out once for it; every pixel goes through SetPixel.
#include "fill/gradients.h"

#include <cmath>

#include "sdk/host_image.h"

namespace {

// One channel's two ends, and the step between them, as the arithmetic takes
// them: A and B - A as doubles.
struct ChannelEnds {
    double a, difference;
};

struct ColourEnds {
    ChannelEnds red, green, blue;
    uint32_t colourA;  // its low 24 bits

    ColourEnds(uint32_t a, uint32_t b)
        : red(Ends(a, b, 0)), green(Ends(a, b, 8)), blue(Ends(a, b, 16)), colourA(a & 0xFFFFFF) {}

    static ChannelEnds Ends(uint32_t a, uint32_t b, int shift) {
        const double from = double((a >> shift) & 0xFF), to = double((b >> shift) & 0xFF);
        return ChannelEnds{from, to - from};
    }
};

// The low 8 bits of A + (B - A) * t truncated toward zero. Within the 32-bit
// range (every t of an area inside an image) by the plain conversion; beyond
// it, the remainder by 256 of the truncated value, exact in double.
inline uint32_t ChannelAt(const ChannelEnds& c, float t) {
    const double v = c.a + c.difference * double(t);
    if (v > -2147483648.0 && v < 2147483648.0) return uint32_t(int32_t(v)) & 0xFF;
    if (!std::isfinite(v)) return 0;
    const double whole = std::trunc(v);
    return uint32_t(whole - 256.0 * std::floor(whole / 256.0));
}

inline uint32_t ColourAt(const ColourEnds& ends, float t) {
    return ChannelAt(ends.red, t) | (ChannelAt(ends.green, t) << 8) |
           (ChannelAt(ends.blue, t) << 16);
}

// The columns from x1 to x2 in strips of kStrip: strip(first column, count).
// Within a strip the pixels go row by row: a column of a tall image is a
// store to a new cache line and page on every row, a strip's row a few
// neighbouring lines. Each pixel gets what the arithmetic of its column and
// row gives it, whatever the order.
constexpr int32_t kStrip = 32;
template <class Strip>
void ForEachStrip(int32_t x1, int32_t x2, Strip strip) {
    for (int64_t first = x1; first <= x2; first += kStrip) {
        const int64_t left = int64_t(x2) - first + 1;
        strip(first, int32_t(left < kStrip ? left : kStrip));
    }
}

void PaintColour(HostImage& target, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                 uint32_t colour) {
    ForEachStrip(x1, x2, [&](int64_t first, int32_t columns) {
        for (int64_t y = y1; y <= y2; ++y) {
            for (int32_t i = 0; i < columns; ++i) {
                target.SetPixel(int32_t(first + i), int32_t(y), colour);
            }
        }
    });
}

}  // namespace

int32_t CFillDirEx::FillArea(HostImage* target, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                             int32_t) {
    if (!target || x1 > x2 || y1 > y2) return 1;
    const ColourEnds ends(colourA, colourB);
    const int64_t span = vertical ? int64_t(y2) - y1 : int64_t(x2) - x1;
    if (span == 0) {
        PaintColour(*target, x1, y1, x2, y2, ends.colourA);
        return 1;
    }
    const double divisor = double(span);
    ForEachStrip(x1, x2, [&](int64_t first, int32_t columns) {
        if (vertical) {
            for (int64_t y = y1; y <= y2; ++y) {
                const uint32_t colour = ColourAt(ends, float(double(int32_t(y)) / divisor));
                for (int32_t i = 0; i < columns; ++i) {
                    target->SetPixel(int32_t(first + i), int32_t(y), colour);
                }
            }
            return;
        }
        uint32_t colours[kStrip];
        for (int32_t i = 0; i < columns; ++i) {
            colours[i] = ColourAt(ends, float(double(int32_t(first + i)) / divisor));
        }
        for (int64_t y = y1; y <= y2; ++y) {
            for (int32_t i = 0; i < columns; ++i) {
                target->SetPixel(int32_t(first + i), int32_t(y), colours[i]);
            }
        }
    });
    return 1;
}

int32_t CFillRadial::FillArea(HostImage* target, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                              int32_t) {
    if (!target || x1 > x2 || y1 > y2) return 1;
    const ColourEnds ends(colourA, colourB);
    const float rx = float(0.5 * double(int64_t(x2) - x1));
    const float ry = float(0.5 * double(int64_t(y2) - y1));
    if (rx == 0 || ry == 0) {
        PaintColour(*target, x1, y1, x2, y2, ends.colourA);
        return 1;
    }
    ForEachStrip(x1, x2, [&](int64_t first, int32_t columns) {
        float uxSquared[kStrip];
        for (int32_t i = 0; i < columns; ++i) {
            const float ux = (float(int32_t(first + i)) - rx) / rx;
            uxSquared[i] = ux * ux;
        }
        for (int64_t y = y1; y <= y2; ++y) {
            const float uy = (float(int32_t(y)) - ry) / ry;
            const float uySquared = uy * uy;
            for (int32_t i = 0; i < columns; ++i) {
                const float d = std::sqrt(uxSquared[i] + uySquared);
                const float k = d < 1.0f ? d : 1.0f;
                target->SetPixel(int32_t(first + i), int32_t(y), ColourAt(ends, k));
            }
        }
    });
    return 1;
}
