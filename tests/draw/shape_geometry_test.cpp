// Corner arithmetic of the shapes drawn from a position and a size, and the
// float-to-integer conversion every drawing step uses.
#include "draw/shape_geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "draw/float_to_int.h"

namespace {

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

// `low` is compared with x1 or y1 and `high` with x2 or y2. With a negative size `low` is the
// larger of the two, since the corners are not sorted.
struct AxisCase {
    int32_t centre, size;
    int32_t low, high;
};

TEST(EllipseAroundCentre, EdgesFromHalfSizes) {
    // The expected values follow low = centre - floor(size / 2) and high = centre + UpperHalf(size
    // / 2) + 1. For centre 100 and size 11 the half is 5.5, so low is 100 - 5 = 95 and high is 100
    // + 6 + 1 = 107.
    const AxisCase cases[] = {
        {100, 10, 95, 106},
        {100, 11, 95, 107},
        {100, 0, 100, 101},
        {100, 1, 100, 102},
        {100, 2, 99, 102},
        {0, 7, -3, 5},
        {-20, 6, -23, -16},
        // Negative sizes: floor goes down, the upper half truncates.
        {100, -10, 105, 96},
        {100, -11, 106, 96},
        // The centre is a float: above 2^24 it moves to an even neighbour.
        // 16777217 ties down to 2^24, and 2^24 + 5 ties to 2^24 + 4 before
        // and after the + 1; 16777219 ties up to 2^24 + 4 and stays there.
        {16777217, 10, 16777211, 16777220},
        {16777219, 0, 16777220, 16777220},
    };
    for (const AxisCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "centre " << c.centre << " size " << c.size);
        ShapeCorners box = EllipseAroundCentre(c.centre, c.centre, c.size, c.size);
        EXPECT_EQ(box.x1, c.low);
        EXPECT_EQ(box.x2, c.high);
        EXPECT_EQ(box.y1, c.low);
        EXPECT_EQ(box.y2, c.high);
    }
}

TEST(EllipseAroundCentre, AxesAreIndependent) {
    ShapeCorners box = EllipseAroundCentre(100, 50, 11, 4);
    EXPECT_EQ(box.x1, 95);
    EXPECT_EQ(box.x2, 107);
    EXPECT_EQ(box.y1, 48);
    EXPECT_EQ(box.y2, 53);
}

// Results outside int32_t must clamp instead of wrapping: centre kMin with size kMax gives -2^31 -
// 2^30 on the low side, which ends at kMin.
TEST(EllipseAroundCentre, ExtremeValuesStopAtTheIntegerRange) {
    const AxisCase cases[] = {
        // float(2^31 - 1) is 2^31, half of 2^31 - 1 rounds to 2^30, and
        // 2^30 + 1 rounds back to 2^30.
        {kMax, kMax, 1073741824, kMax},     {kMin, kMax, kMin, -1073741824},
        {kMax, kMin, kMax, 1073741824},     {kMin, kMin, -1073741824, kMin},
        {0, kMax, -1073741824, 1073741824},
    };
    for (const AxisCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "centre " << c.centre << " size " << c.size);
        ShapeCorners box = EllipseAroundCentre(c.centre, 0, c.size, 0);
        EXPECT_EQ(box.x1, c.low);
        EXPECT_EQ(box.x2, c.high);
    }
}

// Halves go toward positive infinity, so 5.5 becomes 6 but -5.5 becomes -5; rounding away from
// zero would give -6.
TEST(UpperHalf, RoundsUpFromOneHalf) {
    const float cases[][2] = {{0, 0},     {0.25f, 0}, {0.5f, 1},   {5, 5},    {5.5f, 6},
                              {5.75f, 6}, {-5, -5},   {-5.5f, -5}, {-0.5f, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c[0]);
        EXPECT_EQ(UpperHalf(c[0]), c[1]);
    }
}

struct RectangleCase {
    int32_t x, y, width, height;
    ShapeCorners expected;
};

// kMax - 5 plus 100 stops at kMax, while kMin + kMax fits and gives -1. A negative size puts the
// second corner before the first without a swap: 10 - 30 = -20.
TEST(CornerAndSize, AddsTheSizeAndStopsAtTheRange) {
    const RectangleCase cases[] = {
        {10, 20, 30, 40, {10, 20, 40, 60}},
        {10, 20, 0, 0, {10, 20, 10, 20}},
        {10, 20, -30, -5, {10, 20, -20, 15}},
        {kMax - 5, kMin + 5, 100, -100, {kMax - 5, kMin + 5, kMax, kMin}},
        {kMax, kMax, kMax, kMax, {kMax, kMax, kMax, kMax}},
        {kMin, kMin, kMin, kMin, {kMin, kMin, kMin, kMin}},
        {kMin, kMax, kMax, kMin, {kMin, kMax, -1, -1}},
    };
    for (const RectangleCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " " << c.width << "x" << c.height);
        ShapeCorners r = CornerAndSize(c.x, c.y, c.width, c.height);
        EXPECT_EQ(r.x1, c.expected.x1);
        EXPECT_EQ(r.y1, c.expected.y1);
        EXPECT_EQ(r.x2, c.expected.x2);
        EXPECT_EQ(r.y2, c.expected.y2);
    }
}

TEST(FillFlag, OnlyMinusOneMeansNoFill) {
    EXPECT_FALSE(FillFlag(0xFFFFFFFF));
    // All 32 bits have to be compared: 0x00FFFFFF differs from the no-fill value in its top byte
    // alone and still means fill.
    for (uint32_t colour : {0x00000000u, 0x00FFFFFFu, 0xFEFFFFFFu, 0xFF000000u, 0x7FFFFFFFu}) {
        EXPECT_TRUE(FillFlag(colour)) << std::hex << colour;
    }
}

struct TruncateCase {
    double value;
    int32_t expected;
};

// A plain cast from double to int32_t is undefined when the truncated value does not fit or is
// NaN, so both edges are pinned: 2147483647.9 still truncates to kMax, 2147483648.0 has to clamp,
// and NaN gives 0.
TEST(TruncateToInt32, DefinedForEveryValue) {
    const TruncateCase cases[] = {
        {0.9, 0},
        {-0.9, 0},
        {9.99, 9},
        {-9.99, -9},
        {2147483647.0, kMax},
        {2147483647.9, kMax},
        {2147483648.0, kMax},
        {1e300, kMax},
        {INFINITY, kMax},
        {-2147483648.0, kMin},
        {-2147483648.9, kMin},
        {-2147483649.0, kMin},
        {-1e300, kMin},
        {-INFINITY, kMin},
        {NAN, 0},
        {-NAN, 0},
    };
    for (const TruncateCase& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(TruncateToInt32(c.value), c.expected);
    }
}

}  // namespace
