// The drawing jobs the shape benchmarks time, defined once for Kanvo's
// benchmark (32-bit) and for the peers' companion (bench/peers, 64-bit), so
// both draw exactly the same things. Plain C++: no library of either side.
#pragma once

#include <cmath>
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

namespace shape_jobs {

constexpr int32_t kWidth = 1920, kHeight = 1080;
constexpr uint32_t kColour = 0x00336699;  // 0x00BBGGRR
constexpr uint8_t kBlue = 0x33, kGreen = 0x66, kRed = 0x99;

struct Point {
    int32_t x, y;
};

// A 25-spike star, 50 vertices, outer radius 800 and inner 450 around the
// frame's centre: it covers about half of the 1920 x 1080 frame.
inline std::vector<Point> Star() {
    std::vector<Point> points;
    for (int i = 0; i < 50; ++i) {
        const double angle = -M_PI / 2 + i * M_PI / 25;
        const double radius = i % 2 ? 450 : 800;
        points.push_back({int32_t(std::lround(960 + radius * std::cos(angle))),
                          int32_t(std::lround(540 + radius * std::sin(angle)))});
    }
    return points;
}

// The outline of the stars' outlined jobs, drawn in the fill colour: an
// outlined star covers exactly the pixels of the filled one, so the two
// check against each other.
constexpr int32_t kStarOutline = 9;

// A star of 500,000 sub-pixel spikes (a million vertices), inner radius 300
// and outer 530 around the frame's centre: rows crowded with crossings.
inline std::vector<Point> SpikeStar() {
    constexpr int kSpikes = 500000;
    std::vector<Point> points;
    points.reserve(2 * kSpikes);
    for (int i = 0; i < 2 * kSpikes; ++i) {
        const double angle = i * M_PI / kSpikes;
        const double radius = i % 2 ? 530 : 300;
        points.push_back({int32_t(std::lround(960 + radius * std::cos(angle))),
                          int32_t(std::lround(540 + radius * std::sin(angle)))});
    }
    return points;
}

// A large filled ellipse: centre (960, 540), semi-axes 900 and 500.
struct EllipseJob {
    int32_t cx = 960, cy = 540, rx = 900, ry = 500;
};

// 1000 lines of thickness 9, ends anywhere in the frame (seeded).
constexpr int32_t kLineThickness = 9;
inline std::vector<std::pair<Point, Point>> Lines() {
    std::mt19937 random(20240601);
    std::vector<std::pair<Point, Point>> lines;
    for (int i = 0; i < 1000; ++i) {
        const Point a{int32_t(random() % kWidth), int32_t(random() % kHeight)};
        const Point b{int32_t(random() % kWidth), int32_t(random() % kHeight)};
        lines.push_back({a, b});
    }
    return lines;
}

// 1000 small ellipses, 3 x 3 pixels (semi-axes 1 around a centre pixel),
// centres anywhere in the frame (seeded): what a call costs when it draws
// little.
inline std::vector<Point> SmallEllipseCentres() {
    std::mt19937 random(20240602);
    std::vector<Point> centres;
    for (int i = 0; i < 1000; ++i) {
        centres.push_back(
            {int32_t(1 + random() % (kWidth - 2)), int32_t(1 + random() % (kHeight - 2))});
    }
    return centres;
}

// Images for the flood fills: blue, green, red bytes, top row first, rows of
// kWidth * 3 bytes.
struct FloodJob {
    std::vector<uint8_t> pixels;
    Point seed;
    int32_t tolerance;
};

// A gradient rising by 40 levels across the frame in red and green, with
// noise of +-8 on every channel; filled from the middle with a tolerance of
// 20 per channel, the region holds most of the frame with ragged edges.
inline FloodJob NoisyGradient() {
    std::mt19937 random(7);
    FloodJob job{std::vector<uint8_t>(size_t(kWidth) * kHeight * 3), {kWidth / 2, kHeight / 2}, 20};
    for (int32_t y = 0; y < kHeight; ++y) {
        for (int32_t x = 0; x < kWidth; ++x) {
            const int32_t base = 100 + 40 * x / kWidth;
            uint8_t* p = &job.pixels[(size_t(y) * kWidth + x) * 3];
            p[0] = uint8_t(120 + int32_t(random() % 17) - 8);
            p[1] = uint8_t(base + int32_t(random() % 17) - 8);
            p[2] = uint8_t(base + int32_t(random() % 17) - 8);
        }
    }
    return job;
}

// A maze of 1-pixel corridors and 1-pixel walls over the whole frame (a
// depth-first maze on 959 x 539 cells: one connected tree of corridors),
// filled from a corridor with a tolerance of 20.
inline FloodJob Maze() {
    constexpr int32_t kCellsX = (kWidth - 1) / 2, kCellsY = (kHeight - 1) / 2;
    FloodJob job{std::vector<uint8_t>(size_t(kWidth) * kHeight * 3, 0), {1, 1}, 20};
    auto open = [&](int32_t x, int32_t y) {
        uint8_t* p = &job.pixels[(size_t(y) * kWidth + x) * 3];
        p[0] = p[1] = p[2] = 230;
    };
    std::vector<uint8_t> visited(size_t(kCellsX) * kCellsY, 0);
    std::vector<std::pair<int32_t, int32_t>> stack{{0, 0}};
    visited[0] = 1;
    open(1, 1);
    std::mt19937 random(11);
    const int32_t step[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    while (!stack.empty()) {
        const auto [cx, cy] = stack.back();
        int32_t choices[4], count = 0;
        for (int32_t d = 0; d < 4; ++d) {
            const int32_t nx = cx + step[d][0], ny = cy + step[d][1];
            if (nx >= 0 && ny >= 0 && nx < kCellsX && ny < kCellsY &&
                !visited[size_t(ny) * kCellsX + nx]) {
                choices[count++] = d;
            }
        }
        if (count == 0) {
            stack.pop_back();
            continue;
        }
        const int32_t d = choices[random() % uint32_t(count)];
        const int32_t nx = cx + step[d][0], ny = cy + step[d][1];
        visited[size_t(ny) * kCellsX + nx] = 1;
        open(2 * cx + 1 + step[d][0], 2 * cy + 1 + step[d][1]);  // the wall between
        open(2 * nx + 1, 2 * ny + 1);
        stack.push_back({nx, ny});
    }
    return job;
}

}  // namespace shape_jobs
