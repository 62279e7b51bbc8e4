#include "ace/params.h"

#include <cstring>

namespace {

RunHeader* Run(const RunData* rd) {
    return rd->header.runHeader;
}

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
    return new ParamReader{owner, ReadFirstExpressionParam};
}

int32_t ReadFirstExpressionParam(RunData* owner, int32_t paramHandle, int32_t readType) {
    owner->paramReader->routine = ReadNextExpressionParam;
    RunHeader* run = Run(owner);
    if (!run || !run->firstExpressionParameter) return 0;
    return run->firstExpressionParameter(owner, readType, int32_t(int16_t(paramHandle)));
}

int32_t ReadNextExpressionParam(RunData* owner, int32_t paramHandle, int32_t readType) {
    RunHeader* run = Run(owner);
    if (!run || !run->nextExpressionParameter) return 0;
    return run->nextExpressionParameter(owner, readType, int32_t(int16_t(paramHandle)));
}

ExpressionCall::ExpressionCall(RunData* rd, int32_t paramHandle)
    : rd_(rd), paramHandle_(paramHandle), saved_(rd->paramReader->routine) {
    rd->paramReader->routine = ReadFirstExpressionParam;
}

ExpressionCall::~ExpressionCall() {
    rd_->paramReader->routine = saved_;
}

int32_t ExpressionCall::Int() {
    ParamReader* reader = rd_->paramReader;
    return reader->routine(reader->owner, paramHandle_, kReadInteger);
}

const char* ExpressionCall::String() {
    ParamReader* reader = rd_->paramReader;
    auto text =
        reinterpret_cast<const char*>(reader->routine(reader->owner, paramHandle_, kReadString));
    return text ? text : kEmptyString;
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
    MarkStringResult(rd);
    size_t length = text ? strlen(text) : 0;
    if (length == 0 || length >= 0x7FFFFFFF) return reinterpret_cast<int32_t>(kEmptyString);
    char* space = StringSpace(rd, int32_t(length + 1));
    if (!space) return reinterpret_cast<int32_t>(kEmptyString);
    memcpy(space, text, length + 1);
    return reinterpret_cast<int32_t>(space);
}

void GenerateEvent(RunData* rd, int32_t condition) {
    RunHeader* run = Run(rd);
    if (run && run->generateEvent) run->generateEvent(rd, condition, 0);
}

void PushEvent(RunData* rd, int32_t condition) {
    RunHeader* run = Run(rd);
    if (run && run->pushEvent) run->pushEvent(rd, condition, 0);
}
