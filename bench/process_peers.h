// The peers' side of the image-processing benchmarks (process_jobs.h): OpenCV
// single-threaded and pixman. Included by Kanvo's 32-bit benchmark, when the
// i386 peers are installed, and by the 64-bit companion in bench/peers.
// Define KANVO_BENCH_OPENCV and/or KANVO_BENCH_PIXMAN before including.
#pragma once

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "process_jobs.h"

#ifdef KANVO_BENCH_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif
#ifdef KANVO_BENCH_PIXMAN
#include <pixman.h>
#endif

namespace process_peers {

using namespace process_jobs;

#ifdef KANVO_BENCH_OPENCV

inline cv::Mat PictureMat() {
    static const std::vector<uint8_t> pixels = Picture();
    return cv::Mat(kHeight, kWidth, CV_8UC3, const_cast<uint8_t*>(pixels.data())).clone();
}

inline void OpenCvRotate(benchmark::State& state) {
    cv::setNumThreads(1);
    const cv::Mat source = PictureMat();
    const RotatedBox box = RotateBox();
    cv::Mat destination(box.height, box.width, CV_8UC3);
    // OpenCV's pixel centres are at integers: source = M * destination, both
    // shifted by half a pixel from the jobs' map.
    const SourceMap m = RotateMap();
    const cv::Matx23d inverse(m.xx, m.xy, m.x0 + 0.5 * (m.xx + m.xy) - 0.5, m.yx, m.yy,
                              m.y0 + 0.5 * (m.yx + m.yy) - 0.5);
    const cv::Scalar fill((kRotateFill >> 16) & 0xFF, (kRotateFill >> 8) & 0xFF,
                          kRotateFill & 0xFF);
    for (auto _ : state) {
        cv::warpAffine(source, destination, inverse, destination.size(),
                       cv::INTER_LINEAR | cv::WARP_INVERSE_MAP, cv::BORDER_CONSTANT, fill);
        benchmark::ClobberMemory();
    }
}

inline void OpenCvConvolve(benchmark::State& state, const ConvolutionJob& job) {
    cv::setNumThreads(1);
    const cv::Mat source = PictureMat();
    cv::Mat destination(kHeight, kWidth, CV_8UC3);
    // filter2D correlates: the jobs' kernel, applied as a convolution, is
    // its 180-degree turn, divided by the divisor.
    cv::Mat kernel(3, 3, CV_32F);
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c)
            kernel.at<float>(2 - r, 2 - c) = job.weights[r][c] / job.divisor;
    }
    for (auto _ : state) {
        cv::filter2D(source, destination, -1, kernel, cv::Point(-1, -1), job.offset,
                     cv::BORDER_REPLICATE);
        benchmark::ClobberMemory();
    }
}

inline void OpenCvInvert(benchmark::State& state) {
    cv::setNumThreads(1);
    cv::Mat image = PictureMat();
    for (auto _ : state) {
        cv::bitwise_not(image, image);
        benchmark::ClobberMemory();
    }
}

inline void OpenCvGrey(benchmark::State& state) {
    cv::setNumThreads(1);
    cv::Mat image = PictureMat();
    const cv::Matx33f third(1 / 3.f, 1 / 3.f, 1 / 3.f, 1 / 3.f, 1 / 3.f, 1 / 3.f, 1 / 3.f, 1 / 3.f,
                            1 / 3.f);
    for (auto _ : state) {
        cv::transform(image, image, third);
        benchmark::ClobberMemory();
    }
}

inline void OpenCvAdd(benchmark::State& state) {
    cv::setNumThreads(1);
    cv::Mat image = PictureMat();
    const cv::Scalar colour(kAddBlue, kAddGreen, kAddRed);
    for (auto _ : state) {
        cv::add(image, colour, image);
        benchmark::ClobberMemory();
    }
}

inline void OpenCvMoveChannels(benchmark::State& state) {
    cv::setNumThreads(1);
    const cv::Mat source = PictureMat();
    cv::Mat destination(kHeight, kWidth, CV_8UC3);
    // Blue takes red, green blue, red green.
    const int fromTo[] = {2, 0, 0, 1, 1, 2};
    for (auto _ : state) {
        cv::mixChannels(&source, 1, &destination, 1, fromTo, 3);
        benchmark::ClobberMemory();
    }
}

inline void OpenCvResize(benchmark::State& state) {
    cv::setNumThreads(1);
    const cv::Mat source = PictureMat();
    cv::Mat destination(kResizeHeight, kResizeWidth, CV_8UC3);
    for (auto _ : state) {
        cv::resize(source, destination, destination.size(), 0, 0, cv::INTER_LINEAR);
        benchmark::ClobberMemory();
    }
}

#endif  // KANVO_BENCH_OPENCV

#ifdef KANVO_BENCH_PIXMAN

// x8r8g8b8 from the picture, the bilinear transform of the rotation with
// the outside left transparent (black in x8r8g8b8).
inline void PixmanRotate(benchmark::State& state) {
    static const std::vector<uint8_t> pixels = Picture();
    std::vector<uint32_t> source(size_t(kWidth) * kHeight);
    for (size_t i = 0; i < source.size(); ++i) {
        source[i] = uint32_t(pixels[3 * i]) | uint32_t(pixels[3 * i + 1]) << 8 |
                    uint32_t(pixels[3 * i + 2]) << 16;
    }
    const RotatedBox box = RotateBox();
    std::vector<uint32_t> destination(size_t(box.width) * box.height);
    pixman_image_t* src =
        pixman_image_create_bits(PIXMAN_x8r8g8b8, kWidth, kHeight, source.data(), kWidth * 4);
    pixman_image_t* dst = pixman_image_create_bits(PIXMAN_x8r8g8b8, box.width, box.height,
                                                   destination.data(), box.width * 4);
    const SourceMap m = RotateMap();
    pixman_transform_t transform;
    pixman_transform_init_identity(&transform);
    transform.matrix[0][0] = pixman_double_to_fixed(m.xx);
    transform.matrix[0][1] = pixman_double_to_fixed(m.xy);
    transform.matrix[0][2] = pixman_double_to_fixed(m.x0);
    transform.matrix[1][0] = pixman_double_to_fixed(m.yx);
    transform.matrix[1][1] = pixman_double_to_fixed(m.yy);
    transform.matrix[1][2] = pixman_double_to_fixed(m.y0);
    pixman_image_set_transform(src, &transform);
    pixman_image_set_filter(src, PIXMAN_FILTER_BILINEAR, nullptr, 0);
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_SRC, src, nullptr, dst, 0, 0, 0, 0, 0, 0, box.width,
                                 box.height);
        benchmark::ClobberMemory();
    }
    pixman_image_unref(src);
    pixman_image_unref(dst);
}

#endif  // KANVO_BENCH_PIXMAN

// Registers the peers compiled in, under the names "<job>/<peer>".
inline void Register() {
#ifdef KANVO_BENCH_OPENCV
    benchmark::RegisterBenchmark("Rotate30/OpenCV", OpenCvRotate)->Unit(benchmark::kMillisecond);
    for (const ConvolutionJob* job : {&kBoxBlur, &kSharpen}) {
        benchmark::RegisterBenchmark((std::string(job->name) + "/OpenCV").c_str(), OpenCvConvolve,
                                     *job)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark("Invert/OpenCV", OpenCvInvert)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Grey/OpenCV", OpenCvGrey)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("PerformAdd/OpenCV", OpenCvAdd)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("MoveChannels/OpenCV", OpenCvMoveChannels)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Resize/OpenCV", OpenCvResize)->Unit(benchmark::kMillisecond);
#endif
#ifdef KANVO_BENCH_PIXMAN
    benchmark::RegisterBenchmark("Rotate30/pixman", PixmanRotate)->Unit(benchmark::kMillisecond);
#endif
}

// The jobs, in the order the reports list them.
inline const char* const kJobs[] = {"Rotate30", "ConvolveBox", "ConvolveSharpen", "Invert",
                                    "Grey",     "PerformAdd",  "MoveChannels",    "Resize"};

}  // namespace process_peers
