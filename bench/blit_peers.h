// The peers' side of the blit benchmarks: pixman's OVER with a constant 50 %
// mask, OpenCV's saturating add and subtract and its resize (INTER_LINEAR,
// INTER_AREA, single-threaded), on the pictures of blit_jobs.h, in the 64-bit
// programs of bench/peers, one per library. Define KANVO_BENCH_OPENCV or
// KANVO_BENCH_PIXMAN before including. Each job records the pixels it changed
// (blit_jobs.h) for the harness to compare with Kanvo's.
#pragma once

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "blit_jobs.h"
#include "job_check.h"

#ifdef KANVO_BENCH_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif
#ifdef KANVO_BENCH_PIXMAN
#include <pixman.h>
#endif

namespace blit_peers {

using namespace blit_jobs;

#ifdef KANVO_BENCH_OPENCV

inline cv::Mat MatOf(const std::vector<uint8_t>& pixels) {
    return cv::Mat(kHeight, kWidth, CV_8UC3, const_cast<uint8_t*>(pixels.data())).clone();
}

// destination = saturate(destination ± source), in place as Kanvo's blit.
inline void OpenCvArithmetic(benchmark::State& state, bool add) {
    cv::setNumThreads(1);
    const cv::Mat source = MatOf(Picture(1, false));
    cv::Mat destination = MatOf(Picture(2, false));
    for (auto _ : state) {
        if (add) {
            cv::add(destination, source, destination);
        } else {
            cv::subtract(destination, source, destination);
        }
        benchmark::ClobberMemory();
    }
    RecordChanged(state, destination.data, kWidth, kHeight, Picture(2, false).data());
}

inline void OpenCvResize(benchmark::State& state, int32_t width, int32_t height,
                         int interpolation) {
    cv::setNumThreads(1);
    const cv::Mat source = MatOf(Picture(1, false));
    cv::Mat destination(height, width, CV_8UC3);
    for (auto _ : state) {
        cv::resize(source, destination, cv::Size(width, height), 0, 0, interpolation);
        benchmark::ClobberMemory();
    }
    RecordChanged(state, destination.data, width, height, nullptr);
}

#endif  // KANVO_BENCH_OPENCV

#ifdef KANVO_BENCH_PIXMAN

// OVER of an opaque x8r8g8b8 picture through a solid 50 % mask onto an
// x8r8g8b8 one: destination = source · 1/2 + destination · 1/2.
inline void PixmanOverHalf(benchmark::State& state) {
    auto widen = [](const std::vector<uint8_t>& bgr) {
        std::vector<uint32_t> out(size_t(kWidth) * kHeight);
        for (size_t i = 0; i < out.size(); ++i) {
            out[i] = uint32_t(bgr[3 * i]) | uint32_t(bgr[3 * i + 1]) << 8 |
                     uint32_t(bgr[3 * i + 2]) << 16;
        }
        return out;
    };
    std::vector<uint32_t> sourceBits = widen(Picture(1, false));
    std::vector<uint32_t> destinationBits = widen(Picture(2, false));
    pixman_image_t* source =
        pixman_image_create_bits(PIXMAN_x8r8g8b8, kWidth, kHeight, sourceBits.data(), kWidth * 4);
    pixman_image_t* destination = pixman_image_create_bits(PIXMAN_x8r8g8b8, kWidth, kHeight,
                                                           destinationBits.data(), kWidth * 4);
    const pixman_color_t half{0, 0, 0, 0x8000};
    pixman_image_t* mask = pixman_image_create_solid_fill(&half);
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_OVER, source, mask, destination, 0, 0, 0, 0, 0, 0,
                                 kWidth, kHeight);
        benchmark::ClobberMemory();
    }
    std::vector<uint8_t> bgr(size_t(kWidth) * kHeight * 3);
    for (size_t i = 0; i < destinationBits.size(); ++i) {
        bgr[3 * i] = uint8_t(destinationBits[i]);
        bgr[3 * i + 1] = uint8_t(destinationBits[i] >> 8);
        bgr[3 * i + 2] = uint8_t(destinationBits[i] >> 16);
    }
    RecordChanged(state, bgr.data(), kWidth, kHeight, Picture(2, false).data());
    pixman_image_unref(mask);
    pixman_image_unref(destination);
    pixman_image_unref(source);
}

#endif  // KANVO_BENCH_PIXMAN

// Registers the jobs of the peer compiled in, under the names "<job>/<peer>".
inline void Register() {
#ifdef KANVO_BENCH_PIXMAN
    job_check::Register("BlitSemi/pixman", PixmanOverHalf);
#endif
#ifdef KANVO_BENCH_OPENCV
    job_check::Register("BlitAdd/OpenCV", OpenCvArithmetic, true);
    job_check::Register("BlitSub/OpenCV", OpenCvArithmetic, false);
    job_check::Register("StretchDown/OpenCV", OpenCvResize, kDownWidth, kDownHeight,
                        int(cv::INTER_LINEAR));
    job_check::Register("StretchUp/OpenCV", OpenCvResize, kUpWidth, kUpHeight,
                        int(cv::INTER_LINEAR));
    job_check::Register("Shrink16/OpenCV", OpenCvResize, kShrinkWidth, kShrinkHeight,
                        int(cv::INTER_AREA));
#endif
}

}  // namespace blit_peers
