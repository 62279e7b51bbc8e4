// The event engine: host conditions, object conditions with comparisons and
// negation, conditions the object raises, generate event inside an action,
// and push event from other threads.
#include <thread>
#include <vector>

#include "host_test_support.h"
#include "vocabulary_numbers.h"

namespace {

using namespace host_test;
using namespace vocabulary_numbers;
using host::Action;
using host::CompareOp;
using host::Condition;
using host::Event;
using host::Expr;
using host::ExprOp;
using host::Param;

// host value 0 = host value 0 + 1
Action CountUp(int32_t slot = 0) {
    // The slot is read when the action runs, not when the event is built, so one event adds 1 on
    // each run and the slot ends up counting its runs.
    return Action::SetGlobal(slot, Expr::Binary(ExprOp::Add, Expr::Global(slot), Expr::Int(1)));
}

// GoogleTest builds a new fixture for each test, so each one starts with its own frame, one 8 by 8
// canvas and host values that read 0.
class Events : public ::testing::Test {
protected:
    void SetUp() override {
        frame = RuntimeFrame({32, 32, 0});
        ASSERT_TRUE(frame);
        host::KanvoPlacement placement;
        placement.name = "Canvas";
        placement.edit.blankWidth = placement.edit.objectWidth = 8;
        placement.edit.blankHeight = placement.edit.objectHeight = 8;
        canvas = frame->AddKanvo(placement);
        ASSERT_NE(canvas, host::kNoObject);
        // generateEvent and pushEvent name the object by this pointer, while conditions and
        // actions name it by its id, so the fixture keeps both.
        rd = frame->Record(canvas);
    }
    void Add(Event event) {
        std::string error;
        // A fatal assertion in a helper returns from the helper alone: after a refused event the
        // test is marked failed, but its body goes on.
        ASSERT_TRUE(frame->AddEvent(std::move(event), &error)) << error;
    }
    int32_t Count(int32_t slot = 0) const { return frame->Global(slot).AsInt(); }
    // What the object's own routine does to raise its condition.
    void RaiseAsTheObject(int32_t condition) { frame->runHeader().generateEvent(rd, condition, 0); }

    std::unique_ptr<host::Frame> frame;
    host::ObjectId canvas = host::kNoObject;
    void* rd = nullptr;
};

TEST_F(Events, HostConditionsFollowTheFrameCounter) {
    Add({{Condition::StartOfFrame()}, {CountUp(0)}});
    Add({{Condition::Always()}, {CountUp(1)}});
    // The interval is counted from frame 0, which holds too: ten frames with an interval of 3 give
    // 4 runs, not 3.
    Add({{Condition::EveryFrames(Expr::Int(3))}, {CountUp(2)}});
    Add({{Condition::FrameNumber(CompareOp::GreaterEqual, Expr::Int(7))}, {CountUp(3)}});
    // Start of frame holds on the first of the ten frames, so its negation holds on the other 9.
    Add({{Condition::StartOfFrame().Negate()}, {CountUp(4)}});
    // An interval of 0 must simply not hold; taken as a plain remainder it would divide by zero.
    Add({{Condition::EveryFrames(Expr::Int(0))}, {CountUp(5)}});
    frame->Run(10);
    EXPECT_EQ(Count(0), 1);
    EXPECT_EQ(Count(1), 10);
    EXPECT_EQ(Count(2), 4);  // frames 0, 3, 6, 9
    EXPECT_EQ(Count(3), 3);  // frames 7, 8, 9
    EXPECT_EQ(Count(4), 9);
    EXPECT_EQ(Count(5), 0);
    // The counter moves on after a frame's lines have run: they saw 0 to 9, and it reads 10 once
    // the tenth frame is over.
    EXPECT_EQ(frame->FrameCounter(), 10);
}

TEST_F(Events, ConditionsOfALineMustAllHoldAndRunInOrder) {
    // host value 0 = 5; then a line that needs it.
    Add({{Condition::Always()}, {Action::SetGlobal(0, Expr::Int(5))}});
    // This holds in the very first frame because lines run in the order they were added, and its
    // condition is tested after the line above has stored 5.
    Add({{Condition::Always(),
          Condition::CompareValues(Expr::Global(0), CompareOp::Equal, Expr::Int(5))},
         {CountUp(1)}});
    // 5 < 5 is false, so the line must not run although its first condition holds.
    Add({{Condition::Always(),
          Condition::CompareValues(Expr::Global(0), CompareOp::Less, Expr::Int(5))},
         {CountUp(2)}});
    frame->RunFrame();
    EXPECT_EQ(Count(1), 1);
    EXPECT_EQ(Count(2), 0);
}

TEST_F(Events, ComparisonConditionsAreComparedByTheHost) {
    // "Current image": the routine returns the current index (0 here); the
    // comparison is the host's.
    const struct {
        CompareOp op;
        int32_t value;
        bool negated;
        // What the host should make of the index 0: GreaterEqual 2 asks 0 >= 2, which is false,
        // and the same case negated is true.
        bool truth;
    } cases[] = {
        {CompareOp::Equal, 0, false, true},       {CompareOp::GreaterEqual, 2, false, false},
        {CompareOp::GreaterEqual, 2, true, true}, {CompareOp::Less, 1, false, true},
        {CompareOp::Different, 0, false, false},  {CompareOp::LessEqual, -1, false, false}};
    for (const auto& c : cases) {
        host::ConditionResult result = frame->CallCondition(
            canvas, cnd::kCurrentImage, {Param::Comparison(c.op, Expr::Int(c.value))}, c.negated);
        // The routine's own result stays 0 in the true cases as well. The truth therefore comes
        // from comparing that 0 with the parameter, and not from the result being nonzero.
        EXPECT_EQ(result.routineResult, 0);
        EXPECT_EQ(result.truth, c.truth) << host::CompareOpText(c.op) << " " << c.value;
    }
    // The same through an event line.
    Add({{Condition::OfObject(canvas, cnd::kCurrentImage,
                              {Param::Comparison(CompareOp::Equal, Expr::Int(0))})},
         {CountUp(0)}});
    Add({{Condition::OfObject(canvas, cnd::kCurrentImage,
                              {Param::Comparison(CompareOp::GreaterEqual, Expr::Int(2))})},
         {CountUp(1)}});
    frame->RunFrame();
    EXPECT_EQ(Count(0), 1);
    EXPECT_EQ(Count(1), 0);
}

TEST_F(Events, RaisedConditionsRunOnlyWhenTheObjectRaisesThem) {
    Add({{Condition::OfObject(canvas, cnd::kOnLoadingFailed)}, {CountUp(0)}});
    // Plain frames do not try a line that starts with a raised condition, so three of them leave
    // the count at 0.
    frame->Run(3);
    EXPECT_EQ(Count(0), 0);
    RaiseAsTheObject(cnd::kOnLoadingFailed);
    EXPECT_EQ(Count(0), 1);                  // before generate event returned
    RaiseAsTheObject(cnd::kOnSavingFailed);  // another condition: not this line
    EXPECT_EQ(Count(0), 1);
}

TEST_F(Events, RaisedLinesRunInsideTheRaisingAction) {
    // value = 1; the object raises "On loading succeeded"; value = value * 10.
    Add({{Condition::StartOfFrame()},
         {Action::SetGlobal(0, Expr::Int(1)), Action::Raise(canvas, cnd::kOnLoadingSucceeded),
          Action::SetGlobal(0, Expr::Binary(ExprOp::Multiply, Expr::Global(0), Expr::Int(10)))}});
    Add({{Condition::OfObject(canvas, cnd::kOnLoadingSucceeded)},
         {Action::SetGlobal(0, Expr::Binary(ExprOp::Add, Expr::Global(0), Expr::Int(5)))}});
    frame->RunFrame();
    // The raised line runs between the two assignments: 1, then 1 + 5 = 6, then 6 * 10 = 60. Had
    // it waited for the end of the action list, the result would be 1 * 10 + 5 = 15.
    EXPECT_EQ(Count(0), 60);
}

TEST_F(Events, OnCallbackMatchesTheNameBeingRaisedOnly) {
    // No callback is being raised: "abc" matches nothing.
    EXPECT_FALSE(frame->CallCondition(canvas, cnd::kOnCallback, {Param::String("abc")}).truth);
    Add({{Condition::OfObject(canvas, cnd::kOnCallback, {Param::String("abc")})}, {CountUp(0)}});
    frame->RunFrame();
    // Raising the condition by number brings the line up for testing but supplies no callback
    // name, so "abc" still does not match and the action stays unrun.
    RaiseAsTheObject(cnd::kOnCallback);
    EXPECT_EQ(Count(0), 0);
}

TEST_F(Events, RaisingWithoutEndStopsAtADepthLimit) {
    Add({{Condition::OfObject(canvas, cnd::kOnSavingSucceeded)},
         {CountUp(0), Action::Raise(canvas, cnd::kOnSavingSucceeded)}});
    // One raise from outside starts the chain; each run of the line then raises its own condition
    // again before it has returned, so the runs nest.
    RaiseAsTheObject(cnd::kOnSavingSucceeded);
    // The count goes up before the next raise, so it equals the number of nested runs. The raise
    // beyond the 64th is dropped and shows up as a protocol fault instead of using up the stack.
    EXPECT_EQ(Count(0), 64);
    EXPECT_GT(frame->ProtocolFaults(), 0);
}

// v + 1 + ... + 1, a left-leaning chain `levels` deep whose leaf is host
// value 2 (1 here), so that it is evaluated when it runs rather than worked
// out when it is compiled: its value is its depth.
Expr ChainOfDepth(int32_t levels) {
    Expr chain = Expr::Global(2);
    // Starts at 1 because the leaf is itself a level: for 3 levels the loop runs twice and gives
    // (v + 1) + 1, which is 3 when v is 1.
    for (int32_t i = 1; i < levels; ++i) {
        // The chain so far becomes the left operand. Moving it in avoids copying the whole tree at
        // each step, and the assignment gives the moved-from variable a value again.
        chain = Expr::Binary(ExprOp::Add, std::move(chain), Expr::Int(1));
    }
    return chain;
}

TEST_F(Events, TheDeepestTreeTakenRunsAlsoInsideRaisedLines) {
    std::string error;
    // One level more than the limit is refused when the event is added, before any frame could
    // evaluate it.
    EXPECT_FALSE(frame->AddEvent(
        {{Condition::Always()}, {Action::Print(ChainOfDepth(host::kMaxExpressionDepth + 1))}},
        &error));
    EXPECT_NE(error.find("nested too deeply"), std::string::npos) << error;
    // Raised 60 levels deep, each level still evaluates the deepest tree.
    host::OwnedValue one;
    // With the leaf at 1 the chain's value equals its depth, which the check on host value 1
    // relies on. It has to be set before the raise.
    one.i = 1;
    frame->SetGlobal(2, one);
    Add({{Condition::OfObject(canvas, cnd::kOnSavingSucceeded)},
         {CountUp(0), Action::SetGlobal(1, ChainOfDepth(host::kMaxExpressionDepth))}});
    // Added after the counting line, so it sees the count with its own level included. Level 59
    // finds 59 < 60 and raises again; level 60 does not, and the nesting unwinds. The raised
    // condition has to come first in the line, with the comparison narrowing it.
    Add({{Condition::OfObject(canvas, cnd::kOnSavingSucceeded),
          Condition::CompareValues(Expr::Global(0), CompareOp::Less, Expr::Int(60))},
         {Action::Raise(canvas, cnd::kOnSavingSucceeded)}});
    RaiseAsTheObject(cnd::kOnSavingSucceeded);
    EXPECT_EQ(Count(0), 60);
    EXPECT_EQ(Count(1), host::kMaxExpressionDepth);
    // 60 levels stay below the 64 at which raising is cut off, so a fault here would come from
    // something other than the depth of the raises.
    EXPECT_EQ(frame->ProtocolFaults(), 0);
}

TEST_F(Events, PushedEventsArriveAtTheNextFrameOnTheHostThread) {
    std::vector<std::thread::id> ranOn;
    // The text is ignored; what counts is which thread each Print ran on. The vector needs no lock
    // because the lines run inside RunFrame on this thread, after the workers have been joined.
    frame->SetOutput([&](std::string_view) { ranOn.push_back(std::this_thread::get_id()); });
    Add({{Condition::OfObject(canvas, cnd::kOnSavingFailed)},
         {CountUp(0), Action::Print(Expr::String("raised"))}});
    constexpr int kThreads = 4, kPushes = 50;
    std::vector<std::thread> workers;
    for (int t = 0; t < kThreads; ++t) {
        workers.emplace_back([this] {
            for (int i = 0; i < kPushes; ++i)
                frame->runHeader().pushEvent(rd, cnd::kOnSavingFailed, 0);
        });
    }
    // Joining first means that all 200 pushes are queued before the count is read and the next
    // frame starts.
    for (std::thread& worker : workers) worker.join();
    // A push only queues the condition. Unlike generateEvent, it has run no line by the time it
    // returns.
    EXPECT_EQ(Count(0), 0);
    frame->RunFrame();
    // 4 threads times 50 pushes: equal events are not merged, and each one runs the line once.
    EXPECT_EQ(Count(0), kThreads * kPushes);
    ASSERT_EQ(ranOn.size(), size_t(kThreads * kPushes));
    for (std::thread::id id : ranOn) EXPECT_EQ(id, std::this_thread::get_id());
    // The first frame emptied the queue, so a second one adds nothing.
    frame->RunFrame();
    EXPECT_EQ(Count(0), kThreads * kPushes);
}

TEST_F(Events, BadEventsAreRefusedWithAReason) {
    const struct {
        Event event;
        // A part of the expected message, searched for inside the whole error, so the text around
        // it may change freely.
        const char* says;
    } cases[] = {
        {{{}, {CountUp()}}, "at least one condition"},
        {{{Condition::OfObject(canvas, 18)}, {}}, "no condition 18"},
        {{{Condition::OfObject(42, 0)}, {}}, "no object 42"},
        {{{Condition::OfObject(canvas, cnd::kRgbAtEquals, {Param::Number(1)})}, {}},
         "takes 3 parameters"},
        {{{Condition::Always(), Condition::OfObject(canvas, cnd::kOnLoadingFailed)}, {}},
         "must start its event"},
        {{{Condition::Always()}, {Action::OfObject(canvas, 138)}}, "no action 138"},
        {{{Condition::Always()},
          {Action::Print(Expr::ObjectExpression(canvas, exp::kImgRGBAt, {Expr::Int(1)}))}},
         "takes 3 parameters, not 1"},
        {{{Condition::Always()}, {Action::SetGlobal(host::kGlobalSlots, Expr::Int(0))}},
         "no host value"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(frame->AddEvent(c.event, &error)) << c.says;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
    // A refusal leaves nothing behind, even where the conditions were good and just an action was
    // wrong.
    EXPECT_EQ(frame->EventCount(), 0);
}

TEST_F(Events, ActiveObjectsHaveNoVocabulary) {
    const uint16_t picture = frame->AddBankImage(*SolidImage(4, 4, 0xFF));
    host::ActivePlacement placement;
    placement.name = "Ball";
    placement.image = picture;
    const host::ObjectId ball = frame->AddActive(placement);
    ASSERT_NE(ball, host::kNoObject);
    std::string error;
    // The object itself was placed without trouble; it is the condition on it that is refused, and
    // the error names the object by its placement name.
    EXPECT_FALSE(frame->AddEvent({{Condition::OfObject(ball, cnd::kHasAlpha)}, {}}, &error));
    EXPECT_NE(error.find("Ball"), std::string::npos) << error;
}

TEST_F(Events, ExpressionsComputeLikeAGameAuthorExpects) {
    // Integer operands divide as integers, so 7 / 2 is 3, while one float operand makes it 3.5.
    // The edge cases have defined results: division by 0 gives 0, INT32_MAX + 1 wraps around, and
    // INT32_MIN modulo -1, which is undefined in plain C++, gives 0.
    const struct {
        Expr expression;
        // RGB keeps red in the lowest byte: 255 + 0 * 256 + 16 * 65536 = 1048831. Int clamps 1e30
        // to the largest integer, Val skips the leading space and stops at the first letter, and
        // Round takes -2.5 away from zero to -3.
        const char* text;
    } cases[] = {
        {Expr::Binary(ExprOp::Add, Expr::Int(2),
                      Expr::Binary(ExprOp::Multiply, Expr::Int(3), Expr::Int(4))),
         "14"},
        {Expr::Binary(ExprOp::Divide, Expr::Int(7), Expr::Int(2)), "3"},
        {Expr::Binary(ExprOp::Divide, Expr::Float(7), Expr::Int(2)), "3.5"},
        {Expr::Binary(ExprOp::Divide, Expr::Int(7), Expr::Int(0)), "0"},
        {Expr::Binary(ExprOp::Modulo, Expr::Int(INT32_MIN), Expr::Int(-1)), "0"},
        {Expr::Binary(ExprOp::Add, Expr::Int(INT32_MAX), Expr::Int(1)), "-2147483648"},
        {Expr::Binary(ExprOp::Power, Expr::Int(2), Expr::Int(10)), "1024"},
        {Expr::Binary(ExprOp::Add, Expr::String("n="), Expr::Int(5)), "n=5"},
        {Expr::Function(host::HostFunction::RGB, {Expr::Int(255), Expr::Int(0), Expr::Int(16)}),
         "1048831"},
        {Expr::Function(host::HostFunction::Int, {Expr::Float(1e30)}), "2147483647"},
        {Expr::Function(host::HostFunction::Val, {Expr::String(" 12.5abc")}), "12.5"},
        {Expr::Function(host::HostFunction::Len, {Expr::String("four")}), "4"},
        {Expr::Function(host::HostFunction::Round, {Expr::Float(-2.5)}), "-3"},
        {Expr::Unary(ExprOp::Negate, Expr::Int(INT32_MIN)), "-2147483648"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(frame->Evaluate(c.expression).AsText(), c.text);
    }
}

// Trees of constants are worked out when the line is compiled; the same
// trees over host values are evaluated when it runs. Both give the same.
TEST_F(Events, ConstantTreesComputeAsTheyWouldWhenRun) {
    const ExprOp ops[] = {ExprOp::Add,    ExprOp::Subtract,    ExprOp::Multiply,   ExprOp::Divide,
                          ExprOp::Modulo, ExprOp::Power,       ExprOp::BitAnd,     ExprOp::BitOr,
                          ExprOp::BitXor, ExprOp::ShiftLeft,   ExprOp::ShiftRight, ExprOp::Equal,
                          ExprOp::Less,   ExprOp::GreaterEqual};
    auto owned = [](const Expr& e) {
        host::OwnedValue v;
        v.kind = e.constantKind();
        v.i = e.intValue();
        // For other kinds the float field repeats the integer value, so the copy agrees with
        // itself whichever number is read.
        v.f = e.constantKind() == host::ValueKind::Float ? e.floatValue() : e.intValue();
        v.s = e.stringValue();
        return v;
    };
    // Chosen for the edges: 0 as a divisor, INT32_MIN with -1, sums that overflow, 33 as a shift
    // count wider than the integer, negative floats, and text that merely begins with a number.
    const Expr values[] = {Expr::Int(0),         Expr::Int(-1),        Expr::Int(7),
                           Expr::Int(INT32_MIN), Expr::Int(INT32_MAX), Expr::Int(33),
                           Expr::Float(2.5),     Expr::Float(-0.75),   Expr::String("4x")};
    for (ExprOp op : ops) {
        for (const Expr& a : values) {
            for (const Expr& b : values) {
                // The list has one string, so this skips a single pair per operator, "4x" with
                // itself. The other 80 of the 81 pairs run, strings against numbers among them.
                if (a.constantKind() == host::ValueKind::String &&
                    b.constantKind() == host::ValueKind::String) {
                    continue;
                }
                frame->SetGlobal(3, owned(a));
                frame->SetGlobal(4, owned(b));
                // Both operands are constants here, so this tree is worked out while compiling.
                // The one below reads the same two values from slots 3 and 4, which must therefore
                // be filled first.
                const std::string folded = frame->Evaluate(Expr::Binary(op, a, b)).AsText();
                const std::string run =
                    frame->Evaluate(Expr::Binary(op, Expr::Global(3), Expr::Global(4))).AsText();
                EXPECT_EQ(folded, run)
                    << int(op) << " " << owned(a).AsText() << " " << owned(b).AsText();
            }
        }
    }
}

// An expression routine of the host's form: its one argument read as an
// integer.
int32_t KANVO_STDCALL ReadIntegerArgument(void* rd, int32_t handle) {
    // The cast relies on the object's data beginning with the host's header, through which the
    // routine reaches the host's services.
    auto run = static_cast<HostObjectHeader*>(rd)->runHeader;
    return run->firstExpressionParameter(rd, kReadInteger, handle);
}

// An argument read as an integer is the argument's value as an integer,
// also where the host reads it without making the value first.
TEST_F(Events, IntegerReadsAgreeWithTheValues) {
    const Expr width = Expr::ObjectExpression(canvas, exp::kWidth, {});
    const Expr count = Expr::ObjectExpression(canvas, exp::kImageCount, {});
    // One or more leaves of each sort: the object's own expressions, integers, a float, a string
    // holding a number, and a host value this test does not set.
    const Expr leaves[] = {
        width,          count, Expr::Int(-3), Expr::Int(0), Expr::Float(1.5), Expr::String("12"),
        Expr::Global(5)};
    const ExprOp ops[] = {ExprOp::Add,    ExprOp::Subtract, ExprOp::Multiply,  ExprOp::Divide,
                          ExprOp::Modulo, ExprOp::Power,    ExprOp::ShiftLeft, ExprOp::BitXor};
    int32_t checked = 0;
    for (ExprOp op : ops) {
        for (const Expr& a : leaves) {
            for (const Expr& b : leaves) {
                // The image count sits in the left operand of each tree, so none is made of
                // constants alone and each must be evaluated when it runs, even when both leaves
                // are constants.
                const Expr e = Expr::Binary(op, Expr::Binary(ExprOp::Subtract, a, count), b);
                // The reference: the full value is made first and turned into an integer at the
                // end. The order matters: with n images, (1.5 - n) + 1.5 is 3 - n, but cutting
                // each 1.5 to 1 beforehand would give 2 - n.
                const int32_t value = frame->Evaluate(e).AsInt();
                EXPECT_EQ(frame->CallExpressionRoutine(canvas, ReadIntegerArgument, {e}).AsInt(),
                          value)
                    << int(op);
                ++checked;
            }
        }
    }
    // 8 operators times 7 by 7 leaves is 392 trees; the count fails if a list is changed without
    // this line.
    EXPECT_EQ(checked, 8 * 7 * 7);
    // Reading an argument that itself calls the object's expressions nests one routine's call
    // inside another's, and this must not count as a protocol fault.
    EXPECT_EQ(frame->ProtocolFaults(), 0);
}

}  // namespace
