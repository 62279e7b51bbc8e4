// The inside of a frame: the records the plug-in sees (run header, services
// record, application record, object records), the image bank, the compiled
// events and the engine's call stacks.
#pragma once

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <random>
#include <thread>

#include "host/frame.h"
#include "program.h"
#include "sdk/application.h"
#include "string_arena.h"

namespace host {

// The run header the plug-in sees, with the host's way back to its frame
// right after the part whose layout is fixed.
struct HostRunHeader {
    RunHeader run;
    Frame::State* state;
};

// A zero-filled block of exactly the size asked for, so a read past a
// record's end is caught by the sanitizers.
struct RecordBlock {
    struct Free {
        void operator()(uint8_t* block) const { std::free(block); }
    };
    std::unique_ptr<uint8_t, Free> bytes;
    int32_t size = 0;

    bool Allocate(int32_t sizeBytes) {
        if (sizeBytes <= 0) return false;
        bytes.reset(static_cast<uint8_t*>(std::calloc(1, size_t(sizeBytes))));
        size = bytes ? sizeBytes : 0;
        return bytes != nullptr;
    }
    uint8_t* data() const { return bytes.get(); }
    HostObjectHeader* header() const { return reinterpret_cast<HostObjectHeader*>(bytes.get()); }
};

// The host keeps each object's number in its own part of the object's header
// (the first four bytes, which the object never reads), so that a record
// handed to a service leads to its object at once.
inline void SetObjectNumber(HostObjectHeader* header, ObjectId id) {
    memcpy(header->reserved0, &id, sizeof id);
}
inline ObjectId ObjectNumberOf(const void* runData) {
    ObjectId id;
    memcpy(&id, runData, sizeof id);
    return id;
}

struct FrameObject {
    ObjectKind kind = ObjectKind::Kanvo;
    std::string name;
    int32_t x = 0, y = 0;
    RecordBlock record;
    // Kanvo objects.
    RecordBlock edit;
    bool created = false;
    HostImage snapshot;  // the host's copy of what the object last displayed
    bool shown = false;
    bool fetchedOnce = false;
    int32_t fetches = 0;
    // By condition number: the event lines that start with that condition of
    // this object, in the order they were added.
    std::vector<std::vector<const CompiledEvent*>> eventsByFirstCondition;
    // Active objects.
    uint16_t image = 0;
    int32_t hotSpotX = 0, hotSpotY = 0;
};

// A condition being raised: which object, which condition.
struct Trigger {
    void* runData = nullptr;
    int32_t condition = 0;
};

struct GlobalSlot {
    ValueKind kind = ValueKind::Int;
    int32_t i = 0;
    double f = 0;
    std::string s;
};

// A condition or action routine being called: where get-parameter reads.
struct RoutineCall {
    const RoutineTarget* target = nullptr;
    // The parameter get-parameter serves next, and the end.
    const CompiledParam* next = nullptr;
    const CompiledParam* end = nullptr;
    // The leading parameters before preEnd were evaluated for the arguments:
    // pre holds their values.
    const CompiledParam* preEnd = nullptr;
    Value pre[2];
};

// An expression routine being called: what its handle reads.
struct ExpressionCallRecord {
    void* runData;
    const Node* node;
    const Node* next;  // the argument the next-parameter service reads
};

// Condition and action routines nest only through raised events (and a
// frame called by number from inside a routine), so this many are plenty.
constexpr uint32_t kMaxRoutineCalls = 256;
// Expression routines nest as deep as their trees (kMaxExpressionDepth) in
// each raised line whose parameters are being read; a handle must stay a
// positive 16-bit number.
constexpr uint32_t kMaxExpressionCalls = 4096;

constexpr int32_t kMaxRaiseDepth = 64;
constexpr int32_t kMaxStringSpaceBytes = 64 * 1024 * 1024;

struct Frame::State {
    State(const Plugin& plugin, const Vocabulary* vocabulary, FrameSettings settings);
    ~State();

    const Plugin& plugin;
    const Vocabulary* vocabulary;
    FrameSettings settings;
    Frame* owner = nullptr;  // the frame this is the inside of

    std::unique_ptr<HostRunHeader> run;
    ServicesRecord services{};
    ImageBank bank;

    uint32_t backgroundColour = 0;
    HostImage background;  // the frame window's image
    // What the window shows of the background: repainted from `background`
    // only where the window's redraw region says (and wholly when the host
    // itself changed the background), as a window is.
    HostImage shownBackground;
    bool repaintWholeBackground = true;
    std::vector<BackdropCall> backdrops;  // pasted by the add-backdrop service
    HostImage display;

    std::vector<std::unique_ptr<FrameObject>> objects;
    std::vector<std::unique_ptr<CompiledEvent>> events;
    std::vector<const CompiledEvent*> frameEvents;  // run by the frame pass, in order
    int32_t frameCounter = 0;

    StringArena arena;
    // The routine calls running after the first record, which stands for
    // none (it has no parameters); callTop is the innermost, the one
    // get-parameter reads.
    RoutineCall routineCalls[kMaxRoutineCalls + 1];
    RoutineCall* callTop = routineCalls;
    // The expression routine calls running, innermost last; call k has the
    // handle k + 1.
    ExpressionCallRecord expressionCalls[kMaxExpressionCalls];
    uint32_t expressionDepth = 0;
    // The depth an untraced expression call may start at: kMaxExpressionCalls,
    // or 0 while tracing, so that one comparison sends every traced call and
    // every call that finds the stack full the slow way.
    uint32_t untracedExpressionCalls = kMaxExpressionCalls;
    bool resultIsString = false;    // of the expression routine called last
    std::vector<Trigger> triggers;  // innermost last
    int32_t raiseDepth = 0;

    std::mutex pushMutex;
    std::vector<Trigger> pushed;      // guarded by pushMutex
    std::vector<Trigger> delivering;  // the host thread's copy
    std::thread::id hostThread;

    std::vector<GlobalSlot> globals;
    std::mt19937 random;
    std::function<void(std::string_view)> output;

    int32_t protocolFaults = 0;
    // Set when a parameter's value was not of its kind; the run stops.
    bool stopped = false;
    std::string stopReason;
    std::atomic<bool> tracing{false};  // read by pushing workers too
    std::vector<ServiceCall> trace;

    // ---- helpers used across the engine's files ----
    FrameObject* Object(ObjectId id) const {
        return id >= 0 && size_t(id) < objects.size() ? objects[size_t(id)].get() : nullptr;
    }
    // The Kanvo object whose record this is, or null: found by the number
    // the host keeps in the record's header.
    FrameObject* KanvoByRecord(const void* runData) const {
        if (!runData) return nullptr;
        FrameObject* object = Object(ObjectNumberOf(runData));
        return object && object->kind == ObjectKind::Kanvo && object->record.data() == runData
                   ? object
                   : nullptr;
    }
    const AceInfo* Info(AceKind kind, int32_t number) const {
        return vocabulary ? vocabulary->Find(kind, number) : nullptr;
    }
    // Records a call when tracing, in the order the calls began; the result
    // is filled in when the call ends (SetTraceResult with the returned slot).
    // With tracing off, one load and a branch.
    bool Tracing() const { return tracing.load(std::memory_order_relaxed); }
    size_t Trace(Service service, void* runData, int32_t a, int32_t b, int32_t result) {
        if (!Tracing()) [[likely]]
            return SIZE_MAX;
        return TraceCall(service, runData, a, b, result);
    }
    size_t TraceCall(Service service, void* runData, int32_t a, int32_t b, int32_t result);
    void SetTraceResult(size_t slot, int32_t result) {
        if (slot != SIZE_MAX) [[unlikely]]
            SetTracedResult(slot, result);
    }
    void SetTracedResult(size_t slot, int32_t result) {
        if (slot < trace.size()) trace[slot].result = result;
    }
    void Fault() { ++protocolFaults; }
    // The first reason stands.
    void Stop(std::string reason) {
        if (stopped) return;
        stopped = true;
        stopReason = std::move(reason);
    }
    void UpdateRectangles();
};

// ---- Compiling (compile.cpp) ---------------------------------------------------------

// An event already checked by AddEvent (parameter types filled in). The
// compiled event keeps copies of its texts and options blocks, unless
// `borrow`: then the event must outlive it, and the routines get the
// addresses of the event's own (as for the calls by number, whose callers
// may look at what a routine was handed after the call).
std::unique_ptr<CompiledEvent> CompileEvent(Frame::State& state, const Event& event,
                                            bool borrow = false);
// A tree on its own, borrowing from it; with `routine`, a root that is an
// object expression calls that routine instead of the jump table's.
std::unique_ptr<CompiledExpression> CompileExpression(Frame::State& state, const Expr& expression,
                                                      ExpressionRoutine routine = nullptr);
// Parameters on their own, borrowing from them.
std::unique_ptr<CompiledCall> CompileCall(Frame::State& state, FrameObject& object,
                                          ActionRoutine routine, const std::vector<Param>& params);

// ---- The engine (evaluate.cpp, engine.cpp) --------------------------------------------

Value EvaluateTree(Frame::State& state, const Node& node);
// The call of an expression routine, `index` its place on the stack.
template <bool kTraced>
inline int32_t CallExpressionOf(Frame::State& state, const Node& node, uint32_t index) {
    void* runData = node.runData;
    // Handles are small positive numbers: they reach the services through
    // the low 16 bits, sign-extended. A call without arguments needs no
    // record: its handle names none, and a read with it is a fault as a
    // read past its last argument would be.
    const int32_t handle = int32_t(index + 1);
    if (kTraced || node.argCount != 0) {
        ExpressionCallRecord& call = state.expressionCalls[index];
        call.runData = runData;
        call.node = &node;
        call.next = node.args;
        state.expressionDepth = index + 1;
    }
    const size_t slot =
        kTraced ? state.TraceCall(Service::ExpressionRoutine, runData, node.number, handle, 0)
                : SIZE_MAX;

    // Each call starts unmarked and leaves the mark as the caller had it, so
    // an inner call can't unmark an outer string result, nor mark it. The
    // header is written only when the mark is to change: mostly neither
    // the caller's result nor this one is a string.
    auto header = static_cast<HostObjectHeader*>(runData);
    const uint16_t flags = header->expressionFlags;
    if (flags & kExpressionReturnsString) [[unlikely]]
        header->expressionFlags = uint16_t(flags & ~kExpressionReturnsString);
    const int32_t result = node.routine(runData, handle);
    const uint16_t after = header->expressionFlags;
    if ((after ^ flags) & kExpressionReturnsString) [[unlikely]] {
        header->expressionFlags =
            uint16_t((after & ~kExpressionReturnsString) | (flags & kExpressionReturnsString));
    }

    state.expressionDepth = index;
    if (kTraced) state.SetTraceResult(slot, result);
    state.resultIsString = (after & kExpressionReturnsString) != 0;
    return result;
}

// The calls that are traced or find the stack full.
int32_t CallExpressionSlow(Frame::State& state, const Node& node);
// Calls the routine of an object expression node, its handle naming its
// arguments, and returns what the routine returned; state.resultIsString
// then tells whether the routine marked it a string.
inline int32_t CallExpressionRaw(Frame::State& state, const Node& node) {
    const uint32_t index = state.expressionDepth;
    if (index >= state.untracedExpressionCalls) [[unlikely]] {
        return CallExpressionSlow(state, node);
    }
    return CallExpressionOf<false>(state, node, index);
}
inline Value CallExpressionRoutine(Frame::State& state, const Node& node) {
    const int32_t raw = CallExpressionRaw(state, node);
    if (state.resultIsString)
        return Value::String(reinterpret_cast<const char*>(uintptr_t(uint32_t(raw))));
    return Value::Int(raw);
}
inline Value Evaluate(Frame::State& state, const Node& node) {
    if (node.op == ExprOp::Constant) return node.constant;
    if (node.op == ExprOp::ObjectExpression && node.routine) {
        return CallExpressionRoutine(state, node);
    }
    return EvaluateTree(state, node);
}
// The host's 32-bit integer arithmetic: wrapping, x / 0 and x % 0 give 0.
// Every binary operator but Power.
int32_t IntegerArithmetic(ExprOp op, int32_t x, int32_t y);
// The same, the commonest operators inline.
inline int32_t IntegerArithmeticInline(ExprOp op, int32_t x, int32_t y) {
    switch (op) {
        case ExprOp::Add:
            return int32_t(uint32_t(x) + uint32_t(y));
        case ExprOp::Subtract:
            return int32_t(uint32_t(x) - uint32_t(y));
        case ExprOp::Multiply:
            return int32_t(uint32_t(x) * uint32_t(y));
        default:
            return IntegerArithmetic(op, x, y);
    }
}
// A node marked integerArithmetic, as integers.
int32_t EvaluateIntegerArithmetic(Frame::State& state, const Node& node);
// ToInt(Evaluate(node)), without the value on the way for the usual nodes.
[[gnu::always_inline]] inline int32_t EvaluateInt(Frame::State& state, const Node& node) {
    if (node.op == ExprOp::Constant) return node.asInteger;
    if (node.op == ExprOp::ObjectExpression && node.routine) {
        const int32_t raw = CallExpressionRaw(state, node);
        return state.resultIsString ? 0 : raw;
    }
    if (node.integerArithmetic) return EvaluateIntegerArithmetic(state, node);
    return ToInt(EvaluateTree(state, node));
}
// Text of a value in string space ("" for an address).
const char* TextOf(Frame::State& state, const Value& value);
// A value as a routine argument or an unconverted parameter.
inline int32_t RawOf(const Value& value) {
    switch (value.kind) {
        case ValueKind::String:
            return int32_t(reinterpret_cast<uintptr_t>(value.s));
        case ValueKind::Address:
            return int32_t(reinterpret_cast<uintptr_t>(value.p));
        default:
            return ToInt(value);
    }
}

int32_t CallRoutine(Frame::State& state, const RoutineTarget& target);
// What a parameter of type code `type` hands a routine ("a string"), and
// whether a value of `kind` is that; null, and any kind, for a code the
// host gives no kind (a parameter built without one).
const char* ParamKindTaken(uint16_t type);
bool ParamTakes(uint16_t type, ValueKind kind);
const char* ValueKindName(ValueKind kind);  // "a number", "a string", "an address"
// Parameter k of the call is not of its kind: `value` becomes the neutral
// value of the kind (0, or an empty string's address) and the run stops
// with the reason.
void RefuseParameter(Frame::State& state, const RoutineTarget& target, uint32_t k, Value& value);

ConditionResult EvaluateCondition(Frame::State& state, const CompiledCondition& condition,
                                  const Trigger* trigger);
void RunAction(Frame::State& state, const CompiledAction& action);
void RunEvent(Frame::State& state, const CompiledEvent& event, const Trigger* trigger);
// The events that start with `condition` of the object, run now.
inline void RaiseCondition(Frame::State& state, FrameObject& object, int32_t condition) {
    if (state.stopped) return;
    if (condition < 0 || size_t(condition) >= object.eventsByFirstCondition.size()) return;
    if (state.raiseDepth >= kMaxRaiseDepth) {
        // An event line that keeps raising itself ends here, not in a stack
        // overflow.
        state.Fault();
        return;
    }
    ++state.raiseDepth;
    const Trigger trigger{object.record.data(), condition};
    // By index: an event added while these lines run (from a callback of the
    // host's caller) may move the list.
    const std::vector<const CompiledEvent*>& lines =
        object.eventsByFirstCondition[size_t(condition)];
    for (size_t i = 0; i < lines.size(); ++i) RunEvent(state, *lines[i], &trigger);
    --state.raiseDepth;
}

// ---- Services (services.cpp) --------------------------------------------------------------

void InstallServices(Frame::State& state);
// The get-parameter and expression-parameter services of the run header, in
// their traced forms while tracing is on: the plain ones never look at it.
void InstallParameterServices(Frame::State& state);

// The frame whose plug-in calls are running on this thread, for the services
// that are not handed an object record.
class ActiveFrame {
public:
    explicit ActiveFrame(Frame::State* state);
    ~ActiveFrame();
    static Frame::State* Current();

private:
    Frame::State* previous_;
};

// ---- Drawing (composite.cpp) --------------------------------------------------------------

// Draws `source` onto the 24-bit `target` with its top-left corner at (x, y),
// inside `clip` (target coordinates, right and bottom exclusive). With
// `transparent`, pixels of the source's transparent colour are skipped; an
// alpha plane blends the rest.
void CompositeImage(HostImage& target, const HostImage& source, int32_t x, int32_t y,
                    ImageRect clip, bool transparent);
// Makes `target` hold `source`'s pixels, alpha and transparent colour,
// reusing its buffers when the sizes match.
void CopyImage(HostImage& target, const HostImage& source);

}  // namespace host
