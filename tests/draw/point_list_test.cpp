// Inserting and removing points, and the integer vertices a drawing gets.
#include "draw/point_list.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "draw/polygon_vertices.h"

namespace {

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

PointList ThreePoints() {
    PointList list;
    list.points = {{1, 1}, {2, 2}, {3, 3}};
    return list;
}

// The x values alone identify the points in these tests, so an order can be compared as one
// vector.
std::vector<float> Xs(const PointList& list) {
    std::vector<float> xs;
    for (const PolygonPoint& p : list.points) xs.push_back(p.x);
    return xs;
}

struct InsertCase {
    size_t length;
    int32_t index;
    // Expected from both IsInsertPosition and InsertPoint, which have to agree.
    bool accepted;
    std::vector<float> xsAfter;  // the new point has x 9
};

// Index -1 appends, just as the length itself does, while any other negative index or one past the
// length is refused and leaves the list unchanged.
TEST(InsertPoint, IndexFromMinusOneToTheLength) {
    const InsertCase cases[] = {
        {0, -1, true, {9}},         {0, 0, true, {9}},           {0, 1, false, {}},
        {0, -2, false, {}},         {0, kMin, false, {}},        {3, -1, true, {1, 2, 3, 9}},
        {3, 3, true, {1, 2, 3, 9}}, {3, 0, true, {9, 1, 2, 3}},  {3, 1, true, {1, 9, 2, 3}},
        {3, 4, false, {1, 2, 3}},   {3, kMax, false, {1, 2, 3}},
    };
    for (const InsertCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "length " << c.length << " index " << c.index);
        PointList list = ThreePoints();
        // Cuts the three points down to the length of the case, so length 0 tests an empty list.
        list.points.resize(c.length);
        EXPECT_EQ(IsInsertPosition(list, c.index), c.accepted);
        EXPECT_EQ(InsertPoint(list, c.index, {9, 9}), c.accepted);
        EXPECT_EQ(Xs(list), c.xsAfter);
    }
}

struct RemoveCase {
    int32_t index;
    std::vector<float> xsAfter;
};

// An index below 0 removes the first point and one past the end removes the last: 99 acts as 2,
// and -7 as 0.
TEST(RemovePointClamped, IndexClampedIntoTheList) {
    const RemoveCase cases[] = {
        {0, {2, 3}},  {1, {1, 3}},  {2, {1, 2}},    {3, {1, 2}},
        {99, {1, 2}}, {-7, {2, 3}}, {kMax, {1, 2}}, {kMin, {2, 3}},
    };
    for (const RemoveCase& c : cases) {
        SCOPED_TRACE(c.index);
        PointList list = ThreePoints();
        RemovePointClamped(list, c.index);
        EXPECT_EQ(Xs(list), c.xsAfter);
    }
    // An empty list has no index to clamp to, so the call must do nothing.
    PointList empty;
    RemovePointClamped(empty, 0);
    EXPECT_TRUE(empty.points.empty());
}

TEST(PointList, ReserveRefusesWhatTheListCannotHold) {
    PointList list = ThreePoints();
    EXPECT_FALSE(ReserveMorePoints(list.points, list.points.max_size()));
    // Added to the 3 points present, this count would wrap round to 2, so a plain sum would
    // wrongly look small enough.
    EXPECT_FALSE(ReserveMorePoints(list.points, size_t(-1)));
    EXPECT_EQ(list.points.size(), 3u);
    EXPECT_TRUE(ReserveMorePoints(list.points, 1000));
    // The count asked for is on top of the existing points: 3 + 1000.
    EXPECT_GE(list.points.capacity(), 1003u);
}

// Clearing a vector normally keeps its capacity, so the check for 0 shows that the storage itself
// was released.
TEST(PointList, ClearGivesTheMemoryBack) {
    PointList list;
    list.points.resize(100000);
    ClearPoints(list);
    EXPECT_TRUE(list.points.empty());
    EXPECT_EQ(list.points.capacity(), 0u);
}

// ---- Vertices ------------------------------------------------------------------------

struct VertexCase {
    PolygonPoint point;
    int32_t x, y;
    int32_t vertexX, vertexY;
};

// The conversion to int32_t clamps values out of range and turns NaN into 0. It applies to the
// sum, not to the point first: in the last case -3e9 + 2^31 is -852516352, while clamping -3e9
// beforehand would give 0.
TEST(PolygonVertices, PositionPlusOffsetTruncatedTowardZero) {
    const VertexCase cases[] = {
        {{0.9f, -0.9f}, 10, 10, 10, 9},
        {{-10.5f, 0.5f}, 10, -1, 0, 0},  // -0.5 truncates to 0
        {{-10.5f, -0.5f}, 10, 0, 0, 0},
        {{-11.5f, 1.99f}, 10, 0, -1, 1},
        {{0, 0}, kMax, kMin, kMax, kMin},  // the position as a float: 2^31 saturates
        {{0, 0}, 16777217, -16777217, 16777216, -16777216},
        {{0.75f, 0}, 16777215, 0, 16777215, 0},  // the sum is in double: a float sum gives 2^24
        {{1e10f, -1e10f}, 0, 0, kMax, kMin},
        {{INFINITY, -INFINITY}, 5, 5, kMax, kMin},
        {{NAN, NAN}, 5, 5, 0, 0},
        {{-3e9f, 3e9f}, kMax, kMin, -852516352, 852516352},
    };
    for (const VertexCase& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.point.x << "," << c.point.y << " at " << c.x << "," << c.y);
        PointList list;
        list.points.push_back(c.point);
        std::vector<int32_t> vertices = PolygonVertices(list, c.x, c.y);
        ASSERT_EQ(vertices.size(), 2u);
        EXPECT_EQ(vertices[0], c.vertexX);
        EXPECT_EQ(vertices[1], c.vertexY);
    }
}

// Each point gives two neighbouring integers, x then y, so the result is twice as long as the
// list.
TEST(PolygonVertices, PairsInListOrder) {
    PointList list = ThreePoints();
    EXPECT_EQ(PolygonVertices(list, 100, 200),
              (std::vector<int32_t>{101, 201, 102, 202, 103, 203}));
    EXPECT_TRUE(PolygonVertices(PointList{}, 1, 2).empty());
}

TEST(PolygonVertices, MillionPoints) {
    PointList list;
    list.points.resize(1000000, PolygonPoint{1.5f, -2.5f});
    std::vector<int32_t> vertices = PolygonVertices(list, 3, 3);
    ASSERT_EQ(vertices.size(), 2000000u);
    // The last pair comes from 1.5 + 3 = 4.5 and -2.5 + 3 = 0.5, truncated to 4 and 0.
    EXPECT_EQ(vertices[1999998], 4);
    EXPECT_EQ(vertices[1999999], 0);
}

// The run data only points at the list, so the effect is read from the test's own object.
TEST(ForgetPointsUnlessKept, EmptiesOnlyWithoutKeepPoints) {
    for (uint8_t keep : {0, 1}) {
        RunData rd{};
        PointList list = ThreePoints();
        rd.points = &list;
        rd.keepPoints = keep;
        ForgetPointsUnlessKept(&rd);
        EXPECT_EQ(list.points.size(), keep ? 3u : 0u);
    }
}

}  // namespace
