// Looping through the image or an area with a callback, through the host by
// number: the visiting order and counters, the Get/Set/Store flags, the
// first Return winning, the area clamped and inclusive, the names compared,
// the redraw rule; and what a loop does when its events change its image,
// start other loops, or meet a buffer locked already.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "images_support.h"

namespace {

using namespace images_test;
using host::Action;
using host::Condition;
using host::Event;
using host::ExprOp;
using host::HostFunction;
using host_test::PixelAt;
using host_test::RecordOf;

constexpr int32_t kGet = 1, kSet = 2, kStore = 4;

class LoopTest : public ImagesTest {
protected:
    void SetUp() override {
        ImagesTest::SetUp();
        frame->SetOutput([this](std::string_view line) { printed.emplace_back(line); });
    }
    void Add(Event event) {
        std::string error;
        ASSERT_TRUE(frame->AddEvent(std::move(event), &error)) << error;
    }
    // "On callback NAME" and its actions.
    void OnCallback(const std::string& name, std::vector<Action> actions,
                    std::vector<Condition> more = {}) {
        std::vector<Condition> conditions = {
            Condition::OfObject(canvas, cnd::kOnCallback, {Param::String(Expr::String(name))})};
        for (Condition& c : more) conditions.push_back(std::move(c));
        Add({std::move(conditions), std::move(actions)});
    }
    Expr Of(int32_t number, std::vector<Expr> args = {}) {
        return Expr::ObjectExpression(canvas, number, std::move(args));
    }
    Action CountInto(int32_t slot) {
        return Action::SetGlobal(slot, Expr::Binary(ExprOp::Add, Expr::Global(slot), Expr::Int(1)));
    }
    Action Return(Expr colour) {
        return Action::OfObject(canvas, act::kReturnToCallback, {Param::Colour(std::move(colour))});
    }
    Action Return(uint32_t colour) { return Return(Expr::Int(int32_t(colour))); }
    // Prints "x,y" of the event.
    Action PrintPosition() {
        return Action::Print(Expr::Binary(
            ExprOp::Add,
            Expr::Binary(ExprOp::Add, Expr::Function(HostFunction::Str, {Of(exp::kCallbackX)}),
                         Expr::String(",")),
            Expr::Function(HostFunction::Str, {Of(exp::kCallbackY)})));
    }
    Action PrintValue(Expr value) {
        return Action::Print(Expr::Function(HostFunction::Str, {std::move(value)}));
    }
    void LoopImage(int32_t flags, const std::string& name) {
        Act(act::kLoopThroughImage, {N(flags), Param::String(Expr::String(name))});
    }
    void LoopArea(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t flags,
                  const std::string& name) {
        Act(act::kLoopThroughArea,
            {N(x1), N(y1), N(x2), N(y2), N(flags), Param::String(Expr::String(name))});
    }
    int32_t Global(int32_t slot) { return frame->Global(slot).AsInt(); }
    // Image 0, `width` × `height`, editing and current, each pixel (x, y)
    // coloured RGB(x, y, 7); redraw cleared.
    void Numbered(int32_t width, int32_t height) {
        AddImage(width, height);
        Act(act::kSetEditingImage, {N(0)});
        Act(act::kSetCurrentImage, {N(0)});
        for (int32_t y = 0; y < height; ++y) {
            for (int32_t x = 0; x < width; ++x) Image(0)->SetPixel(x, y, Colour(x, y));
        }
        ClearRedraw();
    }
    static uint32_t Colour(int32_t x, int32_t y) {
        return uint32_t(x & 0xFF) | uint32_t(y & 0xFF) << 8 | 7u << 16;
    }
    std::vector<std::string> Printed() {
        std::vector<std::string> lines;
        lines.swap(printed);
        return lines;
    }

    std::vector<std::string> printed;
};

TEST_F(LoopTest, StorePositionCountsFromTheBottomRowUp) {
    Numbered(3, 2);
    OnCallback("pos", {PrintPosition(), PrintValue(Of(exp::kCallbackSrcCol))});
    LoopImage(kStore | kGet, "pos");
    // Bottom row (y = 1) first, counted as row 0; the colours say which pixel.
    const std::vector<std::string> expected = {
        "0,0", std::to_string(Colour(0, 1)), "1,0", std::to_string(Colour(1, 1)),
        "2,0", std::to_string(Colour(2, 1)), "0,1", std::to_string(Colour(0, 0)),
        "1,1", std::to_string(Colour(1, 0)), "2,1", std::to_string(Colour(2, 0))};
    EXPECT_EQ(Printed(), expected);
    // The counters keep their last values: X back at the start, Y one past.
    EXPECT_EQ(Exp(exp::kCallbackX), 0);
    EXPECT_EQ(Exp(exp::kCallbackY), 2);
}

TEST_F(LoopTest, WithoutStorePositionTheCountersStay) {
    Numbered(4, 3);
    OnCallback("pos", {CountInto(0), PrintPosition()});
    LoopImage(kGet | kSet, "pos");
    EXPECT_EQ(Global(0), 12);
    for (const std::string& line : Printed()) EXPECT_EQ(line, "0,0");
    // An area starts them at its corner and leaves them there.
    LoopArea(1, 0, 2, 1, kGet, "pos");
    for (const std::string& line : Printed()) EXPECT_EQ(line, "1,1");
}

TEST_F(LoopTest, FlagsDecideWhatIsReadAndWritten) {
    struct Case {
        const char* what;
        int32_t flags;
        std::vector<uint32_t> returns;  // Returns of each event, in order
        bool changed;                   // the image becomes kRed (else stays)
    };
    const Case cases[] = {
        {"flags 0: nothing written even with Return", 0, {kRed}, false},
        {"flags 3 without Return: nothing written", kGet | kSet, {}, false},
        {"flags 2 without Get, Return red", kSet, {kRed}, true},
        {"two Returns: the first counts", kGet | kSet, {kRed, kGreen}, true},
        {"Store without Set: nothing written", kStore | kGet, {kRed}, false},
        {"bits above 7 are ignored", kSet | 0x7FFFFFF8, {kRed}, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        Numbered(5, 4);
        std::vector<Action> actions = {CountInto(0)};
        for (uint32_t colour : c.returns) actions.push_back(Return(colour));
        const std::string name = "case" + std::to_string(n++);
        OnCallback(name, std::move(actions));
        LoopImage(c.flags, name);
        EXPECT_EQ(Global(0), 20);
        for (int32_t y = 0; y < 4; ++y) {
            for (int32_t x = 0; x < 5; ++x) {
                EXPECT_EQ(PixelAt(*Image(0), x, y), c.changed ? kRed : Colour(x, y))
                    << x << "," << y;
            }
        }
    }
}

TEST_F(LoopTest, GetColourPresetsTheResultAndReturnKeepsItsTopByte) {
    Numbered(2, 1);
    // Without a Return, Set writes nothing; the result still holds the last
    // pixel's colour, offered to the next callback blit or loop.
    OnCallback("g", {});
    LoopImage(kGet | kSet, "g");
    EXPECT_EQ(RecordOf(rd).callbackResult, Colour(1, 0));
    EXPECT_EQ(PixelAt(*Image(0), 0, 0), Colour(0, 0));
    // A Return of 0x5A000000 | red keeps the top byte in the result; the
    // pixel takes the three colour bytes.
    OnCallback("top", {Return(Expr::Int(int32_t(0x5A0000FFu)))});
    LoopImage(kSet, "top");
    EXPECT_EQ(PixelAt(*Image(0), 0, 0), kRed);
    EXPECT_EQ(RecordOf(rd).callbackResult, 0x5A0000FFu);
}

TEST_F(LoopTest, AreaIsClampedInclusiveAndVisitedFromItsBottomRow) {
    Numbered(10, 10);
    OnCallback("a", {PrintPosition(), PrintValue(Of(exp::kCallbackSrcCol))});
    LoopArea(2, 1, 0, 0, kStore | kGet, "a");
    std::vector<std::string> expected;
    for (int32_t y : {1, 0}) {
        for (int32_t x = 0; x <= 2; ++x) {
            expected.push_back(std::to_string(x) + "," + std::to_string(9 - y));
            expected.push_back(std::to_string(Colour(x, y)));
        }
    }
    EXPECT_EQ(Printed(), expected);

    struct Corners {
        int32_t x1, y1, x2, y2;
        int32_t events;
    };
    const Corners cases[] = {
        {-50, 3, -50, 3, 1},  // clamps to column 0
        {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, 100},
        {INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN, 100},
        {INT32_MAX, 0, INT32_MAX, 0, 1},
        {9, 9, 9, 9, 1},
        {10, 10, 10, 10, 1},
        {-1, -1, -1, -1, 1},
        {5, INT32_MIN, 5, INT32_MIN, 1},
    };
    OnCallback("count", {CountInto(0)});
    for (const Corners& c : cases) {
        frame->SetGlobal(0, {});
        LoopArea(c.x1, c.y1, c.x2, c.y2, kGet, "count");
        EXPECT_EQ(Global(0), c.events) << c.x1 << "," << c.y1 << "," << c.x2 << "," << c.y2;
    }
}

TEST_F(LoopTest, AbsoluteCoordinatesConvertTheCornersBeforeClamping) {
    Numbered(10, 10);
    frame->SetPosition(canvas, 100, 50);
    frame->SetScroll(20, 0);
    Act(act::kUseAbsoluteCoords, {N(1)});
    OnCallback("a", {PrintPosition()});
    // On screen the object's left is 100 - 20; with the scroll added back,
    // frame x = image x + 100 and frame y = image y + 50.
    LoopArea(103, 54, 104, 54, kStore, "a");
    EXPECT_EQ(Printed(), (std::vector<std::string>{"3,5", "4,5"}));
    // Frame 0 lies far left of the image: clamped to column 0 after converting.
    LoopArea(0, 59, 0, 59, kStore, "a");
    EXPECT_EQ(Printed(), (std::vector<std::string>{"0,0"}));
}

TEST_F(LoopTest, ParametersAreReadAsTheRoutinesTakeThem) {
    Numbered(2, 2);
    OnCallback("p", {Return(Expr::Binary(ExprOp::Add, Of(exp::kCallbackX), Expr::Int(1)))});
    auto modes = [&] {
        std::vector<int32_t> read;
        for (const host::ServiceCall& c : frame->Trace()) {
            if (c.service == host::Service::GetParameter) read.push_back(c.a);
        }
        frame->ClearTrace();
        return read;
    };
    frame->SetTracing(true);
    // The flags and the name arrive as the arguments; Return's colour too.
    LoopImage(kSet, "p");
    EXPECT_EQ(modes(), std::vector<int32_t>{});
    // The area reads its six in order, the name unconverted; nothing is read
    // before the test of the editing image.
    LoopArea(0, 0, 1, 1, kSet, "p");
    EXPECT_EQ(modes(), (std::vector<int32_t>{0, 0, 0, 0, 0, -1}));
    AddImage(0, 0);  // image 1, without pixels
    Act(act::kSetEditingImage, {N(1)});
    frame->ClearTrace();
    LoopArea(0, 0, 1, 1, kSet, "p");
    EXPECT_EQ(modes(), std::vector<int32_t>{});
    frame->SetTracing(false);
    EXPECT_EQ(frame->ProtocolFaults(), 0);
}

TEST_F(LoopTest, NamesAreComparedByteForByte) {
    Numbered(2, 2);
    OnCallback("Edge", {CountInto(0)});
    OnCallback("edge", {CountInto(1)});
    LoopImage(0, "edge");
    EXPECT_EQ(Global(0), 0);
    EXPECT_EQ(Global(1), 4);
    // Any length and any bytes; a name only matches itself.
    std::string odd(100000, 'x');
    odd[7] = '\xFF';
    odd[99999] = '\x01';
    OnCallback(odd, {CountInto(2)});
    OnCallback("", {CountInto(3)});
    LoopImage(0, odd);
    LoopImage(0, "");
    LoopImage(0, odd.substr(0, 99999));
    EXPECT_EQ(Global(2), 4);
    EXPECT_EQ(Global(3), 4);
    EXPECT_EQ(Global(1), 4);
    // After the loop the name compared is the blit callback's (none here):
    // the loop's own lived only as long as the action.
    EXPECT_EQ(RecordOf(rd).callbackName, nullptr);
    frame->runHeader().generateEvent(rd, cnd::kOnCallback, 0);
    EXPECT_EQ(Global(3), 4);
}

TEST_F(LoopTest, CallbackExpressionsOutsideTheirLoop) {
    Numbered(3, 3);
    for (int32_t number :
         {exp::kCallbackAreaX1, exp::kCallbackAreaY1, exp::kCallbackAreaX2, exp::kCallbackAreaY2}) {
        EXPECT_EQ(Exp(number), 0);
    }
    // The destination colour is a blit's; a loop leaves it as it was (0
    // after creation).
    OnCallback("d", {PrintValue(Of(exp::kCallbackDestCol)), PrintValue(Of(exp::kCallbackAreaX2))});
    LoopArea(0, 0, 0, 0, kGet, "d");
    EXPECT_EQ(Printed(), (std::vector<std::string>{"0", "0"}));
    EXPECT_EQ(Exp(exp::kCallbackDestCol), 0);
}

TEST_F(LoopTest, BlendAsTheColourExpressionsDefineIt) {
    struct Case {
        uint32_t a, b;
        int32_t amount;
        uint32_t result;
    };
    const Case cases[] = {
        {0, 0xFFFFFF, 0, 0},
        {0, 0xFFFFFF, 255, 0xFFFFFF},
        {0, 0xFFFFFF, 128, 0x808080},
        {0, 255, 510, 254},             // red 510 keeps its low 8 bits
        {0x0000FF, 0, -255, 0x0000FE},  // red 255 * 2 = 510 again, extrapolated the other way
        {0x123456, 0x654321, 64, 0x263748},
        {0xFF000000, 0x00FFFFFF, 255, 0xFFFFFF},  // top bytes play no part
    };
    for (const Case& c : cases) {
        EXPECT_EQ(uint32_t(Exp(exp::kBlend, Ints({int32_t(c.a), int32_t(c.b), c.amount}))),
                  c.result)
            << std::hex << c.a << " " << c.b << " " << std::dec << c.amount;
    }
}

TEST_F(LoopTest, BlendMatchesAPlainPerComponentReference) {
    // The Part's arithmetic written out plainly, on seeded random values.
    auto reference = [](uint32_t a, uint32_t b, int32_t amount) {
        const double f = float(double(amount) / 255.0);
        uint32_t out = 0;
        for (int c = 0; c < 3; ++c) {
            const double from = double((a >> (8 * c)) & 0xFF), to = double((b >> (8 * c)) & 0xFF);
            out |= (uint32_t(int64_t((to - from) * f + from)) & 0xFF) << (8 * c);
        }
        return out;
    };
    uint32_t seed = 12345;
    auto next = [&] { return seed = seed * 1103515245u + 12345u; };
    for (int i = 0; i < 2000; ++i) {
        const uint32_t a = next(), b = next();
        const int32_t amount = i % 3 == 0 ? int32_t(next()) : int32_t(next() % 600) - 150;
        ASSERT_EQ(uint32_t(Exp(exp::kBlend, Ints({int32_t(a), int32_t(b), amount}))),
                  reference(a, b, amount))
            << a << " " << b << " " << amount;
    }
}

TEST_F(LoopTest, RedrawWhenTheEditingImageIsTheDisplayedOne) {
    Numbered(2, 2);
    AddImage(3, 3);  // image 1
    OnCallback("r", {});
    LoopImage(0, "r");  // nothing changes: still a redraw
    EXPECT_TRUE(Redraw());
    ClearRedraw();
    Act(act::kSetEditingImage, {N(1)});
    ClearRedraw();
    LoopImage(kSet, "r");
    EXPECT_FALSE(Redraw());
}

TEST_F(LoopTest, NothingHappensWithoutAUsableEditingImage) {
    OnCallback("n", {CountInto(0)});
    LoopImage(kGet, "n");  // no image at all
    AddImage(0, 0);        // an image without pixels
    Act(act::kSetEditingImage, {N(0)});
    ClearRedraw();
    LoopImage(kGet, "n");
    LoopArea(0, 0, 5, 5, kGet, "n");
    EXPECT_EQ(Global(0), 0);
    EXPECT_FALSE(Redraw());
    // A file operation in progress.
    TearDown();
    SetUp();
    Numbered(2, 2);
    OnCallback("n", {CountInto(0)});
    host_test::SetFileWorker(rd, true);
    LoopImage(kGet, "n");
    LoopArea(0, 0, 1, 1, kGet, "n");
    host_test::SetFileWorker(rd, false);
    EXPECT_EQ(Global(0), 0);
}

TEST_F(LoopTest, SpareBytesAfterEachRowAreNeverTouched) {
    // 3 pixels of 3 bytes: 9 bytes of a 12-byte row.
    Numbered(3, 4);
    HostImage& image = *Image(0);
    uint8_t* top = image.LockBuffer();
    const int32_t pitch = image.GetPitch();
    ASSERT_EQ(pitch < 0 ? -pitch : pitch, 12);
    for (int32_t y = 0; y < 4; ++y) {
        for (int32_t k = 9; k < 12; ++k) top[y * pitch + k] = uint8_t(0xA0 + y);
    }
    image.UnlockBuffer(top);
    OnCallback("s", {CountInto(0), Return(kWhite)});
    LoopImage(kGet | kSet, "s");
    EXPECT_EQ(Global(0), 12);
    top = image.LockBuffer();
    for (int32_t y = 0; y < 4; ++y) {
        for (int32_t k = 9; k < 12; ++k) EXPECT_EQ(top[y * pitch + k], 0xA0 + y);
        for (int32_t x = 0; x < 3; ++x) EXPECT_EQ(PixelAt(image, x, y), kWhite);
    }
    image.UnlockBuffer(top);
}

TEST_F(LoopTest, OnePixelAndOneLongRow) {
    Numbered(1, 1);
    OnCallback("c", {CountInto(0), Return(Of(exp::kCallbackX))});
    LoopImage(kStore | kSet, "c");
    EXPECT_EQ(Global(0), 1);
    EXPECT_EQ(PixelAt(*Image(0), 0, 0), 0u);
    TearDown();
    SetUp();
    Numbered(30000, 1);
    OnCallback("c", {CountInto(0), Return(Of(exp::kCallbackX))});
    LoopImage(kStore | kSet, "c");
    EXPECT_EQ(Global(0), 30000);
    EXPECT_EQ(PixelAt(*Image(0), 29999, 0), uint32_t(29999));
    EXPECT_EQ(Exp(exp::kCallbackY), 1);
}

// ---- Events that change what the loop works on ---------------------------------------

TEST_F(LoopTest, DrawingOnTheImageLetsTheLoopGoOn) {
    Numbered(4, 1);
    // The first event paints the last pixel; the loop reads what it left.
    OnCallback("d", {CountInto(0), PrintValue(Of(exp::kCallbackSrcCol))});
    OnCallback("d", {Action::OfObject(canvas, act::kSetPixel, {N(3), N(0), C(kBlue)})},
               {Condition::CompareValues(Expr::Global(0), CompareOp::Equal, Expr::Int(1))});
    LoopImage(kGet, "d");
    EXPECT_EQ(Global(0), 4);
    const std::vector<std::string> lines = Printed();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[3], std::to_string(kBlue));
}

TEST_F(LoopTest, AnEventThatDeletesResizesOrReplacesTheImageEndsTheLoop) {
    struct Case {
        const char* what;
        std::vector<Action> change;
        int32_t countAfter;  // images afterwards
    };
    // Each case runs its change at the third event of a loop over image 0
    // (5 × 4, editing and current) with Set; image 1 is 7 × 3.
    const Case cases[] = {
        {"delete the image", {Action::OfObject(canvas, act::kDeleteImage, {N(0)})}, 1},
        {"delete every image", {Action::OfObject(canvas, act::kDeleteAllImages)}, 0},
        {"copy a larger image into it",
         {Action::OfObject(canvas, act::kCopyImage, {N(0), N(1)})},
         2},
        {"choose another editing image",
         {Action::OfObject(canvas, act::kSetEditingImage, {N(1)})},
         2},
        {"resize it", {Action::OfObject(canvas, act::kResizeImage, {N(9), N(9)})}, 2},
        {"resize its canvas",
         {Action::OfObject(canvas, act::kResizeCanvas, {N(-1), N(-1), N(6), N(5)})},
         2},
        {"load a file into it",
         {Action::OfObject(canvas, act::kLoadImage,
                           {Param::FileName(Expr::String(std::string(KANVO_TESTDATA_DIR) +
                                                         "/pngsuite/png/basn2c08.png")),
                            Param::String("")})},
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        Numbered(5, 4);
        AddImage(7, 3);
        Act(act::kSetEditingImage, {N(1)});
        Act(act::kClearWithColor, {C(kGreen)});
        Act(act::kSetEditingImage, {N(0)});
        OnCallback("x", {CountInto(0), Return(kWhite)});
        OnCallback("x", c.change,
                   {Condition::CompareValues(Expr::Global(0), CompareOp::Equal, Expr::Int(3))});
        LoopImage(kGet | kSet, "x");
        // The event that changed it was the last; its pixel is not written.
        EXPECT_EQ(Global(0), 3);
        EXPECT_EQ(Count(), c.countAfter);
        EXPECT_EQ(frame->ProtocolFaults(), 0);
        EXPECT_FALSE(frame->Stopped());
    }
}

// The loop runs over a referenced image; at the third event its owner, a
// second object, deletes it (or deletes it and makes a new image, which the
// library may place at the same address). The loop ends there without
// touching the freed buffer (the sanitizers watch) and hands nothing back.
TEST_F(LoopTest, AReferencedImageItsOwnerDeletesEndsTheLoop) {
    for (bool remade : {false, true}) {
        SCOPED_TRACE(remade ? "deleted and made anew" : "deleted");
        TearDown();
        SetUp();
        const ObjectId owner = AddCanvas("Owner", 50, 0);
        frame->CallAction(owner, act::kAddImage, {N(5), N(4)});
        const int32_t address =
            frame->CallExpression(owner, exp::kImgBinaryAddr, Ints({0})).AsInt();
        ASSERT_NE(address, 0);
        Act(act::kSetSelectNewImages, {N(1)});
        Act(act::kAddImageReference, {N(address)});
        ASSERT_EQ(Edit(), 0);
        std::vector<Action> change = {Action::OfObject(owner, act::kDeleteImage, {N(0)})};
        if (remade) change.push_back(Action::OfObject(owner, act::kAddImage, {N(5), N(4)}));
        OnCallback("r", {CountInto(0), Return(kWhite)});
        OnCallback("r", change,
                   {Condition::CompareValues(Expr::Global(0), CompareOp::Equal, Expr::Int(3))});
        LoopImage(kGet | kSet | kStore, "r");
        EXPECT_EQ(Global(0), 3);
        EXPECT_EQ(Count(), 1) << "the reference stays in the list";
        EXPECT_EQ(Exp(exp::kImgWidth, Ints({0})), 0) << "as a slot without pixels";
        if (remade) {
            HostImage* fresh = host_test::ImageOf(frame->Record(owner), 0);
            ASSERT_NE(fresh, nullptr);
            for (int32_t x = 0; x < 5; ++x) EXPECT_EQ(PixelAt(*fresh, x, 3), kBlack) << x;
        }
        EXPECT_EQ(frame->ProtocolFaults(), 0);
        EXPECT_FALSE(frame->Stopped());
    }
}

TEST_F(LoopTest, SwappingKeepsTheSameImageLooping) {
    Numbered(3, 1);
    AddImage(3, 1);
    OnCallback("s", {CountInto(0), Return(kRed)});
    OnCallback("s", {Action::OfObject(canvas, act::kSwapImages, {N(0), N(1)})},
               {Condition::CompareValues(Expr::Global(0), CompareOp::Equal, Expr::Int(1))});
    LoopImage(kSet, "s");
    // The editing role keeps its image object, now at position 1 (its index
    // stays), and the loop goes on with it.
    EXPECT_EQ(Global(0), 3);
    EXPECT_EQ(Edit(), 0);
    for (int32_t x = 0; x < 3; ++x) EXPECT_EQ(PixelAt(*Image(1), x, 0), kRed);
    for (int32_t x = 0; x < 3; ++x) EXPECT_EQ(PixelAt(*Image(0), x, 0), kBlack);
}

TEST_F(LoopTest, LoopsInsideACallbackRunWholeAndTheOuterGoesOn) {
    Numbered(3, 2);
    // Each outer pixel runs an inner loop over the top row; the inner one
    // paints green, the outer one returns blue afterwards.
    OnCallback("outer",
               {CountInto(0),
                Action::OfObject(canvas, act::kLoopThroughArea,
                                 {N(0), N(0), N(2), N(0), N(kSet), Param::String("inner")}),
                Return(kBlue)});
    OnCallback("inner", {CountInto(1), Return(kGreen)});
    LoopImage(kSet, "outer");
    EXPECT_EQ(Global(0), 6);
    EXPECT_EQ(Global(1), 18);
    // The loops share the callback's fields: the inner loop's last Return is
    // the outer event's, which makes the outer Return the second of its
    // event. Every pixel is green.
    for (int32_t y = 0; y < 2; ++y) {
        for (int32_t x = 0; x < 3; ++x) EXPECT_EQ(PixelAt(*Image(0), x, y), kGreen);
    }
}

TEST_F(LoopTest, ALoopThatStartsItselfEndsAtTheRaiseLimit) {
    // One pixel, so each level starts one loop: the host refuses the 65th
    // raise, and every level ends.
    Numbered(1, 1);
    OnCallback("self", {CountInto(0), Action::OfObject(canvas, act::kLoopThroughImage,
                                                       {N(0), Param::String("self")})});
    LoopImage(0, "self");
    EXPECT_EQ(Global(0), 64);
    EXPECT_GT(frame->ProtocolFaults(), 0);
}

TEST_F(LoopTest, AnEventThatStartsAFileOperationEndsTheLoop) {
    Numbered(4, 4);
    OnCallback("f", {CountInto(0)});
    // Stands in for a threaded load started from the event: the worker has
    // the editing image from then on.
    frame->SetOutput([this](std::string_view) { host_test::SetFileWorker(rd, true); });
    OnCallback("f",
               {Action::Print(Expr::String("start")), Action::OfObject(canvas, act::kForceRedraw),
                Return(kRed)},
               {Condition::CompareValues(Expr::Global(0), CompareOp::Equal, Expr::Int(2))});
    LoopImage(kSet, "f");
    host_test::SetFileWorker(rd, false);
    EXPECT_EQ(Global(0), 2);
    EXPECT_EQ(PixelAt(*Image(0), 1, 3), Colour(1, 3));
}

TEST_F(LoopTest, ALoopOverABufferLockedAlready) {
    Numbered(4, 2);
    Act(act::kLockBuffer);
    const int32_t address = Exp(exp::kBufferAddr), pitch = Exp(exp::kBufferPitch);
    ASSERT_NE(address, 0);
    ASSERT_EQ(pitch, 12);
    OnCallback("l", {CountInto(0), Return(kRed)});
    LoopImage(kSet, "l");
    EXPECT_EQ(Global(0), 8);
    EXPECT_EQ(PixelAt(*Image(0), 3, 1), kRed);
    // The game's lock is still the game's: the same buffer, still locked.
    EXPECT_TRUE(Cnd(cnd::kBufferIsLocked).truth);
    EXPECT_EQ(Exp(exp::kBufferAddr), address);
    // The lowest address is the bottom row: its first pixel is (0, 1).
    const auto* bottom = reinterpret_cast<const uint8_t*>(uintptr_t(uint32_t(address)));
    EXPECT_EQ(bottom[2], 0xFF);
    Act(act::kUnlockBuffer);
    EXPECT_FALSE(Cnd(cnd::kBufferIsLocked).truth);
    EXPECT_EQ(Exp(exp::kBufferAddr), 0);
    EXPECT_EQ(Exp(exp::kBufferPitch), 0);
}

TEST_F(LoopTest, LoopsAfterBlitsAndBlitsInsideLoops) {
    Numbered(3, 1);
    AddImage(3, 1);  // image 1, black
    // A callback blit sets the destination colour the loop's events then see.
    OnCallback("b", {Return(kGreen)});
    Act(act::kSetBlitCallback, {Param::String("b")});
    Act(act::kSetBlitTransparent, {N(0)});
    Act(act::kBlitImage, {N(1)});
    for (int32_t x = 0; x < 3; ++x) EXPECT_EQ(PixelAt(*Image(0), x, 0), kGreen);
    // Each event of the loop blits again. Blit and loop share the callback's
    // fields: the blit's last Return is the event's result, so the loop's
    // own Return comes second and does not count.
    OnCallback("l", {PrintValue(Of(exp::kCallbackDestCol)),
                     Action::OfObject(canvas, act::kBlitImage, {N(1)}), Return(kRed)});
    LoopImage(kSet, "l");
    const std::vector<std::string> lines = Printed();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1], std::to_string(kGreen));
    EXPECT_EQ(lines[2], std::to_string(kGreen));
    for (int32_t x = 0; x < 3; ++x) EXPECT_EQ(PixelAt(*Image(0), x, 0), kGreen);
    EXPECT_STREQ(RecordOf(rd).callbackName, "b");
}

}  // namespace
