// The host hands a routine only values of the kinds its parameters take: a
// string's address for a string or file name, a number for a number or
// colour, a record for an object. A line whose value is plainly of another
// kind is refused when it is added; one whose value turns out so while it
// runs (a host value holding a string, say) stops the run with a reason,
// and the routine never reads the wrong kind.
#include "host_test_support.h"
#include "vocabulary_numbers.h"

namespace {

using namespace host_test;
using host::Action;
using host::Condition;
using host::Event;
using host::Expr;
using host::OwnedValue;
using host::Param;

using vocabulary_numbers::act::kAddPointsFromString;
using vocabulary_numbers::act::kSetPixel;
using vocabulary_numbers::exp::kRGBAt;
constexpr int32_t kClearWithColour = vocabulary_numbers::act::kClearWithColor;
constexpr int32_t kCopyFromKanvo = vocabulary_numbers::act::kCopyImageFromKanvo;

class ParameterKinds : public ::testing::Test {
protected:
    void SetUp() override {
        frame = RuntimeFrame({16, 16, 0});
        ASSERT_TRUE(frame);
        host::KanvoPlacement placement;
        placement.name = "Canvas";
        placement.edit.blankWidth = placement.edit.objectWidth = 8;
        placement.edit.blankHeight = placement.edit.objectHeight = 8;
        canvas = frame->AddKanvo(placement);
        ASSERT_NE(canvas, host::kNoObject);
        frame->CallAction(canvas, kClearWithColour, {Param::Colour(Expr::Int(0x123456))});
    }
    void SetGlobal(int32_t slot, OwnedValue value) { frame->SetGlobal(slot, value); }
    static OwnedValue Text(const char* text) {
        OwnedValue value;
        value.kind = host::ValueKind::String;
        value.s = text;
        return value;
    }
    static OwnedValue Number(int32_t number) {
        OwnedValue value;
        value.i = number;
        return value;
    }
    int32_t PixelAt(int32_t x, int32_t y) {
        return frame->CallExpression(canvas, kRGBAt, {Expr::Int(x), Expr::Int(y)}).AsInt();
    }
    // host value `slot` = 1, as a mark that an action ran.
    static Action Mark(int32_t slot) { return Action::SetGlobal(slot, Expr::Int(1)); }

    std::unique_ptr<host::Frame> frame;
    host::ObjectId canvas = host::kNoObject;
};

TEST_F(ParameterKinds, PlainlyWrongValuesAreRefusedWhenTheLineIsAdded) {
    const struct {
        Param param;
        int32_t action;
        const char* says;
    } cases[] = {
        {Param::String(Expr::Int(12)), kAddPointsFromString,
         ": parameter 1 takes a string, not a number"},
        {Param::Colour(Expr::String("red")), kClearWithColour,
         ": parameter 1 takes a colour (a number), not a string"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(frame->AddEvent(
            {{Condition::Always()}, {Action::OfObject(canvas, c.action, {c.param})}}, &error));
        EXPECT_EQ(error, "action " + std::to_string(c.action) + c.says);
    }
    std::string error;
    EXPECT_FALSE(frame->AddEvent(
        {{Condition::Always()},
         {Action::OfObject(canvas, kCopyFromKanvo,
                           {Param::Number(0), Param::Number(Expr::Int(5)), Param::Number(0)})}},
        &error));
    EXPECT_EQ(error, "action " + std::to_string(kCopyFromKanvo) +
                         ": parameter 2 takes an object, not a number");
    EXPECT_EQ(frame->EventCount(), 0);
}

// A number where the string's address belongs: the routine would read the
// number as an address (and the process end there).
TEST_F(ParameterKinds, ANumberForAStringStopsTheRunBeforeTheRoutine) {
    SetGlobal(0, Number(12));
    ASSERT_TRUE(frame->AddEvent(
        {{Condition::Always()},
         {Action::OfObject(canvas, kAddPointsFromString, {Param::String(Expr::Global(0))}),
          Mark(1)}}));
    ASSERT_TRUE(frame->AddEvent({{Condition::Always()}, {Mark(2)}}));
    frame->RunFrame();
    EXPECT_TRUE(frame->Stopped());
    EXPECT_EQ(frame->StopReason(), "action " + std::to_string(kAddPointsFromString) +
                                       " \"Add points from string %0\": parameter 1 takes a "
                                       "string, not a number");
    // Nothing after the faulty action runs, in its line or later ones, nor
    // in later frames.
    EXPECT_EQ(frame->Global(1).AsInt(), 0);
    EXPECT_EQ(frame->Global(2).AsInt(), 0);
    const int32_t frames = frame->FrameCounter();
    frame->RunFrame();
    EXPECT_EQ(frame->FrameCounter(), frames);
}

TEST_F(ParameterKinds, AStringForAColourNeverReachesTheRoutineAsAnAddress) {
    SetGlobal(0, Text("red"));
    // The colour is the routine's first parameter, handed over as an argument.
    frame->CallAction(canvas, kClearWithColour, {Param::Colour(Expr::Global(0))});
    EXPECT_TRUE(frame->Stopped());
    EXPECT_EQ(PixelAt(0, 0), 0x123456);  // the routine was not called
}

TEST_F(ParameterKinds, ALaterParameterOfTheWrongKindReadsAsTheNeutralValue) {
    SetGlobal(0, Text("red"));
    // The colour is the third parameter, read through get-parameter while the
    // routine runs: it reads 0, not the string's address.
    frame->CallAction(canvas, kSetPixel,
                      {Param::Number(1), Param::Number(1), Param::Colour(Expr::Global(0))});
    EXPECT_TRUE(frame->Stopped());
    EXPECT_NE(frame->StopReason().find("parameter 3 takes a colour (a number), not a string"),
              std::string::npos)
        << frame->StopReason();
    EXPECT_EQ(PixelAt(1, 1), 0);
    EXPECT_EQ(frame->ProtocolFaults(), 0);
}

TEST_F(ParameterKinds, ANumberForAnObjectIsNeverReadAsARecord) {
    SetGlobal(0, Number(5));
    frame->CallAction(canvas, kCopyFromKanvo,
                      {Param::Number(0), Param::Object(canvas), Param::Number(0)});
    EXPECT_FALSE(frame->Stopped());  // the right kind runs
    host::Param wrong = Param::Object(canvas);
    wrong.value = Expr::Global(0);
    frame->CallAction(canvas, kCopyFromKanvo, {Param::Number(0), wrong, Param::Number(0)});
    EXPECT_TRUE(frame->Stopped());
    EXPECT_NE(frame->StopReason().find("parameter 2 takes an object, not a number"),
              std::string::npos)
        << frame->StopReason();
}

// A string expression where a colour belongs: the host calls the
// expression once, sees its string and stops the run, whether the colour is
// the routine's argument (evaluated before the call) or a parameter it reads
// later, traced or not.
TEST_F(ParameterKinds, AStringExpressionForAColourIsCalledOnceAndStopsTheRun) {
    const Expr text =
        Expr::ObjectExpression(canvas, vocabulary_numbers::exp::kFilter, {Expr::Int(0)});
    const struct {
        int32_t action;
        std::vector<Param> params;
        const char* says;
    } cases[] = {
        {kClearWithColour, {Param::Colour(text)}, "parameter 1 takes a colour"},
        {kSetPixel,
         {Param::Number(1), Param::Number(1), Param::Colour(text)},
         "parameter 3 takes a colour"},
    };
    for (bool tracing : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::to_string(c.action) + (tracing ? " traced" : ""));
            SetUp();
            frame->SetTracing(tracing);
            frame->CallAction(canvas, c.action, c.params);
            EXPECT_TRUE(frame->Stopped());
            EXPECT_NE(frame->StopReason().find(c.says), std::string::npos) << frame->StopReason();
            EXPECT_EQ(frame->ProtocolFaults(), 0);
            if (tracing) {
                int32_t calls = 0;
                for (const host::ServiceCall& call : frame->Trace()) {
                    calls += call.service == host::Service::ExpressionRoutine;
                }
                EXPECT_EQ(calls, 1);
            }
            frame->SetTracing(false);
            EXPECT_EQ(PixelAt(1, 1), c.action == kSetPixel ? 0 : 0x123456);
        }
    }
}

TEST_F(ParameterKinds, ValuesOfTheirKindRunOn) {
    SetGlobal(0, Text("0,0, 7,0, 7,7"));
    SetGlobal(1, Number(0x00FF00));
    frame->CallAction(canvas, kAddPointsFromString, {Param::String(Expr::Global(0))});
    frame->CallAction(
        canvas, kSetPixel,
        {Param::Number(2), Param::Number(Expr::Float(3.7)), Param::Colour(Expr::Global(1))});
    EXPECT_FALSE(frame->Stopped());
    EXPECT_EQ(frame->StopReason(), "");
    EXPECT_EQ(PixelAt(2, 3), 0x00FF00);
}

}  // namespace
