// Kanvo's image processing on a 1920 x 1080 picture (process_jobs.h) and, in
// the same run, the same jobs done by OpenCV and pixman when their i386
// builds are installed (process_peers.h). The 64-bit builds of the peers are
// timed by bench/run-peers.sh, which also takes the ratios against them.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "mmfs2/mmfs2.h"
#include "process/colour_rows.h"
#include "process/convolution.h"
#include "process_jobs.h"
#include "process_peers.h"
#include "ratio_reporter.h"
#include "transform/rotate.h"

namespace {

using namespace process_jobs;

struct Picture24 {
    HostImage image;
    explicit Picture24(int32_t width = kWidth, int32_t height = kHeight) {
        image.Create(width, height, HostImage::GetPrototype(24));
        if (width != kWidth || height != kHeight) return;
        static const std::vector<uint8_t> pixels = Picture();
        uint8_t* top = image.LockBuffer();
        for (int32_t y = 0; y < kHeight; ++y) {
            memcpy(top + y * image.GetPitch(), &pixels[size_t(y) * kWidth * 3], size_t(kWidth) * 3);
        }
        image.UnlockBuffer(top);
    }
    PixelRows Rows() {
        return PixelRows{image.LockBuffer(), image.GetPitch(), image.GetWidth(), image.GetHeight(),
                         image.GetDepth() / 8};
    }
    mmfs2::Plane View() { return mmfs2::Plane{image.LockBuffer(), image.GetPitch()}; }
};

void KanvoRotate(benchmark::State& state) {
    Picture24 source;
    const RotatedBox box = RotateBox();
    Picture24 destination(box.width, box.height);
    for (auto _ : state) {
        const mmfs2::RotationMap map =
            mmfs2::MakeRotationMap(kRotateDegrees, kWidth, kHeight, box.width, box.height);
        mmfs2::RotatePixels24(source.View(), destination.View(), map, true, kRotateFill, true);
        benchmark::ClobberMemory();
    }
}

// The whole action: working copy, pass, and the copy's release.
void KanvoConvolve(benchmark::State& state, const ConvolutionJob& job) {
    Picture24 picture;
    ConvolutionKernel kernel{};
    memcpy(kernel.weights, job.weights, sizeof kernel.weights);
    kernel.divisor = job.divisor;
    kernel.offset = job.offset;
    for (auto _ : state) {
        Convolve(picture.Rows(), kernel, 1);
        benchmark::ClobberMemory();
    }
}

void KanvoInvert(benchmark::State& state) {
    Picture24 picture;
    for (auto _ : state) {
        InvertPixels(picture.Rows());
        benchmark::ClobberMemory();
    }
}

void KanvoGrey(benchmark::State& state) {
    Picture24 picture;
    for (auto _ : state) {
        GreyPixels(picture.Rows());
        benchmark::ClobberMemory();
    }
}

// The action's work: a table per channel from the operator, then the pixels.
void KanvoPerformAdd(benchmark::State& state) {
    Picture24 picture;
    for (auto _ : state) {
        const ChannelTables tables{MakeOperatorTable(ChannelOperator::kAdd, kAddBlue),
                                   MakeOperatorTable(ChannelOperator::kAdd, kAddGreen),
                                   MakeOperatorTable(ChannelOperator::kAdd, kAddRed)};
        ApplyChannelTables(picture.Rows(), tables);
        benchmark::ClobberMemory();
    }
}

void KanvoMoveChannels(benchmark::State& state) {
    Picture24 picture;
    using S = ChannelSource;
    const ChannelMoves moves{S::kGreen, S::kBlue, S::kRed, S::kUnchanged};
    for (auto _ : state) {
        MoveChannels(picture.Rows(), nullptr, moves);
        benchmark::ClobberMemory();
    }
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::RegisterBenchmark("Rotate30/Kanvo", KanvoRotate)->Unit(benchmark::kMillisecond);
    for (const ConvolutionJob* job : {&kBoxBlur, &kSharpen}) {
        benchmark::RegisterBenchmark((std::string(job->name) + "/Kanvo").c_str(), KanvoConvolve,
                                     *job)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark("Invert/Kanvo", KanvoInvert)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Grey/Kanvo", KanvoGrey)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("PerformAdd/Kanvo", KanvoPerformAdd)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("MoveChannels/Kanvo", KanvoMoveChannels)
        ->Unit(benchmark::kMillisecond);
    process_peers::Register();
    std::vector<kanvo_bench::RatioPair> pairs;
    for (const char* job : process_peers::kJobs) {
        for (const char* peer : {"OpenCV", "pixman"}) {
            pairs.push_back({std::string(job) + "/Kanvo", std::string(job) + "/" + peer});
        }
    }
    return kanvo_bench::RunWithRatios(argc, argv, pairs);
}
