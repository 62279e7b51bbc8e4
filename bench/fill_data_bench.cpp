// Fill objects on a 1920 x 1080 image: the plug-in's linear and radial
// gradients and the library's tiled fill painting the whole image
// (FillWith, what "Clear with fill data" asks), and the 25-spike star of
// shape_jobs.h filled through a fill object. bench/run-peers.sh pairs them
// round by round (bench/ratios.py) with Cairo's gradient fills of the same
// area (bench/peers), memcpy of the same bytes (image_bench) and the star
// filled with a plain colour (shapes_bench). Every job checks its result
// after timing and fails its run when it is wrong.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "fill/gradients.h"
#include "fill_jobs.h"
#include "job_check.h"
#include "mmfs2/mmfs2.h"
#include "shape_jobs.h"

namespace {

using namespace fill_jobs;

std::unique_ptr<HostImage> NewImage(int32_t width, int32_t height) {
    auto image = std::make_unique<HostImage>();
    image->Create(width, height, HostImage::GetPrototype(24));
    return image;
}

void Check(benchmark::State& state, bool right, const char* what) {
    if (!right) state.SkipWithError(what);
}

// "Clear with fill data" of a gradient: every pixel through SetPixel.
void KanvoGradientFillWith(benchmark::State& state, bool radial) {
    auto image = NewImage(kWidth, kHeight);
    CFillDirEx linear(kColourA, kColourB, 0);
    CFillRadial round(kColourA, kColourB);
    CFillData* fill = radial ? static_cast<CFillData*>(&round) : &linear;
    for (auto _ : state) {
        image->FillWith(fill);
        benchmark::ClobberMemory();
    }
    // Colour A at the start, colour B at the far edge (a radial one's corners).
    const bool right =
        radial ? image->GetPixel(0, 0) == kColourB &&
                     image->GetPixel(kWidth - 1, kHeight - 1) == kColourB
               : image->GetPixel(0, 7) == kColourA && image->GetPixel(kWidth - 1, 7) == kColourB;
    Check(state, right, "the gradient's ends are wrong");
}

// "Clear with fill data" of a tiled image of 64 x 64.
void KanvoTiledFillWith(benchmark::State& state) {
    auto image = NewImage(kWidth, kHeight), tile = NewImage(kTile, kTile);
    for (int32_t y = 0; y < kTile; ++y) {
        for (int32_t x = 0; x < kTile; ++x) tile->SetPixel(x, y, uint32_t(x * 4 + y * 1024));
    }
    CFillMosaic mosaic(tile.get(), 5, 3);
    for (auto _ : state) {
        image->FillWith(&mosaic);
        benchmark::ClobberMemory();
    }
    bool right = true;
    for (int32_t y = 0; y < kHeight; y += 13) {
        for (int32_t x = 0; x < kWidth; x += 7) {
            right = right && image->GetPixel(x, y) ==
                                 tile->GetPixel((x - 5 + kTile) % kTile, (y - 3 + kTile) % kTile);
        }
    }
    Check(state, right, "a tile is misplaced");
}

// The star of shape_jobs.h filled through a fill object: a radial gradient
// (a layer the gradient paints, then the coverage written from it), or the
// library's colour fill. Records the pixels covered, for the harness to
// compare with the star filled with a plain colour.
void KanvoStarWithFill(benchmark::State& state, bool gradient) {
    auto image = NewImage(kWidth, kHeight);
    const auto star = shape_jobs::Star();
    std::vector<int32_t> points;
    for (const auto& p : star) points.insert(points.end(), {p.x, p.y});
    CFillRadial radial(kColourA, kColourB);
    CFillFlat flat(shape_jobs::kColour);
    CFillData* fill = gradient ? static_cast<CFillData*>(&radial) : &flat;
    for (auto _ : state) {
        image->PolygonWithFill(points.data(), int32_t(star.size()), fill, false, false, 0, 0);
        benchmark::ClobberMemory();
    }
    job_check::RecordCoverage(state, kWidth, kHeight,
                              [&](int32_t x, int32_t y) { return image->GetPixel(x, y) != 0; });
}

}  // namespace

int main(int argc, char** argv) {
    job_check::TakeMaskDirArgument(argc, argv);
    job_check::Register("LinearFillWith/Kanvo", KanvoGradientFillWith, false);
    job_check::Register("RadialFillWith/Kanvo", KanvoGradientFillWith, true);
    job_check::Register("TiledFillWith/Kanvo", KanvoTiledFillWith);
    job_check::Register("GradientStar/Kanvo", KanvoStarWithFill, true);
    job_check::Register("ColourFillStar/Kanvo", KanvoStarWithFill, false);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
