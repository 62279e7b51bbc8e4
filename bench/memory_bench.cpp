// External memory and the colour tools, each beside what it is judged
// against, the event engine left out: the routines are called straight
// through the jump tables with services that hand back fixed values.
//
//   BlitBinary/Kanvo  A82 "Blit binary kanvo at %0": a 64 x 64 image by its
//                     address (the address checked against the live images)
//   BlitImage/Kanvo   A63 "Blit image %0": the same image by its index
//   Blend/Kanvo       E24 "Blend(" with its three parameters read through
//                     the expression services
//   PlainBlend/Peer   the same blend in plain C++ on the same values
//
// Each job checks its own result after timing it (a wrong one fails the
// run), so bench/ratios.py takes them as "self"-checked jobs.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "host/frame.h"
#include "job_check.h"
#include "ratio_reporter.h"

namespace {

using host::AceKind;
using host::Param;

constexpr int32_t kActionBlitImage = 63, kActionAddImage = 17, kActionSetEditingImage = 29,
                  kActionClear = 3, kActionBlitBinary = 82, kExpressionImgBinaryAddr = 53,
                  kExpressionBlend = 24;
constexpr int32_t kSide = 64;

// What the peer services hand back.
struct PeerValues {
    int32_t parameter = 0;  // get parameter (actions)
    int32_t args[3] = {};   // first and next expression parameter
    int32_t nextArg = 0;
};
PeerValues peer;

int32_t KANVO_STDCALL PeerGetParameter(void*, int32_t, int32_t) {
    return peer.parameter;
}
int32_t KANVO_STDCALL PeerFirstParameter(void*, int32_t, int32_t) {
    peer.nextArg = 1;
    return peer.args[0];
}
int32_t KANVO_STDCALL PeerNextParameter(void*, int32_t, int32_t) {
    return peer.nextArg < 3 ? peer.args[peer.nextArg++] : 0;
}

// One object with two 64 x 64 images: 0 edits, 1 is a pattern with a
// quarter of its pixels of the transparent colour (black). The record sees
// a run header whose services are the peer's while a job runs.
struct Bench {
    std::unique_ptr<host::Plugin> runtime, editor;
    host::Vocabulary vocabulary;
    std::unique_ptr<host::Frame> frame;
    host::ObjectId canvas = host::kNoObject;
    HostObjectHeader* header = nullptr;
    RunHeader peerRun{};
    RunHeader* ownRun = nullptr;

    Bench() {
        runtime = host::Plugin::Load(std::string(KANVO_PLUGIN_DIR) + "/kanvo-runtime.so");
        editor = host::Plugin::Load(std::string(KANVO_PLUGIN_DIR) + "/kanvo-editor.so");
        if (!runtime || !editor) return;
        vocabulary = host::Vocabulary::Read(*editor);
        frame = std::make_unique<host::Frame>(*runtime, &vocabulary, host::FrameSettings{128, 128});
        host::KanvoPlacement placement;
        placement.name = "Canvas";
        placement.edit.useMultipleImages = 1;
        placement.edit.loadFirstImageOnStart = 0;
        canvas = frame->AddKanvo(placement);
        for (int i = 0; i < 2; ++i) {
            frame->CallAction(canvas, kActionAddImage,
                              {Param::Number(kSide), Param::Number(kSide)});
        }
        frame->CallAction(canvas, kActionSetEditingImage, {Param::Number(1)});
        frame->CallAction(canvas, kActionClear, {Param::Colour(host::Expr::Int(0x3060C0))});
        HostImage* source = Image(1);
        for (int32_t y = 0; y < kSide; y += 2) {
            for (int32_t x = 0; x < kSide; x += 2) source->SetPixel(x, y, 0);
        }
        frame->CallAction(canvas, kActionSetEditingImage, {Param::Number(0)});
        header = static_cast<HostObjectHeader*>(frame->Record(canvas));
        peerRun = *header->runHeader;
        peerRun.getParameter = PeerGetParameter;
        peerRun.firstExpressionParameter = PeerFirstParameter;
        peerRun.nextExpressionParameter = PeerNextParameter;
        ownRun = header->runHeader;
    }
    bool Loaded() const { return frame != nullptr; }
    HostImage* Image(int32_t index) {
        GetImageRoutine routine;
        memcpy(&routine, reinterpret_cast<uint8_t*>(frame->Record(canvas)) + 696, sizeof routine);
        return routine(frame->Record(canvas), index);
    }
    void UsePeerServices(bool on) { header->runHeader = on ? &peerRun : ownRun; }
    template <typename Routine>
    Routine Entry(AceKind kind, int32_t number) {
        return reinterpret_cast<Routine>(runtime->JumpTableEntry(kind, number));
    }

    using GetImageRoutine = HostImage*(KANVO_STDCALL*)(void* runData, int32_t index);
};

// The destination holds the source.
bool BlitDone(Bench& bench) {
    const HostImage& source = *bench.Image(1);
    const HostImage& destination = *bench.Image(0);
    for (int32_t y = 0; y < kSide; ++y) {
        for (int32_t x = 0; x < kSide; ++x) {
            // The source's black is left out, onto the new image's black.
            if (destination.GetPixel(x, y) != source.GetPixel(x, y)) return false;
        }
    }
    return true;
}

// A blit of image 1 onto image 0, through `action`, with `parameter` as the
// value the get-parameter service gives it.
void BlitJob(benchmark::State& state, int32_t action, bool byAddress) {
    Bench bench;
    if (!bench.Loaded()) {
        state.SkipWithError("the plug-ins did not load");
        return;
    }
    const int32_t address =
        bench.frame->CallExpression(bench.canvas, kExpressionImgBinaryAddr, {host::Expr::Int(1)})
            .AsInt();
    auto routine = bench.Entry<ActionRoutine>(AceKind::Action, action);
    void* rd = bench.frame->Record(bench.canvas);
    peer.parameter = byAddress ? address : 1;
    bench.UsePeerServices(true);
    for (auto _ : state) {
        routine(rd, 0, 0);
        benchmark::ClobberMemory();
    }
    bench.UsePeerServices(false);
    state.SetItemsProcessed(int64_t(state.iterations()) * kSide * kSide);
    if (!BlitDone(bench)) state.SkipWithError("the destination does not hold the source");
}

// ---- Blend ----------------------------------------------------------------------------

struct BlendCase {
    uint32_t a, b;
    int32_t amount;
};

std::vector<BlendCase> BlendCases() {
    std::vector<BlendCase> cases;
    uint32_t seed = 12345;
    auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
    for (int i = 0; i < 256; ++i) cases.push_back({next(), next(), int32_t(next() % 300)});
    return cases;
}

// The arithmetic as a game author would write it in C++: the factor in
// single precision, each component moved towards B and truncated.
inline uint32_t PlainBlend(uint32_t a, uint32_t b, int32_t amount) {
    const float factor = float(double(amount) / 255.0);
    uint32_t result = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const double from = double((a >> shift) & 0xFF), to = double((b >> shift) & 0xFF);
        result |= (uint32_t(int64_t((to - from) * double(factor) + from)) & 0xFF) << shift;
    }
    return result;
}

void KanvoBlend(benchmark::State& state) {
    Bench bench;
    if (!bench.Loaded()) {
        state.SkipWithError("the plug-ins did not load");
        return;
    }
    const std::vector<BlendCase> cases = BlendCases();
    auto routine = bench.Entry<ExpressionRoutine>(AceKind::Expression, kExpressionBlend);
    void* rd = bench.frame->Record(bench.canvas);
    bench.UsePeerServices(true);
    size_t i = 0;
    for (auto _ : state) {
        const BlendCase& c = cases[i++ & 255];
        peer.args[0] = int32_t(c.a);
        peer.args[1] = int32_t(c.b);
        peer.args[2] = c.amount;
        benchmark::DoNotOptimize(routine(rd, 1));
    }
    bool same = true;
    for (const BlendCase& c : cases) {
        peer.args[0] = int32_t(c.a);
        peer.args[1] = int32_t(c.b);
        peer.args[2] = c.amount;
        same = same && uint32_t(routine(rd, 1)) == PlainBlend(c.a, c.b, c.amount);
    }
    bench.UsePeerServices(false);
    if (!same) state.SkipWithError("the routine's blend differs from the plain one");
}

void PeerBlend(benchmark::State& state) {
    const std::vector<BlendCase> cases = BlendCases();
    size_t i = 0;
    for (auto _ : state) {
        const BlendCase& c = cases[i++ & 255];
        uint32_t a = c.a, b = c.b;
        int32_t amount = c.amount;
        // The values come from memory each time, as the routine's do.
        benchmark::DoNotOptimize(a);
        benchmark::DoNotOptimize(b);
        benchmark::DoNotOptimize(amount);
        benchmark::DoNotOptimize(PlainBlend(a, b, amount));
    }
}

}  // namespace

int main(int argc, char** argv) {
    job_check::TakeMaskDirArgument(argc, argv);
    job_check::Register("BlitBinary/Kanvo", BlitJob, kActionBlitBinary, true);
    job_check::Register("BlitImage/Kanvo", BlitJob, kActionBlitImage, false);
    job_check::Register("Blend/Kanvo", KanvoBlend);
    job_check::Register("PlainBlend/Peer", PeerBlend);
    return kanvo_bench::RunWithRatios(
        argc, argv, {{"BlitBinary/Kanvo", "BlitImage/Kanvo"}, {"Blend/Kanvo", "PlainBlend/Peer"}});
}
