// The image-processing jobs the benchmarks time, defined once for Kanvo's
// benchmark (32-bit) and for the peers' companion (bench/peers, 64-bit), so
// both work on exactly the same pictures. Plain C++: no library of either side.
#pragma once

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

}  // namespace process_jobs
