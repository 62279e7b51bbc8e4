// The event engine's cost per event line, and per event of a pixel loop.
//
// The line is one condition, one action and a nested expression of the same
// object:
//
//   when Canvas: (5, 7) is inside image
//       Canvas: Set pixel at (5, 7) to Canvas.RGBAt(Canvas.Width() - 1, 2)
//
// Kanvo: the frame runs 1000 such lines, compiled once; the time per line
// includes the engine's dispatch, the parameter services and the three
// routines. Peer: the same routines called straight through the jump
// tables with services that hand back fixed values, the least any host must
// do for that line. Allocations during the timed loop are counted (every
// operator new of the process) and reported per line: the steady state makes
// none.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "host/frame.h"
#include "ratio_reporter.h"

namespace {

std::atomic<int64_t> allocations{0};

}  // namespace

// Replacements of the global forms: malloc underneath, so each delete frees
// what a new gave. Kept out of line so the compiler pairs them as such.
__attribute__((noinline)) void* operator new(size_t bytes) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* block = std::malloc(bytes ? bytes : 1)) return block;
    throw std::bad_alloc();
}
__attribute__((noinline)) void operator delete(void* block) noexcept {
    std::free(block);
}
__attribute__((noinline)) void operator delete(void* block, size_t) noexcept {
    std::free(block);
}

namespace {

using host::AceKind;
using host::Expr;
using host::ExprOp;
using host::Param;

constexpr int32_t kLines = 1000;
constexpr int32_t kConditionInside = 16, kActionSetPixel = 2, kExpressionRGBAt = 3,
                  kExpressionWidth = 4;

struct Bench {
    std::unique_ptr<host::Plugin> runtime, editor;
    host::Vocabulary vocabulary;
    std::unique_ptr<host::Frame> frame;
    host::ObjectId canvas = host::kNoObject;

    explicit Bench(int32_t lines) {
        runtime = host::Plugin::Load(std::string(KANVO_PLUGIN_DIR) + "/kanvo-runtime.so");
        editor = host::Plugin::Load(std::string(KANVO_PLUGIN_DIR) + "/kanvo-editor.so");
        if (!runtime || !editor) return;
        vocabulary = host::Vocabulary::Read(*editor);
        frame = std::make_unique<host::Frame>(*runtime, &vocabulary, host::FrameSettings{64, 64});
        host::KanvoPlacement placement;
        placement.name = "Canvas";
        placement.edit.blankWidth = placement.edit.objectWidth = 32;
        placement.edit.blankHeight = placement.edit.objectHeight = 32;
        canvas = frame->AddKanvo(placement);
        for (int32_t i = 0; i < lines; ++i) frame->AddEvent(Line());
    }

    host::Event Line() const {
        const Expr width = Expr::ObjectExpression(canvas, kExpressionWidth, {});
        const Expr colour = Expr::ObjectExpression(
            canvas, kExpressionRGBAt,
            {Expr::Binary(ExprOp::Subtract, width, Expr::Int(1)), Expr::Int(2)});
        return {
            {host::Condition::OfObject(canvas, kConditionInside,
                                       {Param::Number(5), Param::Number(7)})},
            {host::Action::OfObject(canvas, kActionSetPixel,
                                    {Param::Number(5), Param::Number(7), Param::Colour(colour)})}};
    }
};

void KanvoEventLine(benchmark::State& state) {
    Bench bench(kLines);
    if (!bench.frame) {
        state.SkipWithError("the plug-ins did not load");
        return;
    }
    bench.frame->RunFrame();  // warm: string space and call stacks at their size
    const int64_t before = allocations.load();
    for (auto _ : state) bench.frame->RunFrame();
    const double lines = double(state.iterations()) * kLines;
    state.counters["allocs/line"] = double(allocations.load() - before) / lines;
    state.SetItemsProcessed(int64_t(lines));
}

// ---- The peer: the same routines, services answering from fixed values ----------

struct PeerState {
    void* runData;
    ConditionRoutine inside;
    ActionRoutine setPixel;
    ExpressionRoutine rgbAt, width;
    int32_t params[3];
    int32_t nextParam;
    int32_t nextArg;
};
PeerState peer;

int32_t KANVO_STDCALL PeerGetParameter(void*, int32_t, int32_t) {
    return peer.params[peer.nextParam++];
}
// RGBAt(Width() - 1, 2): the first argument runs Width() as a host would.
int32_t KANVO_STDCALL PeerFirstParameter(void* rd, int32_t, int32_t) {
    peer.nextArg = 1;
    return peer.width(rd, 2) - 1;
}
int32_t KANVO_STDCALL PeerNextParameter(void*, int32_t, int32_t) {
    return peer.nextArg++ == 1 ? 2 : 0;
}

// The peer's 1000 lines; out of line, so that a profile counts it alone as it
// counts the frame's RunFrame (bench/event-profile.sh).
__attribute__((noinline)) void PeerLines() {
    for (int32_t i = 0; i < kLines; ++i) {
        peer.params[0] = 5;
        peer.params[1] = 7;
        peer.nextParam = 0;
        if (!peer.inside(peer.runData, 5, 7)) continue;
        peer.params[2] = peer.rgbAt(peer.runData, 1);
        peer.nextParam = 0;
        peer.setPixel(peer.runData, 5, 7);
    }
}

void PeerDirectCalls(benchmark::State& state) {
    Bench bench(0);
    if (!bench.frame) {
        state.SkipWithError("the plug-ins did not load");
        return;
    }
    auto* header = static_cast<HostObjectHeader*>(bench.frame->Record(bench.canvas));
    // The object's record sees a run header whose services are the peer's.
    RunHeader peerRun = *header->runHeader;
    peerRun.getParameter = PeerGetParameter;
    peerRun.firstExpressionParameter = PeerFirstParameter;
    peerRun.nextExpressionParameter = PeerNextParameter;
    RunHeader* ownRun = header->runHeader;
    header->runHeader = &peerRun;
    const host::Plugin& p = *bench.runtime;
    peer.runData = header;
    peer.inside =
        reinterpret_cast<ConditionRoutine>(p.JumpTableEntry(AceKind::Condition, kConditionInside));
    peer.setPixel =
        reinterpret_cast<ActionRoutine>(p.JumpTableEntry(AceKind::Action, kActionSetPixel));
    peer.rgbAt = reinterpret_cast<ExpressionRoutine>(
        p.JumpTableEntry(AceKind::Expression, kExpressionRGBAt));
    peer.width = reinterpret_cast<ExpressionRoutine>(
        p.JumpTableEntry(AceKind::Expression, kExpressionWidth));
    for (auto _ : state) {
        PeerLines();
        benchmark::ClobberMemory();
    }
    header->runHeader = ownRun;
    state.SetItemsProcessed(int64_t(state.iterations()) * kLines);
}

// What a frame costs around its event lines: pushed events, HandleRunObject,
// the display drawn anew.
void KanvoEmptyFrame(benchmark::State& state) {
    Bench bench(0);
    if (!bench.frame) {
        state.SkipWithError("the plug-ins did not load");
        return;
    }
    for (auto _ : state) bench.frame->RunFrame();
}

// ---- An event per pixel ------------------------------------------------------------
//
// A 640 x 480 canvas loops through its image with flags 3 (get and set the
// colour); the only event line is
//
//   when Canvas: On callback "pixel"
//       Canvas: Return Canvas.Blend(Canvas.CallbackSrcCol(), 0xFFFFFF, Canvas.CallbackX()) to
//       callback
//
// KanvoPixelLoop: the loop action, one event per pixel (the goal: at least
// 10 million a second). KanvoRaisedLine: the same loop raising events whose
// line only matches its name (no action): what an event costs before its
// line does anything. PlainPixelLoop: the same work as a plain C++ loop over
// the pixels, the bound. Each reports its time per event (s/event, with its
// unit prefix); under callgrind the loop's instructions per event are
// ActLoopThroughImage's inclusive count over 307200 events a loop.

constexpr int32_t kLoopWidth = 640, kLoopHeight = 480;
constexpr int32_t kConditionStartLoop = 4;  // "On loading succeeded": a raised condition
constexpr int32_t kConditionOnCallback = 8, kActionReturn = 94, kActionLoopThroughImage = 95;
constexpr int32_t kExpressionCallbackX = 17, kExpressionBlend = 24, kExpressionCallbackSrcCol = 54;

struct LoopBench : Bench {
    explicit LoopBench(bool returnColour) : Bench(0) {
        if (!frame) return;
        host::KanvoPlacement placement;
        placement.name = "Looped";
        placement.edit.blankWidth = placement.edit.objectWidth = kLoopWidth;
        placement.edit.blankHeight = placement.edit.objectHeight = kLoopHeight;
        looped = frame->AddKanvo(placement);
        std::vector<host::Action> actions;
        if (returnColour) {
            const Expr blend = Expr::ObjectExpression(
                looped, kExpressionBlend,
                {Expr::ObjectExpression(looped, kExpressionCallbackSrcCol, {}), Expr::Int(0xFFFFFF),
                 Expr::ObjectExpression(looped, kExpressionCallbackX, {})});
            actions.push_back(
                host::Action::OfObject(looped, kActionReturn, {Param::Colour(blend)}));
        }
        frame->AddEvent(
            {{host::Condition::OfObject(looped, kConditionOnCallback, {Param::String("pixel")})},
             std::move(actions)});
        // The loop runs from a compiled line too: raised as the object raises
        // its conditions, so nothing is compiled or allocated per loop.
        frame->AddEvent({{host::Condition::OfObject(looped, kConditionStartLoop)},
                         {host::Action::OfObject(looped, kActionLoopThroughImage,
                                                 {Param::Number(3), Param::String("pixel")})}});
        record = frame->Record(looped);
    }
    void Loop() { frame->runHeader().generateEvent(record, kConditionStartLoop, 0); }
    void* record = nullptr;
    host::ObjectId looped = host::kNoObject;
};

void RunLoopBench(benchmark::State& state, bool returnColour) {
    LoopBench bench(returnColour);
    if (!bench.frame) {
        state.SkipWithError("the plug-ins did not load");
        return;
    }
    bench.Loop();
    const int64_t before = allocations.load();
    for (auto _ : state) bench.Loop();
    const double events = double(state.iterations()) * kLoopWidth * kLoopHeight;
    state.counters["allocs/event"] = double(allocations.load() - before) / events;
    // Seconds per event, printed with its unit prefix (n: nanoseconds).
    state.counters["s/event"] =
        benchmark::Counter(events, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.SetItemsProcessed(int64_t(events));
}

void KanvoPixelLoop(benchmark::State& state) {
    RunLoopBench(state, true);
}
void KanvoRaisedLine(benchmark::State& state) {
    RunLoopBench(state, false);
}

// Blend(A, B, amount) as the expression computes it.
uint32_t PlainBlend(uint32_t a, uint32_t b, int32_t amount) {
    const double f = float(double(amount) / 255.0);
    uint32_t result = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const double from = double((a >> shift) & 0xFF), to = double((b >> shift) & 0xFF);
        result |= (uint32_t(int64_t((to - from) * f + from)) & 0xFF) << shift;
    }
    return result;
}

// One pass of the plain loop; out of line for the profile.
__attribute__((noinline)) void PlainLoop(HostImage& image) {
    uint8_t* top = image.LockBuffer();
    const int32_t pitch = image.GetPitch();
    for (int32_t y = kLoopHeight - 1; y >= 0; --y) {
        uint8_t* pixel = top + ptrdiff_t(y) * pitch;
        for (int32_t x = 0; x < kLoopWidth; ++x, pixel += 3) {
            const uint32_t source = pixel[2] | uint32_t(pixel[1]) << 8 | uint32_t(pixel[0]) << 16;
            const uint32_t colour = PlainBlend(source, 0xFFFFFF, 0);
            pixel[0] = uint8_t(colour >> 16);
            pixel[1] = uint8_t(colour >> 8);
            pixel[2] = uint8_t(colour);
        }
    }
    image.UnlockBuffer(top);
}

void PlainPixelLoop(benchmark::State& state) {
    HostImage image;
    image.Create(kLoopWidth, kLoopHeight, HostImage::GetPrototype(24));
    image.Fill(0x336699);
    for (auto _ : state) {
        PlainLoop(image);
        benchmark::ClobberMemory();
    }
    const double events = double(state.iterations()) * kLoopWidth * kLoopHeight;
    // Seconds per event, printed with its unit prefix (n: nanoseconds).
    state.counters["s/event"] =
        benchmark::Counter(events, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.SetItemsProcessed(int64_t(events));
}

// A callback blit of 640 x 480: one event line per pixel, raised from inside
// the blit, reading both colours and returning one:
//
//   when Canvas: On callback "px"
//       Canvas: Return CallbackSrcCol() XOR CallbackDestCol() to callback
//
// Its time per pixel (items) is set beside KanvoEventLine's per line.
constexpr int32_t kActionBlitImage = 63, kActionAddImage = 17, kActionSetEditingImage = 29,
                  kActionSetBlitTransparent = 37, kActionSetBlitCallback = 136,
                  kExpressionDestCol = 55;

void KanvoCallbackBlit(benchmark::State& state) {
    Bench bench(0);
    if (!bench.frame) {
        state.SkipWithError("the plug-ins did not load");
        return;
    }
    host::Frame& f = *bench.frame;
    const host::ObjectId c = bench.canvas;
    f.CallAction(c, kActionAddImage, {Param::Number(640), Param::Number(480)});
    f.CallAction(c, kActionAddImage, {Param::Number(640), Param::Number(480)});
    f.CallAction(c, kActionSetEditingImage, {Param::Number(1)});
    f.CallAction(c, kActionSetBlitTransparent, {Param::Number(0)});
    f.CallAction(c, kActionSetBlitCallback, {Param::String("px")});
    const Expr mixed =
        Expr::Binary(ExprOp::BitXor, Expr::ObjectExpression(c, kExpressionCallbackSrcCol, {}),
                     Expr::ObjectExpression(c, kExpressionDestCol, {}));
    f.AddEvent({{host::Condition::OfObject(c, kConditionOnCallback, {Param::String("px")})},
                {host::Action::OfObject(c, kActionReturn, {Param::Colour(mixed)})}});
    for (auto _ : state) f.CallAction(c, kActionBlitImage, {Param::Number(2)});
    state.SetItemsProcessed(int64_t(state.iterations()) * 640 * 480);
}

BENCHMARK(KanvoEventLine)->Unit(benchmark::kMicrosecond);
BENCHMARK(KanvoCallbackBlit)->Unit(benchmark::kMillisecond);
BENCHMARK(PeerDirectCalls)->Unit(benchmark::kMicrosecond);
BENCHMARK(KanvoEmptyFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(KanvoPixelLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(KanvoRaisedLine)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainPixelLoop)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return kanvo_bench::RunWithRatios(argc, argv,
                                      {{"KanvoEventLine", "PeerDirectCalls"},
                                       {"KanvoPixelLoop", "PlainPixelLoop"},
                                       {"KanvoRaisedLine", "PlainPixelLoop"}});
}
