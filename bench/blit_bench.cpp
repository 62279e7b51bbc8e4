// Kanvo's blits and stretches on 1920 x 1080 pictures (blit_jobs.h), and
// memcpy of the same bytes, the bound of any copy of them. The peers (64-bit
// pixman and OpenCV, bench/peers) and the per-round ratios are
// bench/run-peers.sh's; each job records the pixels it changed for the
// harness to compare (job_check.h).
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "blit/blit.h"
#include "blit_jobs.h"
#include "job_check.h"
#include "mmfs2/mmfs2.h"

namespace {

using namespace blit_jobs;
using namespace mmfs2::blit;

struct Image {
    HostImage image;
    Image(const std::vector<uint8_t>& pixels, int32_t width = kWidth, int32_t height = kHeight) {
        image.Create(width, height, HostImage::GetPrototype(24));
        uint8_t* top = image.LockBuffer();
        for (int32_t y = 0; y < height && !pixels.empty(); ++y) {
            memcpy(top + ptrdiff_t(y) * image.GetPitch(), &pixels[size_t(y) * width * 3],
                   size_t(width) * 3);
        }
        image.UnlockBuffer(top);
        image.SetTransparentColor(kKey);
    }
    // The pixels top row first, for the check.
    std::vector<uint8_t> TopFirst() {
        const int32_t w = image.GetWidth(), h = image.GetHeight();
        std::vector<uint8_t> out(size_t(w) * h * 3);
        const uint8_t* top = image.LockBuffer();
        for (int32_t y = 0; y < h; ++y) {
            memcpy(&out[size_t(y) * w * 3], top + ptrdiff_t(y) * image.GetPitch(), size_t(w) * 3);
        }
        image.UnlockBuffer(const_cast<uint8_t*>(top));
        return out;
    }
};

void KanvoBlit(benchmark::State& state, Ink ink, bool keyed) {
    Image source(Picture(1, keyed)), destination(Picture(2, false));
    BlitOptions options;
    options.ink = ink;
    options.transparent = keyed;
    options.modeParam = kSemiParam;
    for (auto _ : state) {
        BlitSurface(SurfaceOf(source.image), {0, 0, kWidth, kHeight}, SurfaceOf(destination.image),
                    0, 0, options);
        benchmark::ClobberMemory();
    }
    RecordChanged(state, destination.TopFirst().data(), kWidth, kHeight, Picture(2, false).data());
}

void KanvoStretch(benchmark::State& state, int32_t width, int32_t height) {
    Image source(Picture(1, false)), destination({}, width, height);
    for (auto _ : state) {
        StretchSurface(SurfaceOf(source.image), {0, 0, kWidth, kHeight},
                       SurfaceOf(destination.image), {0, 0, width, height}, {}, Resampling::Opaque);
        benchmark::ClobberMemory();
    }
    RecordChanged(state, destination.TopFirst().data(), width, height, nullptr);
}

// The bytes of the 24-bit picture copied whole: what a plain or keyed copy
// of it can at best cost.
void Memcpy(benchmark::State& state) {
    const std::vector<uint8_t> source = Picture(1, false);
    std::vector<uint8_t> destination = Picture(2, false);
    for (auto _ : state) {
        memcpy(destination.data(), source.data(), source.size());
        benchmark::DoNotOptimize(destination.data());
        benchmark::ClobberMemory();
    }
    RecordChanged(state, destination.data(), kWidth, kHeight, Picture(2, false).data());
}

}  // namespace

int main(int argc, char** argv) {
    job_check::TakeMaskDirArgument(argc, argv);
    job_check::Register("BlitCopy/Kanvo", KanvoBlit, Ink::Copy, false);
    job_check::Register("BlitKeyed/Kanvo", KanvoBlit, Ink::Copy, true);
    job_check::Register("BlitSemi/Kanvo", KanvoBlit, Ink::Semi, false);
    job_check::Register("BlitAdd/Kanvo", KanvoBlit, Ink::Add, false);
    job_check::Register("BlitSub/Kanvo", KanvoBlit, Ink::Sub, false);
    job_check::Register("StretchDown/Kanvo", KanvoStretch, kDownWidth, kDownHeight);
    job_check::Register("StretchUp/Kanvo", KanvoStretch, kUpWidth, kUpHeight);
    job_check::Register("Shrink16/Kanvo", KanvoStretch, kShrinkWidth, kShrinkHeight);
    job_check::Register("Memcpy/memcpy", Memcpy);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
