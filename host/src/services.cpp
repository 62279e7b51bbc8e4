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
    Frame::State* state = reinterpret_cast<HostRunHeader*>(header->runHeader)->state;
    // Every run header the host hands out has its frame: only a null record
    // has none, and the services' tests of the state are that test alone.
    if (!state) __builtin_unreachable();
    return state;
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

// The services that read parameters come in two forms, chosen when tracing
// is switched (InstallParameterServices): traced, each read recorded with its
// result, and plain, which pays nothing for the trace.

// The first-parameter service restarts the call's arguments, the next one
// goes on. A handle that names no running call of this record, or a read
// past the last argument (the routine and its registration disagree), is a
// protocol fault.
template <bool kTraced, bool kFirst>
int32_t ExpressionParameter(void* runData, int32_t readType, int32_t handle) {
    Frame::State* state = StateOf(runData);
    if (!state) return 0;
    const size_t slot = kTraced ? state->TraceCall(kFirst ? Service::FirstExpressionParameter
                                                          : Service::NextExpressionParameter,
                                                   runData, readType, handle, 0)
                                : SIZE_MAX;
    const uint32_t index = uint32_t(handle) - 1;
    ExpressionCallRecord* call = state->expressionCalls + index;
    if (index >= state->expressionDepth || call->runData != runData) [[unlikely]] {
        state->Fault();
        return 0;
    }
    const Node* arg = kFirst ? call->node->args : call->next;
    if (arg >= call->node->argsEnd) [[unlikely]] {
        state->Fault();
        return 0;
    }
    call->next = arg + 1;
    int32_t result = 0;
    try {
        if (readType != kReadString) {
            result = EvaluateInt(*state, *arg);
        } else {
            const Value value = Evaluate(*state, *arg);
            result = value.kind == ValueKind::String ? RawOf(value)
                                                     : RawOf(Value::String(TextOf(*state, value)));
        }
    } catch (...) {
        state->Fault();
    }
    if (kTraced) state->SetTraceResult(slot, result);
    return result;
}

template <bool kTraced>
int32_t KANVO_STDCALL FirstExpressionParameterService(void* runData, int32_t readType,
                                                      int32_t handle) {
    return ExpressionParameter<kTraced, true>(runData, readType, handle);
}

template <bool kTraced>
int32_t KANVO_STDCALL NextExpressionParameterService(void* runData, int32_t readType,
                                                     int32_t handle) {
    return ExpressionParameter<kTraced, false>(runData, readType, handle);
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

// `value`, parameter `param` of the call, checked and handed out in `mode`.
int32_t HandOut(Frame::State* state, RoutineCall& call, const CompiledParam& param, Value value,
                int32_t mode) {
    if (!param.Takes(value)) [[unlikely]] {
        RefuseParameter(*state, *call.target, uint32_t(&param - call.target->params), value);
    }
    return InMode(value, mode);
}

// Parameter `param` of the call, in `mode`: a constant as it was worked out
// when the line was compiled, one evaluated for the arguments as it was
// then, any other evaluated now and checked.
inline int32_t Serve(Frame::State* state, RoutineCall& call, const CompiledParam& param,
                     int32_t mode) {
    if (param.ready) return param.InMode(mode);
    try {
        return HandOut(state, call, param,
                       &param < call.preEnd ? call.pre[&param - call.target->params]
                                            : Evaluate(*state, *param.value),
                       mode);
    } catch (...) {
        state->Fault();
        return 0;
    }
}

// Every read the plain service does not serve inline, and every traced one.
template <bool kTraced>
__attribute__((noinline)) int32_t ServeOther(Frame::State* state, void* runData, int32_t mode) {
    RoutineCall& call = *state->callTop;
    if (&call == state->routineCalls) {
        state->Fault();
        return 0;
    }
    const size_t slot =
        kTraced ? state->TraceCall(Service::GetParameter, runData, mode, 0, 0) : SIZE_MAX;
    if (call.next >= call.end) {
        state->Fault();
        return 0;
    }
    const int32_t result = Serve(state, call, *call.next++, mode);
    if (kTraced) state->SetTraceResult(slot, result);
    return result;
}

// A parameter that is an integer expression's call, read in `mode` (not the
// float's). Out of line, so that the reads of constants need no more
// registers than theirs.
__attribute__((noinline)) int32_t ServeIntegerCall(Frame::State* state, const CompiledParam& param,
                                                   int32_t mode) {
    state->callTop->next = &param + 1;
    try {
        const int32_t raw = CallExpressionRaw(*state, *param.value);
        if (!state->resultIsString) [[likely]]
            return raw;
        // It gave a string after all.
        const auto text = reinterpret_cast<const char*>(uintptr_t(uint32_t(raw)));
        return HandOut(state, *state->callTop, param, Value::String(text), mode);
    } catch (...) {
        state->Fault();
        return 0;
    }
}

template <bool kTraced>
int32_t KANVO_STDCALL GetParameterService(void* runData, int32_t mode, int32_t) {
    Frame::State* state = StateOf(runData);
    if (!state) return 0;
    if constexpr (!kTraced) {
        RoutineCall* const call = state->callTop;
        const CompiledParam* param = call->next;
        if (param < call->end) [[likely]] {
            if (param->ready) {
                call->next = param + 1;
                return param->InMode(mode);
            }
            if (param->integerCall && mode != kParamFloat) {
                return ServeIntegerCall(state, *param, mode);
            }
        }
    }
    return ServeOther<kTraced>(state, runData, mode);
}

// The routine is handed no object: it works on the frame whose plug-in call
// is running. The image is pasted into the frame's background at (x, y) for
// good, keyed on its transparent colour, with the blit mode and parameter
// given, blended by its alpha plane; later frames show it behind the
// objects. The options and the header's value are the host's own: this host
// only records them with the call (Frame::Backdrops).
void KANVO_STDCALL AddBackdropService(HostImage* image, int32_t x, int32_t y, int32_t mode,
                                      int32_t modeParam, int32_t options, int32_t value) {
    Frame::State* state = ActiveFrame::Current();
    if (!state || !image || !image->IsValid()) return;
    state->Trace(Service::AddBackdrop, nullptr, x, y, options);
    try {
        state->backdrops.push_back({x, y, mode, modeParam, options, value});
    } catch (...) {
        return;
    }
    image->Blit(state->background, x, y, true, mode, modeParam, 0);
    // The host repaints what it changed itself.
    AddUpdateRect(state->settings.frameWindow,
                  ImageRect{x, y, int32_t(uint32_t(x) + uint32_t(image->GetWidth())),
                            int32_t(uint32_t(y) + uint32_t(image->GetHeight()))});
}

}  // namespace

void InstallParameterServices(Frame::State& state) {
    RunHeader& run = state.run->run;
    const bool traced = state.Tracing();
    run.firstExpressionParameter =
        traced ? FirstExpressionParameterService<true> : FirstExpressionParameterService<false>;
    run.nextExpressionParameter =
        traced ? NextExpressionParameterService<true> : NextExpressionParameterService<false>;
    run.getParameter = traced ? GetParameterService<true> : GetParameterService<false>;
}

void InstallServices(Frame::State& state) {
    RunHeader& run = state.run->run;
    run.frameWindow = state.settings.frameWindow;
    run.application = state.bank.Record();
    run.generateEvent = GenerateEventService;
    run.pushEvent = PushEventService;
    run.stringSpace = StringSpaceService;
    InstallParameterServices(state);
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
