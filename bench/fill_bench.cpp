// Fill of a 1920 x 1080 image against memset of the same bytes: memset writes
// one byte value and is the ceiling for any fill of that many bytes; Fill
// writes a three-byte colour pattern.
#include <benchmark/benchmark.h>

#include <cstring>

#include "mmfs2/mmfs2.h"
#include "ratio_reporter.h"

namespace {

constexpr int32_t kWidth = 1920, kHeight = 1080;

size_t BufferBytes(const HostImage& image) {
    return size_t(-image.GetPitch()) * size_t(image.GetHeight());
}

void KanvoFill(benchmark::State& state) {
    HostImage image;
    image.Create(kWidth, kHeight, HostImage::GetPrototype(24));
    uint32_t colour = 0x00336699;
    for (auto _ : state) {
        image.Fill(colour);
        colour ^= 0x00010101;  // a new colour each round: nothing to skip
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(BufferBytes(image)));
}
BENCHMARK(KanvoFill)->Unit(benchmark::kMicrosecond);

void PeerMemset(benchmark::State& state) {
    HostImage image;
    image.Create(kWidth, kHeight, HostImage::GetPrototype(24));
    const size_t bytes = BufferBytes(image);
    uint8_t* lowest = image.LockBuffer() + (kHeight - 1) * image.GetPitch();
    int value = 0x66;
    for (auto _ : state) {
        memset(lowest, value, bytes);
        value ^= 1;
        benchmark::DoNotOptimize(lowest);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}
BENCHMARK(PeerMemset)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return kanvo_bench::RunWithRatios(argc, argv, {{"KanvoFill", "PeerMemset"}});
}
