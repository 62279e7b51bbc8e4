// The host's collision condition: two objects of the frame overlapping, as
// the host tests collisions, in an event line like any other condition.
#include "host/collision.h"
#include "host_test_support.h"

namespace {

using namespace host_test;
using host::Action;
using host::Condition;
using host::Expr;
using host::ExprOp;

TEST(OverlapCondition, HoldsWhileTheObjectsOverlapAndNotOtherwise) {
    auto frame = RuntimeFrame({64, 32, 0});
    ASSERT_TRUE(frame);
    const uint16_t picture = frame->AddBankImage(*SolidImage(8, 8, 0xFF));
    host::ActivePlacement placement;
    placement.image = picture;
    placement.name = "A";
    const host::ObjectId a = frame->AddActive(placement);
    placement.name = "B";
    placement.x = 30;
    const host::ObjectId b = frame->AddActive(placement);
    // host value 0 counts frames of overlap, host value 1 frames without.
    auto count = [](int32_t slot) {
        return Action::SetGlobal(slot, Expr::Binary(ExprOp::Add, Expr::Global(slot), Expr::Int(1)));
    };
    ASSERT_TRUE(frame->AddEvent({{Condition::Overlapping(a, b)}, {count(0)}}));
    ASSERT_TRUE(frame->AddEvent({{Condition::Overlapping(b, a).Negate()}, {count(1)}}));
    for (int32_t x : {0, 23, 22, 37, 38, 30}) {  // B covers [30, 38)
        frame->SetPosition(a, x, 0);
        const bool overlap = host::ObjectsCollide(*frame, a, b);
        EXPECT_EQ(overlap, x > 22 && x < 38) << x;
        frame->RunFrame();
    }
    EXPECT_EQ(frame->Global(0).AsInt(), 3);
    EXPECT_EQ(frame->Global(1).AsInt(), 3);
}

TEST(OverlapCondition, NamesObjectsOfTheFrame) {
    auto frame = RuntimeFrame({16, 16, 0});
    ASSERT_TRUE(frame);
    std::string error;
    EXPECT_FALSE(frame->AddEvent({{Condition::Overlapping(0, 1)}, {}}, &error));
    EXPECT_EQ(error, "no object 0");
}

}  // namespace
