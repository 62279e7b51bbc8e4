// Input no game should send, which every shape must survive: extreme
// coordinates and thicknesses, shapes distant away, a million-point polygon.
// Nothing may be written outside the image (guard bytes around the buffer
// are checked by the sanitizer build).
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <numbers>
#include <vector>

#include "shape_test_support.h"

namespace {

using namespace shape_test;

const int32_t kExtremes[] = {INT32_MIN, INT32_MIN + 1, -1, 0, 1, 7, INT32_MAX - 1, INT32_MAX};

TEST(BadInput, ExtremeCoordinatesAndThicknessesOfEveryShape) {
    auto image = Paper(8, 8);
    for (int32_t a : kExtremes) {
        for (int32_t b : kExtremes) {
            for (int32_t t : {INT32_MIN, -1, 0, 1, 2, 3, INT32_MAX - 1, INT32_MAX}) {
                image->Line(a, b, b, a, t, kInk);
                image->Line(a, a, b, b, t, kInk);
                image->Rectangle(a, b, b, a, kFill, t, kOutline, true);
                image->Ellipse(a, a, b, b, kFill, t, kOutline, t % 2 == 0);
                const int32_t triangle[] = {a, b, b, a, a, a};
                image->Polygon(triangle, 3, kFill, t, kOutline, true);
                const int32_t square[] = {a, a, b, a, b, b, a, b};
                image->Polygon(square, 4, kFill, t, kOutline, t % 2 != 0);
            }
        }
    }
    // Still an image of only these colours.
    for (const std::string& row : Picture(*image)) EXPECT_EQ(row.find('?'), std::string::npos);
}

// A shape entirely outside the image draws nothing, wherever it is.
TEST(BadInput, ShapesFarOutsideDrawNothing) {
    auto image = Paper(16, 16);
    const auto blank = Picture(*image);
    const int32_t distant = INT32_MAX - 10;
    image->Line(distant, distant, distant - 1000000, distant - 5, 9, kInk);
    image->Line(-distant, 3, -distant + 1000, 3, 1, kInk);
    image->Line(-20, 17, 40, 20, 1, kInk);  // passes below the image
    image->Rectangle(-distant, -distant, -1, 16, kFill, 3, kOutline, true);
    image->Ellipse(17, 0, distant, distant, kFill, 3, kOutline, true);
    const int32_t triangle[] = {-distant, -distant, -distant + 5, -distant, -distant, distant};
    image->Polygon(triangle, 3, kFill, 2, kOutline, true);
    EXPECT_EQ(Picture(*image), blank);
}

// A million points: a circle of a million edges (most of no length once
// rounded) with fill and outline, and a star of half a million spikes, each
// thinner than a pixel, filled. They end, and what they draw is sane.
TEST(BadInput, AMillionPointPolygonIsDrawn) {
    constexpr int32_t kPoints = 1000000;
    std::vector<int32_t> circle, star;
    circle.reserve(2 * kPoints);
    star.reserve(2 * kPoints);
    for (int32_t i = 0; i < kPoints; ++i) {
        const double angle = 2 * std::numbers::pi * i / kPoints;
        circle.push_back(int32_t(std::lround(100 + 90 * std::cos(angle))));
        circle.push_back(int32_t(std::lround(100 + 90 * std::sin(angle))));
        const double radius = i % 2 ? 90 : 30;
        star.push_back(int32_t(std::lround(100 + radius * std::cos(angle))));
        star.push_back(int32_t(std::lround(100 + radius * std::sin(angle))));
    }
    auto image = Paper(200, 200);
    image->Polygon(circle.data(), kPoints, kFill, 1, kOutline, true);
    EXPECT_EQ(image->GetPixel(100, 100), kFill);
    EXPECT_EQ(image->GetPixel(100, 10), kOutline);
    EXPECT_EQ(image->GetPixel(100, 11), kFill);
    EXPECT_EQ(image->GetPixel(5, 5), kPaper);
    auto spiky = Paper(200, 200);
    spiky->Polygon(star.data(), kPoints, kFill, 0, kOutline, true);
    EXPECT_EQ(spiky->GetPixel(100, 100), kFill);  // inside the inner circle
    EXPECT_EQ(spiky->GetPixel(5, 5), kPaper);
}

// Spikes thinner than a pixel with an outline: every edge's capsule is
// stepped through; a hundred thousand of them.
TEST(BadInput, ManyThinSpikesWithAnOutline) {
    constexpr int32_t kPoints = 100000;
    std::vector<int32_t> star;
    for (int32_t i = 0; i < kPoints; ++i) {
        const double angle = 2 * std::numbers::pi * i / kPoints;
        const double radius = i % 2 ? 90 : 30;
        star.push_back(int32_t(std::lround(100 + radius * std::cos(angle))));
        star.push_back(int32_t(std::lround(100 + radius * std::sin(angle))));
    }
    auto spiky = Paper(200, 200);
    spiky->Polygon(star.data(), kPoints, kFill, 2, kOutline, true);
    EXPECT_EQ(spiky->GetPixel(100, 100), kFill);
    EXPECT_EQ(spiky->GetPixel(100, 100 - 29), kOutline);  // within 2 of the inner vertices
    EXPECT_EQ(spiky->GetPixel(5, 5), kPaper);
}

}  // namespace
