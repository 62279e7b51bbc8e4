// Kanvo's shapes and flood fills on a 1920 x 1080 image (shape_jobs.h), the
// jobs the peers of bench/peers also do, and the jobs whose goal is Kanvo's
// own (an outlined star beside the filled one, calls that draw nothing).
// bench/run-peers.sh runs each job of this program beside its peer's, round
// after round, and takes the ratios (bench/ratios.py). Each job records the
// pixels it covered (job_check.h) for the harness to compare.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "job_check.h"
#include "mmfs2/mmfs2.h"
#include "shape_jobs.h"

namespace {

using namespace shape_jobs;

struct Canvas {
    HostImage image;
    Canvas() { image.Create(kWidth, kHeight, HostImage::GetPrototype(24)); }
    void RecordCoverage(benchmark::State& state) const {
        job_check::RecordCoverage(state, kWidth, kHeight, [&](int32_t x, int32_t y) {
            return image.GetPixel(x, y) == kColour;
        });
    }
};

std::vector<int32_t> Flat(const std::vector<Point>& points) {
    std::vector<int32_t> flat;
    for (const Point& p : points) flat.insert(flat.end(), {p.x, p.y});
    return flat;
}

// A polygon filled, with an outline of `thickness` in the same colour (0:
// none): the outline lies inside the shape, so both cover the same pixels.
void KanvoPolygon(benchmark::State& state, const std::vector<Point>& vertices, int32_t thickness) {
    Canvas canvas;
    const std::vector<int32_t> points = Flat(vertices);
    for (auto _ : state) {
        canvas.image.Polygon(points.data(), int32_t(points.size() / 2), kColour, thickness, kColour,
                             true);
        benchmark::ClobberMemory();
    }
    canvas.RecordCoverage(state);
}

void KanvoEllipse(benchmark::State& state) {
    Canvas canvas;
    const EllipseJob e;
    for (auto _ : state) {
        canvas.image.Ellipse(e.cx - e.rx, e.cy - e.ry, e.cx + e.rx + 1, e.cy + e.ry + 1, kColour, 0,
                             0, true);
        benchmark::ClobberMemory();
    }
    canvas.RecordCoverage(state);
}

void KanvoSmallEllipses(benchmark::State& state) {
    Canvas canvas;
    const auto centres = SmallEllipseCentres();
    for (auto _ : state) {
        for (const Point& c : centres) {
            canvas.image.Ellipse(c.x - 1, c.y - 1, c.x + 2, c.y + 2, kColour, 0, 0, true);
        }
        benchmark::ClobberMemory();
    }
    canvas.RecordCoverage(state);
}

void KanvoLines(benchmark::State& state) {
    Canvas canvas;
    const auto lines = Lines();
    for (auto _ : state) {
        for (const auto& [a, b] : lines)
            canvas.image.Line(a.x, a.y, b.x, b.y, kLineThickness, kColour);
        benchmark::ClobberMemory();
    }
    canvas.RecordCoverage(state);
}

// The image is restored before each fill, outside the timing.
void KanvoFlood(benchmark::State& state, const FloodJob& job) {
    Canvas source, canvas;
    uint8_t* top = source.image.LockBuffer();
    for (int32_t y = 0; y < kHeight; ++y) {
        uint8_t* row = top + y * source.image.GetPitch();
        for (int32_t i = 0; i < kWidth * 3; ++i)
            row[i] = job.pixels[size_t(y) * kWidth * 3 + size_t(i)];
    }
    source.image.UnlockBuffer(top);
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
    canvas.RecordCoverage(state);
}

// Calls that draw nothing: the cost of a call itself. Each draws an outline
// as well as a fill, so nothing of either may be prepared in vain.
enum class Outside { Ellipse, Rectangle, Line9, Polygon, ClippedEllipse, HugeOutlineEllipse };

void KanvoOutside(benchmark::State& state, Outside what) {
    Canvas canvas;
    HostImage& image = canvas.image;
    const int32_t polygon[] = {-300, -300, -200, -320, -150, -250, -220, -180, -310, -200};
    if (what == Outside::ClippedEllipse) image.SetClipRect(0, 0, 100, 100);
    const int32_t huge = 1 << 30;
    for (auto _ : state) {
        switch (what) {
            case Outside::Ellipse:
                image.Ellipse(-200, -200, -100, -100, kColour, 3, kColour, true);
                break;
            case Outside::Rectangle:
                image.Rectangle(2000, 100, 2100, 200, kColour, 3, kColour, true);
                break;
            case Outside::Line9:
                image.Line(100, -50, 900, -20, kLineThickness, kColour);
                break;
            case Outside::Polygon:
                image.Polygon(polygon, 5, kColour, 3, kColour, true);
                break;
            case Outside::ClippedEllipse:
                image.Ellipse(500, 500, 600, 600, kColour, 3, kColour, true);
                break;
            case Outside::HugeOutlineEllipse:
                // Its outline runs 2^30 pixels away: nothing of it is in the image.
                image.Ellipse(-huge, -huge, huge, huge, kColour, 1, kColour, false);
                break;
        }
        benchmark::ClobberMemory();
    }
    image.ClearClipRect();
    canvas.RecordCoverage(state);
}

}  // namespace

int main(int argc, char** argv) {
    job_check::TakeMaskDirArgument(argc, argv);
    static const FloodJob gradient = NoisyGradient(), maze = Maze();
    static const std::vector<Point> star = Star(), spikes = SpikeStar();
    job_check::Register("Star/Kanvo", KanvoPolygon, star, 0);
    job_check::Register("StarOutline9/Kanvo", KanvoPolygon, star, kStarOutline);
    job_check::Register("SpikeStar/Kanvo", KanvoPolygon, spikes, 0);
    job_check::Register("SpikeStarOutline1/Kanvo", KanvoPolygon, spikes, 1);
    job_check::Register("Ellipse/Kanvo", KanvoEllipse);
    job_check::Register("SmallEllipses/Kanvo", KanvoSmallEllipses);
    job_check::Register("Lines9/Kanvo", KanvoLines);
    job_check::Register("FloodGradient/Kanvo", KanvoFlood, gradient);
    job_check::Register("FloodMaze/Kanvo", KanvoFlood, maze);
    const std::pair<const char*, Outside> outside[] = {
        {"OutsideEllipse", Outside::Ellipse},
        {"OutsideRectangle", Outside::Rectangle},
        {"OutsideLine9", Outside::Line9},
        {"OutsidePolygon", Outside::Polygon},
        {"ClippedAwayEllipse", Outside::ClippedEllipse},
        {"HugeOutlineEllipse", Outside::HugeOutlineEllipse},
    };
    for (const auto& [name, what] : outside) {
        job_check::Register(std::string(name) + "/Kanvo", KanvoOutside, what);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
