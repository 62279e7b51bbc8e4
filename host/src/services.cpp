// The run-time services the plug-in finds in the run header. Each is entered
// from plug-in code: none lets an exception out.
#include <cstring>
#include <new>

#include "frame_state.h"
#include "host/filters.h"
#include "mmfs2/mmfs2.h"

namespace host {

namespace {

thread_local Frame::State* activeFrame = nullptr;

// The host laid out every record it hands out with its run header, which
// leads back to the frame.
inline Frame::State* StateOf(void* runData) {
    if (!runData) [[unlikely]]
        return nullptr;
    auto header = static_cast<HostObjectHeader*>(runData);
    return reinterpret_cast<HostRunHeader*>(header->runHeader)->state;
}

int32_t KANVO_STDCALL GenerateEventService(void* runData, int32_t condition, int32_t) {
    Frame::State* state = StateOf(runData);
    if (!state) return 0;
    state->Trace(Service::GenerateEvent, runData, condition, 0, 0);  // at its start
    FrameObject* object = state->KanvoByRecord(runData);
    if (!object) {
        state->Fault();
        return 0;
    }
    try {
        RaiseCondition(*state, *object, condition);
    } catch (...) {
        state->Fault();
    }
    return 0;
}

// Any thread: the condition is raised at the start of the next frame.
int32_t KANVO_STDCALL PushEventService(void* runData, int32_t condition, int32_t) {
    Frame::State* state = StateOf(runData);
    if (!state) return 0;
    try {
        std::lock_guard<std::mutex> lock(state->pushMutex);
        state->pushed.push_back({runData, condition});
    } catch (...) {
        return 0;
    }
    state->Trace(Service::PushEvent, runData, condition, 0, 0);
    return 0;
}

int32_t KANVO_STDCALL StringSpaceService(void* runData, int32_t, int32_t bytes) {
    Frame::State* state = StateOf(runData);
    if (!state) return 0;
    char* block = nullptr;
    if (bytes > 0 && bytes <= kMaxStringSpaceBytes) {
        block = state->arena.Allocate(size_t(bytes));
        if (block) block[0] = '\0';
    }
    const int32_t result = int32_t(reinterpret_cast<uintptr_t>(block));
    state->Trace(Service::StringSpace, runData, 0, bytes, result);
    return result;
}

inline int32_t ExpressionParameter(Frame::State* state, void* runData, int32_t readType,
                                   int32_t handle, bool first) {
    const uint32_t index = uint32_t(handle) - 1;
    if (index >= state->expressionDepth || state->expressionCalls[index].runData != runData)
        [[unlikely]] {
        state->Fault();
        return 0;
    }
    ExpressionCallRecord& call = state->expressionCalls[index];
    const Node* args = call.node->args;
    if (first) call.next = args;
    if (call.next >= args + call.node->argCount) [[unlikely]] {
        // Read past the last argument: the routine and its registration disagree.
        state->Fault();
        return 0;
    }
    // `call` may move while the argument runs.
    const Node& arg = *call.next++;
    try {
        const Value value = Evaluate(*state, arg);
        if (readType == kReadString) {
            return value.kind == ValueKind::String ? RawOf(value)
                                                   : RawOf(Value::String(TextOf(*state, value)));
        }
        return ToInt(value);
    } catch (...) {
        state->Fault();
        return 0;
    }
}

inline int32_t TracedExpressionParameter(Service service, void* runData, int32_t readType,
                                         int32_t handle) {
    Frame::State* state = StateOf(runData);
    if (!state) return 0;
    const size_t slot = state->Trace(service, runData, readType, handle, 0);
    const int32_t result = ExpressionParameter(state, runData, readType, handle,
                                               service == Service::FirstExpressionParameter);
    state->SetTraceResult(slot, result);
    return result;
}

int32_t KANVO_STDCALL FirstExpressionParameterService(void* runData, int32_t readType,
                                                      int32_t handle) {
    return TracedExpressionParameter(Service::FirstExpressionParameter, runData, readType, handle);
}

int32_t KANVO_STDCALL NextExpressionParameterService(void* runData, int32_t readType,
                                                     int32_t handle) {
    return TracedExpressionParameter(Service::NextExpressionParameter, runData, readType, handle);
}

// What get-parameter hands out for a value in `mode`.
inline int32_t InMode(const Value& value, int32_t mode) {
    if (mode == kParamFloat) {
        const float single = float(ToFloat(value));
        int32_t bits;
        memcpy(&bits, &single, sizeof bits);
        return bits;
    }
    return mode == kParamUnconverted ? RawOf(value) : ToInt(value);
}

// Parameter `param` of the call, in `mode`: a constant as it was worked out
// when the line was compiled, one evaluated for the arguments as it was
// then, any other evaluated now and checked.
inline int32_t Serve(Frame::State* state, RoutineCall& call, const CompiledParam& param,
                     int32_t mode) {
    if (param.ready) return param.InMode(mode);
    try {
        Value value = &param < call.preEnd ? call.pre[&param - call.target->params]
                                           : Evaluate(*state, *param.value);
        if (!param.Takes(value)) [[unlikely]] {
            RefuseParameter(*state, *call.target, uint32_t(&param - call.target->params), value);
        }
        return InMode(value, mode);
    } catch (...) {
        state->Fault();
        return 0;
    }
}

// Every read but that of a constant with tracing off.
__attribute__((noinline)) int32_t ServeOther(Frame::State* state, void* runData, RoutineCall& call,
                                             int32_t mode) {
    const size_t slot = state->Trace(Service::GetParameter, runData, mode, 0, 0);
    if (call.next >= call.end) {
        state->Fault();
        return 0;
    }
    const int32_t result = Serve(state, call, *call.next++, mode);
    state->SetTraceResult(slot, result);
    return result;
}

int32_t KANVO_STDCALL GetParameterService(void* runData, int32_t mode, int32_t) {
    Frame::State* state = StateOf(runData);
    if (!state) return 0;
    if (state->callTop == state->routineCalls) [[unlikely]] {
        state->Fault();
        return 0;
    }
    RoutineCall& call = state->callTop[-1];
    const CompiledParam* param = call.next;
    if (param < call.end && param->ready && !state->Tracing()) [[likely]] {
        call.next = param + 1;
        return param->InMode(mode);
    }
    return ServeOther(state, runData, call, mode);
}

// The routine is handed no object: it works on the frame whose plug-in call
// is running. The image is pasted into the frame's background at (x, y) for
// good, keyed on its transparent colour, with the blit mode and parameter
// given, blended by its alpha plane; later frames show it behind the
// objects. The options and the header's value are the host's own: this host
// has no use for them.
void KANVO_STDCALL AddBackdropService(HostImage* image, int32_t x, int32_t y, int32_t mode,
                                      int32_t modeParam, int32_t options, int32_t value) {
    Frame::State* state = ActiveFrame::Current();
    if (!state || !image || !image->IsValid()) return;
    state->Trace(Service::AddBackdrop, nullptr, x, y, options);
    (void)value;
    image->Blit(state->background, x, y, true, mode, modeParam, 0);
    ++state->backdrops;
    // The host repaints what it changed itself.
    AddUpdateRect(state->settings.frameWindow,
                  ImageRect{x, y, int32_t(uint32_t(x) + uint32_t(image->GetWidth())),
                            int32_t(uint32_t(y) + uint32_t(image->GetHeight()))});
}

}  // namespace

void InstallServices(Frame::State& state) {
    RunHeader& run = state.run->run;
    run.frameWindow = state.settings.frameWindow;
    run.application = state.bank.Record();
    run.generateEvent = GenerateEventService;
    run.pushEvent = PushEventService;
    run.stringSpace = StringSpaceService;
    run.firstExpressionParameter = FirstExpressionParameterService;
    run.nextExpressionParameter = NextExpressionParameterService;
    run.getParameter = GetParameterService;
    run.services = &state.services;
    state.services.filterManager =
        state.settings.filters ? state.settings.filters : FilterManager::Standard().record();
    state.services.addBackdrop = AddBackdropService;
}

ActiveFrame::ActiveFrame(Frame::State* state) : previous_(activeFrame) {
    activeFrame = state;
}
ActiveFrame::~ActiveFrame() {
    activeFrame = previous_;
}
Frame::State* ActiveFrame::Current() {
    return activeFrame;
}

}  // namespace host
