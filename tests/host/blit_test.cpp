// Blitting through the host, by number: the settings and what survives
// between blits, the central routine's path choice and coordinate rule, the
// blit callback, every source and target, the redraw rules, and bad input.
#include <gtest/gtest.h>

#include <cstring>

#include "images_support.h"
#include "mmfs2/mmfs2.h"
#include "winapi/desktop.h"

namespace {

using namespace images_test;
using host::Action;
using host::Condition;
using host::Event;
using host_test::PixelAt;
using host_test::RecordOf;

class BlitTest : public ImagesTest {
protected:
    // Image 0 (editing, current) 20 × 20 white; image 1 10 × 10 red with a
    // black (its transparent colour) left column; redraw cleared.
    void TwoImages() {
        AddImage(20, 20);
        AddImage(10, 10);
        Act(act::kSetEditingImage, {N(1)});
        Act(act::kClearWithColor, {C(kRed)});
        Image(1)->FillRect(0, 0, 1, 10, kBlack);
        Act(act::kSetEditingImage, {N(0)});
        Act(act::kClearWithColor, {C(kWhite)});
        Act(act::kSetCurrentImage, {N(0)});
        ClearRedraw();
    }
    void Add(Event event) {
        std::string error;
        ASSERT_TRUE(frame->AddEvent(std::move(event), &error)) << error;
    }
    // "On callback NAME": the actions run for each pixel raised.
    void OnCallback(const char* name, std::vector<Action> actions) {
        Add({{Condition::OfObject(canvas, cnd::kOnCallback, {Param::String(name)})},
             std::move(actions)});
    }
    Expr CanvasExp(int32_t number) { return Expr::ObjectExpression(canvas, number, {}); }
    Action CountInto(int32_t slot) {
        return Action::SetGlobal(slot,
                                 Expr::Binary(host::ExprOp::Add, Expr::Global(slot), Expr::Int(1)));
    }
    const BlitSettings& Settings() { return RecordOf(rd).blit; }
};

TEST_F(BlitTest, NewObjectBlitsTheWholeSourceTransparentlyAtTheOrigin) {
    TwoImages();
    Act(act::kBlitImage, {N(1)});
    EXPECT_EQ(PixelAt(*Image(0), 0, 0), kWhite);  // the key column left out
    EXPECT_EQ(PixelAt(*Image(0), 1, 0), kRed);
    EXPECT_EQ(PixelAt(*Image(0), 9, 9), kRed);
    EXPECT_EQ(PixelAt(*Image(0), 10, 10), kWhite);
    EXPECT_TRUE(Redraw());  // the editing image is the current one
}

TEST_F(BlitTest, SettingActionsStoreTheirValues) {
    Act(act::kSetBlitTransparent, {N(0)});
    Act(act::kSetBlitCopyAlpha, {N(7)});
    Act(act::kSetBlitSemiTransparency, {N(200)});
    Act(act::kSetBlitMode, {N(7)});
    Act(act::kSetBlitDestPosition, {N(3), N(-4)});
    Act(act::kSetBlitDestSize, {N(30), N(40)});
    Act(act::kSetBlitSourcePosition, {N(5), N(6)});
    Act(act::kSetBlitSourceSize, {N(7), N(8)});
    Act(act::kSetBlitStretchMode, {N(5)});
    Act(act::kSetBlitRegionFlag, {N(3)});
    const BlitSettings& b = Settings();
    EXPECT_EQ(b.transparent, 0);
    EXPECT_EQ(b.flags, 2);
    EXPECT_EQ(b.modeParam, 200);
    EXPECT_EQ(b.mode, 7);
    EXPECT_EQ(b.destX, 3);
    EXPECT_EQ(b.destY, -4);
    EXPECT_EQ(b.destWidth, 30);
    EXPECT_EQ(b.destHeight, 40);
    EXPECT_EQ(b.srcX, 5);
    EXPECT_EQ(b.srcY, 6);
    EXPECT_EQ(b.srcWidth, 7);
    EXPECT_EQ(b.srcHeight, 8);
    EXPECT_EQ(b.stretchMode, 5);
    EXPECT_EQ(b.useRegion, 1);
    // The string form of the mode.
    const std::pair<const char*, int32_t> names[] = {{"SEMI-TRANSPARENCY", 1},
                                                     {"semi transparency", 0},
                                                     {"", 0},
                                                     {"Invert", 2},
                                                     {"xOr", 3},
                                                     {"and", 4},
                                                     {"OR", 5},
                                                     {"Add", 9},
                                                     {"mono", 10},
                                                     {"sub", 11},
                                                     {"subtract", 0}};
    for (auto [name, mode] : names) {
        Act(act::kSetBlitModeByEffectName, {Param::String(name)});
        EXPECT_EQ(Settings().mode, mode) << name;
    }
    // The blit mode by the other string form changes nothing.
    Act(act::kSetBlitMode, {N(4)});
    Act(act::kSetBlitModeByName, {Param::String("add")});
    EXPECT_EQ(Settings().mode, 4);
    // The callback name: a copy, off again with "".
    Act(act::kSetBlitCallback, {Param::String("abc")});
    ASSERT_NE(Settings().blitCallback, nullptr);
    EXPECT_STREQ(Settings().blitCallback, "abc");
    Act(act::kSetBlitCallback, {Param::String("")});
    EXPECT_EQ(Settings().blitCallback, nullptr);
    // Set while a worker holds the images: settings don't look at them.
    host_test::SetFileWorker(rd, true);
    Act(act::kSetBlitDestPosition, {N(9), N(9)});
    host_test::SetFileWorker(rd, false);
    EXPECT_EQ(Settings().destX, 9);
}

TEST_F(BlitTest, SettingsStayForEveryLaterBlit) {
    TwoImages();
    Act(act::kSetBlitDestPosition, {N(5), N(5)});
    Act(act::kBlitImage, {N(1)});
    Act(act::kSetEditingImage, {N(1)});
    Act(act::kClearWithColor, {C(kBlue)});
    Act(act::kSetEditingImage, {N(0)});
    Act(act::kBlitImage, {N(1)});
    EXPECT_EQ(PixelAt(*Image(0), 5, 5), kBlue);
    EXPECT_EQ(PixelAt(*Image(0), 14, 14), kBlue);
    EXPECT_EQ(PixelAt(*Image(0), 4, 4), kWhite);
    // Semi-transparency 200 reaches the library, which takes it as 128: the
    // destination stays; mode 7 copies as none.
    Act(act::kSetBlitMode, {N(1)});
    Act(act::kSetBlitSemiTransparency, {N(200)});
    Act(act::kClearWithColor, {C(kWhite)});
    Act(act::kBlitImage, {N(1)});
    EXPECT_EQ(PixelAt(*Image(0), 6, 6), kWhite);
    Act(act::kSetBlitMode, {N(7)});
    Act(act::kBlitImage, {N(1)});
    EXPECT_EQ(PixelAt(*Image(0), 6, 6), kBlue);
}

TEST_F(BlitTest, PathChoice) {
    TwoImages();
    const auto before = Image(0)->GetPixel(3, 3);
    // Stretch to an empty rectangle: nothing changes.
    Act(act::kSetBlitStretchMode, {N(1)});
    Act(act::kBlitImage, {N(1)});
    EXPECT_EQ(Image(0)->GetPixel(3, 3), before);
    // Stretched to 20 × 20: each source pixel twice, the key column left out.
    Act(act::kSetBlitDestSize, {N(20), N(20)});
    Act(act::kBlitImage, {N(1)});
    EXPECT_EQ(PixelAt(*Image(0), 1, 5), kWhite);
    EXPECT_EQ(PixelAt(*Image(0), 2, 5), kRed);
    EXPECT_EQ(PixelAt(*Image(0), 19, 19), kRed);
    // A named callback is not used when stretching.
    int32_t raised = 0;
    OnCallback("cb", {CountInto(0)});
    Act(act::kSetBlitCallback, {Param::String("cb")});
    Act(act::kBlitImage, {N(1)});
    raised = frame->Global(0).AsInt();
    EXPECT_EQ(raised, 0);
    // A region of width 0 copies nothing.
    Act(act::kSetBlitStretchMode, {N(0)});
    Act(act::kSetBlitCallback, {Param::String("")});
    Act(act::kClearWithColor, {C(kWhite)});
    Act(act::kSetBlitRegionFlag, {N(1)});
    Act(act::kSetBlitSourceSize, {N(0), N(5)});
    Act(act::kBlitImage, {N(1)});
    EXPECT_EQ(PixelAt(*Image(0), 2, 2), kWhite);
    // The region: (2, 2) of size 3 × 3 at the destination position.
    Act(act::kSetBlitSourcePosition, {N(2), N(2)});
    Act(act::kSetBlitSourceSize, {N(3), N(3)});
    Act(act::kSetBlitDestPosition, {N(10), N(11)});
    Act(act::kBlitImage, {N(1)});
    EXPECT_EQ(PixelAt(*Image(0), 10, 11), kRed);
    EXPECT_EQ(PixelAt(*Image(0), 12, 13), kRed);
    EXPECT_EQ(PixelAt(*Image(0), 13, 13), kWhite);
}

namespace {

uint32_t KANVO_STDCALL XorOfBoth(uint32_t destination, uint32_t source, uintptr_t) {
    return destination ^ source;
}

// Every colour and alpha value of `image`.
std::vector<uint32_t> ContentsOf(HostImage& image) {
    std::vector<uint32_t> values{uint32_t(image.GetWidth()), uint32_t(image.GetHeight())};
    HostImage* plane = image.GetAlphaImage();
    for (int32_t y = 0; y < image.GetHeight(); ++y) {
        for (int32_t x = 0; x < image.GetWidth(); ++x) {
            values.push_back(image.GetPixel(x, y));
            if (plane) values.push_back(plane->GetPixelValue(x, y));
        }
    }
    if (plane) image.ReleaseAlphaImage(plane);
    return values;
}

}  // namespace

// Seeded random settings, blits between the object's two images either way,
// with and without absolute coordinates: the result is bit for bit what the
// host operation that the settings choose gives with the arguments in the
// order the path takes them, on copies of the images.
TEST_F(BlitTest, EverySettingReachesTheHostOperationItChooses) {
    TwoImages();
    frame->SetPosition(canvas, 7, 5);
    frame->SetScroll(3, 2);
    OnCallback("mix", {Action::OfObject(canvas, act::kReturnToCallback,
                                        {Param::Colour(Expr::Binary(
                                            host::ExprOp::BitXor, CanvasExp(exp::kCallbackSrcCol),
                                            CanvasExp(exp::kCallbackDestCol)))})});
    srand(9);
    const auto pick = [](int32_t lo, int32_t hi) { return lo + rand() % (hi - lo + 1); };
    const int32_t modes[] = {0, 1, 2, 3, 4, 5, 7, 9, 10, 11};
    for (int32_t round = 0; round < 400; ++round) {
        SCOPED_TRACE(round);
        // Fresh pixels, keys and planes.
        for (int32_t i : {0, 1}) {
            HostImage& image = *Image(i);
            const uint32_t key = uint32_t(rand()) & 0xFFFFFF;
            for (int32_t y = 0; y < image.GetHeight(); ++y) {
                for (int32_t x = 0; x < image.GetWidth(); ++x) {
                    image.SetPixel(x, y, rand() % 3 ? uint32_t(rand()) & 0xFFFFFF : key);
                }
            }
            image.SetTransparentColor(key);
            image.RemoveAlpha();
            if (rand() % 2) {
                ASSERT_TRUE(image.CreateAlpha());
                uint8_t* plane = image.LockAlpha();
                for (int32_t y = 0; y < image.GetHeight(); ++y) {
                    for (int32_t x = 0; x < image.GetWidth(); ++x) {
                        plane[y * image.GetAlphaPitch() + x] = uint8_t(rand());
                    }
                }
                image.UnlockAlpha();
            }
        }
        BlitSettings b{};
        b.transparent = rand() % 2;
        b.mode = modes[rand() % 10];
        b.modeParam = pick(0, 140);
        b.flags = rand() % 2 ? 2 : 0;
        b.destX = pick(-8, 20);
        b.destY = pick(-8, 20);
        b.destWidth = pick(-2, 30);
        b.destHeight = pick(-2, 30);
        b.stretchMode = rand() % 3 ? 0 : modes[rand() % 5] ? pick(1, 3) : 5;
        b.srcX = pick(-4, 12);
        b.srcY = pick(-4, 12);
        b.srcWidth = pick(-2, 14);
        b.srcHeight = pick(-2, 14);
        b.useRegion = uint8_t(rand() % 2);
        const bool callback = rand() % 3 == 0;
        const bool absolute = rand() % 2;
        const bool ontoImage = rand() % 2;  // A0: the editing image onto image 1
        Act(act::kSetBlitTransparent, {N(b.transparent)});
        Act(act::kSetBlitMode, {N(b.mode)});
        Act(act::kSetBlitSemiTransparency, {N(b.modeParam)});
        Act(act::kSetBlitCopyAlpha, {N(b.flags)});
        Act(act::kSetBlitDestPosition, {N(b.destX), N(b.destY)});
        Act(act::kSetBlitDestSize, {N(b.destWidth), N(b.destHeight)});
        Act(act::kSetBlitStretchMode, {N(b.stretchMode)});
        Act(act::kSetBlitSourcePosition, {N(b.srcX), N(b.srcY)});
        Act(act::kSetBlitSourceSize, {N(b.srcWidth), N(b.srcHeight)});
        Act(act::kSetBlitRegionFlag, {N(b.useRegion)});
        Act(act::kSetBlitCallback, {Param::String(callback ? "mix" : "")});
        Act(act::kUseAbsoluteCoords, {N(absolute ? 1 : 0)});

        // The expectation, on copies: the source position converted when the
        // source is the editing image, the destination's when it is.
        HostImage source, destination;
        ASSERT_TRUE(source.Clone(*Image(ontoImage ? 0 : 1)));
        ASSERT_TRUE(destination.Clone(*Image(ontoImage ? 1 : 0)));
        // Frame coordinates: the object's place in the frame, scrolled or not.
        const int32_t offsetX = absolute ? 7 : 0, offsetY = absolute ? 5 : 0;
        int32_t sx = b.srcX, sy = b.srcY, dx = b.destX, dy = b.destY;
        if (ontoImage) {
            sx -= offsetX;
            sy -= offsetY;
        } else {
            dx -= offsetX;
            dy -= offsetY;
        }
        const uint32_t stretchFlags = (b.stretchMode == 2   ? 1u
                                       : b.stretchMode == 3 ? 2u
                                                            : 0u) |
                                      (b.flags == 2 ? 4u : 0u);
        if (b.stretchMode != 0 && b.useRegion) {
            source.StretchRegion(destination, dx, dy, b.destWidth, b.destHeight, sx, sy, b.srcWidth,
                                 b.srcHeight, b.transparent, b.mode, b.modeParam, stretchFlags);
        } else if (b.stretchMode != 0) {
            source.Stretch(destination, dx, dy, b.destWidth, b.destHeight, b.transparent, b.mode,
                           b.modeParam, stretchFlags);
        } else if (callback && b.useRegion) {
            source.FilterBlit(destination, dx, dy, sx, sy, b.srcWidth, b.srcHeight, b.transparent,
                              XorOfBoth, 0);
        } else if (callback) {
            source.FilterBlit(destination, dx, dy, 0, 0, source.GetWidth(), source.GetHeight(),
                              b.transparent, XorOfBoth, 0);
        } else if (b.useRegion) {
            source.BlitRegion(destination, dx, dy, sx, sy, b.srcWidth, b.srcHeight, b.transparent,
                              b.mode, b.modeParam, uint32_t(b.flags));
        } else {
            source.Blit(destination, dx, dy, b.transparent, b.mode, b.modeParam, uint32_t(b.flags));
        }
        Act(ontoImage ? act::kBlitOntoImage : act::kBlitImage, {N(1)});
        ASSERT_TRUE(ContentsOf(*Image(ontoImage ? 1 : 0)) == ContentsOf(destination))
            << (ontoImage ? "A0" : "A63") << " stretch " << b.stretchMode << " region "
            << int(b.useRegion) << " callback " << callback << " absolute " << absolute << " mode "
            << b.mode;
        EXPECT_EQ(RecordOf(rd).blit.destX, b.destX);  // the settings stay as they were
        EXPECT_EQ(RecordOf(rd).blit.srcY, b.srcY);
    }
    EXPECT_EQ(frame->ProtocolFaults(), 0);
}

TEST_F(BlitTest, CallbackComputesEveryPixel) {
    TwoImages();
    // Each pixel becomes source XOR destination, counted.
    OnCallback("mix", {CountInto(0),
                       Action::OfObject(canvas, act::kReturnToCallback,
                                        {Param::Colour(Expr::Binary(
                                            host::ExprOp::BitXor, CanvasExp(exp::kCallbackSrcCol),
                                            CanvasExp(exp::kCallbackDestCol)))}),
                       // Only the first Return counts.
                       Action::OfObject(canvas, act::kReturnToCallback, {C(kGreen)})});
    Act(act::kSetBlitCallback, {Param::String("mix")});
    Act(act::kSetBlitMode, {N(1)});  // not applied on this path
    Act(act::kSetBlitSemiTransparency, {N(64)});
    Act(act::kSetBlitSourcePosition, {N(4), N(4)});  // ignored without the region flag
    Act(act::kBlitImage, {N(1)});
    EXPECT_EQ(frame->Global(0).AsInt(), 90);  // the key column was left out
    EXPECT_EQ(PixelAt(*Image(0), 0, 0), kWhite);
    EXPECT_EQ(PixelAt(*Image(0), 1, 0), kRed ^ kWhite);
    EXPECT_EQ(PixelAt(*Image(0), 9, 9), kRed ^ kWhite);
    EXPECT_EQ(RecordOf(rd).callbackSrcColor, kRed);
    EXPECT_EQ(RecordOf(rd).callbackDestColor, kWhite);
    EXPECT_STREQ(RecordOf(rd).callbackName, "mix");
}

TEST_F(BlitTest, CallbackWithoutReturnKeepsThePreviousResult) {
    TwoImages();
    OnCallback("none", {CountInto(0)});
    Act(act::kSetBlitCallback, {Param::String("none")});
    Act(act::kSetBlitTransparent, {N(0)});
    Act(act::kBlitImage, {N(1)});
    // The first result after creation is 0: every pixel black.
    EXPECT_EQ(frame->Global(0).AsInt(), 100);
    EXPECT_EQ(PixelAt(*Image(0), 5, 5), kBlack);
    EXPECT_EQ(PixelAt(*Image(0), 15, 15), kWhite);
    // A callback of another name does not match: no event, the result stays.
    OnCallback("NONE", {CountInto(1)});
    Act(act::kBlitImage, {N(1)});
    EXPECT_EQ(frame->Global(1).AsInt(), 0);
}

TEST_F(BlitTest, CallbackEventsThatChangeTheImagesAndTheName) {
    TwoImages();
    AddImage(10, 10);  // image 2
    ClearRedraw();
    // At the 5th pixel: delete the destination (image 0, the editing image),
    // replace the callback name, start another blit. The blit stops where its
    // destination went; nothing is read or written after it.
    OnCallback("cb", {CountInto(0),
                      Action::OfObject(canvas, act::kSetBlitCallback, {Param::String("other")}),
                      Action::OfObject(canvas, act::kReturnToCallback, {C(kGreen)})});
    Add({{Condition::OfObject(canvas, cnd::kOnCallback, {Param::String("cb")}),
          Condition::CompareValues(Expr::Global(0), host::CompareOp::Equal, Expr::Int(5))},
         {Action::OfObject(canvas, act::kBlitOntoImage, {N(2)}),
          Action::OfObject(canvas, act::kDeleteImage, {N(0)})}});
    Act(act::kSetBlitCallback, {Param::String("cb")});
    Act(act::kBlitImage, {N(1)});
    EXPECT_EQ(frame->Global(0).AsInt(), 5);  // the compared name stayed "cb" throughout
    EXPECT_EQ(Count(), 2);
    EXPECT_STREQ(RecordOf(rd).blit.blitCallback, "other");
    EXPECT_STREQ(RecordOf(rd).callbackName, "other");
}

// A blit started from a callback event ends before the outer blit's event
// does: the event's later lines still see the outer blit's name, even once
// the inner blit's name is cleared.
TEST_F(BlitTest, AnInnerCallbackBlitLeavesTheOuterNameToTheRestOfTheEvent) {
    TwoImages();
    AddImage(10, 10);  // image 2
    Add({{Condition::OfObject(canvas, cnd::kOnCallback, {Param::String("outer")}),
          Condition::CompareValues(Expr::Global(0), host::CompareOp::Equal, Expr::Int(0))},
         {Action::SetGlobal(0, Expr::Int(1)),
          Action::OfObject(canvas, act::kSetBlitCallback, {Param::String("inner")}),
          Action::OfObject(canvas, act::kBlitOntoImage, {N(2)}),
          Action::OfObject(canvas, act::kSetBlitCallback, {Param::String("")})}});
    OnCallback("outer", {CountInto(1)});
    OnCallback("inner", {CountInto(2)});
    Act(act::kSetBlitCallback, {Param::String("outer")});
    Act(act::kBlitImage, {N(1)});
    EXPECT_EQ(frame->Global(2).AsInt(), 100);  // the inner blit, clipped to image 2
    EXPECT_EQ(frame->Global(1).AsInt(), 90);   // every outer pixel, the first one included
    EXPECT_EQ(RecordOf(rd).blit.blitCallback, nullptr);
    EXPECT_EQ(frame->ProtocolFaults(), 0);
}

// A loop and a callback blit started from each other's events: when the
// inner one ends, the outer one's event goes on comparing the outer name.
TEST_F(BlitTest, LoopsAndCallbackBlitsInsideEachOthersEvents) {
    TwoImages();
    // `actions` in the first event of callback `name` only (host slot `flag`).
    const auto once = [&](const char* name, int32_t flag, std::vector<Action> actions) {
        actions.insert(actions.begin(), Action::SetGlobal(flag, Expr::Int(1)));
        Add({{Condition::OfObject(canvas, cnd::kOnCallback, {Param::String(name)}),
              Condition::CompareValues(Expr::Global(flag), host::CompareOp::Equal, Expr::Int(0))},
             std::move(actions)});
    };
    // A blit inside the loop's first event.
    once("loop", 0,
         {Action::OfObject(canvas, act::kSetBlitCallback, {Param::String("blit")}),
          Action::OfObject(canvas, act::kBlitImage, {N(1)})});
    OnCallback("loop", {CountInto(1)});
    Act(act::kLoopThroughImage, {N(0), Param::String("loop")});
    EXPECT_EQ(frame->Global(1).AsInt(), 400) << "every pixel of the loop, the first one included";
    // A loop inside the blit's first event, the blit callback renamed first.
    Act(act::kSetBlitCallback, {Param::String("outer")});
    once("outer", 3,
         {Action::OfObject(canvas, act::kSetBlitCallback, {Param::String("renamed")}),
          Action::OfObject(canvas, act::kLoopThroughImage, {N(0), Param::String("in")})});
    OnCallback("outer", {CountInto(2)});
    Act(act::kBlitImage, {N(1)});
    EXPECT_EQ(frame->Global(2).AsInt(), 90) << "every pixel of the blit, the first one included";
    EXPECT_EQ(RecordOf(rd).callbackName, RecordOf(rd).blit.blitCallback);
    EXPECT_STREQ(RecordOf(rd).callbackName, "renamed");
}

// The name the record designates after a callback blit is the stored one:
// replacing or clearing it leaves no pointer to the freed name behind.
TEST_F(BlitTest, ReplacingTheCallbackNameAfterABlitLeavesNoStaleName) {
    TwoImages();
    OnCallback("cb", {CountInto(0)});
    Act(act::kSetBlitCallback, {Param::String("cb")});
    Act(act::kBlitImage, {N(1)});
    ASSERT_EQ(frame->Global(0).AsInt(), 90);
    Act(act::kSetBlitCallback, {Param::String("")});
    EXPECT_EQ(RecordOf(rd).callbackName, nullptr);
    Act(act::kSetBlitCallback, {Param::String("dd")});
    EXPECT_EQ(RecordOf(rd).callbackName, nullptr);  // designated nothing before
    Act(act::kBlitImage, {N(1)});
    Act(act::kSetBlitCallback, {Param::String("cb")});
    EXPECT_EQ(RecordOf(rd).callbackName, RecordOf(rd).blit.blitCallback);
    // Raised by the host outside any blit: compared with the stored name.
    Add({{Condition::Always()}, {Action::Raise(canvas, cnd::kOnCallback)}});
    frame->RunFrame();
    EXPECT_EQ(frame->Global(0).AsInt(), 91);
}

TEST_F(BlitTest, AbsoluteCoordinatesConvertOnlyTheEditingImagesPosition) {
    TwoImages();
    frame->SetPosition(canvas, 100, 50);
    frame->SetScroll(20, 0);
    Act(act::kUseAbsoluteCoords, {N(1)});
    Act(act::kSetPixel, {N(100 + 3), N(50 + 4), C(kBlue)});  // image pixel (3, 4)
    ClearRedraw();
    // Editing image onto image 1: the source region converted, the
    // destination position not.
    Act(act::kSetBlitRegionFlag, {N(1)});
    Act(act::kSetBlitSourcePosition, {N(103), N(54)});
    Act(act::kSetBlitSourceSize, {N(1), N(1)});
    Act(act::kSetBlitDestPosition, {N(2), N(3)});
    Act(act::kBlitOntoImage, {N(1)});
    EXPECT_EQ(PixelAt(*Image(1), 2, 3), kBlue);
    // Onto itself: both converted.
    Act(act::kSetBlitDestPosition, {N(110), N(60)});
    Act(act::kBlitOntoImage, {N(0)});
    EXPECT_EQ(PixelAt(*Image(0), 10, 10), kBlue);
}

TEST_F(BlitTest, RedrawRules) {
    AddNumberedImages(3, 0, 1);
    Act(act::kBlitOntoImage, {N(1)});  // onto the current image
    EXPECT_TRUE(Redraw());
    ClearRedraw();
    Act(act::kBlitImage, {N(1)});  // onto the editing image, not current
    EXPECT_FALSE(Redraw());
    Act(act::kBlitOntoImage, {N(2)});
    EXPECT_FALSE(Redraw());
    // The alpha blits need planes: without one nothing happens.
    Act(act::kBlitOntoImageAlpha, {N(1)});
    EXPECT_FALSE(Redraw());
    Act(act::kSetEditingImage, {N(1)});
    Act(act::kCreateAlpha, {N(0)});
    Act(act::kSetEditingImage, {N(0)});
    ClearRedraw();
    Act(act::kBlitOntoImageAlpha, {N(1)});
    EXPECT_TRUE(Redraw());
    ClearRedraw();
    Act(act::kBlitAlphaOntoImageAlpha, {N(1)});  // the editing image has no plane
    EXPECT_FALSE(Redraw());
    Act(act::kBlitImageAlpha, {N(1)});  // editing is not current
    EXPECT_FALSE(Redraw());
    Act(act::kSetCurrentImage, {N(0)});
    ClearRedraw();
    Act(act::kBlitImageAlpha, {N(1)});
    EXPECT_TRUE(Redraw());
}

TEST_F(BlitTest, AlphaPlanesTakePartAsEightBitImages) {
    TwoImages();
    Act(act::kSetEditingImage, {N(1)});
    Act(act::kCreateAlpha, {N(0)});
    Act(act::kClearAlpha, {N(77)});
    Act(act::kSetEditingImage, {N(0)});
    Act(act::kCreateAlpha, {N(0)});
    Act(act::kSetBlitTransparent, {N(0)});
    // Image 1's plane onto the editing image: greys of 77.
    Act(act::kBlitImageAlpha, {N(1)});
    EXPECT_EQ(PixelAt(*Image(0), 3, 3), 0x4D4D4Du);
    // The editing image's plane (all 0) onto image 1's, and image 1's back.
    Act(act::kBlitAlphaOntoImageAlpha, {N(1)});
    EXPECT_EQ(Exp(exp::kImgAlphaAt, Ints({1, 3, 3})), 0);
    // The editing image's colours onto image 1's plane (its red becomes the
    // values); its own plane, all 0, would blend them away: opaque first.
    Act(act::kClearAlpha, {N(0)});
    Act(act::kSetBlitDestPosition, {N(2), N(2)});
    Act(act::kBlitOntoImageAlpha, {N(1)});
    EXPECT_EQ(Exp(exp::kImgAlphaAt, Ints({1, 3, 3})), 0);
    Act(act::kClearAlpha, {N(255)});
    Act(act::kBlitOntoImageAlpha, {N(1)});
    EXPECT_EQ(Exp(exp::kImgAlphaAt, Ints({1, 3, 3})), 77);
    Act(act::kBlitImageAlphaOntoAlpha, {N(1)});
    EXPECT_EQ(Exp(exp::kAlphaAt, Ints({3 + 2, 3 + 2})), 77);
}

// A callback blit onto a plane whose events read that plane (or draw on
// it, or blit onto it): each read lends the plane again and hands it back,
// and the blit still writes every pixel.
TEST_F(BlitTest, CallbackBlitsOntoAPlaneWhoseEventsLendItAgain) {
    TwoImages();
    for (int32_t i : {1, 0}) {
        Act(act::kSetEditingImage, {N(i)});
        Act(act::kCreateAlpha, {N(0)});
        Act(act::kClearAlpha, {N(255)});
    }
    Act(act::kSetBlitTransparent, {N(0)});
    Act(act::kSetBlitCallback, {Param::String("plane")});
    OnCallback(
        "plane",
        {CountInto(0),
         Action::SetGlobal(1, Expr::ObjectExpression(canvas, exp::kImgAlphaAt,
                                                     {Expr::Int(1), Expr::Int(9), Expr::Int(9)})),
         Action::SetGlobal(
             2, Expr::ObjectExpression(canvas, exp::kAlphaAt, {Expr::Int(19), Expr::Int(19)})),
         Action::OfObject(canvas, act::kReturnToCallback, {C(200)})});
    struct Case {
        const char* name;
        int32_t action;
        int32_t index;
        int32_t pixels;  // what the blit writes
    };
    const Case cases[] = {
        {"colours onto image 1's plane", act::kBlitOntoImageAlpha, 1, 100},
        {"plane onto image 1's plane", act::kBlitAlphaOntoImageAlpha, 1, 100},
        {"image 1's plane onto the editing image's", act::kBlitImageAlphaOntoAlpha, 1, 100},
        {"image 1's plane onto the editing image", act::kBlitImageAlpha, 1, 100},
        {"colours onto its own plane", act::kBlitOntoImageAlpha, 0, 400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int32_t i : {1, 0}) {
            Act(act::kSetEditingImage, {N(i)});
            Act(act::kClearAlpha, {N(255)});
        }
        frame->SetGlobal(0, host::OwnedValue{});
        Act(c.action, {N(c.index)});
        EXPECT_EQ(frame->Global(0).AsInt(), c.pixels) << "events raised";
    }
    // The last blit wrote 200 into every value of the editing image's plane.
    EXPECT_EQ(Exp(exp::kAlphaAt, Ints({0, 0})), 200);
    EXPECT_EQ(Exp(exp::kAlphaAt, Ints({19, 19})), 200);
    EXPECT_EQ(frame->ProtocolFaults(), 0);
}

TEST_F(BlitTest, OtherKanvoObjects) {
    TwoImages();
    const ObjectId other = AddCanvas("Other", 50, 50);
    frame->CallAction(other, act::kAddImage, {N(8), N(8)});
    frame->CallAction(other, act::kClearWithColor, {C(kGreen)});
    void* otherRd = frame->Record(other);
    frame->CallAction(other, act::kSkipRedraw);
    Act(act::kBlitOntoKanvoImage, {Param::Object(other), N(0)});
    EXPECT_EQ(PixelAt(*host_test::ImageOf(otherRd, 0), 3, 3), kWhite);
    EXPECT_EQ(frame->plugin().HandleRunObject(otherRd), 2);  // always set
    Act(act::kBlitKanvoImage, {Param::Object(other), N(0)});
    EXPECT_EQ(PixelAt(*Image(0), 3, 3), kWhite);
    // An index beyond the other's list, and an object that is no Kanvo object.
    frame->CallAction(other, act::kSkipRedraw);
    Act(act::kBlitOntoKanvoImage, {Param::Object(other), N(1)});
    EXPECT_NE(frame->plugin().HandleRunObject(otherRd), 2);
    HostImage ball;
    ball.Create(4, 4, HostImage::GetPrototype(24));
    ball.Fill(kBlue);
    host::ActivePlacement active;
    active.name = "Ball";
    active.image = frame->AddBankImage(ball);
    const ObjectId activeId = frame->AddActive(active);
    ClearRedraw();
    Act(act::kBlitOntoKanvoImage, {Param::Object(activeId), N(0)});
    Act(act::kBlitKanvoImage, {Param::Object(activeId), N(0)});
    EXPECT_EQ(PixelAt(*Image(0), 1, 1), kWhite);
    EXPECT_FALSE(Redraw());
}

TEST_F(BlitTest, ActiveObjects) {
    TwoImages();
    HostImage ball;
    ball.Create(4, 4, HostImage::GetPrototype(24));
    ball.Fill(kBlue);
    ball.SetPixel(0, 0, kBlack);  // its transparent colour
    host::ActivePlacement placement;
    placement.name = "Ball";
    placement.image = frame->AddBankImage(ball);
    placement.x = 10;
    placement.y = 8;
    placement.hotSpotX = 2;
    placement.hotSpotY = 1;
    const ObjectId active = frame->AddActive(placement);
    Act(act::kBlitActiveObject, {Param::Object(active)});
    EXPECT_EQ(PixelAt(*Image(0), 0, 0), kWhite);
    EXPECT_EQ(PixelAt(*Image(0), 1, 0), kBlue);
    Act(act::kClearWithColor, {C(kWhite)});
    // At its place: position less hot spot, as image coordinates.
    Act(act::kBlitActiveObjectAtPosition, {Param::Object(active)});
    EXPECT_EQ(PixelAt(*Image(0), 8, 7), kWhite);  // its key pixel
    EXPECT_EQ(PixelAt(*Image(0), 9, 7), kBlue);
    EXPECT_EQ(PixelAt(*Image(0), 11, 10), kBlue);
    EXPECT_EQ(PixelAt(*Image(0), 12, 10), kWhite);
    // With absolute coordinates, less this object's own position.
    frame->SetPosition(canvas, 4, 3);
    Act(act::kUseAbsoluteCoords, {N(1)});
    Act(act::kClearWithColor, {C(kWhite)});
    Act(act::kBlitActiveObjectAtPosition, {Param::Object(active)});
    EXPECT_EQ(PixelAt(*Image(0), 5, 4), kBlue);
    // A picture the bank doesn't know: nothing.
    auto header = static_cast<HostObjectHeader*>(frame->Record(active));
    header->currentImage = 999;
    Act(act::kClearWithColor, {C(kWhite)});
    Act(act::kBlitActiveObject, {Param::Object(active)});
    Act(act::kBlitActiveObjectAtPosition, {Param::Object(active)});
    EXPECT_EQ(PixelAt(*Image(0), 5, 4), kWhite);
}

TEST_F(BlitTest, BackgroundAndItsRedrawRegion) {
    TwoImages();
    frame->RunFrame();
    // From the background (grey) into the editing image.
    Act(act::kSetBlitTransparent, {N(0)});
    Act(act::kBlitBackground);
    EXPECT_EQ(PixelAt(*Image(0), 3, 3), kGrey);
    // Onto it: the rectangle of the blit is marked for repaint, only it.
    Act(act::kClearWithColor, {C(kBlue)});
    Act(act::kSetBlitDestPosition, {N(100), N(20)});
    ClearRedraw();
    Act(act::kBlitOntoBackground);
    EXPECT_FALSE(Redraw());
    const uint32_t window = frame->runHeader().frameWindow;
    ImageRect rect{};
    ASSERT_EQ(GetUpdateRects(window, &rect, 1), 1);
    EXPECT_EQ(rect.left, 100);
    EXPECT_EQ(rect.top, 20);
    EXPECT_EQ(rect.right, 120);
    EXPECT_EQ(rect.bottom, 40);
    frame->RunFrame();
    EXPECT_EQ(PixelAt(frame->Display(), 110, 30), kBlue);
    // A blit whose region names a smaller part: only that part is shown anew.
    Act(act::kClearWithColor, {C(kRed)});
    Act(act::kSetBlitRegionFlag, {N(1)});
    Act(act::kSetBlitSourceSize, {N(5), N(5)});
    Act(act::kSetBlitStretchMode, {N(1)});
    Act(act::kSetBlitDestSize, {N(8), N(8)});
    Act(act::kBlitOntoBackground);
    ASSERT_EQ(GetUpdateRects(window, &rect, 1), 1);
    EXPECT_EQ(rect.right, 108);  // the stretched size
    ClearUpdateRects(window);
    Act(act::kSetBlitStretchMode, {N(0)});
    Act(act::kSetBlitDestPosition, {N(130), N(20)});
    Act(act::kBlitOntoBackground);
    ASSERT_EQ(GetUpdateRects(window, &rect, 1), 1);
    EXPECT_EQ(rect.right, 135);  // the region's size
    ClearUpdateRects(window);
    frame->RunFrame();
    // Drawn into the background, but the window was not told: unseen.
    EXPECT_EQ(PixelAt(frame->Background(), 132, 22), kRed);
    EXPECT_EQ(PixelAt(frame->Display(), 132, 22), kGrey);
}

// The part marked for repaint is what the blit covered, also when the
// callback's events move the destination or delete the editing image.
TEST_F(BlitTest, BackgroundRepaintCoversTheCallbackBlit) {
    TwoImages();
    frame->RunFrame();
    const uint32_t window = frame->runHeader().frameWindow;
    Act(act::kSetBlitDestPosition, {N(100), N(20)});
    Act(act::kSetBlitCallback, {Param::String("paint")});
    OnCallback("paint", {Action::OfObject(canvas, act::kReturnToCallback, {C(kBlue)}),
                         Action::OfObject(canvas, act::kSetBlitDestPosition, {N(300), N(100)}),
                         Action::OfObject(canvas, act::kSetBlitDestSize, {N(1), N(1)}),
                         Action::OfObject(canvas, act::kSetBlitStretchMode, {N(1)})});
    ClearUpdateRects(window);
    Act(act::kBlitOntoBackground);
    ImageRect rect{};
    ASSERT_EQ(GetUpdateRects(window, &rect, 1), 1);
    EXPECT_EQ(rect.left, 100);
    EXPECT_EQ(rect.top, 20);
    EXPECT_EQ(rect.right, 120);
    EXPECT_EQ(rect.bottom, 40);
    frame->RunFrame();
    EXPECT_EQ(PixelAt(frame->Display(), 119, 39), kBlue) << "the blit's last pixel is shown";
    // An event that deletes the editing image: the image's size as it was.
    Act(act::kSetBlitStretchMode, {N(0)});
    Act(act::kSetBlitDestPosition, {N(0), N(50)});
    Act(act::kSetBlitCallback, {Param::String("delete")});
    OnCallback("delete", {Action::OfObject(canvas, act::kDeleteImage, {N(0)})});
    ClearUpdateRects(window);
    Act(act::kBlitOntoBackground);
    ASSERT_EQ(GetUpdateRects(window, &rect, 1), 1);
    EXPECT_EQ(rect.right, 20);
    EXPECT_EQ(rect.bottom, 70);
    EXPECT_EQ(frame->ProtocolFaults(), 0);
}

TEST_F(BlitTest, BackdropsStayBehindTheObjects) {
    TwoImages();
    Act(act::kClearWithColor, {C(0x202020)});
    Act(act::kSetBlitDestPosition, {N(60), N(70)});
    Act(act::kSetBlitMode, {N(9)});  // add: 0x202020 over the grey
    Act(act::kSetBlitSemiTransparency, {N(33)});
    // Stretching, region and transparency play no part.
    Act(act::kSetBlitStretchMode, {N(1)});
    Act(act::kSetBlitRegionFlag, {N(1)});
    Act(act::kSetBlitTransparent, {N(0)});
    // The header's 32-bit value at byte 132 goes along unread.
    int32_t headerValue = 0x12345678;
    memcpy(static_cast<uint8_t*>(rd) + 132, &headerValue, sizeof headerValue);
    ClearRedraw();
    Act(act::kAddBackdrop, {Param::Options(-7)});
    ASSERT_EQ(frame->BackdropCount(), 1);
    const host::BackdropCall& call = frame->Backdrops()[0];
    EXPECT_EQ(call.x, 60);
    EXPECT_EQ(call.y, 70);
    EXPECT_EQ(call.mode, 9);
    EXPECT_EQ(call.modeParam, 33);
    EXPECT_EQ(call.options, -7);  // the signed 16-bit options, widened
    EXPECT_EQ(call.value, headerValue);
    EXPECT_FALSE(Redraw());
    frame->Run(3);
    EXPECT_EQ(PixelAt(frame->Display(), 65, 75), 0xA0A0A0u);
    EXPECT_EQ(PixelAt(frame->Display(), 79, 89), 0xA0A0A0u);  // the whole image, unstretched
    EXPECT_EQ(PixelAt(frame->Display(), 59, 69), kGrey);
    EXPECT_EQ(PixelAt(frame->Display(), 80, 90), kGrey);
    // Absolute coordinates convert nothing.
    frame->SetPosition(canvas, 10, 10);
    Act(act::kUseAbsoluteCoords, {N(1)});
    Act(act::kAddBackdrop, {Param::Options(0)});
    ASSERT_EQ(frame->BackdropCount(), 2);
    EXPECT_EQ(frame->Backdrops()[1].x, 60);
    EXPECT_EQ(frame->Backdrops()[1].y, 70);
}

TEST_F(BlitTest, WindowsOfTheDesktop) {
#if defined(_WIN32)
    GTEST_SKIP() << "no virtual desktop on Windows (winapi/desktop.h)";
#else
    TwoImages();
    DesktopReset(300, 200, kBlue);
    const RECT rect{40, 30, 70, 50};
    HWND window = DesktopCreateWindow(&rect, kGreen);
    ASSERT_NE(window, nullptr);
    DesktopSetPixel(window, 1, 2, kRed);
    const int32_t handle = int32_t(reinterpret_cast<uintptr_t>(window));
    // The window's pixels, from its corner, at the destination position.
    Act(act::kSetBlitDestPosition, {N(3), N(3)});
    Act(act::kBlitWindow, {N(handle)});
    EXPECT_TRUE(Redraw());
    EXPECT_EQ(PixelAt(*Image(0), 3, 3), kGreen);
    EXPECT_EQ(PixelAt(*Image(0), 4, 5), kRed);
    EXPECT_EQ(PixelAt(*Image(0), 2, 2), kWhite);
    // Handle 0: the whole screen from (0, 0), the window over the wallpaper.
    Act(act::kSetBlitDestPosition, {N(-40), N(-30)});
    Act(act::kBlitWindow, {N(0)});
    EXPECT_EQ(PixelAt(*Image(0), 0, 0), kGreen);
    EXPECT_EQ(PixelAt(*Image(0), 1, 2), kRed);
    Act(act::kSetBlitDestPosition, {N(0), N(0)});
    Act(act::kBlitWindow, {N(0)});
    EXPECT_EQ(PixelAt(*Image(0), 0, 0), kBlue);
    // Invert, XOR, AND and OR combine by OR; every other mode copies, the
    // semi-transparency not applied.
    Act(act::kSetBlitSemiTransparency, {N(64)});
    for (int32_t mode : {0, 1, 2, 3, 4, 5, 6, 9, 10, 11, -1}) {
        Act(act::kClearWithColor, {C(kRed)});
        Act(act::kSetBlitMode, {N(mode)});
        Act(act::kBlitWindow, {N(handle)});
        EXPECT_EQ(PixelAt(*Image(0), 5, 5), mode >= 2 && mode <= 5 ? kRed | kGreen : kGreen)
            << "mode " << mode;
    }
    Act(act::kSetBlitMode, {N(3)});
    // Stretched: the window's 30 × 20 onto 15 × 10.
    Act(act::kSetBlitMode, {N(0)});
    Act(act::kClearWithColor, {C(kWhite)});
    Act(act::kSetBlitStretchMode, {N(1)});
    Act(act::kSetBlitDestSize, {N(15), N(10)});
    Act(act::kBlitWindow, {N(handle)});
    EXPECT_EQ(PixelAt(*Image(0), 14, 9), kGreen);
    EXPECT_EQ(PixelAt(*Image(0), 15, 10), kWhite);
    // Onto the window: only while the editing image is displayed.
    Act(act::kSetBlitStretchMode, {N(0)});
    Act(act::kSetBlitRegionFlag, {N(1)});
    Act(act::kSetBlitSourceSize, {N(2), N(2)});
    Act(act::kClearWithColor, {C(kWhite)});
    Act(act::kBlitOntoWindow, {N(handle)});
    EXPECT_EQ(DesktopGetPixel(window, 0, 0), kWhite);
    EXPECT_EQ(DesktopGetPixel(window, 2, 2), kGreen);
    Act(act::kSetCurrentImage, {N(1)});
    Act(act::kClearWithColor, {C(kBlack)});
    Act(act::kBlitOntoWindow, {N(handle)});
    EXPECT_EQ(DesktopGetPixel(window, 0, 0), kWhite);
    // A handle that names no window does nothing.
    Act(act::kSetCurrentImage, {N(0)});
    ClearRedraw();
    for (int32_t bogus : {handle + 4, 1, -1, INT32_MIN, 0x0DC00004}) {
        Act(act::kBlitWindow, {N(bogus)});
        Act(act::kBlitOntoWindow, {N(bogus)});
    }
    EXPECT_FALSE(Redraw());
    EXPECT_EQ(PixelAt(*Image(0), 0, 0), kBlack);
    DesktopDestroyWindow(window);
    Act(act::kBlitWindow, {N(handle)});
    EXPECT_EQ(PixelAt(*Image(0), 0, 0), kBlack);
    DesktopReset(1024, 768, 0x808080);
#endif
}

TEST_F(BlitTest, BadInputIsRefusedSilently) {
    TwoImages();
    for (int32_t v : HostileInts()) {
        Act(act::kBlitOntoImage, {N(v)});
        Act(act::kBlitImage, {N(v)});
        Act(act::kBlitOntoImageAlpha, {N(v)});
        Act(act::kBlitImageAlpha, {N(v)});
        Act(act::kBlitKanvoImage, {Param::Object(canvas), N(v)});
        Act(act::kSetBlitDestPosition, {N(v), N(Flip(v))});
        Act(act::kSetBlitSourcePosition, {N(Flip(v)), N(v)});
        Act(act::kSetBlitSourceSize, {N(v), N(v)});
        Act(act::kSetBlitRegionFlag, {N(v & 1)});
        Act(act::kBlitImage, {N(1)});
        Act(act::kBlitOntoImage, {N(0)});
    }
    // Stretches to 1 × 100000 and 100000 × 1 and anywhere.
    Act(act::kSetBlitRegionFlag, {N(0)});
    Act(act::kSetBlitStretchMode, {N(2)});
    for (auto [w, h] : {std::pair{1, 100000}, {100000, 1}, {INT32_MAX, INT32_MAX}, {-5, 7}}) {
        Act(act::kSetBlitDestPosition, {N(0), N(0)});
        Act(act::kSetBlitDestSize, {N(w), N(h)});
        Act(act::kBlitImage, {N(1)});
        Act(act::kBlitOntoImage, {N(0)});
    }
    // While a worker holds the images every blit is refused.
    Act(act::kSetBlitStretchMode, {N(0)});
    Act(act::kSetBlitDestPosition, {N(0), N(0)});
    Act(act::kClearWithColor, {C(kWhite)});
    host_test::SetFileWorker(rd, true);
    Act(act::kBlitImage, {N(1)});
    Act(act::kBlitBackground);
    host_test::SetFileWorker(rd, false);
    EXPECT_EQ(PixelAt(*Image(0), 5, 5), kWhite);
    EXPECT_EQ(frame->ProtocolFaults(), 0);
}

}  // namespace

namespace {

// A callback blit whose event, at its 5th pixel, changes what the blit reads
// or writes: the blit goes on from a copy of its source, stops where its
// destination went, and hands a lent plane back only to an image still there.
struct CallbackChange {
    const char* name;
    int32_t action;
    std::vector<Param> params;
    std::vector<Action> atFifthPixel;
    int32_t events;  // raised in all
};
class BlitCallbackChanges : public BlitTest, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        BlitTest::SetUp();
        TwoImages();
        AddImage(10, 10);  // image 2
        for (int32_t i : {1, 0}) {
            Act(act::kSetEditingImage, {N(i)});
            Act(act::kCreateAlpha, {N(0)});
            Act(act::kClearAlpha, {N(255)});
        }
        other = AddCanvas("Other", 40, 40);
        frame->CallAction(other, act::kAddImage, {N(8), N(8)});
        HostImage ball;
        ball.Create(4, 4, HostImage::GetPrototype(24));
        host::ActivePlacement placement;
        placement.name = "Ball";
        placement.image = frame->AddBankImage(ball);
        active = frame->AddActive(placement);
        Act(act::kSetBlitTransparent, {N(0)});
        OnCallback("cb",
                   {CountInto(0), Action::OfObject(canvas, act::kReturnToCallback, {C(kGreen)})});
        Act(act::kSetBlitCallback, {Param::String("cb")});
    }
    Action Mine(int32_t number, std::vector<Param> params = {}) {
        return Action::OfObject(canvas, number, std::move(params));
    }
    // Resizes image `index` and comes back to image 0 as the editing image.
    std::vector<Action> Resize(int32_t index, int32_t side) {
        return {Mine(act::kSetEditingImage, {N(index)}),
                Mine(act::kResizeImage, {N(side), N(side)}), Mine(act::kSetEditingImage, {N(0)})};
    }
    CallbackChange Case(const std::string& name) {
        const Param kanvo = Param::Object(other), ball = Param::Object(active);
        const Action deleteOthers = Action::OfObject(other, act::kDeleteImage, {N(0)});
        std::vector<Action> resize1 = Resize(1, 30), resize0 = Resize(0, 5);
        std::vector<Action> deleteAndResize = {Mine(act::kDeleteImage, {N(1)})};
        deleteAndResize.insert(deleteAndResize.end(), resize0.begin(), resize0.end());
        const CallbackChange cases[] = {
            {"OntoAlphaDeletesTheTarget",
             act::kBlitOntoImageAlpha,
             {N(1)},
             {Mine(act::kDeleteImage, {N(1)})},
             5},
            {"OntoAlphaRemovesTheTargetsPlane",
             act::kBlitOntoImageAlpha,
             {N(1)},
             {Mine(act::kSetEditingImage, {N(1)}), Mine(act::kRemoveAlpha),
              Mine(act::kSetEditingImage, {N(0)})},
             5},
            {"OntoAlphaResizesTheTarget", act::kBlitOntoImageAlpha, {N(1)}, resize1, 5},
            {"AlphaDeletesTheSource",
             act::kBlitImageAlpha,
             {N(1)},
             {Mine(act::kDeleteImage, {N(1)})},
             100},
            {"AlphaOntoAlphaDeletesTheEditingImage",
             act::kBlitAlphaOntoImageAlpha,
             {N(1)},
             {Mine(act::kDeleteImage, {N(0)})},
             100},
            {"AlphaOntoItsOwnAlphaDeletesIt",
             act::kBlitAlphaOntoImageAlpha,
             {N(0)},
             {Mine(act::kDeleteImage, {N(0)})},
             5},
            {"ImageAlphaOntoAlphaDeletesAndResizes",
             act::kBlitImageAlphaOntoAlpha,
             {N(1)},
             deleteAndResize,
             5},
            {"OntoImageResizesTheTarget", act::kBlitOntoImage, {N(1)}, resize1, 5},
            {"OntoImageRemovesTheTargetsPlane",
             act::kBlitOntoImage,
             {N(1)},
             {Mine(act::kSetEditingImage, {N(1)}), Mine(act::kRemoveAlpha),
              Mine(act::kSetEditingImage, {N(0)})},
             100},
            {"OntoItselfDrawsOnTheSource",
             act::kBlitOntoImage,
             {N(0)},
             {Mine(act::kClearWithColor, {C(kBlue)})},
             400},
            {"ImageDeletesEverything", act::kBlitImage, {N(1)}, {Mine(act::kDeleteAllImages)}, 5},
            {"ImageStartsAnotherOntoTheSameImage",
             act::kBlitImage,
             {N(1)},
             {Mine(act::kBlitImage, {N(2)})},
             200},
            {"OntoBackgroundDeletesTheSource",
             act::kBlitOntoBackground,
             {},
             {Mine(act::kDeleteImage, {N(0)})},
             400},
            {"BackgroundDeletesTheTarget",
             act::kBlitBackground,
             {},
             {Mine(act::kDeleteImage, {N(0)})},
             5},
            {"ActiveDeletesTheTarget",
             act::kBlitActiveObject,
             {ball},
             {Mine(act::kDeleteImage, {N(0)})},
             5},
            {"OntoKanvoDeletesTheTarget",
             act::kBlitOntoKanvoImage,
             {kanvo, N(0)},
             {deleteOthers},
             5},
            {"KanvoDeletesTheSource", act::kBlitKanvoImage, {kanvo, N(0)}, {deleteOthers}, 64},
        };
        for (const CallbackChange& c : cases) {
            if (name == c.name) return c;
        }
        ADD_FAILURE() << "no case " << name;
        return cases[0];
    }
    ObjectId other = host::kNoObject, active = host::kNoObject;
};

TEST_P(BlitCallbackChanges, TheBlitKeepsToWhatIsStillThere) {
    const CallbackChange c = Case(GetParam());
    Add({{Condition::OfObject(canvas, cnd::kOnCallback, {Param::String("cb")}),
          Condition::CompareValues(Expr::Global(0), host::CompareOp::Equal, Expr::Int(5))},
         c.atFifthPixel});
    if (c.action == act::kBlitOntoBackground) frame->RunFrame();
    Act(c.action, c.params);
    EXPECT_EQ(frame->Global(0).AsInt(), c.events);
    EXPECT_EQ(frame->ProtocolFaults(), 0);
    // The object goes on: its images blit as before.
    const int32_t count = Count();
    Act(act::kSetBlitCallback, {Param::String("")});
    for (int32_t i = 0; i < count; ++i) {
        Act(act::kSetEditingImage, {N(i)});
        for (int32_t j = 0; j < count; ++j) {
            Act(act::kBlitImage, {N(j)});
            Act(act::kBlitImageAlphaOntoAlpha, {N(j)});
        }
    }
    if (count > 0) {
        Act(act::kSetEditingImage, {N(0)});
        Act(act::kClearWithColor, {C(kRed)});
        Act(act::kBlitOntoImage, {N(0)});
        EXPECT_EQ(PixelAt(*Image(0), 0, 0), kRed);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BlitCallbackChanges,
    ::testing::Values("OntoAlphaDeletesTheTarget", "OntoAlphaRemovesTheTargetsPlane",
                      "OntoAlphaResizesTheTarget", "OntoImageRemovesTheTargetsPlane",
                      "AlphaDeletesTheSource", "AlphaOntoAlphaDeletesTheEditingImage",
                      "AlphaOntoItsOwnAlphaDeletesIt", "ImageAlphaOntoAlphaDeletesAndResizes",
                      "OntoImageResizesTheTarget", "OntoItselfDrawsOnTheSource",
                      "ImageDeletesEverything", "ImageStartsAnotherOntoTheSameImage",
                      "OntoBackgroundDeletesTheSource", "BackgroundDeletesTheTarget",
                      "ActiveDeletesTheTarget", "OntoKanvoDeletesTheTarget",
                      "KanvoDeletesTheSource"),
    [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace
