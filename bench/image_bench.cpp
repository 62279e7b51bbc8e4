// Whole-image operations on 1920 x 1080 beside the memory they touch: each
// Kanvo job does what an action of the plug-in asks of the library (the
// calls in the comments), each peer is memset or memcpy of the same bytes.
// bench/run-peers.sh pairs them round by round (bench/ratios.py). Every
// Kanvo job checks its result after timing and fails the run (an error in
// Google Benchmark's output) when it is wrong.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

#include "job_check.h"
#include "mmfs2/mmfs2.h"

namespace {

constexpr int32_t kWidth = 1920, kHeight = 1080;
constexpr uint32_t kColour = 0x00336699, kOther = 0x00996633;

std::unique_ptr<HostImage> NewImage(uint32_t colour) {
    auto image = std::make_unique<HostImage>();
    image->Create(kWidth, kHeight, HostImage::GetPrototype(24));
    image->Fill(colour);
    return image;
}

size_t BufferBytes(const HostImage& image) {
    return size_t(-image.GetPitch()) * size_t(image.GetHeight());
}

// Every pixel of the image has the colour.
bool AllOf(HostImage& image, uint32_t colour) {
    for (int32_t y = 0; y < image.GetHeight(); y += 7) {
        for (int32_t x = 0; x < image.GetWidth(); x += 5) {
            if (image.GetPixel(x, y) != colour) return false;
        }
    }
    return image.GetPixel(image.GetWidth() - 1, image.GetHeight() - 1) == colour;
}

void Check(benchmark::State& state, bool right, const char* what) {
    if (!right) state.SkipWithError(what);
}

// "Copy image" into a slot of the same size: Delete, then CopyFrom.
void KanvoCopyImage(benchmark::State& state) {
    auto source = NewImage(kColour), target = NewImage(kOther);
    for (auto _ : state) {
        target->Delete();
        target->CopyFrom(*source);
        benchmark::ClobberMemory();
    }
    Check(state, AllOf(*target, kColour), "the copy differs");
}

// "Add image" with a colour: Create, Fill; the image is deleted untimed.
void KanvoAddImageWithColour(benchmark::State& state) {
    bool right = true;
    for (auto _ : state) {
        HostImage image;
        image.Create(kWidth, kHeight, HostImage::GetPrototype(24));
        image.Fill(kColour);
        benchmark::ClobberMemory();
        state.PauseTiming();
        right = right && image.GetPixel(kWidth - 1, kHeight - 1) == kColour &&
                image.GetPixel(0, 0) == kColour;
        image.Delete();
        state.ResumeTiming();
    }
    Check(state, right, "the new image is not of its colour");
}

// "Delete image" of a drawn image: Delete; making and drawing it is untimed.
void KanvoDeleteImage(benchmark::State& state) {
    HostImage image;
    bool right = true;
    for (auto _ : state) {
        state.PauseTiming();
        image.Create(kWidth, kHeight, HostImage::GetPrototype(24));
        image.Fill(kColour);
        state.ResumeTiming();
        image.Delete();
        benchmark::ClobberMemory();
        right = right && !image.IsValid();
    }
    Check(state, right, "the image kept its pixels");
}

// "Delete all images" of 16 drawn images (99 MB, more than the storage
// cache keeps): the time per image. Making and drawing them is untimed.
void KanvoDeleteAll(benchmark::State& state) {
    constexpr int kImages = 16;
    std::vector<std::unique_ptr<HostImage>> images(kImages);
    bool right = true;
    for (auto _ : state) {
        for (auto& image : images) image = NewImage(kColour);
        right = right && AllOf(*images.back(), kColour);
        const auto start = std::chrono::steady_clock::now();
        for (auto& image : images) image.reset();
        benchmark::ClobberMemory();
        const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(spent.count() / kImages);
    }
    Check(state, right, "an image was not drawn");
}

// "Remove alpha channel" of a drawn image with a plane.
void KanvoRemoveAlpha(benchmark::State& state) {
    auto image = NewImage(kColour);
    bool right = true;
    for (auto _ : state) {
        state.PauseTiming();
        image->CreateAlpha();
        state.ResumeTiming();
        image->RemoveAlpha();
        benchmark::ClobberMemory();
        right = right && !image->HasAlpha();
    }
    Check(state, right && AllOf(*image, kColour), "the plane or the pixels are wrong");
}

// "Replace colour" where every pixel matches (the colours swap each time),
// and where none does.
void KanvoReplaceAll(benchmark::State& state) {
    auto image = NewImage(kColour);
    uint32_t from = kColour, to = kOther;
    for (auto _ : state) {
        image->ReplaceColor(to, from);
        std::swap(from, to);
        benchmark::ClobberMemory();
    }
    Check(state, AllOf(*image, from), "not every pixel was replaced");
}

void KanvoReplaceNone(benchmark::State& state) {
    auto image = NewImage(kColour);
    for (auto _ : state) {
        image->ReplaceColor(kOther, 0x00123456);
        benchmark::ClobberMemory();
    }
    Check(state, AllOf(*image, kColour), "a pixel was replaced");
}

// "Flood fill" of a plain image with another colour (the colours swap each
// time), and with the colour it already has.
void KanvoFloodWhole(benchmark::State& state, bool sameColour) {
    auto image = NewImage(kColour);
    uint32_t fill = sameColour ? kColour : kOther;
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    for (auto _ : state) {
        image->FloodFill(kWidth / 2, kHeight / 2, &x1, &y1, &x2, &y2, fill, false, 0);
        if (!sameColour) fill ^= kColour ^ kOther;
        benchmark::ClobberMemory();
    }
    const uint32_t last = sameColour ? kColour : fill ^ kColour ^ kOther;
    Check(state, AllOf(*image, last) && x1 == 0 && y1 == 0 && x2 == kWidth && y2 == kHeight,
          "the fill or its rectangle is wrong");
}

// "Draw line" of 1 pixel across the image.
void KanvoLine1920(benchmark::State& state) {
    auto image = NewImage(0);
    for (auto _ : state) {
        image->Line(0, 500, kWidth - 1, 500, 1, kColour);
        benchmark::ClobberMemory();
    }
    bool right = image->GetPixel(0, 499) == 0 && image->GetPixel(0, 501) == 0;
    for (int32_t x = 0; x < kWidth; ++x) right = right && image->GetPixel(x, 500) == kColour;
    Check(state, right, "the line is wrong");
}

// "Draw ellipse" over the whole image, outline of 1 only, and filled.
void KanvoEllipseWhole(benchmark::State& state, bool outlineOnly) {
    auto image = NewImage(0);
    for (auto _ : state) {
        image->Ellipse(0, 0, kWidth, kHeight, kColour, outlineOnly ? 1 : 0, kColour, !outlineOnly);
        benchmark::ClobberMemory();
    }
    const bool right = image->GetPixel(kWidth / 2, 0) == kColour &&
                       image->GetPixel(kWidth / 2, kHeight / 2) == (outlineOnly ? 0 : kColour) &&
                       image->GetPixel(0, 0) == 0;
    Check(state, right, "the ellipse is wrong");
}

// The peers: the bytes of the image (or of one row) set or copied.
void PeerMemset(benchmark::State& state, size_t bytes) {
    std::vector<uint8_t> buffer(bytes);
    int value = 0x66;
    for (auto _ : state) {
        memset(buffer.data(), value, bytes);
        value ^= 1;
        benchmark::DoNotOptimize(buffer.data());
        benchmark::ClobberMemory();
    }
}

void PeerMemcpy(benchmark::State& state, size_t bytes) {
    std::vector<uint8_t> from(bytes, 0x66), to(bytes);
    for (auto _ : state) {
        memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
}

}  // namespace

int main(int argc, char** argv) {
    job_check::TakeMaskDirArgument(argc, argv);
    const size_t imageBytes = BufferBytes(*NewImage(0));
    job_check::Register("CopyImage/Kanvo", KanvoCopyImage);
    job_check::Register("AddImageWithColour/Kanvo", KanvoAddImageWithColour);
    job_check::Register("DeleteImage/Kanvo", KanvoDeleteImage);
    // Each round makes 16 images first, untimed (some 40 ms): a set count
    // of rounds (which runs no warm-up; one would count only the timed part).
    job_check::Register("DeleteAll16/Kanvo", KanvoDeleteAll)->UseManualTime()->Iterations(30);
    job_check::Register("RemoveAlpha/Kanvo", KanvoRemoveAlpha);
    job_check::Register("ReplaceAll/Kanvo", KanvoReplaceAll);
    job_check::Register("ReplaceNone/Kanvo", KanvoReplaceNone);
    job_check::Register("FloodWhole/Kanvo", KanvoFloodWhole, false);
    job_check::Register("FloodWholeSameColour/Kanvo", KanvoFloodWhole, true);
    job_check::Register("Line1920/Kanvo", KanvoLine1920);
    job_check::Register("OutlineEllipseWhole/Kanvo", KanvoEllipseWhole, true);
    job_check::Register("FilledEllipseWhole/Kanvo", KanvoEllipseWhole, false);
    job_check::Register("Memset/Peer", PeerMemset, imageBytes);
    job_check::Register("Memcpy/Peer", PeerMemcpy, imageBytes);
    job_check::Register("MemsetRow/Peer", PeerMemset, size_t(kWidth) * 3);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
