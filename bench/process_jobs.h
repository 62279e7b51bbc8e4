// The image-processing jobs the benchmarks time, defined once for Kanvo's
// benchmark (32-bit) and for the peers' companion (bench/peers, 64-bit), so
// both work on exactly the same pictures. Plain C++: no library of either side.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace process_jobs {

constexpr int32_t kWidth = 1920, kHeight = 1080;

// A picture like a game's: smooth gradients with noise of ±12, blue, green,
// red bytes, top row first, rows of kWidth * 3 bytes.
inline std::vector<uint8_t> Picture() {
    std::mt19937 random(2024);
    std::vector<uint8_t> pixels(size_t(kWidth) * kHeight * 3);
    for (int32_t y = 0; y < kHeight; ++y) {
        for (int32_t x = 0; x < kWidth; ++x) {
            uint8_t* p = &pixels[(size_t(y) * kWidth + x) * 3];
            const int32_t base[3] = {40 + 160 * x / kWidth, 30 + 180 * y / kHeight,
                                     200 - 150 * (x + y) / (kWidth + kHeight)};
            for (int c = 0; c < 3; ++c) {
                const int32_t v = base[c] + int32_t(random() % 25) - 12;
                p[c] = uint8_t(v < 0 ? 0 : v > 255 ? 255 : v);
            }
        }
    }
    return pixels;
}

// Rotation by 30 degrees into the bounding box the canvas's rotate action
// makes (|trunc(W cos)| + |trunc(H sin)| by |trunc(H cos)| + |trunc(W sin)|),
// the uncovered corners in this colour.
constexpr int32_t kRotateDegrees = 30;
constexpr uint32_t kRotateFill = 0x00FF00FF;  // 0x00BBGGRR: magenta
struct RotatedBox {
    int32_t width, height;
    double cosine, sine;
};
inline RotatedBox RotateBox() {
    const double t = kRotateDegrees / 180.0 * 3.1415926535, c = std::cos(t), s = std::sin(t);
    return RotatedBox{
        int32_t(std::fabs(std::trunc(kWidth * c)) + std::fabs(std::trunc(kHeight * s))),
        int32_t(std::fabs(std::trunc(kHeight * c)) + std::fabs(std::trunc(kWidth * s))),
        std::cos(kRotateDegrees * M_PI / 180), std::sin(kRotateDegrees * M_PI / 180)};
}
// Where destination pixel centre (dx + 0.5, dy + 0.5) samples the source
// (pixel centres at +0.5): the source's centre on the destination's, turned
// counter-clockwise on screen.
struct SourceMap {
    double xx, xy, x0;  // source x = xx * (dx + 0.5) + xy * (dy + 0.5) + x0
    double yx, yy, y0;
};
inline SourceMap RotateMap() {
    const RotatedBox box = RotateBox();
    const double c = box.cosine, s = box.sine;
    return SourceMap{c, -s, kWidth / 2.0 - box.width / 2.0 * c + box.height / 2.0 * s,
                     s, c,  kHeight / 2.0 - box.width / 2.0 * s - box.height / 2.0 * c};
}

// 3 x 3 convolutions, replicated edges: a box blur (whole weights, divisor 9)
// and a sharpening of fractional weights (divisor 1).
struct ConvolutionJob {
    const char* name;
    float weights[3][3];
    float divisor, offset;
};
inline const ConvolutionJob kBoxBlur{"ConvolveBox", {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}}, 9, 0};
inline const ConvolutionJob kSharpen{
    "ConvolveSharpen",
    {{-0.1f, -0.15f, -0.1f}, {-0.15f, 2.0f, -0.15f}, {-0.1f, -0.15f, -0.1f}},
    1,
    0};

// Perform "+" with a colour: each channel plus its value, saturating.
constexpr uint8_t kAddBlue = 20, kAddGreen = 40, kAddRed = 60;

// Move channels (r, g, b) to (g, b, r): red takes green, green blue, blue red.

// Resize to 1280 x 720 with resampling.
constexpr int32_t kResizeWidth = 1280, kResizeHeight = 720;

// ---- What each job's result must hold ------------------------------------------
// Each program records, after timing a job, which pixels of one fresh run's
// result hold the job's statement (job_check.h); the harness compares the two
// programs' records. The statements are loose where the libraries round
// differently (a sum truncated or rounded), exact where there is one answer.

// A result: blue, green, red bytes, top row first, rows of width * 3 bytes.
struct Result {
    int32_t width, height;
    std::vector<uint8_t> pixels;
    const uint8_t* At(int32_t x, int32_t y) const {
        return &pixels[(size_t(y) * size_t(width) + size_t(x)) * 3];
    }
};

enum class Job { kRotate, kBoxBlur, kSharpen, kInvert, kGrey, kAdd, kMoveChannels, kResize };

// Pixel (x, y) of `out` holds the job's statement about `in` (the picture);
// `fill` is the colour the side gives uncovered pixels of a rotation.
inline bool Holds(Job job, const std::vector<uint8_t>& in, const Result& out, int32_t x, int32_t y,
                  uint32_t fill = kRotateFill) {
    const uint8_t* o = out.At(x, y);
    // The picture's pixel at the same place, for the jobs that keep the size.
    const uint8_t* i = job == Job::kRotate || job == Job::kResize
                           ? nullptr
                           : &in[(size_t(y) * kWidth + size_t(x)) * 3];
    switch (job) {
        case Job::kRotate:  // covered: not of the fill colour
            return o[0] != uint8_t(fill >> 16) || o[1] != uint8_t(fill >> 8) ||
                   o[2] != uint8_t(fill);
        case Job::kBoxBlur:
        case Job::kSharpen: {  // within 1 of the exact value
            const ConvolutionJob& k = job == Job::kBoxBlur ? kBoxBlur : kSharpen;
            for (int c = 0; c < 3; ++c) {
                double sum = 0;
                for (int r = 0; r < 3; ++r) {
                    for (int col = 0; col < 3; ++col) {
                        const int32_t sx = std::clamp(x + 1 - col, 0, kWidth - 1);
                        const int32_t sy = std::clamp(y + 1 - r, 0, kHeight - 1);
                        sum += in[(size_t(sy) * kWidth + size_t(sx)) * 3 + size_t(c)] *
                               double(k.weights[r][col]);
                    }
                }
                const double v = std::clamp(sum / k.divisor + k.offset, 0.0, 255.0);
                if (std::fabs(o[c] - v) > 1) return false;
            }
            return true;
        }
        case Job::kInvert:
            return o[0] == 255 - i[0] && o[1] == 255 - i[1] && o[2] == 255 - i[2];
        case Job::kGrey: {  // one grey, within 1 of the mean
            const double mean = (i[0] + i[1] + i[2]) / 3.0;
            return o[0] == o[1] && o[1] == o[2] && std::fabs(o[0] - mean) <= 1;
        }
        case Job::kAdd:
            return o[0] == std::min(255, i[0] + kAddBlue) &&
                   o[1] == std::min(255, i[1] + kAddGreen) && o[2] == std::min(255, i[2] + kAddRed);
        case Job::kMoveChannels:  // blue takes red, green blue, red green
            return o[0] == i[2] && o[1] == i[0] && o[2] == i[1];
        case Job::kResize: {  // within 4 of the picture's values around the place
            const int32_t x0 = std::clamp(x * kWidth / kResizeWidth - 1, 0, kWidth - 4);
            const int32_t y0 = std::clamp(y * kHeight / kResizeHeight - 1, 0, kHeight - 4);
            for (int c = 0; c < 3; ++c) {
                double lo = 255, hi = 0;
                for (int32_t dy = 0; dy < 4; ++dy) {
                    for (int32_t dx = 0; dx < 4; ++dx) {
                        const double v = in[(size_t(y0 + dy) * kWidth + size_t(x0 + dx)) * 3 + c];
                        lo = std::min(lo, v);
                        hi = std::max(hi, v);
                    }
                }
                if (o[c] < lo - 4 || o[c] > hi + 4) return false;
            }
            return true;
        }
    }
    return false;
}

}  // namespace process_jobs
