// Any input to the image routines is refused or clipped: seeded sequences of
// calls with hostile indices, sizes, colours and positions, with the record's
// invariants checked after every call. The sanitizer build runs the same
// sequences for out-of-bounds access, undefined arithmetic and leaks.
#include <random>

#include "host/collision.h"
#include "images_support.h"

namespace {

using namespace images_test;

// RunSequence picks evenly from these three tables, so a routine is reached by the random
// sequences only if it is listed here. Parameter types need no entry: they are looked up in the
// frame's vocabulary at each call.
constexpr int32_t kConditions[] = {cnd::kHasAlpha,     cnd::kRgbAtEquals,  cnd::kSelectImage,
                                   cnd::kCurrentImage, cnd::kEditingImage, cnd::kRedAt,
                                   cnd::kGreenAt,      cnd::kBlueAt,       cnd::kIsInsideImage};
constexpr int32_t kActions[] = {act::kSetCurrentImage,    act::kSetPixel,
                                act::kClearWithColor,     act::kCreateAlpha,
                                act::kSetAlpha,           act::kClearAlpha,
                                act::kAlphaRectangle,     act::kDeleteImage,
                                act::kInsertImage,        act::kAddImage,
                                act::kDeleteAllImages,    act::kSetTransparentColor,
                                act::kAlphaLine,          act::kForceRedraw,
                                act::kCopyImage,          act::kSetEditingImage,
                                act::kUseAbsoluteCoords,  act::kSwapImages,
                                act::kSetClipRect,        act::kClearClipRect,
                                act::kSkipRedraw,         act::kSetDisplayEditingImage,
                                act::kSetSelectNewImages, act::kSetTransparentDisplay,
                                act::kCopyImageFromKanvo, act::kRemoveAlpha};
constexpr int32_t kExpressions[] = {
    exp::kImageCount, exp::kEditImage,   exp::kCurrentImage, exp::kRGBAt,         exp::kWidth,
    exp::kHeight,     exp::kLastImage,   exp::kCurrentWidth, exp::kCurrentHeight, exp::kRedAt,
    exp::kGreenAt,    exp::kBlueAt,      exp::kAlphaAt,      exp::kImgRGBAt,      exp::kImgWidth,
    exp::kImgHeight,  exp::kTranspColor, exp::kImgRedAt,     exp::kImgGreenAt,    exp::kImgBlueAt,
    exp::kImgAlphaAt};

// Three objects share one frame: the canvas under test, a second canvas and an active object.
// RunSequence draws calls and parameters from the one generator and has ExpectInvariants check the
// canvas after each call.
class ImagesBadInput : public ImagesTest {
protected:
    // The 9 × 9 image gives the second canvas something to copy from, so copying between objects
    // can get beyond an empty source.
    void SetUp() override {
        ImagesTest::SetUp();
        other = AddCanvas("Other", 30, 30, true);
        host::ActivePlacement active;
        active.name = "Ball";
        active.image = frame->AddBankImage(*host_test::SolidImage(8, 8, kRed));
        ball = frame->AddActive(active);
        ASSERT_NE(ball, host::kNoObject);
        frame->CallAction(other, act::kAddImage, {N(9), N(9)});
    }

    // Half the time a small index or size, else anything.
    int32_t Value() {
        // Picks 0 to 4 give -1 to 5, around the ends of a short list; 5 and 6 give 0 to 59, usable
        // as sizes and positions; 7 to 9, three in ten, take a hostile value.
        const uint32_t pick = random() % 10;
        if (pick < 5) return int32_t(random() % 7) - 1;
        if (pick < 7) return int32_t(random() % 60);
        const std::vector<int32_t>& hostile = HostileInts();
        return hostile[random() % hostile.size()];
    }
    // Colours use all 32 random bits, so the top byte is often set. Object parameters may name the
    // canvas itself or the ball, which is no canvas at all.
    Param ParamOf(uint16_t type) {
        switch (type) {
            case host::kTypeColour:
                return C(uint32_t(random()));
            case host::kTypeObject: {
                const ObjectId objects[] = {canvas, other, ball};
                return Param::Object(objects[random() % 3]);
            }
            case host::kTypeComparison:
                return Is(Value());
            default:
                return N(Value());
        }
    }
    // A number the vocabulary does not know yields an empty list rather than a null access.
    std::vector<Param> ParamsOf(host::AceKind kind, int32_t number) {
        const host::AceInfo* info = frame->vocabulary()->Find(kind, number);
        std::vector<Param> params;
        if (info) {
            for (uint16_t type : info->paramTypes) params.push_back(ParamOf(type));
        }
        return params;
    }

    // What must hold whatever the game did.
    void ExpectInvariants(const std::string& after) {
        // 32767 images have the indices 0 to 32766, which a signed 16-bit role can hold. With an
        // empty list the bound becomes max(0, 1) = 1, so a role may then be -1 or 0; with three
        // images it may be -1 to 2.
        const int32_t count = Count();
        ASSERT_GE(count, 0) << after;
        ASSERT_LE(count, 32767) << after;
        ASSERT_GE(Edit(), -1) << after;
        ASSERT_LT(Edit(), std::max(count, 1)) << after;
        ASSERT_GE(Current(), -1) << after;
        ASSERT_LT(Current(), std::max(count, 1)) << after;
        // A role of 0 or more does not prove an image with pixels: the list may be empty or the
        // image have no size. The positive width is checked before Image() is dereferenced.
        if (Edit() >= 0 && Exp(exp::kWidth) > 0) {
            ASSERT_EQ(Exp(exp::kWidth), Image(Edit())->GetWidth()) << after;
        }
        // The host may only ever be handed an image of the list.
        if (HostImage* shown = Displayed()) {
            bool listed = false;
            // Images are compared by address. Displayed() above is a real display and can move the
            // current image to the editing one, so this check is itself a step of the sequence.
            for (int32_t i = 0; i < count && !listed; ++i) listed = Image(i) == shown;
            ASSERT_TRUE(listed) << after;
        }
        // Checked last, so faults raised by the queries and the display above count as well.
        ASSERT_EQ(frame->ProtocolFaults(), 0) << after;
    }

    void RunSequence(uint32_t seed, int32_t calls) {
        // Value() and ParamOf() draw from this same generator, so an added or removed draw
        // anywhere changes the rest of the sequence for every seed.
        random.seed(seed);
        for (int32_t i = 0; i < calls; ++i) {
            std::string what;
            switch (random() % 3) {
                case 0: {
                    const int32_t n = kActions[random() % std::size(kActions)];
                    Act(n, ParamsOf(host::AceKind::Action, n));
                    what = "action " + std::to_string(n);
                    break;
                }
                case 1: {
                    const int32_t n = kConditions[random() % std::size(kConditions)];
                    Cnd(n, ParamsOf(host::AceKind::Condition, n));
                    what = "condition " + std::to_string(n);
                    break;
                }
                default: {
                    const int32_t n = kExpressions[random() % std::size(kExpressions)];
                    std::vector<Expr> args;
                    const host::AceInfo* info =
                        frame->vocabulary()->Find(host::AceKind::Expression, n);
                    // Each argument is an integer whatever type the vocabulary names; only the
                    // number of arguments is taken from it.
                    for (size_t k = 0; info && k < info->paramTypes.size(); ++k) {
                        args.push_back(Expr::Int(Value()));
                    }
                    Exp(n, args);
                    what = "expression " + std::to_string(n);
                }
            }
            ExpectInvariants("seed " + std::to_string(seed) + ", call " + std::to_string(i) + ": " +
                             what);
            // A failed ASSERT leaves only ExpectInvariants, so the loop has to stop itself here.
            if (HasFatalFailure()) return;
            usableCalls += Exp(exp::kWidth) > 0;
            // After calls 40, 80 and so on a whole frame runs and both collision pairs are tested.
            // Their results are ignored; a protocol fault shows up in the check after the next
            // call.
            if (i % 40 == 39) {
                frame->RunFrame();
                host::ObjectsCollide(*frame, canvas, other);
                host::ObjectsCollide(*frame, canvas, ball);
            }
        }
    }

    ObjectId other = host::kNoObject, ball = host::kNoObject;
    std::mt19937 random;
    int32_t usableCalls = 0;  // calls after which the editing image was usable
};

// The six seeds run on one fixture, so each sequence starts from the images the one before it
// left. Repeating a failure of seed 5 therefore needs seeds 1 to 4 as well.
TEST_F(ImagesBadInput, SeededSequencesKeepTheRecordSound) {
    for (uint32_t seed = 1; seed <= 6; ++seed) {
        RunSequence(seed, 700);
        if (HasFatalFailure()) return;
    }
    // The sequences reach the drawing paths, not only the refusals.
    EXPECT_GT(usableCalls, 300);
}

// Every index-taking routine with every hostile index on a list of three.
TEST_F(ImagesBadInput, EveryHostileIndexIsRefused) {
    // Image 1 is the editing image. The widths differ, 10 for image 0 and 11 for image 1, so a
    // swap or copy that wrongly went through would show in the widths below.
    AddNumberedImages(3, 1, 2);
    std::vector<int32_t> indices = HostileInts();
    indices.push_back(3);  // the count itself
    for (int32_t index : indices) {
        const std::string at = "index " + std::to_string(index);
        Act(act::kSetEditingImage, {N(index)});
        EXPECT_FALSE(Cnd(cnd::kSelectImage, {N(index)}).truth) << at;
        Act(act::kDeleteImage, {N(index)});
        // Actions with two indices get the hostile one in each place in turn, with a valid 0 in
        // the other, so that checking just one of them is not enough.
        Act(act::kSwapImages, {N(index), N(0)});
        Act(act::kSwapImages, {N(0), N(index)});
        Act(act::kCopyImage, {N(index), N(0)});
        Act(act::kCopyImage, {N(0), N(index)});
        Act(act::kCopyImageFromKanvo, {N(index), Param::Object(other), N(0)});
        Act(act::kCopyImageFromKanvo, {N(0), Param::Object(other), N(index)});
        EXPECT_EQ(Exp(exp::kImgWidth, Ints({index})), 0) << at;
        EXPECT_EQ(Exp(exp::kImgRGBAt, Ints({index, 0, 0})), 0) << at;
        EXPECT_EQ(Exp(exp::kImgAlphaAt, Ints({index, 0, 0})), 0) << at;
        // Index 3 is left out here, so the test claims nothing about inserting right behind the
        // last image.
        if (index != 3) Act(act::kInsertImage, {N(index), N(4), N(4)});
        EXPECT_EQ(Count(), 3) << at;
        EXPECT_EQ(Edit(), 1) << at;
        EXPECT_EQ(Exp(exp::kWidth), 11) << at;
        EXPECT_EQ(Exp(exp::kImgWidth, Ints({0})), 10) << at;
    }
    EXPECT_FALSE(Redraw());
}

// The list stops where a 16-bit index could no longer name an image.
TEST_F(ImagesBadInput, TheListStopsAtTheLargestIndexARoleCanHold) {
    // Images without a size fill the list without needing memory for pixels.
    for (int32_t i = 0; i < 32767; ++i) AddImage(0, 0);
    EXPECT_EQ(Count(), 32767);
    EXPECT_EQ(Last(), 32766);
    // Both ways to grow the list, adding and inserting, must stop at the limit.
    AddImage(1, 1);
    Act(act::kInsertImage, {N(0), N(1), N(1)});
    EXPECT_EQ(Count(), 32767);
    EXPECT_EQ(Last(), 32766);
    Act(act::kSetEditingImage, {N(32766)});
    EXPECT_EQ(Edit(), 32766);
    Act(act::kDeleteAllImages);
    EXPECT_EQ(Count(), 0);
}

}  // namespace
