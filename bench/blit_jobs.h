// The blit jobs the blit benchmarks time, defined once for Kanvo's benchmark
// (32-bit) and for the peers' companion (bench/peers, 64-bit), so both copy
// exactly the same pictures. Plain C++: no library of either side.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "job_check.h"

namespace blit_jobs {

constexpr int32_t kWidth = 1920, kHeight = 1080;
// The transparent colour of the keyed copy, 0x00BBGGRR: magenta.
constexpr uint32_t kKey = 0x00FF00FF;
constexpr int32_t kSemiParam = 64;  // half of 128: a 50 % mix
// The stretch jobs' destination sizes.
constexpr int32_t kDownWidth = 1280, kDownHeight = 720;
constexpr int32_t kUpWidth = 3840, kUpHeight = 2160;
constexpr int32_t kShrinkWidth = kWidth / 16, kShrinkHeight = kHeight / 16;  // 120 x 67

// A picture like a game's: smooth colours with noise, and round patches of
// the key colour over about 40 % of it (sprites on a keyed sheet). Blue,
// green, red bytes, top row first, rows of kWidth * 3 bytes.
inline std::vector<uint8_t> Picture(uint32_t seed, bool withKey) {
    std::mt19937 random(seed);
    std::vector<uint8_t> pixels(size_t(kWidth) * kHeight * 3);
    for (int32_t y = 0; y < kHeight; ++y) {
        for (int32_t x = 0; x < kWidth; ++x) {
            uint8_t* p = &pixels[(size_t(y) * kWidth + x) * 3];
            p[0] = uint8_t((x * 255 / kWidth + random() % 16) & 0xFF);
            p[1] = uint8_t((y * 255 / kHeight + random() % 16) & 0xFF);
            p[2] = uint8_t(((x + y) / 12 + random() % 16) & 0xFF);
        }
    }
    if (!withKey) return pixels;
    for (int i = 0; i < 300; ++i) {
        const int32_t cx = int32_t(random() % kWidth), cy = int32_t(random() % kHeight);
        const int32_t r = 20 + int32_t(random() % 45);
        for (int32_t y = std::max(0, cy - r); y < std::min(kHeight, cy + r); ++y) {
            for (int32_t x = std::max(0, cx - r); x < std::min(kWidth, cx + r); ++x) {
                if ((x - cx) * (x - cx) + (y - cy) * (y - cy) > r * r) continue;
                uint8_t* p = &pixels[(size_t(y) * kWidth + x) * 3];
                p[0] = uint8_t(kKey >> 16);
                p[1] = uint8_t(kKey >> 8);
                p[2] = uint8_t(kKey);
            }
        }
    }
    return pixels;
}

// The check of a job's result (job_check.h): the pixels of a top-row-first
// 24-bit picture of `width` x `height` at `pixels` (rows of width * 3 bytes)
// that differ from `before` (the same layout), or, without `before`, that are
// not black. Both sides of a pair must have changed the same pixels.
template <class State>
void RecordChanged(State& state, const uint8_t* pixels, int32_t width, int32_t height,
                   const uint8_t* before) {
    job_check::RecordCoverage(state, width, height, [&](int32_t x, int32_t y) {
        const size_t at = (size_t(y) * size_t(width) + size_t(x)) * 3;
        for (size_t b = 0; b < 3; ++b) {
            if (before ? pixels[at + b] != before[at + b] : pixels[at + b] != 0) return true;
        }
        return false;
    });
}

}  // namespace blit_jobs
