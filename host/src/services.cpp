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

Frame::State* StateOf(void* runData) {
    if (!runData) return nullptr;
    auto header = static_cast<HostObjectHeader*>(runData);
    auto run = reinterpret_cast<HostRunHeader*>(header->runHeader);
    return run ? run->state : nullptr;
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

int32_t ExpressionParameter(void* runData, int32_t readType, int32_t handle, bool first) {
    Frame::State* state = StateOf(runData);
    if (!state) return 0;
    const size_t index = size_t(uint32_t(handle) - 1);
    if (handle <= 0 || index >= state->expressionCalls.size() ||
        state->expressionCalls[index].runData != runData) {
        state->Fault();
        return 0;
    }
    ExpressionCallRecord& call = state->expressionCalls[index];
    if (first) call.next = 0;
    const std::vector<Expr>& args = call.node->args();
    if (call.next >= args.size()) {
        // Read past the last argument: the routine and its registration disagree.
        state->Fault();
        return 0;
    }
    const Expr& arg = args[call.next++];
    const int32_t depth = call.depth;  // `call` may move while the argument runs
    int32_t result = 0;
    try {
        Value value = Evaluate(*state, arg, depth + 1);
        result =
            readType == kReadString ? RawOf(Value::String(TextOf(*state, value))) : ToInt(value);
    } catch (...) {
        state->Fault();
    }
    return result;
}

int32_t TracedExpressionParameter(Service service, void* runData, int32_t readType,
                                  int32_t handle) {
    Frame::State* state = StateOf(runData);
    if (!state) return 0;
    const size_t slot = state->Trace(service, runData, readType, handle, 0);
    const int32_t result = ExpressionParameter(runData, readType, handle,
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

int32_t KANVO_STDCALL GetParameterService(void* runData, int32_t mode, int32_t) {
    Frame::State* state = StateOf(runData);
    if (!state) return 0;
    if (state->routineCalls.empty()) {
        state->Fault();
        return 0;
    }
    const size_t index = state->routineCalls.size() - 1;
    RoutineCall& call = state->routineCalls[index];
    if (call.cursor >= call.count) {
        state->Fault();
        state->Trace(Service::GetParameter, runData, mode, 0, 0);
        return 0;
    }
    const uint32_t k = call.cursor++;
    const size_t slot = state->Trace(Service::GetParameter, runData, mode, 0, 0);
    int32_t result = 0;
    try {
        Value value = k < call.preCount ? call.pre[k]
                                        : Evaluate(*state, call.params[k].value, call.depth + 1);
        // `call` may have moved while the parameter ran.
        GuardParameter(*state, state->routineCalls[index], k, value);
        if (mode == kParamFloat) {
            const float single = float(ToFloat(value));
            memcpy(&result, &single, sizeof result);
        } else if (mode == kParamUnconverted) {
            result = RawOf(value);
        } else {
            result = ToInt(value);
        }
    } catch (...) {
        state->Fault();
    }
    state->SetTraceResult(slot, result);
    return result;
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
