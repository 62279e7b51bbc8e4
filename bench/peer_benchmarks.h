// The peers' side of the shape benchmarks: OpenCV (single-threaded) and Cairo
// (antialiasing off) doing the jobs of shape_jobs.h, in the 64-bit programs
// of bench/peers, one program per library (two libraries in one process
// disturb each other's caches). Define KANVO_BENCH_OPENCV or
// KANVO_BENCH_CAIRO before including. Each job records the pixels it covered
// (job_check.h) for the harness to compare with Kanvo's.
#pragma once

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "job_check.h"
#include "shape_jobs.h"

#ifdef KANVO_BENCH_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif
#ifdef KANVO_BENCH_CAIRO
#include <cairo.h>
#endif

namespace peer_benchmarks {

using namespace shape_jobs;

#ifdef KANVO_BENCH_OPENCV

// The components stand in blue, green, red order because a CV_8UC3 image is filled from the scalar
// channel by channel in memory order.
inline const cv::Scalar kCvColour(kBlue, kGreen, kRed);

// A pixel counts as covered only if all three bytes equal the drawing colour, so the jobs draw
// with LINE_8, which never mixes the colour into edge pixels.
inline void RecordCoverage(benchmark::State& state, const cv::Mat& image) {
    job_check::RecordCoverage(state, kWidth, kHeight, [&](int32_t x, int32_t y) {
        const uint8_t* p = image.ptr<uint8_t>(y) + 3 * x;
        return p[0] == kBlue && p[1] == kGreen && p[2] == kRed;
    });
}

// The image is not cleared between iterations: each pass paints the same pixels in the same
// colour, so the record after the loop matches that of a single pass. The points are converted
// before timing, leaving only the fill in the loop.
inline void OpenCvStar(benchmark::State& state) {
    // The thread count is a setting of the whole process, so each job sets it itself and does not
    // depend on which jobs ran before.
    cv::setNumThreads(1);
    cv::Mat image(kHeight, kWidth, CV_8UC3, cv::Scalar(0, 0, 0));
    std::vector<cv::Point> points;
    for (const Point& p : Star()) points.emplace_back(p.x, p.y);
    // This points into the vector's storage, so points must not grow or go away while the loop
    // runs.
    const cv::Point* polygons[1] = {points.data()};
    const int counts[1] = {int(points.size())};
    for (auto _ : state) {
        cv::fillPoly(image, polygons, counts, 1, kCvColour, cv::LINE_8);
        benchmark::ClobberMemory();
    }
    RecordCoverage(state, image);
}

// cv::Size holds the half axes here, and the angles 0 to 360 ask for the whole ellipse without
// rotation.
inline void OpenCvEllipse(benchmark::State& state) {
    cv::setNumThreads(1);
    cv::Mat image(kHeight, kWidth, CV_8UC3, cv::Scalar(0, 0, 0));
    const EllipseJob e;
    for (auto _ : state) {
        cv::ellipse(image, cv::Point(e.cx, e.cy), cv::Size(e.rx, e.ry), 0, 0, 360, kCvColour,
                    cv::FILLED, cv::LINE_8);
        benchmark::ClobberMemory();
    }
    RecordCoverage(state, image);
}

inline void OpenCvSmallEllipses(benchmark::State& state) {
    cv::setNumThreads(1);
    cv::Mat image(kHeight, kWidth, CV_8UC3, cv::Scalar(0, 0, 0));
    const auto centres = SmallEllipseCentres();
    for (auto _ : state) {
        for (const Point& c : centres) {
            cv::ellipse(image, cv::Point(c.x, c.y), cv::Size(1, 1), 0, 0, 360, kCvColour,
                        cv::FILLED, cv::LINE_8);
        }
        benchmark::ClobberMemory();
    }
    RecordCoverage(state, image);
}

// OpenCV rounds the ends of thick lines, which is why the Cairo job sets round caps.
inline void OpenCvLines(benchmark::State& state) {
    cv::setNumThreads(1);
    cv::Mat image(kHeight, kWidth, CV_8UC3, cv::Scalar(0, 0, 0));
    const auto lines = Lines();
    for (auto _ : state) {
        for (const auto& [a, b] : lines) {
            cv::line(image, cv::Point(a.x, a.y), cv::Point(b.x, b.y), kCvColour, kLineThickness,
                     cv::LINE_8);
        }
        benchmark::ClobberMemory();
    }
    RecordCoverage(state, image);
}

// The image is restored before each fill, outside the timing.
inline void OpenCvFlood(benchmark::State& state, const FloodJob& job) {
    cv::setNumThreads(1);
    // This header wraps the job's pixels without copying them, so the job must outlive it. The
    // cast only satisfies the constructor, as the source is just read from.
    const cv::Mat source(kHeight, kWidth, CV_8UC3, const_cast<uint8_t*>(job.pixels.data()));
    cv::Mat image = source.clone();
    const cv::Scalar range(job.tolerance, job.tolerance, job.tolerance);
    int64_t area = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Without this, the next fill would start from a seed already in the fill colour and do
        // different work. The size and type match, so the copy reuses the image's buffer.
        source.copyTo(image);
        state.ResumeTiming();
        // The fill spreads through 4 neighbours, and the fixed range compares each pixel with the
        // seed instead of its neighbour. With a tolerance of 10, a seed channel of 100 accepts 90
        // to 110.
        area = cv::floodFill(image, cv::Point(job.seed.x, job.seed.y), kCvColour, nullptr, range,
                             range, 4 | cv::FLOODFILL_FIXED_RANGE);
        benchmark::ClobberMemory();
    }
    state.counters["pixels"] = double(area);
    RecordCoverage(state, image);
}

#endif  // KANVO_BENCH_OPENCV

#ifdef KANVO_BENCH_CAIRO

// The surface must stay declared before the context, since members are initialised in that order
// and cairo_create needs the surface. A new image surface starts zeroed, that is black.
struct CairoCanvas {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
    cairo_t* cr = cairo_create(surface);
    CairoCanvas() {
        // Without antialiasing a pixel is either painted in full or left alone, which the exact
        // colour comparison in RecordCoverage relies on.
        cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
        cairo_set_source_rgb(cr, kRed / 255.0, kGreen / 255.0, kBlue / 255.0);
    }
    ~CairoCanvas() {
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    }
    void RecordCoverage(benchmark::State& state) {
        // Cairo requires a flush before the pixels are read directly, so that pending drawing has
        // reached them.
        cairo_surface_flush(surface);
        const uint8_t* data = cairo_image_surface_get_data(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        // An RGB24 pixel is a native 32-bit value with red in bits 16 to 23 and the top byte
        // unused, hence the mask below. Red 1, green 2, blue 3 would give 0x010203.
        const uint32_t colour = uint32_t(kRed) << 16 | uint32_t(kGreen) << 8 | kBlue;
        job_check::RecordCoverage(state, kWidth, kHeight, [&](int32_t x, int32_t y) {
            uint32_t p = 0;
            std::memcpy(&p, data + size_t(y) * size_t(stride) + 4 * size_t(x), 4);
            return (p & 0xFFFFFF) == colour;
        });
    }
};

inline void CairoStar(benchmark::State& state) {
    CairoCanvas canvas;
    const auto star = Star();
    // Even-odd is also the rule fillPoly follows, so both libraries leave the same inner parts of
    // a self-crossing outline empty.
    cairo_set_fill_rule(canvas.cr, CAIRO_FILL_RULE_EVEN_ODD);
    for (auto _ : state) {
        cairo_new_path(canvas.cr);
        cairo_move_to(canvas.cr, star[0].x, star[0].y);
        for (size_t i = 1; i < star.size(); ++i) cairo_line_to(canvas.cr, star[i].x, star[i].y);
        cairo_close_path(canvas.cr);
        cairo_fill(canvas.cr);
        // The flush is inside the timing so that any drawing Cairo has put off is counted.
        cairo_surface_flush(canvas.surface);
        benchmark::ClobberMemory();
    }
    canvas.RecordCoverage(state);
}

inline void CairoEllipse(benchmark::State& state) {
    CairoCanvas canvas;
    const EllipseJob e;
    for (auto _ : state) {
        cairo_save(canvas.cr);
        // The half pixel moves the centre to the pixel's middle and widens each radius to the
        // outer edge of the last pixel. With cx 100 and rx 10 the shape spans 90 to 111, which is
        // pixels 90 to 110.
        cairo_translate(canvas.cr, e.cx + 0.5, e.cy + 0.5);
        cairo_scale(canvas.cr, e.rx + 0.5, e.ry + 0.5);
        cairo_new_path(canvas.cr);
        cairo_arc(canvas.cr, 0, 0, 1, 0, 2 * M_PI);
        // Cairo stores the path already transformed, so restoring here drops the scaling but keeps
        // the ellipse for the fill.
        cairo_restore(canvas.cr);
        cairo_fill(canvas.cr);
        cairo_surface_flush(canvas.surface);
        benchmark::ClobberMemory();
    }
    canvas.RecordCoverage(state);
}

inline void CairoSmallEllipses(benchmark::State& state) {
    CairoCanvas canvas;
    const auto centres = SmallEllipseCentres();
    for (auto _ : state) {
        for (const Point& c : centres) {
            cairo_new_path(canvas.cr);
            // A radius of 1 plus the half pixel: a centre at 10 spans 9 to 12, so pixels 9 to 11.
            cairo_arc(canvas.cr, c.x + 0.5, c.y + 0.5, 1.5, 0, 2 * M_PI);
            cairo_fill(canvas.cr);
        }
        cairo_surface_flush(canvas.surface);
        benchmark::ClobberMemory();
    }
    canvas.RecordCoverage(state);
}

inline void CairoLines(benchmark::State& state) {
    CairoCanvas canvas;
    const auto lines = Lines();
    cairo_set_line_width(canvas.cr, kLineThickness);
    cairo_set_line_cap(canvas.cr, CAIRO_LINE_CAP_ROUND);
    for (auto _ : state) {
        for (const auto& [a, b] : lines) {
            cairo_move_to(canvas.cr, a.x + 0.5, a.y + 0.5);
            cairo_line_to(canvas.cr, b.x + 0.5, b.y + 0.5);
            // Stroking also clears the path, so each line is drawn on its own, as with one
            // cv::line call per line.
            cairo_stroke(canvas.cr);
        }
        cairo_surface_flush(canvas.surface);
        benchmark::ClobberMemory();
    }
    canvas.RecordCoverage(state);
}

#endif  // KANVO_BENCH_CAIRO

// Registers the jobs of the peer compiled in, under the names "<job>/<peer>".
inline void Register() {
#ifdef KANVO_BENCH_OPENCV
    // Static storage keeps both pictures alive after this function returns, because the benchmarks
    // run later, from main.
    static const FloodJob gradient = NoisyGradient(), maze = Maze();
    job_check::Register("Star/OpenCV", OpenCvStar);
    job_check::Register("Ellipse/OpenCV", OpenCvEllipse);
    job_check::Register("SmallEllipses/OpenCV", OpenCvSmallEllipses);
    job_check::Register("Lines9/OpenCV", OpenCvLines);
    job_check::Register("FloodGradient/OpenCV", OpenCvFlood, gradient);
    job_check::Register("FloodMaze/OpenCV", OpenCvFlood, maze);
#endif
#ifdef KANVO_BENCH_CAIRO
    job_check::Register("Star/Cairo", CairoStar);
    job_check::Register("Ellipse/Cairo", CairoEllipse);
    job_check::Register("SmallEllipses/Cairo", CairoSmallEllipses);
    job_check::Register("Lines9/Cairo", CairoLines);
#endif
}

}  // namespace peer_benchmarks
