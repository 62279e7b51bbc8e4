// The colour expressions through the host, by number, their parameters read
// through the expression services: the cases they are known by, that they
// answer in every state of the object, and the random colour's draws from
// the standard generator, which every object creation reseeds.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "images_support.h"

namespace {

using namespace images_test;

class ToolsColour : public ImagesTest {
protected:
    int32_t Hex(const std::string& text) {
        return frame->CallExpression(canvas, exp::kHEX2RGB, {Expr::String(text)}).AsInt();
    }
};

TEST_F(ToolsColour, ComposeBlendInvertMultiply) {
    EXPECT_EQ(Exp(exp::kRGB, Ints({300, -5, 128})), 8388863);
    EXPECT_EQ(Exp(exp::kRGB, Ints({1, 2, 3})), 0x030201);
    EXPECT_EQ(Exp(exp::kBlend, Ints({0, 0xFFFFFF, 0})), 0);
    EXPECT_EQ(Exp(exp::kBlend, Ints({0, 0xFFFFFF, 255})), 0xFFFFFF);
    EXPECT_EQ(Exp(exp::kBlend, Ints({0, 0xFFFFFF, 128})), 0x808080);
    EXPECT_EQ(Exp(exp::kBlend, Ints({0, 255, 510})), 254);
    EXPECT_EQ(Exp(exp::kInvert, Ints({0x01000000})), 0x01FFFFFF);
    EXPECT_EQ(Exp(exp::kMultiply, Ints({0xFFFFFF, 0x123456})), 0x123456);
    EXPECT_EQ(Exp(exp::kMultiply, Ints({0, 0x123456})), 0);
    EXPECT_EQ(Exp(exp::kMultiply, Ints({0x808080, 0x808080})), 0x404040);
    // Nested, as an event line writes them: Blend(RGB(...), Invert(...), 255).
    const Expr nested = Expr::ObjectExpression(
        canvas, exp::kBlend,
        {Expr::ObjectExpression(canvas, exp::kRGB, {Expr::Int(9), Expr::Int(9), Expr::Int(9)}),
         Expr::ObjectExpression(canvas, exp::kInvert, {Expr::Int(0x00FFFF)}), Expr::Int(255)});
    EXPECT_EQ(frame->Evaluate(nested).AsInt(), 0xFF0000);
    EXPECT_EQ(frame->ProtocolFaults(), 0);
}

TEST_F(ToolsColour, HexTexts) {
    EXPECT_EQ(Hex("#FF8000"), 0x0080FF);
    EXPECT_EQ(Hex("FF8000"), 0x0080FF);
    EXPECT_EQ(Hex("#FFF"), 0);
    EXPECT_EQ(Hex("ZZZZZZ"), 0);
    EXPECT_EQ(Hex("12345G"), 1 | 35 << 8 | 69 << 16);
    EXPECT_EQ(Hex("0x00FF00"), 0x00FF00);
    EXPECT_EQ(Hex(" #FF8000"), 0);
    EXPECT_EQ(Hex("#"), 0);
    EXPECT_EQ(Hex("0x"), 0);
    EXPECT_EQ(Hex(""), 0);
    EXPECT_EQ(Hex(std::string(100 * 1024, 'F')), int32_t(0xFFFFFFFF));
    EXPECT_EQ(Hex("\xC3\xA9\xC3\xA9\xC3\xA9"), 0) << "UTF-8 letters are no digits";
    EXPECT_EQ(frame->ProtocolFaults(), 0);
}

TEST_F(ToolsColour, TheyAnswerInEveryState) {
    // No image at all, then a file operation in progress.
    for (bool busy : {false, true}) {
        host_test::SetFileWorker(rd, busy);
        EXPECT_EQ(Exp(exp::kRGB, Ints({1, 2, 3})), 0x030201) << busy;
        EXPECT_EQ(Exp(exp::kBlend, Ints({0, 0xFFFFFF, 128})), 0x808080) << busy;
        EXPECT_EQ(Exp(exp::kInvert, Ints({0})), 0xFFFFFF) << busy;
        EXPECT_EQ(Exp(exp::kMultiply, Ints({0xFFFFFF, 7})), 7) << busy;
        EXPECT_EQ(Hex("#010203"), 0x030201) << busy;
    }
    host_test::SetFileWorker(rd, false);
}

// Three draws of rand(): blue from the first, green from the second, red
// from the third (the plug-in and this test share the C library's
// generator).
uint32_t ExpectedRandomColour() {
    const uint32_t blue = uint32_t(rand()) & 0xFF;
    const uint32_t green = uint32_t(rand()) & 0xFF;
    const uint32_t red = uint32_t(rand()) & 0xFF;
    return red | green << 8 | blue << 16;
}

TEST_F(ToolsColour, RandomColourDrawsFromTheStandardGenerator) {
    srand(12345);
    const uint32_t first = ExpectedRandomColour(), second = ExpectedRandomColour();
    srand(12345);
    EXPECT_EQ(uint32_t(Exp(exp::kRandomColor)), first);
    EXPECT_EQ(uint32_t(Exp(exp::kRandomColor)), second);
}

TEST_F(ToolsColour, EveryCreationReseedsTheGenerator) {
    // The seed is the time in seconds: retried when a second turns between.
    for (int attempt = 0; attempt < 5; ++attempt) {
        srand(1);
        const time_t before = time(nullptr);
        AddCanvas("Reseeded", 0, 0);
        const uint32_t drawn = uint32_t(Exp(exp::kRandomColor));
        const time_t after = time(nullptr);
        if (before != after) continue;
        srand(unsigned(before));
        EXPECT_EQ(drawn, ExpectedRandomColour());
        return;
    }
    FAIL() << "the clock turned a second during every attempt";
}

}  // namespace
