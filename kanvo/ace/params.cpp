/*
 * Connects vocabulary routines to the host's run-time services, which are reached through the run
 * header in the object's record. Each condition or action read takes the host's next parameter, so
 * call order is parameter order. Expression reads go through the record's ParamReader, and
 * EvaluateExpression wraps a body so that its parameters are consumed and the reader's state is
 * put back. Addresses travel as int32_t, which needs 32-bit pointers.
 */
#include "ace/params.h"

#include <cstring>

#include "ace/routines.h"
#include "shell/entry_points.h"

thread_local constinit uint32_t gImageChangingRoutines KANVO_FAST_TLS = 0;

namespace {

RunHeader* Run(const RunData* rd) {
    return rd->header.runHeader;
}

// Without a run header or service the value is 0, which the callers turn into 0.0f, a null object
// or an empty string.
int32_t GetParameter(RunData* rd, int32_t mode) {
    RunHeader* run = Run(rd);
    if (!run || !run->getParameter) return 0;
    return run->getParameter(rd, mode, 0);
}

const char kEmptyString[] = "";

}  // namespace

int32_t ReadInt(RunData* rd) {
    return GetParameter(rd, kParamInteger);
}

float ReadFloat(RunData* rd) {
    int32_t bits = GetParameter(rd, kParamFloat);
    float value;
    // The host returns the float's bit pattern in an integer, so the bits are copied, not
    // converted: 0x3F800000 becomes 1.0f, where a cast would give 1065353216.0f.
    memcpy(&value, &bits, sizeof value);
    return value;
}

int32_t ReadRaw(RunData* rd) {
    return GetParameter(rd, kParamUnconverted);
}

const char* ReadString(RunData* rd) {
    auto text = reinterpret_cast<const char*>(GetParameter(rd, kParamUnconverted));
    return text ? text : kEmptyString;
}

void* ReadObject(RunData* rd) {
    return reinterpret_cast<void*>(GetParameter(rd, kParamUnconverted));
}

// With objectLeft 100 and scrollX 40 the offset is 140, so ReadX turns a frame position of 150
// into 10. Without a run header the scroll counts as 0.
int32_t OffsetX(const RunData* rd) {
    if (!rd->useAbsoluteCoords) return 0;
    const RunHeader* run = Run(rd);
    // Wrapping arithmetic: frame coordinates are whatever the game hands us.
    return int32_t(uint32_t(rd->header.objectLeft) + uint32_t(run ? run->scrollX : 0));
}

int32_t OffsetY(const RunData* rd) {
    if (!rd->useAbsoluteCoords) return 0;
    const RunHeader* run = Run(rd);
    return int32_t(uint32_t(rd->header.objectTop) + uint32_t(run ? run->scrollY : 0));
}

int32_t ReadX(RunData* rd) {
    return int32_t(uint32_t(ReadInt(rd)) - uint32_t(OffsetX(rd)));
}
int32_t ReadY(RunData* rd) {
    return int32_t(uint32_t(ReadInt(rd)) - uint32_t(OffsetY(rd)));
}

// Each call consumes a parameter, so these statements can't be reordered. The corners are not
// sorted.
Corners ReadCorners(RunData* rd) {
    Corners corners;
    corners.x1 = ReadX(rd);
    corners.y1 = ReadY(rd);
    corners.x2 = ReadX(rd);
    corners.y2 = ReadY(rd);
    return corners;
}

// ---- ParamReader ----------------------------------------------------------------

ParamReader* NewParamReader(RunData* owner) {
    // The caller owns the reader.
    return new ParamReader{owner, ReadFirstExpressionParam, 0};
}

int32_t ReadFirstExpressionParam(RunData* owner, int32_t paramHandle, int32_t readType) {
    // Switched before the early return, so the next read uses the next-parameter form even when
    // the first service is missing.
    owner->paramReader->routine = ReadNextExpressionParam;
    RunHeader* run = Run(owner);
    if (!run || !run->firstExpressionParameter) return 0;
    // Only the low 16 bits of the handle count, sign-extended: 0x00018000 is passed as -32768.
    return run->firstExpressionParameter(owner, readType, int32_t(int16_t(paramHandle)));
}

int32_t ReadNextExpressionParam(RunData* owner, int32_t paramHandle, int32_t readType) {
    RunHeader* run = Run(owner);
    if (!run || !run->nextExpressionParameter) return 0;
    return run->nextExpressionParameter(owner, readType, int32_t(int16_t(paramHandle)));
}

namespace {

int32_t ReadExpressionParam(RunData* rd, int32_t paramHandle, int32_t readType) {
    ParamReader* reader = rd->paramReader;
    const int32_t value = reader->routine(reader->owner, paramHandle, readType);
    ++reader->reads;
    return value;
}

}  // namespace

const char* ExpressionCall::String() {
    auto text = reinterpret_cast<const char*>(Read(kReadString));
    return text ? text : kEmptyString;
}

// Needs a reader on any record whose creation succeeded. The body may read fewer parameters than
// the entry declares, and may be null, which counts as a result of 0.
int32_t EvaluateExpression(RunData* rd, int32_t paramHandle, const AceEntry& entry,
                           ExpressionBody body) {
    if (!rd) return 0;
    const bool returnsString = (entry.flags & kReturnsString) != 0;
    const auto readType = [&](int32_t k) {
        return entry.params[size_t(k)].type == kExpParamString ? kReadString : kReadInteger;
    };
    ParamReader* reader = rd->paramReader;
    if (!RecordCreated(rd)) {
        // A record whose creation failed has no reader: its parameters go
        // straight to the host's services, so the host still consumes them.
        RunHeader* run = Run(rd);
        const int32_t handle = int32_t(int16_t(paramHandle));
        for (int32_t k = 0; run && k < entry.ParamCount(); ++k) {
            const auto service =
                k == 0 ? run->firstExpressionParameter : run->nextExpressionParameter;
            if (service) service(rd, readType(k), handle);
        }
        if (returnsString) MarkStringResult(rd);
        return returnsString ? reinterpret_cast<int32_t>(kEmptyString) : 0;
    }
    const ParamReadRoutine savedRoutine = reader->routine;
    const int32_t savedReads = reader->reads;
    reader->routine = ReadFirstExpressionParam;
    reader->reads = 0;
    int32_t result = Guarded([&] { return body ? body(rd, paramHandle) : 0; },
                             [&] {
                                 // Whatever the body made of its result is
                                 // dropped: the expression refuses.
                                 return returnsString ? reinterpret_cast<int32_t>(kEmptyString) : 0;
                             });
    // The host expects every parameter read, on every path: what the body
    // left unread is read here, in order.
    for (int32_t k = reader->reads; k < entry.ParamCount(); ++k) {
        // With three parameters and one read by the body, k runs over 1 and 2. If the body read
        // none, the first call here still uses the first-parameter form.
        ReadExpressionParam(rd, paramHandle, readType(k));
    }
    if (returnsString) {
        MarkStringResult(rd);
        if (!result) result = reinterpret_cast<int32_t>(kEmptyString);
    }
    // An outer evaluation may be waiting on this one: if it had read one parameter, its count
    // returns to 1 and its own read then makes it 2.
    reader->routine = savedRoutine;
    reader->reads = savedReads;
    return result;
}

// ---- Results and events -----------------------------------------------------------

void MarkStringResult(RunData* rd) {
    rd->header.expressionFlags |= kExpressionReturnsString;
}

char* StringSpace(RunData* rd, int32_t bytes) {
    RunHeader* run = Run(rd);
    if (!run || !run->stringSpace || bytes <= 0) return nullptr;
    return reinterpret_cast<char*>(run->stringSpace(rd, 0, bytes));
}

int32_t ReturnString(RunData* rd, const char* text) {
    // Marked first, so the early returns below also count as strings.
    MarkStringResult(rd);
    size_t length = text ? strlen(text) : 0;
    // The upper limit keeps length + 1 within int32_t.
    if (length == 0 || length >= 0x7FFFFFFF) return reinterpret_cast<int32_t>(kEmptyString);
    char* space = StringSpace(rd, int32_t(length + 1));
    if (!space) return reinterpret_cast<int32_t>(kEmptyString);
    memcpy(space, text, length + 1);
    return reinterpret_cast<int32_t>(space);
}

// Without a run header or service the event is dropped silently, as in PushEvent.
void GenerateEvent(RunData* rd, int32_t condition) {
    RunHeader* run = Run(rd);
    if (run && run->generateEvent) run->generateEvent(rd, condition, 0);
}

void PushEvent(RunData* rd, int32_t condition) {
    RunHeader* run = Run(rd);
    if (run && run->pushEvent) run->pushEvent(rd, condition, 0);
}
