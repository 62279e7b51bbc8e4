// The fill jobs the fill benchmarks time, defined once for Kanvo's benchmark
// (32-bit, fill_data_bench.cpp) and the Cairo companion (bench/peers,
// 64-bit): the same gradients over the same 1920 x 1080 frame. Plain C++.
#pragma once

#include <cstdint>

namespace fill_jobs {

constexpr int32_t kWidth = 1920, kHeight = 1080;
// The gradients' two colours, 0x00BBGGRR.
constexpr uint32_t kColourA = 0x00201060, kColourB = 0x00F0C040;
inline double Red(uint32_t c) {
    return (c & 0xFF) / 255.0;
}
inline double Green(uint32_t c) {
    return ((c >> 8) & 0xFF) / 255.0;
}
inline double Blue(uint32_t c) {
    return ((c >> 16) & 0xFF) / 255.0;
}
// The tile of the tiled fill: 64 x 64.
constexpr int32_t kTile = 64;

}  // namespace fill_jobs
