// Kanvo's image processing on a 1920 x 1080 picture: the jobs of
// process_jobs.h, which the peers of bench/peers (OpenCV, pixman) also do.
// bench/run-peers.sh runs each job beside its peer's, round after round, and
// takes the ratios (bench/ratios.py). After timing, each job records which
// pixels of a fresh run's result hold the job's statement (job_check.h).
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "job_check.h"
#include "mmfs2/mmfs2.h"
#include "process/colour_rows.h"
#include "process/convolution.h"
#include "process_jobs.h"
#include "transform/rotate.h"

namespace {

using namespace process_jobs;

const std::vector<uint8_t>& Input() {
    static const std::vector<uint8_t> pixels = Picture();
    return pixels;
}

struct Canvas {
    HostImage image;
    explicit Canvas(int32_t width = kWidth, int32_t height = kHeight) {
        image.Create(width, height, HostImage::GetPrototype(24));
        if (width == kWidth && height == kHeight) Reset();
    }
    // Back to the picture.
    void Reset() {
        uint8_t* top = image.LockBuffer();
        for (int32_t y = 0; y < kHeight; ++y) {
            memcpy(top + y * image.GetPitch(), &Input()[size_t(y) * kWidth * 3],
                   size_t(kWidth) * 3);
        }
        image.UnlockBuffer(top);
    }
    PixelRows Rows() {
        return PixelRows{image.LockBuffer(), image.GetPitch(), image.GetWidth(), image.GetHeight(),
                         image.GetDepth() / 8};
    }
    mmfs2::Plane View() { return mmfs2::Plane{image.LockBuffer(), image.GetPitch()}; }
    void Record(benchmark::State& state, Job job) {
        Result result{image.GetWidth(), image.GetHeight(), {}};
        result.pixels.resize(size_t(result.width) * size_t(result.height) * 3);
        const uint8_t* top = image.LockBuffer();
        for (int32_t y = 0; y < result.height; ++y) {
            memcpy(&result.pixels[size_t(y) * size_t(result.width) * 3], top + y * image.GetPitch(),
                   size_t(result.width) * 3);
        }
        job_check::RecordCoverage(state, result.width, result.height, [&](int32_t x, int32_t y) {
            return Holds(job, Input(), result, x, y);
        });
    }
};

// Runs `work` on the canvas while timed, then once on a fresh picture for
// the record.
template <typename Work>
void TimeInPlace(benchmark::State& state, Job job, Work work) {
    Canvas canvas;
    for (auto _ : state) {
        work(canvas);
        benchmark::ClobberMemory();
    }
    canvas.Reset();
    work(canvas);
    canvas.Record(state, job);
}

void KanvoRotate(benchmark::State& state) {
    Canvas source;
    const RotatedBox box = RotateBox();
    Canvas destination(box.width, box.height);
    for (auto _ : state) {
        const mmfs2::RotationMap map =
            mmfs2::MakeRotationMap(kRotateDegrees, kWidth, kHeight, box.width, box.height);
        mmfs2::RotatePixels24(source.View(), destination.View(), map, true, kRotateFill, true);
        benchmark::ClobberMemory();
    }
    destination.Record(state, Job::kRotate);
}

// The whole action: the pass and its row buffers.
void KanvoConvolve(benchmark::State& state, const ConvolutionJob& job) {
    ConvolutionKernel kernel{};
    memcpy(kernel.weights, job.weights, sizeof kernel.weights);
    kernel.divisor = job.divisor;
    kernel.offset = job.offset;
    TimeInPlace(state, &job == &kBoxBlur ? Job::kBoxBlur : Job::kSharpen,
                [&](Canvas& c) { Convolve(c.Rows(), kernel, 1); });
}

void KanvoInvert(benchmark::State& state) {
    TimeInPlace(state, Job::kInvert, [](Canvas& c) { InvertPixels(c.Rows()); });
}

void KanvoGrey(benchmark::State& state) {
    TimeInPlace(state, Job::kGrey, [](Canvas& c) { GreyPixels(c.Rows()); });
}

// The action's work: a table per channel from the operator, then the pixels.
void KanvoPerformAdd(benchmark::State& state) {
    TimeInPlace(state, Job::kAdd, [](Canvas& c) {
        const ChannelTables tables{MakeOperatorTable(ChannelOperator::kAdd, kAddBlue),
                                   MakeOperatorTable(ChannelOperator::kAdd, kAddGreen),
                                   MakeOperatorTable(ChannelOperator::kAdd, kAddRed)};
        ApplyChannelTables(c.Rows(), tables);
    });
}

void KanvoMoveChannels(benchmark::State& state) {
    using S = ChannelSource;
    const ChannelMoves moves{S::kGreen, S::kBlue, S::kRed, S::kUnchanged};
    TimeInPlace(state, Job::kMoveChannels,
                [&](Canvas& c) { MoveChannels(c.Rows(), nullptr, moves); });
}

// Resize with resampling as the action does it: a copy of the image, new
// pixels of the new size, the copy stretched into them.
void KanvoResize(benchmark::State& state) {
    Canvas source;
    HostImage image, copy;
    for (auto _ : state) {
        copy.Clone(source.image);
        image.Create(kResizeWidth, kResizeHeight, HostImage::GetPrototype(24));
        copy.StretchRegion(image, 0, 0, kResizeWidth, kResizeHeight, 0, 0, kWidth, kHeight, false,
                           0, 0, HostImage::kStretchCopyAlpha | HostImage::kStretchResample);
        benchmark::ClobberMemory();
    }
    Canvas result(kResizeWidth, kResizeHeight);
    image.Blit(result.image, 0, 0, false, 0, 0, 0);
    result.Record(state, Job::kResize);
}

// "Create alpha channel" keeping the transparency, as the action does it:
// the runs of colours other than the transparent one, each a rectangle of
// 255 on the lent plane. A sprite: the picture inside an ellipse on the
// transparent colour, and with `dotted`, through the picture's own rows
// pixels of that colour every 97 pixels (runs of 96, some 22,000 of them).
// Checked against the per-pixel rule afterwards.
void KanvoCreateAlphaKeep(benchmark::State& state, bool dotted) {
    constexpr uint32_t kTransparent = 0x00FF00FF;
    Canvas canvas;
    HostImage& image = canvas.image;
    HostImage sprite;
    sprite.Create(kWidth, kHeight, HostImage::GetPrototype(24));
    sprite.Fill(kTransparent);
    sprite.Ellipse(0, 0, kWidth, kHeight, 0, 0, 0, true);  // black marks the inside
    for (int32_t y = 0; y < kHeight; ++y) {
        for (int32_t x = 0; x < kWidth; ++x) {
            if (sprite.GetPixel(x, y) != 0 || (dotted && (x + y) % 97 == 0))
                image.SetPixel(x, y, kTransparent);
        }
    }
    image.SetTransparentColor(kTransparent);
    image.CreateAlpha();
    HostImage* plane = image.GetAlphaImage();
    for (auto _ : state) {
        const PixelRows rows{image.LockBuffer(), image.GetPitch(), kWidth, kHeight, 3};
        ForEachRunNotOfColour(rows, kTransparent, [&](int32_t x, int32_t y, int32_t count) {
            plane->FillRect(x, y, count, 1, 255);
        });
        benchmark::ClobberMemory();
    }
    image.ReleaseAlphaImage(plane);
    const uint8_t* alpha = image.LockAlpha();
    bool right = true;
    for (int32_t y = 0; y < kHeight; ++y) {
        for (int32_t x = 0; x < kWidth; ++x) {
            const uint8_t expected = image.GetPixelValue(x, y) == kTransparent ? 0 : 255;
            right = right && alpha[y * image.GetAlphaPitch() + x] == expected;
        }
    }
    image.UnlockAlpha();
    if (!right) state.SkipWithError("the plane is not the per-pixel rule's");
}

}  // namespace

int main(int argc, char** argv) {
    job_check::TakeMaskDirArgument(argc, argv);
    job_check::Register("Rotate30/Kanvo", KanvoRotate);
    job_check::Register("ConvolveBox/Kanvo", KanvoConvolve, std::cref(kBoxBlur));
    job_check::Register("ConvolveSharpen/Kanvo", KanvoConvolve, std::cref(kSharpen));
    job_check::Register("Invert/Kanvo", KanvoInvert);
    job_check::Register("Grey/Kanvo", KanvoGrey);
    job_check::Register("PerformAdd/Kanvo", KanvoPerformAdd);
    job_check::Register("MoveChannels/Kanvo", KanvoMoveChannels);
    job_check::Register("Resize/Kanvo", KanvoResize);
    job_check::Register("CreateAlphaKeep/Kanvo", KanvoCreateAlphaKeep, false);
    job_check::Register("CreateAlphaKeepDotted/Kanvo", KanvoCreateAlphaKeep, true);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
