// Parameters and results through the run-time services: get parameter in its
// three modes, the first/next expression-parameter protocol with nested
// expressions of the same object, string results and string space.
#include <cmath>
#include <vector>

#include "host_test_support.h"
#include "vocabulary_numbers.h"

namespace {

using namespace host_test;
using namespace vocabulary_numbers;
using host::Expr;
using host::ObjectId;
using host::Param;
using host::Service;
using host::ServiceCall;

class Parameters : public ::testing::Test {
protected:
    void SetUp() override {
        frame = RuntimeFrame({64, 48, 0});
        ASSERT_TRUE(frame);
        host::KanvoPlacement placement;
        placement.name = "Canvas";
        placement.edit.blankWidth = placement.edit.objectWidth = 16;
        placement.edit.blankHeight = placement.edit.objectHeight = 8;
        canvas = frame->AddKanvo(placement);
        placement.name = "Other";
        other = frame->AddKanvo(placement);
        ASSERT_NE(canvas, host::kNoObject);
        ASSERT_NE(other, host::kNoObject);
    }

    // The trace without the calls a routine made for its own purposes.
    std::vector<ServiceCall> ProtocolTrace() const {
        std::vector<ServiceCall> calls;
        for (const ServiceCall& call : frame->Trace()) {
            if (call.service == Service::ExpressionRoutine ||
                call.service == Service::FirstExpressionParameter ||
                call.service == Service::NextExpressionParameter) {
                calls.push_back(call);
            }
        }
        return calls;
    }

    std::unique_ptr<host::Frame> frame;
    ObjectId canvas = host::kNoObject, other = host::kNoObject;
};

// ---- Expressions of the plug-in -------------------------------------------------------

TEST_F(Parameters, NestedExpressionWithoutParametersLeavesTheOuterOnNextParameter) {
    // ImgRGBAt(ImageCount(), 5, 6): the inner expression has no parameters.
    const Expr nested = Expr::ObjectExpression(canvas, exp::kImageCount, {});
    frame->SetTracing(true);
    frame->CallExpression(canvas, exp::kImgRGBAt, {nested, Expr::Int(5), Expr::Int(6)});
    const std::vector<ServiceCall> calls = ProtocolTrace();
    ASSERT_EQ(calls.size(), 5u);
    const int32_t outer = calls[0].b;
    EXPECT_EQ(calls[0].service, Service::ExpressionRoutine);
    EXPECT_EQ(calls[0].a, 14);
    EXPECT_EQ(calls[1].service, Service::FirstExpressionParameter);
    EXPECT_EQ(calls[1].b, outer);
    EXPECT_EQ(calls[2].service, Service::ExpressionRoutine);
    EXPECT_EQ(calls[2].a, 0);
    EXPECT_NE(calls[2].b, outer);
    EXPECT_EQ(calls[3].service, Service::NextExpressionParameter);
    EXPECT_EQ(calls[3].b, outer);
    EXPECT_EQ(calls[3].result, 5);
    EXPECT_EQ(calls[4].service, Service::NextExpressionParameter);
    EXPECT_EQ(calls[4].b, outer);
    EXPECT_EQ(calls[4].result, 6);
    // X was the inner expression's value.
    EXPECT_EQ(calls[1].result, frame->CallExpression(canvas, exp::kImageCount).AsInt());
    EXPECT_EQ(frame->ProtocolFaults(), 0);
}

TEST_F(Parameters, NestedExpressionWithParametersRestoresTheOuterReader) {
    // ImgRGBAt(ImgWidth(7), 5, 6): the inner one starts its own first read.
    const Expr nested = Expr::ObjectExpression(canvas, exp::kImgWidth, {Expr::Int(7)});
    frame->SetTracing(true);
    frame->CallExpression(canvas, exp::kImgRGBAt, {nested, Expr::Int(5), Expr::Int(6)});
    const std::vector<ServiceCall> calls = ProtocolTrace();
    ASSERT_EQ(calls.size(), 6u);
    const int32_t outer = calls[0].b, inner = calls[2].b;
    const std::vector<std::pair<Service, int32_t>> expected = {
        {Service::ExpressionRoutine, outer},       {Service::FirstExpressionParameter, outer},
        {Service::ExpressionRoutine, inner},       {Service::FirstExpressionParameter, inner},
        {Service::NextExpressionParameter, outer}, {Service::NextExpressionParameter, outer}};
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(calls[i].service, expected[i].first) << "call " << i;
        EXPECT_EQ(calls[i].b, expected[i].second) << "call " << i;
    }
    EXPECT_EQ(calls[3].result, 7);
    EXPECT_EQ(frame->ProtocolFaults(), 0);
}

TEST_F(Parameters, EmptyStringResultsAreStillStrings) {
    // No fill data -1 and no filter -1: the empty string, marked as a string.
    for (int32_t number : {40, 29, 30, 35}) {
        const host::AceInfo* info = Loaded().vocabulary.Find(host::AceKind::Expression, number);
        ASSERT_NE(info, nullptr);
        std::vector<Expr> args(info->paramTypes.size(), Expr::Int(-1));
        host::OwnedValue value = frame->CallExpression(canvas, number, args);
        EXPECT_TRUE(value.IsString()) << info->text;
        EXPECT_EQ(value.s, "") << info->text;
    }
    EXPECT_FALSE(frame->CallExpression(canvas, exp::kImageCount).IsString());
}

TEST_F(Parameters, StringMarkOfAnInnerExpressionDoesNotLeakOut) {
    // HEX2RGB(FillData$(0)): the string result feeds a string parameter of an
    // integer expression.
    frame->SetTracing(true);
    host::OwnedValue value = frame->CallExpression(
        canvas, exp::kHEX2RGB, {Expr::ObjectExpression(canvas, exp::kFillData, {Expr::Int(0)})});
    EXPECT_FALSE(value.IsString());
    const std::vector<ServiceCall> calls = ProtocolTrace();
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[1].service, Service::FirstExpressionParameter);
    EXPECT_EQ(calls[1].a, kReadString);
}

// ---- The services, seen from a routine -------------------------------------------------

struct Seen {
    int32_t param1 = 0, param2 = 0;
    std::vector<int32_t> reads;
    std::string text;
};
Seen seen;

RunHeader& RunOf(void* rd) {
    return *HeaderOf(rd).runHeader;
}

// Reads: number as integer, number as float, colour, string, object, options,
// then once past the end.
int32_t KANVO_STDCALL ReadEveryMode(void* rd, int32_t param1, int32_t param2) {
    seen = {};
    seen.param1 = param1;
    seen.param2 = param2;
    HostService get = RunOf(rd).getParameter;
    seen.reads.push_back(get(rd, kParamInteger, 0));
    seen.reads.push_back(get(rd, kParamFloat, 0));
    seen.reads.push_back(get(rd, kParamUnconverted, 0));
    const int32_t text = get(rd, kParamUnconverted, 0);
    seen.text = reinterpret_cast<const char*>(uintptr_t(uint32_t(text)));
    seen.reads.push_back(text);
    seen.reads.push_back(get(rd, kParamUnconverted, 0));
    seen.reads.push_back(get(rd, kParamUnconverted, 0));
    seen.reads.push_back(get(rd, kParamInteger, 0));  // past the last one
    return 0;
}

float FloatOf(int32_t bits) {
    float value;
    memcpy(&value, &bits, sizeof value);
    return value;
}

TEST_F(Parameters, GetParameterServesEachModeInOrder) {
    const std::vector<Param> params = {Param::Number(Expr::Float(2.75)),
                                       Param::Number(Expr::Float(-1.5)),
                                       Param::Colour(Expr::Int(0x123456)),
                                       Param::String("hello"),
                                       Param::Object(other),
                                       Param::Options(-7)};
    frame->CallRoutine(canvas, ReadEveryMode, params);
    ASSERT_EQ(seen.reads.size(), 7u);
    // The arguments are the first two parameters; the reads start again from
    // the first.
    EXPECT_EQ(seen.param1, 2);
    EXPECT_EQ(seen.param2, -1);
    EXPECT_EQ(seen.reads[0], 2);
    EXPECT_EQ(FloatOf(seen.reads[1]), -1.5f);
    EXPECT_EQ(seen.reads[2], 0x123456);
    EXPECT_EQ(seen.text, "hello");
    EXPECT_EQ(uintptr_t(uint32_t(seen.reads[4])),
              reinterpret_cast<uintptr_t>(frame->Record(other)));
    int16_t options;
    memcpy(&options, reinterpret_cast<const uint8_t*>(uintptr_t(uint32_t(seen.reads[5]))) + 4,
           sizeof options);
    EXPECT_EQ(options, -7);
    EXPECT_EQ(seen.reads[6], 0);
    EXPECT_EQ(frame->ProtocolFaults(), 1);
}

TEST_F(Parameters, FloatModeRoundsToSinglePrecision) {
    frame->CallRoutine(
        canvas, ReadEveryMode,
        {Param::Number(Expr::Int(7)), Param::Number(Expr::Float(0.1)), Param::Colour(Expr::Int(0)),
         Param::String(""), Param::Object(canvas), Param::Options(0)});
    EXPECT_EQ(FloatOf(seen.reads[1]), 0.1f);
    EXPECT_EQ(seen.reads[0], 7);
}

// An expression of the host's form: reads its arguments as an integer and as
// text, then returns them joined in string space.
int32_t KANVO_STDCALL JoinArguments(void* rd, int32_t handle) {
    RunHeader& run = RunOf(rd);
    const int32_t number = run.firstExpressionParameter(rd, kReadInteger, handle);
    auto text = reinterpret_cast<const char*>(
        uintptr_t(uint32_t(run.nextExpressionParameter(rd, kReadString, handle))));
    const int32_t pastTheEnd = run.nextExpressionParameter(rd, kReadInteger, handle);
    seen.reads = {number, pastTheEnd};
    std::string joined = std::to_string(number) + "/" + text;
    auto space = reinterpret_cast<char*>(
        uintptr_t(uint32_t(run.stringSpace(rd, 0, int32_t(joined.size() + 1)))));
    if (!space) return 0;
    memcpy(space, joined.c_str(), joined.size() + 1);
    static_cast<HostObjectHeader*>(rd)->expressionFlags |= kExpressionReturnsString;
    return int32_t(reinterpret_cast<uintptr_t>(space));
}

TEST_F(Parameters, ExpressionArgumentsConvertToTheReadType) {
    host::OwnedValue value =
        frame->CallExpressionRoutine(canvas, JoinArguments, {Expr::Float(9.9), Expr::Int(42)});
    ASSERT_TRUE(value.IsString());
    EXPECT_EQ(value.s, "9/42");
    EXPECT_EQ(seen.reads[1], 0);
    EXPECT_EQ(frame->ProtocolFaults(), 1);  // the read past the last argument
}

// An expression of the host's form called without arguments that reads two
// anyway.
int32_t KANVO_STDCALL ReadsWithoutArguments(void* rd, int32_t handle) {
    RunHeader& run = RunOf(rd);
    seen.reads = {run.firstExpressionParameter(rd, kReadInteger, handle),
                  run.nextExpressionParameter(rd, kReadInteger, handle)};
    return 5;
}

TEST_F(Parameters, AReadWithoutArgumentsIsAFaultTracedOrNot) {
    for (bool tracing : {false, true}) {
        SCOPED_TRACE(tracing ? "traced" : "untraced");
        frame->SetTracing(tracing);
        const int32_t faults = frame->ProtocolFaults();
        EXPECT_EQ(frame->CallExpressionRoutine(canvas, ReadsWithoutArguments, {}).AsInt(), 5);
        EXPECT_EQ(seen.reads, (std::vector<int32_t>{0, 0}));
        EXPECT_EQ(frame->ProtocolFaults(), faults + 2);
        // An expression without arguments read as another's argument leaves
        // the outer one's reads where they were.
        host::OwnedValue joined = frame->CallExpressionRoutine(
            canvas, JoinArguments,
            {Expr::ObjectExpression(canvas, exp::kImageCount, {}), Expr::Int(7)});
        EXPECT_EQ(joined.s, "1/7");
    }
    frame->SetTracing(false);
}

int32_t KANVO_STDCALL AskStringSpace(void* rd, int32_t bytes, int32_t) {
    return RunOf(rd).stringSpace(rd, 0, bytes);
}

TEST_F(Parameters, StringSpaceRefusesSizesItCannotGive) {
    EXPECT_NE(frame->CallRoutine(canvas, AskStringSpace, {Param::Number(100)}), 0);
    for (int32_t bytes : {0, -5, INT32_MAX}) {
        EXPECT_EQ(frame->CallRoutine(canvas, AskStringSpace, {Param::Number(bytes)}), 0) << bytes;
    }
}

// A string expression that marks its result before it reads its argument,
// which is itself a string expression of the same object.
int32_t KANVO_STDCALL MarkThenRead(void* rd, int32_t handle) {
    static_cast<HostObjectHeader*>(rd)->expressionFlags |= kExpressionReturnsString;
    return RunOf(rd).firstExpressionParameter(rd, kReadString, handle);
}

TEST_F(Parameters, InnerCallsLeaveTheOuterStringMark) {
    host::OwnedValue value = frame->CallExpressionRoutine(
        canvas, MarkThenRead, {Expr::ObjectExpression(canvas, exp::kImageCount, {})});
    ASSERT_TRUE(value.IsString());
    EXPECT_EQ(value.s, std::to_string(frame->CallExpression(canvas, exp::kImageCount).AsInt()));
}

}  // namespace
