// Kanvo's shapes and flood fills on a 1920 x 1080 image (shape_jobs.h), and,
// in the same run, the same jobs done by OpenCV and Cairo when their i386
// builds are installed (peer_benchmarks.h). The 64-bit builds of the peers
// are timed by bench/run-peers.sh, which also takes the ratios against them.
#include <benchmark/benchmark.h>

#include <vector>

#include "mmfs2/mmfs2.h"
#include "peer_benchmarks.h"
#include "ratio_reporter.h"
#include "shape_jobs.h"

namespace {

using namespace shape_jobs;

struct Canvas {
    HostImage image;
    Canvas() { image.Create(kWidth, kHeight, HostImage::GetPrototype(24)); }
};

void KanvoStar(benchmark::State& state) {
    Canvas canvas;
    std::vector<int32_t> points;
    for (const Point& p : Star()) points.insert(points.end(), {p.x, p.y});
    for (auto _ : state) {
        canvas.image.Polygon(points.data(), int32_t(points.size() / 2), kColour, 0, 0, true);
        benchmark::ClobberMemory();
    }
}

void KanvoEllipse(benchmark::State& state) {
    Canvas canvas;
    const EllipseJob e;
    for (auto _ : state) {
        canvas.image.Ellipse(e.cx - e.rx, e.cy - e.ry, e.cx + e.rx + 1, e.cy + e.ry + 1, kColour, 0,
                             0, true);
        benchmark::ClobberMemory();
    }
}

void KanvoLines(benchmark::State& state) {
    Canvas canvas;
    const auto lines = Lines();
    for (auto _ : state) {
        for (const auto& [a, b] : lines)
            canvas.image.Line(a.x, a.y, b.x, b.y, kLineThickness, kColour);
        benchmark::ClobberMemory();
    }
}

// The image is restored before each fill, outside the timing.
void KanvoFlood(benchmark::State& state, const FloodJob& job) {
    Canvas source, canvas;
    for (int32_t y = 0; y < kHeight; ++y) {
        uint8_t* row = source.image.Row(y);
        for (int32_t i = 0; i < kWidth * 3; ++i)
            row[i] = job.pixels[size_t(y) * kWidth * 3 + size_t(i)];
    }
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    for (auto _ : state) {
        state.PauseTiming();
        source.image.CopyTo(canvas.image);
        state.ResumeTiming();
        canvas.image.FloodFill(job.seed.x, job.seed.y, &x1, &y1, &x2, &y2, kColour, false,
                               job.tolerance);
        benchmark::ClobberMemory();
    }
    state.counters["width"] = x2 - x1;
}

}  // namespace

int main(int argc, char** argv) {
    static const FloodJob gradient = NoisyGradient(), maze = Maze();
    benchmark::RegisterBenchmark("Star/Kanvo", KanvoStar)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Ellipse/Kanvo", KanvoEllipse)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Lines9/Kanvo", KanvoLines)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("FloodGradient/Kanvo", KanvoFlood, gradient)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("FloodMaze/Kanvo", KanvoFlood, maze)
        ->Unit(benchmark::kMillisecond);
    peer_benchmarks::Register();
    std::vector<kanvo_bench::RatioPair> pairs;
    for (const char* job : {"Star", "Ellipse", "Lines9", "FloodGradient", "FloodMaze"}) {
        for (const char* peer : {"OpenCV", "Cairo"}) {
            pairs.push_back({std::string(job) + "/Kanvo", std::string(job) + "/" + peer});
        }
    }
    return kanvo_bench::RunWithRatios(argc, argv, pairs);
}
