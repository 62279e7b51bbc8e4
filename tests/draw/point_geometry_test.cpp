// The point list's outlines and transforms: their shapes, their constants and
// where their results are rounded to floats.
#include "draw/point_geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <random>

namespace {

constexpr int32_t kInt32Max = std::numeric_limits<int32_t>::max();

// Compares each coordinate on its own. A tolerance of 0 asks for the exact value, and a NaN fails
// at any tolerance.
void ExpectNear(PolygonPoint actual, float x, float y, float tolerance) {
    EXPECT_NEAR(actual.x, x, tolerance);
    EXPECT_NEAR(actual.y, y, tolerance);
}

// ---- Regular polygon -------------------------------------------------------------

TEST(RegularPolygon, SquareOfRadiusTenGoesRoundTowardsPositiveY) {
    // Four edges give five points, because the outline is closed by a vertex that repeats the
    // first. The second vertex at (0, 10) fixes the direction of travel.
    PointList list;
    ASSERT_TRUE(AppendRegularPolygon(list, 10.0f, 4));
    ASSERT_EQ(list.points.size(), 5u);
    const float expected[5][2] = {{10, 0}, {0, 10}, {-10, 0}, {0, -10}, {10, 0}};
    for (int i = 0; i < 5; ++i)
        ExpectNear(list.points[size_t(i)], expected[i][0], expected[i][1], 1e-3f);
}

// The step is the five-decimal 3.14159 divided by the count, so the closing
// vertex misses the first by 2 (pi - 3.14159) radians: visibly more than a
// full-precision pi would leave after float rounding.
TEST(RegularPolygon, ClosingVertexShowsTheFiveDecimalPi) {
    PointList list;
    ASSERT_TRUE(AppendRegularPolygon(list, 1000.0f, 4));
    const PolygonPoint last = list.points.back();
    // As a float, 3.14159 is about 2.535e-6 below pi, so the last vertex stops about 5.07e-6
    // radians short of a full turn. At radius 1000 that puts y near -0.00507, below the limit on
    // the next line.
    EXPECT_NEAR(last.y, 1000.0 * std::sin(2.0 * double(3.14159f)), 1e-4);
    EXPECT_LT(last.y, -4e-3f);
}

// One and two edges are accepted although they enclose no area. The point pushed first shows that
// the outline is appended, which makes the size edges + 2 here.
TEST(RegularPolygon, AppendsCountPlusOnePointsOnTheCircle) {
    for (int32_t edges : {1, 2, 3, 7, 64, 999999}) {
        SCOPED_TRACE(edges);
        PointList list;
        list.points.push_back({-1, -1});
        ASSERT_TRUE(AppendRegularPolygon(list, 25.0f, edges));
        ASSERT_EQ(list.points.size(), size_t(edges) + 2);
        EXPECT_EQ(list.points[0].x, -1.0f);  // points already there stay first
        ExpectNear(list.points[1], 25.0f, 0.0f, 0.0f);
        // Starts after the point that was already there and samples every 997th, which keeps the
        // largest list quick to check.
        for (size_t i = 1; i < list.points.size(); i += 997) {
            EXPECT_NEAR(std::hypot(list.points[i].x, list.points[i].y), 25.0, 1e-4);
        }
    }
}

// A polygon needs edges + 1 points, a sum that overflows int32_t for the largest value. A refusal
// must leave the list as it was, so the one earlier point is still alone.
TEST(RegularPolygon, RefusesCountsItCannotHold) {
    for (int32_t edges :
         {0, -1, -5, std::numeric_limits<int32_t>::min(), kInt32Max, kInt32Max - 1}) {
        SCOPED_TRACE(edges);
        PointList list;
        list.points.push_back({3, 4});
        EXPECT_FALSE(AppendRegularPolygon(list, 10.0f, edges));
        EXPECT_EQ(list.points.size(), 1u);
    }
}

// ---- Star --------------------------------------------------------------------------

TEST(Star, FiveSpikesAlternateRadiiAndAppendTwelvePoints) {
    // Five spikes take 2 * 5 vertices plus two that repeat the start, 12 in all. Even indices lie
    // on the inner radius 4, odd ones on the outer radius 10.
    PointList list;
    ASSERT_TRUE(AppendStar(list, 4.0f, 10.0f, 5));
    ASSERT_EQ(list.points.size(), 12u);
    ExpectNear(list.points[0], 4.0f, 0.0f, 0.0f);  // inner vertex on the positive x axis
    EXPECT_GT(list.points[1].y, 0.0f);             // then towards positive y
    for (size_t i = 0; i < 12; ++i) {
        SCOPED_TRACE(i);
        const double radius = i % 2 == 0 ? 4.0 : 10.0;
        EXPECT_NEAR(std::hypot(list.points[i].x, list.points[i].y), radius, 1e-5);
        const double angle = std::atan2(list.points[i].y, list.points[i].x);
        // atan2 answers between -pi and pi, so the expected angle is folded into the same range.
        // For i = 6 the angle 3.76991 becomes -2.51328.
        const double expected = std::remainder(double(i) * 3.14159 / 5, 2 * std::numbers::pi);
        EXPECT_NEAR(angle, expected, 1e-5);
    }
    // The last two repeat the first two up to rounding.
    ExpectNear(list.points[10], list.points[0].x, list.points[0].y, 1e-3f);
    ExpectNear(list.points[11], list.points[1].x, list.points[1].y, 1e-3f);
}

// With inner radius 0 the even-indexed vertices collapse onto the centre exactly, but they are
// still emitted: 2 * 3 + 2 = 8 points.
TEST(Star, ZeroInnerRadiusStillDrawsSpikesFromTheCentre) {
    PointList list;
    ASSERT_TRUE(AppendStar(list, 0.0f, 10.0f, 3));
    ASSERT_EQ(list.points.size(), 8u);
    for (size_t i = 0; i < 8; i += 2) ExpectNear(list.points[i], 0.0f, 0.0f, 0.0f);
}

TEST(Star, RefusesCountsItCannotHold) {
    // 2n + 1 overflows from n = 2^30; just below, 2^31 points exceed the list.
    for (int32_t spikes :
         {0, -3, std::numeric_limits<int32_t>::min(), kInt32Max, 1 << 30, (1 << 30) - 1, 1 << 28}) {
        SCOPED_TRACE(spikes);
        PointList list;
        EXPECT_FALSE(AppendStar(list, 1.0f, 2.0f, spikes));
        EXPECT_TRUE(list.points.empty());
    }
}

TEST(Star, NonFiniteRadiiGiveNonFinitePointsWithoutTrouble) {
    PointList list;
    ASSERT_TRUE(AppendStar(list, NAN, INFINITY, 2));
    ASSERT_EQ(list.points.size(), 6u);
    EXPECT_TRUE(std::isnan(list.points[0].x));
    // Infinity times a cosine is infinite, but NaN if the cosine is exactly 0. Near a quarter turn
    // either is accepted.
    EXPECT_TRUE(std::isinf(list.points[1].x) || std::isnan(list.points[1].x));
}

// ---- Transforms ----------------------------------------------------------------------

struct RotateCase {
    PolygonPoint point, pivot;
    float degrees;
    PolygonPoint expected;
};

// Turning (10, 0) by 90 gives (0, 10), which is clockwise on a screen where y grows downwards. For
// (11, 5) around (1, 5) the offset (10, 0) becomes (0, 10), and adding the pivot gives (1, 15). A
// point on its pivot stays put, and 450 degrees act as 90.
TEST(RotatePoints, PositiveAnglesTurnClockwiseWithYDown) {
    const RotateCase cases[] = {
        {{10, 0}, {0, 0}, 90, {0, 10}},   {{0, 10}, {0, 0}, 90, {-10, 0}},
        {{10, 0}, {0, 0}, -90, {0, -10}}, {{10, 0}, {0, 0}, 180, {-10, 0}},
        {{11, 5}, {1, 5}, 90, {1, 15}},   {{3, 4}, {3, 4}, 37, {3, 4}},
        {{10, 0}, {0, 0}, 450, {0, 10}},
    };
    for (const RotateCase& c : cases) {
        PointList list;
        list.points.push_back(c.point);
        RotatePoints(list, c.pivot.x, c.pivot.y, c.degrees);
        SCOPED_TRACE(c.degrees);
        ExpectNear(list.points[0], c.expected.x, c.expected.y, 1e-4f);
    }
}

// A rotation may change directions but not distances. The tolerance leaves room for rounding to
// float, and the fixed seed repeats the same points on each run.
TEST(RotatePoints, KeepsDistancesToThePivot) {
    std::mt19937 random(5);
    std::uniform_real_distribution<float> coordinate(-500, 500);
    PointList list;
    for (int i = 0; i < 200; ++i) list.points.push_back({coordinate(random), coordinate(random)});
    const PointList before = list;
    RotatePoints(list, 12.5f, -40.0f, 33.3f);
    for (size_t i = 0; i < list.points.size(); ++i) {
        EXPECT_NEAR(std::hypot(list.points[i].x - 12.5, list.points[i].y + 40.0),
                    std::hypot(before.points[i].x - 12.5, before.points[i].y + 40.0), 2e-3);
    }
}

// Where the rounding to float happens shows far from the origin, where a float
// step is 1 or 2: the offsets from the pivot are rounded to float before the
// double-precision turn, the scale is worked out wholly in double.
TEST(PointTransforms, RoundToFloatWhereTheListStoresIt) {
    const float far = 16777216.0f;  // 2^24: floats here are 2 apart above, 1 below
    PointList rotated;
    rotated.points.push_back({0.5f, 0.5f});
    RotatePoints(rotated, far, far, 0.0f);
    // 0.5 - 2^24 rounds to -2^24: the half is lost.
    ExpectNear(rotated.points[0], 0.0f, 0.0f, 0.0f);

    PointList scaled;
    scaled.points.push_back({0.5f, 0.5f});
    // In double, 0.5 - 2^24 is held exactly as -16777215.5, so a factor of 1 brings the point back
    // unchanged.
    ScalePoints(scaled, far, far, 1.0f, 1.0f);
    ExpectNear(scaled.points[0], 0.5f, 0.5f, 0.0f);

    PointList moved;
    moved.points.push_back({0.5f, 1.5f});
    // The exact sums are 16777216.5 and 16777217.5. Floats are 2 apart here, so they round to
    // 16777216 and 16777218.
    MovePoints(moved, far, far);
    ExpectNear(moved.points[0], far, far + 2.0f, 0.0f);  // to the nearest float
}

struct ScaleCase {
    float factorX, factorY;
    PolygonPoint expected;
};

// The point lies at offset (4, -6) from the centre (10, 4). Factors 0.5 and -2 turn that into (2,
// 12), hence (12, 16). These values are all exact in float, so no tolerance is needed.
TEST(ScalePoints, FactorsStretchCollapseAndMirrorAroundTheCentre) {
    const ScaleCase cases[] = {
        {1, 1, {14, -2}}, {2, 1, {18, -2}}, {0, 0, {10, 4}}, {-1, 1, {6, -2}}, {0.5f, -2, {12, 16}},
    };
    for (const ScaleCase& c : cases) {
        PointList list;
        list.points.push_back({14, -2});
        ScalePoints(list, 10, 4, c.factorX, c.factorY);
        SCOPED_TRACE(testing::Message() << c.factorX << " " << c.factorY);
        ExpectNear(list.points[0], c.expected.x, c.expected.y, 0.0f);
    }
}

// Each transform works on the previous one's result. The NaN pivot makes x NaN, and after the last
// scaling only the number of points is checked.
TEST(PointTransforms, NonFiniteParametersLeaveNoUndefinedState) {
    PointList list;
    list.points.push_back({1, 2});
    MovePoints(list, INFINITY, -INFINITY);
    EXPECT_EQ(list.points[0].x, INFINITY);
    RotatePoints(list, NAN, 0, 30);
    EXPECT_TRUE(std::isnan(list.points[0].x));
    ScalePoints(list, 0, 0, INFINITY, 0);
    EXPECT_EQ(list.points.size(), 1u);
}

// The first point goes from (100, 0) to (105, 5) by the move, to (5, 105) by the quarter turn
// around (5, 5), and to (5, 205) by doubling its distance from there. The 999999 edges plus the
// closing vertex make the million.
TEST(PointTransforms, MillionPointsInPlace) {
    PointList list;
    ASSERT_TRUE(AppendRegularPolygon(list, 100.0f, 999999));
    MovePoints(list, 5, 5);
    RotatePoints(list, 5, 5, 90);
    ScalePoints(list, 5, 5, 2, 2);
    ASSERT_EQ(list.points.size(), 1000000u);
    ExpectNear(list.points[0], 5.0f, 205.0f, 1e-3f);
}

}  // namespace
