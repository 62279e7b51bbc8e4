// The peers' side of the image-processing benchmarks (process_jobs.h): OpenCV
// single-threaded and pixman, in the 64-bit programs of bench/peers, one
// program per library. Define KANVO_BENCH_OPENCV or KANVO_BENCH_PIXMAN before
// including. After timing, each job records which pixels of a fresh run's
// result hold the job's statement (job_check.h), for the harness to compare
// with Kanvo's.
#pragma once

#include <benchmark/benchmark.h>

#include <cstring>
#include <functional>
#include <vector>

#include "job_check.h"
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

// The picture is built on the first call and kept for the whole program, so the sources the jobs
// read and the check in Record refer to the same pixels.
inline const std::vector<uint8_t>& Input() {
    static const std::vector<uint8_t> pixels = Picture();
    return pixels;
}

// Asks Holds about a pixel of the result against the untouched input; `fill` is the colour
// expected where a rotation finds no source pixel.
inline void Record(benchmark::State& state, Job job, const Result& result,
                   uint32_t fill = kRotateFill) {
    job_check::RecordCoverage(state, result.width, result.height, [&](int32_t x, int32_t y) {
        return Holds(job, Input(), result, x, y, fill);
    });
}

#ifdef KANVO_BENCH_OPENCV

// The Mat constructor only wraps the pointer, hence the const_cast; clone() then gives the image
// memory of its own. Without it the in-place jobs would overwrite Input(), which Record still
// needs as the original.
inline cv::Mat PictureMat() {
    return cv::Mat(kHeight, kWidth, CV_8UC3, const_cast<uint8_t*>(Input().data())).clone();
}

// Copies row by row because a Mat may pad its rows, while Result holds them packed at three bytes
// a pixel. The image must therefore be CV_8UC3.
inline void Record(benchmark::State& state, Job job, const cv::Mat& image) {
    Result result{image.cols, image.rows, {}};
    for (int32_t y = 0; y < image.rows; ++y) {
        const uint8_t* row = image.ptr<uint8_t>(y);
        result.pixels.insert(result.pixels.end(), row, row + size_t(image.cols) * 3);
    }
    Record(state, job, result);
}

// Times `work` (source, destination) and records one fresh run's result.
inline void TimeOpenCv(benchmark::State& state, Job job, cv::Size size,
                       const std::function<void(const cv::Mat&, cv::Mat&)>& work) {
    cv::setNumThreads(1);
    const cv::Mat source = PictureMat();
    // Allocated in its final size and type before the loop, so no allocation is timed. The
    // rotation and the resize also read their output size from it, and mixChannels needs it to
    // exist already.
    cv::Mat destination(size, CV_8UC3);
    for (auto _ : state) {
        work(source, destination);
        benchmark::ClobberMemory();
    }
    work(source, destination);
    Record(state, job, destination);
}

// In place: timed on one image, recorded from a fresh picture.
inline void TimeOpenCvInPlace(benchmark::State& state, Job job,
                              const std::function<void(cv::Mat&)>& work) {
    cv::setNumThreads(1);
    cv::Mat image = PictureMat();
    // Each iteration works on the output of the one before, so the timed image drifts away from a
    // single application of the job: repeated adds, for example, saturate.
    for (auto _ : state) {
        work(image);
        benchmark::ClobberMemory();
    }
    // Starting over is what makes the record valid: after an even number of inversions the timed
    // image would equal the input again.
    image = PictureMat();
    work(image);
    Record(state, job, image);
}

inline void OpenCvRotate(benchmark::State& state) {
    const RotatedBox box = RotateBox();
    // OpenCV's pixel centres are at integers: source = M * destination, both
    // shifted by half a pixel from the jobs' map.
    const SourceMap m = RotateMap();
    // With centres at i + 0.5 in the jobs' map, source + 0.5 = M * (destination + 0.5), which
    // gives the offsets here. For xx = 0, xy = -1, x0 = 10 the offset is 10 - 0.5 - 0.5 = 9: row 0
    // reads column 9, whose centre 9.5 is 10 - 0.5.
    const cv::Matx23d inverse(m.xx, m.xy, m.x0 + 0.5 * (m.xx + m.xy) - 0.5, m.yx, m.yy,
                              m.y0 + 0.5 * (m.yx + m.yy) - 0.5);
    // Channel 0 is blue and comes from bits 16 to 23: a fill of 0x00336699 would become (0x33,
    // 0x66, 0x99).
    const cv::Scalar fill((kRotateFill >> 16) & 0xFF, (kRotateFill >> 8) & 0xFF,
                          kRotateFill & 0xFF);
    TimeOpenCv(state, Job::kRotate, cv::Size(box.width, box.height),
               [&](const cv::Mat& source, cv::Mat& destination) {
                   // WARP_INVERSE_MAP says the matrix already leads from destination to source;
                   // without the flag warpAffine would invert it first.
                   cv::warpAffine(source, destination, inverse, destination.size(),
                                  cv::INTER_LINEAR | cv::WARP_INVERSE_MAP, cv::BORDER_CONSTANT,
                                  fill);
               });
}

inline void OpenCvConvolve(benchmark::State& state, const ConvolutionJob& job) {
    // filter2D correlates: the job's kernel, applied as a convolution, is
    // its 180-degree turn, divided by the divisor.
    cv::Mat kernel(3, 3, CV_32F);
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            // Turns the kernel: weights[0][2] lands at row 2, column 0, and the centre stays in
            // place.
            kernel.at<float>(2 - r, 2 - c) = job.weights[r][c] / job.divisor;
        }
    }
    // The job is recognised by its address, so `job` must be kBoxBlur itself; a copy of it would
    // be checked as the sharpening.
    TimeOpenCv(state, &job == &kBoxBlur ? Job::kBoxBlur : Job::kSharpen, cv::Size(kWidth, kHeight),
               [&](const cv::Mat& source, cv::Mat& destination) {
                   // Depth -1 keeps the source's 8 bits, the anchor (-1, -1) is the kernel's
                   // centre, and the offset is added to the weighted sum before it is stored with
                   // saturation.
                   cv::filter2D(source, destination, -1, kernel, cv::Point(-1, -1), job.offset,
                                cv::BORDER_REPLICATE);
               });
}

inline void OpenCvInvert(benchmark::State& state) {
    TimeOpenCvInPlace(state, Job::kInvert, [](cv::Mat& image) { cv::bitwise_not(image, image); });
}

inline void OpenCvGrey(benchmark::State& state) {
    // Each output channel is the mean of the three inputs: (30, 60, 90) becomes (60, 60, 60).
    const cv::Matx33f third(1 / 3.f, 1 / 3.f, 1 / 3.f, 1 / 3.f, 1 / 3.f, 1 / 3.f, 1 / 3.f, 1 / 3.f,
                            1 / 3.f);
    TimeOpenCvInPlace(state, Job::kGrey,
                      [&](cv::Mat& image) { cv::transform(image, image, third); });
}

inline void OpenCvAdd(benchmark::State& state) {
    // In the byte order of the pixels, blue first. cv::add saturates, so 250 + 10 gives 255 and
    // does not wrap.
    const cv::Scalar colour(kAddBlue, kAddGreen, kAddRed);
    TimeOpenCvInPlace(state, Job::kAdd, [&](cv::Mat& image) { cv::add(image, colour, image); });
}

inline void OpenCvMoveChannels(benchmark::State& state) {
    // Blue takes red, green blue, red green.
    const int fromTo[] = {2, 0, 0, 1, 1, 2};
    TimeOpenCv(state, Job::kMoveChannels, cv::Size(kWidth, kHeight),
               [&](const cv::Mat& source, cv::Mat& destination) {
                   // fromTo holds three pairs of source and destination channel: (10, 20, 30)
                   // becomes (30, 10, 20).
                   cv::mixChannels(&source, 1, &destination, 1, fromTo, 3);
               });
}

inline void OpenCvResize(benchmark::State& state) {
    TimeOpenCv(state, Job::kResize, cv::Size(kResizeWidth, kResizeHeight),
               [](const cv::Mat& source, cv::Mat& destination) {
                   // Scale factors of 0 make OpenCV derive them from the two sizes.
                   cv::resize(source, destination, destination.size(), 0, 0, cv::INTER_LINEAR);
               });
}

#endif  // KANVO_BENCH_OPENCV

#ifdef KANVO_BENCH_PIXMAN

// x8r8g8b8 from the picture, the bilinear transform of the rotation; the
// outside is transparent, black in x8r8g8b8.
inline void PixmanRotate(benchmark::State& state) {
    std::vector<uint32_t> source(size_t(kWidth) * kHeight);
    for (size_t i = 0; i < source.size(); ++i) {
        // The first byte goes into the low bits: bytes 0x33, 0x66, 0x99 become 0x00996633.
        source[i] = uint32_t(Input()[3 * i]) | uint32_t(Input()[3 * i + 1]) << 8 |
                    uint32_t(Input()[3 * i + 2]) << 16;
    }
    const RotatedBox box = RotateBox();
    std::vector<uint32_t> destination(size_t(box.width) * box.height);
    // Pixman uses the vectors' memory directly and takes the stride in bytes, so both vectors must
    // outlive their images.
    pixman_image_t* src =
        pixman_image_create_bits(PIXMAN_x8r8g8b8, kWidth, kHeight, source.data(), kWidth * 4);
    pixman_image_t* dst = pixman_image_create_bits(PIXMAN_x8r8g8b8, box.width, box.height,
                                                   destination.data(), box.width * 4);
    const SourceMap m = RotateMap();
    pixman_transform_t transform;
    pixman_transform_init_identity(&transform);
    // Pixman's transform also leads from destination to source, but samples at pixel centres of i
    // + 0.5, so the map goes in without OpenCV's half-pixel shift, rounded to 16.16 fixed point.
    transform.matrix[0][0] = pixman_double_to_fixed(m.xx);
    transform.matrix[0][1] = pixman_double_to_fixed(m.xy);
    transform.matrix[0][2] = pixman_double_to_fixed(m.x0);
    transform.matrix[1][0] = pixman_double_to_fixed(m.yx);
    transform.matrix[1][1] = pixman_double_to_fixed(m.yy);
    transform.matrix[1][2] = pixman_double_to_fixed(m.y0);
    pixman_image_set_transform(src, &transform);
    pixman_image_set_filter(src, PIXMAN_FILTER_BILINEAR, nullptr, 0);
    for (auto _ : state) {
        // PIXMAN_OP_SRC replaces the destination instead of blending, so repeated runs leave the
        // same pixels and the last timed one can be recorded.
        pixman_image_composite32(PIXMAN_OP_SRC, src, nullptr, dst, 0, 0, 0, 0, 0, 0, box.width,
                                 box.height);
        benchmark::ClobberMemory();
    }
    Result result{box.width, box.height, std::vector<uint8_t>(destination.size() * 3)};
    for (size_t i = 0; i < destination.size(); ++i) {
        // Undoes the packing of the source: byte c comes from bits 8c to 8c + 7.
        for (int c = 0; c < 3; ++c)
            result.pixels[3 * i + size_t(c)] = uint8_t(destination[i] >> (8 * c));
    }
    // Pixels outside the picture come out as 0 here, not as kRotateFill, so the check must expect
    // black.
    Record(state, Job::kRotate, result, /*fill=*/0);
    pixman_image_unref(src);
    pixman_image_unref(dst);
}

#endif  // KANVO_BENCH_PIXMAN

// Registers the peers compiled in, under the names "<job>/<peer>".
inline void Register() {
#ifdef KANVO_BENCH_OPENCV
    job_check::Register("Rotate30/OpenCV", OpenCvRotate);
    // std::cref hands over the kernel object itself, which the address comparison in
    // OpenCvConvolve relies on.
    job_check::Register("ConvolveBox/OpenCV", OpenCvConvolve, std::cref(kBoxBlur));
    job_check::Register("ConvolveSharpen/OpenCV", OpenCvConvolve, std::cref(kSharpen));
    job_check::Register("Invert/OpenCV", OpenCvInvert);
    job_check::Register("Grey/OpenCV", OpenCvGrey);
    job_check::Register("PerformAdd/OpenCV", OpenCvAdd);
    job_check::Register("MoveChannels/OpenCV", OpenCvMoveChannels);
    job_check::Register("Resize/OpenCV", OpenCvResize);
#endif
#ifdef KANVO_BENCH_PIXMAN
    job_check::Register("Rotate30/pixman", PixmanRotate);
#endif
}

}  // namespace process_peers
