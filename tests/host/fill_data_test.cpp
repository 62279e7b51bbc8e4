// Fill data through the host: the registry's names, order and replacement,
// the changes and the expressions, the read order of every action, the
// table of a fill object the plug-in built, and hostile input.
#include "sdk/fill_data.h"

#include <cstring>
#include <random>
#include <string>

#include "draw_fixture.h"
#include "fill/fill_registry.h"

namespace {

using namespace draw_test;

class FillData : public DrawTest {
protected:
    int32_t Count() { return Expression(exp::kFillDataCount); }
    std::string NameAt(int32_t index) {
        return frame->CallExpression(object, exp::kFillData, {Expr::Int(index)}).AsText();
    }
    int32_t Ask(int32_t expression, const std::string& name) {
        return frame->CallExpression(object, expression, {Expr::String(name)}).AsInt();
    }
    bool Exists(const std::string& name) {
        return frame->CallCondition(object, cnd::kFillDataExists, {Str(name)}).truth;
    }
    void Colour(const std::string& name, uint32_t colour) {
        Act(act::kCreateColorFill, {Str(name), Col(colour)});
    }
    void Linear(const std::string& name, uint32_t a, uint32_t b, int32_t vertical = 0) {
        Act(act::kCreateLinearGradientFill, {Str(name), Col(a), Col(b), Num(vertical)});
    }
    void Radial(const std::string& name, uint32_t a, uint32_t b) {
        Act(act::kCreateRadialGradientFill, {Str(name), Col(a), Col(b)});
    }
    void Tiled(const std::string& name, int32_t image, int32_t dx = 0, int32_t dy = 0) {
        Act(act::kCreateTiledFill, {Str(name), Num(image), Num(dx), Num(dy)});
    }
    FillRegistry& Registry() { return *static_cast<RunData*>(rd)->fills; }
    // Adds image n (w x h) cleared to `colour`, leaving image 0 the editing one.
    void AddImage(int32_t width, int32_t height, uint32_t colour) {
        Act(act::kAddImage, {Num(width), Num(height)});
        const int32_t last = ImageCountOf(rd) - 1;
        Act(act::kSetEditingImage, {Num(last)});
        Act(act::kClearWithColor, {Col(colour)});
        Act(act::kSetEditingImage, {Num(0)});
    }
};

TEST_F(FillData, CreatingANameTwiceKeepsOneEntryWithTheSecondValues) {
    Colour("Sky", kRed);
    Colour("Sky", kBlue);
    EXPECT_EQ(Count(), 1);
    EXPECT_EQ(Ask(exp::kFillDataColor, "Sky"), int32_t(kBlue));
    // A name can change kind: the gradient replaces the colour.
    Radial("Sky", kRed, kBlue);
    EXPECT_EQ(Count(), 1);
    EXPECT_EQ(Ask(exp::kFillDataColor, "Sky"), 0);
    EXPECT_EQ(Ask(exp::kFillDataColorA, "Sky"), int32_t(kRed));
    EXPECT_EQ(Ask(exp::kFillDataColorB, "Sky"), int32_t(kBlue));
    EXPECT_EQ(Registry().entries.at("Sky")->kind, kRadialGradientFill);
}

TEST_F(FillData, NamesAreListedInByteOrder) {
    for (const char* name : {"sky", "SkyBlue", "Sky", "\xC3\xA9t\xC3\xA9", "z", "A"}) {
        Colour(name, 0);
    }
    const std::vector<std::string> order = {"A", "Sky", "SkyBlue", "sky", "z", "\xC3\xA9t\xC3\xA9"};
    ASSERT_EQ(Count(), int32_t(order.size()));
    for (size_t i = 0; i < order.size(); ++i) EXPECT_EQ(NameAt(int32_t(i)), order[i]) << i;
    EXPECT_EQ(NameAt(-1), "");
    EXPECT_EQ(NameAt(Count()), "");
    EXPECT_EQ(NameAt(INT32_MIN), "");
    EXPECT_TRUE(frame->CallExpression(object, exp::kFillData, {Expr::Int(-1)}).IsString());
}

TEST_F(FillData, ChangesApplyToTheirKindOnly) {
    Colour("Flat", kRed);
    Linear("Line", kRed, kGreen);
    Radial("Round", kGreen, kBlue);
    Act(act::kSetFillColors, {Str("Flat"), Col(1), Col(2)});  // a colour has no two colours
    Act(act::kSetFillColor, {Str("Line"), Col(3)});           // a gradient has no one colour
    Act(act::kSetFillVertical, {Str("Round"), Num(1)});       // only the linear one turns
    EXPECT_EQ(Ask(exp::kFillDataColor, "Flat"), int32_t(kRed));
    EXPECT_EQ(Ask(exp::kFillDataColorA, "Line"), int32_t(kRed));
    EXPECT_EQ(Ask(exp::kFillDataColorA, "Flat"), 0);
    EXPECT_EQ(Ask(exp::kFillDataColor, "Line"), 0);

    Act(act::kSetFillColor, {Str("Flat"), Col(0xAB00FF00)});
    Act(act::kSetFillColors, {Str("Line"), Col(4), Col(5)});
    Act(act::kSetFillColors, {Str("Round"), Col(6), Col(7)});
    Act(act::kSetFillVertical, {Str("Line"), Num(-9)});
    EXPECT_EQ(Ask(exp::kFillDataColor, "Flat"), int32_t(0xAB00FF00));  // as given
    EXPECT_EQ(Ask(exp::kFillDataColorA, "Line"), 4);
    EXPECT_EQ(Ask(exp::kFillDataColorB, "Line"), 5);
    EXPECT_EQ(Ask(exp::kFillDataColorA, "Round"), 6);
    EXPECT_EQ(Ask(exp::kFillDataColorB, "Round"), 7);
    EXPECT_EQ(Ask(exp::kFillDataColor, "Absent"), 0);
    EXPECT_EQ(Ask(exp::kFillDataImage, "Flat"), 0);
}

TEST_F(FillData, TiledFillDataFollowTheirImageIndex) {
    AddImage(4, 4, kRed);
    AddImage(4, 4, kGreen);
    Tiled("Tiles", 2);
    EXPECT_EQ(Ask(exp::kFillDataImage, "Tiles"), 2);
    Act(act::kSetFillImage, {Str("Tiles"), Num(0)});
    EXPECT_EQ(Ask(exp::kFillDataImage, "Tiles"), 0);
    // An index equal to the count creates nothing and leaves the fill data.
    Tiled("Tiles", 3);
    EXPECT_EQ(Ask(exp::kFillDataImage, "Tiles"), 0);
    Tiled("New", 3);
    Tiled("New", -1);
    EXPECT_FALSE(Exists("New"));
    Act(act::kSetFillImage, {Str("Tiles"), Num(3)});
    Act(act::kSetFillImage, {Str("Tiles"), Num(-1)});
    EXPECT_EQ(Ask(exp::kFillDataImage, "Tiles"), 0);
    // An image without pixels can't be tiled.
    Act(act::kAddImage, {Num(0), Num(0)});
    ASSERT_EQ(ImageCountOf(rd), 4);
    Tiled("New", 3);
    EXPECT_FALSE(Exists("New"));
    // Nor can anything while a file operation runs.
    SetFileWorker(rd, true);
    Tiled("New", 1);
    Act(act::kSetFillImage, {Str("Tiles"), Num(1)});
    SetFileWorker(rd, false);
    EXPECT_FALSE(Exists("New"));
    EXPECT_EQ(Ask(exp::kFillDataImage, "Tiles"), 0);
    EXPECT_EQ(Ask(exp::kFillDataColorA, "Tiles"), 0);
}

TEST_F(FillData, ExistenceAndDeletion) {
    EXPECT_FALSE(Exists(""));
    Colour("", kRed);  // the empty name is never stored
    EXPECT_EQ(Count(), 0);
    EXPECT_FALSE(Exists(""));
    Colour("One", kRed);
    EXPECT_TRUE(Exists("One"));
    EXPECT_FALSE(Exists("one"));
    EXPECT_FALSE(Exists("On"));
    Act(act::kDeleteFill, {Str("Two")});
    Act(act::kDeleteFill, {Str("")});
    EXPECT_EQ(Count(), 1);
    Act(act::kDeleteFill, {Str("One")});
    EXPECT_FALSE(Exists("One"));
    EXPECT_EQ(Count(), 0);
}

// What each action reads: an empty name ends it at once, except that the
// colour setter has read its colour by then.
TEST_F(FillData, EachActionReadsItsParametersInOrder) {
    struct Case {
        const char* name;
        int32_t action;
        std::vector<Param> params;
        std::vector<int32_t> modes;
    };
    Colour("F", kRed);
    const Case cases[] = {
        {"colour", act::kCreateColorFill, {Str("F"), Col(1)}, {-1, -1}},
        {"colour, empty", act::kCreateColorFill, {Str(""), Col(1)}, {-1}},
        {"tiled", act::kCreateTiledFill, {Str("T"), Num(0), Num(1), Num(2)}, {-1, 0, 0, 0}},
        {"tiled, empty", act::kCreateTiledFill, {Str(""), Num(0), Num(1), Num(2)}, {-1}},
        {"linear",
         act::kCreateLinearGradientFill,
         {Str("L"), Col(1), Col(2), Num(1)},
         {-1, -1, -1, 0}},
        {"linear, empty", act::kCreateLinearGradientFill, {Str(""), Col(1), Col(2), Num(1)}, {-1}},
        {"radial", act::kCreateRadialGradientFill, {Str("R"), Col(1), Col(2)}, {-1, -1, -1}},
        {"radial, empty", act::kCreateRadialGradientFill, {Str(""), Col(1), Col(2)}, {-1}},
        {"set colour", act::kSetFillColor, {Str("F"), Col(1)}, {-1, -1}},
        {"set colour, empty", act::kSetFillColor, {Str(""), Col(1)}, {-1, -1}},
        {"set colours", act::kSetFillColors, {Str("R"), Col(1), Col(2)}, {-1, -1, -1}},
        {"set colours, empty", act::kSetFillColors, {Str(""), Col(1), Col(2)}, {-1}},
        {"set vertical", act::kSetFillVertical, {Str("L"), Num(1)}, {-1, 0}},
        {"set vertical, empty", act::kSetFillVertical, {Str(""), Num(1)}, {-1}},
        {"set offset", act::kSetFillOffset, {Str("T"), Num(1), Num(2)}, {-1, 0, 0}},
        {"set offset, empty", act::kSetFillOffset, {Str(""), Num(1), Num(2)}, {-1}},
        {"set image", act::kSetFillImage, {Str("T"), Num(0)}, {-1, 0}},
        {"set image, empty", act::kSetFillImage, {Str(""), Num(0)}, {-1}},
        {"delete", act::kDeleteFill, {Str("Absent")}, {-1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Act(c.action, c.params);
        EXPECT_EQ(ModesRead(), c.modes);
        EXPECT_EQ(frame->ProtocolFaults(), 0);
    }
    EXPECT_EQ(Count(), 4);  // F, L, R, T
}

// The plug-in's own fill objects lay out their table as CFillData does, as
// a host built with another compiler reads it: one slot for the destructor
// (taking the deleting flag), SetOffset, the operation nobody calls,
// FillArea, each called as that compiler calls a member (on Windows `this`
// in ECX). The slots of objects the plug-in built are read and called here
// directly.
TEST_F(FillData, FillObjectsBuiltByThePlugInKeepTheTableOrder) {
#if defined(_WIN32)
#define KANVO_MEMBER_CALL __attribute__((thiscall))
#else
#define KANVO_MEMBER_CALL
#endif
    using DestroySlot = void(KANVO_MEMBER_CALL*)(void*, uint32_t);
    using SetOffsetSlot = void(KANVO_MEMBER_CALL*)(void*, int32_t, int32_t);
    using ReservedSlot = int32_t(KANVO_MEMBER_CALL*)(void*);
    using FillAreaSlot =
        int32_t(KANVO_MEMBER_CALL*)(void*, HostImage*, int32_t, int32_t, int32_t, int32_t, int32_t);
    constexpr size_t kDestroy = 0, kSetOffset = 1, kReserved = 2, kFillArea = 3;
    auto table = [](CFillData* fill) { return *reinterpret_cast<void* const* const*>(fill); };
    // A Windows DLL reaches another's function through a stub of its own, an
    // indirect jump through its import table: the function is where it
    // jumps.
    auto resolved = [](void* code) {
#if defined(_WIN32)
        const auto bytes = static_cast<const uint8_t*>(code);
        if (bytes[0] == 0xFF && bytes[1] == 0x25) {
            void* const* target;
            memcpy(&target, bytes + 2, sizeof target);
            return *target;
        }
#endif
        return code;
    };

    AddImage(2, 1, kRed);
    Act(act::kSetEditingImage, {Num(1)});
    Act(act::kSetPixel, {Num(1), Num(0), Col(kBlue)});
    Act(act::kSetEditingImage, {Num(0)});
    Linear("Linear", 0x000000, 0x0000FF);
    Radial("Radial", 0x000000, 0xFFFFFF);
    Tiled("Tiles", 1);
    Colour("Flat", kGreen);
    CFillData* linear = Registry().entries.at("Linear")->fill.get();
    CFillData* radial = Registry().entries.at("Radial")->fill.get();
    CFillData* tiles = Registry().entries.at("Tiles")->fill.get();
    CFillData* flat = Registry().entries.at("Flat")->fill.get();

    // FillArea in the fourth slot: the linear gradient's worked value. With
    // two destructor slots this one would be the operation nobody calls.
    auto image = SolidImage(11, 1, 0x777777);
    auto fillArea = reinterpret_cast<FillAreaSlot>(table(linear)[kFillArea]);
    EXPECT_EQ(fillArea(linear, image.get(), 0, 0, 10, 0, 0), 1);
    EXPECT_EQ(PixelAt(*image, 5, 0), 0x00007Fu);
    EXPECT_EQ(PixelAt(*image, 10, 0), 0x0000FFu);
    auto flatArea = reinterpret_cast<FillAreaSlot>(table(flat)[kFillArea]);
    EXPECT_EQ(flatArea(flat, image.get(), 0, 0, 1, 0, 0), 1);
    EXPECT_EQ(PixelAt(*image, 1, 0), kGreen);
    EXPECT_EQ(PixelAt(*image, 2, 0), 0x000033u);  // the gradient's, 51 = 255 * 0.2
    // The gradients keep the base's SetOffset and third operation, in the
    // slots where the library's colour fill has them; the tiled fill has its
    // own SetOffset there, and moves its tiles through it. Every class
    // destroys its own kind of object.
    for (CFillData* gradient : {linear, radial}) {
        EXPECT_EQ(resolved(table(gradient)[kSetOffset]), resolved(table(flat)[kSetOffset]));
        EXPECT_EQ(resolved(table(gradient)[kReserved]), resolved(table(flat)[kReserved]));
        EXPECT_NE(resolved(table(gradient)[kFillArea]), resolved(table(flat)[kFillArea]));
        EXPECT_NE(resolved(table(gradient)[kDestroy]), resolved(table(flat)[kDestroy]));
    }
    EXPECT_NE(resolved(table(tiles)[kDestroy]), resolved(table(flat)[kDestroy]));
    EXPECT_EQ(reinterpret_cast<ReservedSlot>(table(radial)[kReserved])(radial), 0);
    EXPECT_NE(resolved(table(tiles)[kSetOffset]), resolved(table(flat)[kSetOffset]));
    reinterpret_cast<SetOffsetSlot>(table(tiles)[kSetOffset])(tiles, 1, 0);
    Act(act::kClearWithFill, {Str("Tiles")});
    EXPECT_EQ(PixelAt(Editing(), 0, 0), kBlue);  // shifted one to the right
    EXPECT_EQ(PixelAt(Editing(), 1, 0), kRed);
    // The first slot with bit 0 destroys and frees the object: a gradient
    // and a library fill taken from the registry are released through it
    // (the sanitizer build checks each is freed once, as it was allocated).
    for (const char* name : {"Linear", "Flat"}) {
        CFillData* fill = Registry().entries.at(name)->fill.release();
        Act(act::kDeleteFill, {Str(name)});
        reinterpret_cast<DestroySlot>(table(fill)[kDestroy])(fill, 1);
    }
    // The registry releases the others through the same slot.
    Act(act::kDeleteFill, {Str("Tiles")});
    EXPECT_EQ(Count(), 1);
#undef KANVO_MEMBER_CALL
}

// ---- Hostile input -----------------------------------------------------------------

TEST_F(FillData, NamesOfAnyLengthAndBytes) {
    const std::string huge(100 * 1024, 'n');
    std::string bytes;
    for (int c = 1; c < 256; ++c) bytes += char(c);
    Colour(huge, kRed);
    Linear(bytes, kRed, kBlue);
    Radial(huge + "x", kGreen, kBlue);
    EXPECT_TRUE(Exists(huge));
    EXPECT_TRUE(Exists(bytes));
    EXPECT_EQ(Count(), 3);
    EXPECT_EQ(NameAt(0), bytes);  // byte 1 first
    EXPECT_EQ(NameAt(1), huge);
    EXPECT_EQ(NameAt(2), huge + "x");
    EXPECT_EQ(Ask(exp::kFillDataColor, huge), int32_t(kRed));
    Act(act::kDrawRectangleFill, {Num(0), Num(0), Num(10), Num(10), Str(huge), Num(2), Str(bytes)});
    EXPECT_EQ(PixelAt(Editing(), 5, 5), kRed);
    Act(act::kDeleteFill, {Str(huge)});
    EXPECT_FALSE(Exists(huge));
    EXPECT_TRUE(Exists(huge + "x"));
}

TEST_F(FillData, TenThousandFillData) {
    for (int32_t i = 0; i < 10000; ++i) {
        const std::string name = "fill" + std::to_string(i);
        switch (i % 4) {
            case 0:
                Colour(name, uint32_t(i));
                break;
            case 1:
                Linear(name, uint32_t(i), 0, i % 3);
                break;
            case 2:
                Radial(name, uint32_t(i), 0);
                break;
            default:
                Tiled(name, 0, i, -i);
                break;
        }
    }
    EXPECT_EQ(Count(), 10000);
    EXPECT_EQ(NameAt(0), "fill0");
    EXPECT_EQ(NameAt(1), "fill1");
    EXPECT_EQ(NameAt(2), "fill10");
    EXPECT_EQ(Ask(exp::kFillDataColor, "fill9996"), 9996);
    EXPECT_EQ(Ask(exp::kFillDataColorA, "fill9998"), 9998);
    for (int32_t i = 0; i < 10000; i += 2) Act(act::kDeleteFill, {Str("fill" + std::to_string(i))});
    EXPECT_EQ(Count(), 5000);
    // The rest go with the object (the sanitizer build checks for leaks).
}

// A tiled fill over an image that is then deleted, replaced or moved: each
// drawing tiles whatever image is at the index then, or draws nothing when
// the index names none.
TEST_F(FillData, TiledFillsOverImagesThatChange) {
    AddImage(3, 3, kRed);
    Tiled("Tiles", 1);
    Act(act::kDrawRectangleFill, {Num(0), Num(0), Num(8), Num(8), Str("Tiles"), Num(0), Str("")});
    EXPECT_EQ(PixelAt(Editing(), 4, 4), kRed);

    // Deleted: the index is past the end; nothing is drawn, no redraw.
    Act(act::kDeleteImage, {Num(1)});
    Act(act::kClearWithColor, {Col(kBackground)});
    CancelRedraw();
    Act(act::kDrawRectangleFill, {Num(0), Num(0), Num(8), Num(8), Str("Tiles"), Num(0), Str("")});
    Act(act::kDrawRectangleFill,
        {Num(0), Num(0), Num(8), Num(8), Str("Other"), Num(3), Str("Tiles")});
    Act(act::kClearWithFill, {Str("Tiles")});
    Act(act::kDrawLineFill, {Num(0), Num(0), Num(8), Num(8), Str("Tiles"), Num(3)});
    EXPECT_EQ(PixelsNotOf(Editing(), kBackground), 0);
    EXPECT_FALSE(RedrawRequested());

    // A new image at the index, of another size: it is tiled.
    AddImage(2, 5, kGreen);
    Act(act::kDrawRectangleFill, {Num(0), Num(0), Num(8), Num(8), Str("Tiles"), Num(0), Str("")});
    EXPECT_EQ(PixelAt(Editing(), 4, 4), kGreen);
    // Replaced by a copy of a larger image, then by a smaller one.
    AddImage(40, 40, kBlue);
    Act(act::kCopyImage, {Num(1), Num(2)});
    Act(act::kClearWithFill, {Str("Tiles")});
    EXPECT_EQ(PixelsNotOf(Editing(), kBlue), 0);
    AddImage(1, 1, kRed);
    Act(act::kCopyImage, {Num(1), Num(3)});
    Act(act::kClearWithFill, {Str("Tiles")});
    EXPECT_EQ(PixelsNotOf(Editing(), kRed), 0);
    // Resized in place: the same image, of another size.
    Act(act::kSetEditingImage, {Num(1)});
    Act(act::kResizeImage, {Num(7), Num(2)});
    Act(act::kSetEditingImage, {Num(0)});
    ASSERT_EQ(ImageOf(rd, 1)->GetWidth(), 7);
    Act(act::kClearWithFill, {Str("Tiles")});
    EXPECT_EQ(PixelsNotOf(Editing(), PixelAt(*ImageOf(rd, 1), 0, 0)), 0);
    // An image inserted before it: the index now names another image.
    Act(act::kInsertImage, {Num(1), Num(4), Num(4)});
    Act(act::kSetEditingImage, {Num(1)});
    Act(act::kClearWithColor, {Col(0x654321)});
    Act(act::kSetEditingImage, {Num(0)});
    Act(act::kClearWithFill, {Str("Tiles")});
    EXPECT_EQ(PixelsNotOf(Editing(), 0x654321), 0);
    // The image tiles itself from its corner, inside and outline alike:
    // each pixel takes itself, read as it was before.
    Radial("Round", kRed, kBlue);
    Act(act::kClearWithFill, {Str("Round")});
    auto before = SolidImage(kWidth, kHeight, 0);
    before->Clone(Editing());
    Tiled("Self", 0);
    Act(act::kSetBlitTransparent, {Num(0)});
    Act(act::kDrawRectangleFill,
        {Num(0), Num(0), Num(kWidth), Num(kHeight), Str("Self"), Num(2), Str("Self")});
    EXPECT_EQ(DifferingPixels(Editing(), *before), 0);
    EXPECT_GT(PixelsNotOf(*before, kRed), 100);
}

}  // namespace
