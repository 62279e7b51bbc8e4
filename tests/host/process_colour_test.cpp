// The colour operations through the host, by number: the Perform actions'
// worked values and parameter reads, channel moves, invert and grey, the
// redraw rule, spare row bytes left alone, and operator texts and operands
// no game should send.
#include <cmath>
#include <limits>
#include <random>

#include "draw_fixture.h"
#include "vocabulary_numbers.h"

namespace {

using namespace draw_test;
namespace act = vocabulary_numbers::act;
namespace exp_ = vocabulary_numbers::exp;

constexpr int32_t kRead = -1, kReadFloat = 2;

class ColourOperations : public DrawTest {
protected:
    // Pixel (x, 0) of the editing image takes `pixels[x]`.
    void SetRow(std::initializer_list<uint32_t> pixels) {
        int32_t x = 0;
        for (uint32_t p : pixels) Editing().SetPixel(x++, 0, p);
        CancelRedraw();
    }
    uint32_t At(int32_t x, int32_t y = 0) { return PixelAt(Editing(), x, y); }
    // Every pixel of the image set to pseudo-random colours.
    void Scramble(uint32_t seed) {
        std::mt19937 random(seed);
        for (int32_t y = 0; y < kHeight; ++y) {
            for (int32_t x = 0; x < kWidth; ++x) Editing().SetPixel(x, y, random() & 0xFFFFFF);
        }
        CancelRedraw();
    }
    // Whether every pixel differs from `before` as `f` says, channel by channel.
    template <typename F>
    bool EveryChannelBecame(const HostImage& before, F f) {
        for (int32_t y = 0; y < kHeight; ++y) {
            for (int32_t x = 0; x < kWidth; ++x) {
                const uint32_t was = PixelAt(before, x, y), now = At(x, y);
                for (int shift = 0; shift < 24; shift += 8) {
                    if (int((now >> shift) & 0xFF) != f(int((was >> shift) & 0xFF), shift / 8)) {
                        return false;
                    }
                }
            }
        }
        return true;
    }
    std::unique_ptr<HostImage> Copy() {
        auto copy = std::make_unique<HostImage>();
        copy->Clone(Editing());
        return copy;
    }
};

TEST_F(ColourOperations, PerformWithAColourReadsTextThenColour) {
    Scramble(1);
    const auto before = Copy();
    Act(act::kPerformWithColor, {Str("+"), Col(0x1E140A)});  // red 10, green 20, blue 30
    EXPECT_EQ(ModesRead(), (std::vector<int32_t>{kRead, kRead}));
    EXPECT_TRUE(EveryChannelBecame(*before, [](int v, int channel) {
        return std::min(255, v + (channel == 0 ? 10 : channel == 1 ? 20 : 30));
    }));
    EXPECT_TRUE(RedrawRequested());
}

TEST_F(ColourOperations, PerformWithAColourWorkedValues) {
    const struct {
        const char* op;
        uint32_t colour;
        std::vector<uint32_t> before, after;
    } cases[] = {
        // * white leaves the image; * 128 halves 255 to 128 (128 / 255, truncated).
        {"*", 0xFFFFFF, {0x123456, 0xFFFFFF}, {0x123456, 0xFFFFFF}},
        {"*", 0x808080, {0xFFFFFF, 0x000001}, {0x808080, 0x000000}},
        // / black: every non-zero channel saturates, zeros stay.
        {"/", 0x000000, {0x010203, 0x000000, 0xFF0080}, {0xFFFFFF, 0x000000, 0xFF00FF}},
        // ** 128: the exponent 128 / 255; 64 becomes 127, 128 becomes 180.
        {"**", 0x808080, {0x404040, 0x808080}, {0x7F7F7F, 0xB4B4B4}},
        // % black: a remainder by 0 (0.001 truncated) leaves the channels.
        {"%", 0x000000, {0x123456}, {0x123456}},
        {"%", 0x070707, {0x0A0B0C}, {0x030405}},
        // A letter, or nothing: no operator.
        {"x+", 0x101010, {0x123456}, {0x123456}},
        {"", 0x101010, {0x123456}, {0x123456}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.op);
        for (size_t i = 0; i < c.before.size(); ++i) Editing().SetPixel(int32_t(i), 0, c.before[i]);
        CancelRedraw();
        Act(act::kPerformWithColor, {Str(c.op), Col(c.colour)});
        for (size_t i = 0; i < c.after.size(); ++i) EXPECT_EQ(At(int32_t(i)), c.after[i]) << i;
        // Done on the locked buffer whatever the operator: a redraw is asked.
        EXPECT_TRUE(RedrawRequested());
    }
}

TEST_F(ColourOperations, PerformWithAnOperandReadsAFloatAndNamedChannels) {
    struct Case {
        const char* op;
        double operand;
        const char* channels;
        uint32_t before, after;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {"**", 2, "rgb", 0x10807F, 0x01403F},  // 16 -> 1, 128 -> 64, 127 -> 63
        {"**", 2, "bgr", 0xFFC810, 0xFF9C01},  // 255 stays, 200 -> 156
        {"<", 100, "rgb", 0x30C864, 0x306464},
        {">", 100, "rgb", 0x30C864, 0x64C864},
        {"=", 7.9, "rgb", 0xFFFFFF, 0x070707},
        {"<<", 33, "rgb", 0x806440, 0xFFC880},   // shift by 1, capped
        {"<<", 24, "rgb", 0x807F00, 0x00FF00},   // 128 << 24 is negative
        {"*", 1e10, "rgb", 0x010200, 0x000000},  // outside the 32-bit range
        {"&", -1, "rgb", 0x123456, 0x123456},
        {"|", -1, "rgb", 0x123456, 0x000000},
        {"/", 0, "rgb", 0x000102, 0x00FFFF},   // 0 read as 0.001
        {"+", 10, "r", 0x102030, 0x10203A},    // only red
        {"+", 10, "RGB", 0x102030, 0x102030},  // capitals name nothing
        {"+", 10, "a", 0x102030, 0x102030},    // no plane
        {"+", 10, "x, g; (b)", 0x102030, 0x1A2A30},
        {"q", 10, "rgb", 0x102030, 0x102030},
        {"", 10, "rgb", 0x102030, 0x102030},
        {"+", nan, "rgb", 0x102030, 0x000000},  // NaN truncates to -2^31
        {"<", nan, "rgb", 0x102030, 0x000000},
        {"+", std::numeric_limits<double>::infinity(), "rgb", 0x102030, 0x000000},
        {"%", 1e-30, "rgb", 0x102030, 0x102030},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.op) + " " + std::to_string(c.operand) + " " + c.channels);
        SetRow({c.before});
        Act(act::kPerformWithOperand, {Str(c.op), Flt(c.operand), Str(c.channels)});
        EXPECT_EQ(ModesRead(), (std::vector<int32_t>{kRead, kReadFloat, kRead}));
        EXPECT_EQ(At(0), c.after);
        EXPECT_TRUE(RedrawRequested());
    }
}

TEST_F(ColourOperations, PerformWithAnOperandOnTheAlphaPlane) {
    Act(act::kCreateAlpha, {Num(0)});
    Act(act::kClearAlpha, {Num(100)});
    SetRow({0x102030});
    Act(act::kPerformWithOperand, {Str("+"), Flt(50), Str("a")});
    EXPECT_EQ(At(0), 0x102030u);
    EXPECT_EQ(frame->CallExpression(object, exp_::kAlphaAt, {Expr::Int(0), Expr::Int(0)}).AsInt(),
              150);
}

TEST_F(ColourOperations, MovesTakeEveryOldValueBeforeWriting) {
    SetRow({0x332211});  // red 0x11, green 0x22, blue 0x33
    Act(act::kMoveChannels, {Str("g"), Str("r"), Str("b"), Str("a")});
    EXPECT_EQ(ModesRead(), (std::vector<int32_t>{kRead, kRead, kRead, kRead}));
    EXPECT_EQ(At(0), 0x331122u);  // red and green swapped
    SetRow({0x332211});
    Act(act::kMoveChannels, {Str("green"), Str("blue"), Str("red"), Str("")});
    EXPECT_EQ(At(0), 0x113322u);  // a rotation: red 0x22, green 0x33, blue 0x11
    SetRow({0x332211});
    Act(act::kMoveChannels, {Str("G"), Str(""), Str("x"), Str("r")});
    EXPECT_EQ(At(0), 0x332211u);  // capitals and others: unchanged
    // With a plane: grey by alpha, red into alpha.
    Act(act::kCreateAlpha, {Num(0)});
    Act(act::kSetAlpha, {Num(0), Num(0), Num(0x77)});
    SetRow({0x332211});
    Act(act::kMoveChannels, {Str("a"), Str("a"), Str("a"), Str("r")});
    EXPECT_EQ(At(0), 0x777777u);
    EXPECT_TRUE(RedrawRequested());
}

TEST_F(ColourOperations, InvertTwiceRestoresAndGreyWeighsTheChannelsAlike) {
    Scramble(2);
    const auto before = Copy();
    Act(act::kInvertImage);
    EXPECT_TRUE(EveryChannelBecame(*before, [](int v, int) { return 255 - v; }));
    Act(act::kInvertImage);
    EXPECT_EQ(DifferingPixels(Editing(), *before), 0);
    SetRow({0x0100FF, 0xFFFFFF, 0x000002});
    Act(act::kConvertToGrayscale);
    EXPECT_EQ(At(0), 0x555555u);  // (255 + 0 + 1) / 3 = 85
    EXPECT_EQ(At(1), 0xFFFFFFu);
    EXPECT_EQ(At(2), 0x000000u);  // 2 / 3, the fraction dropped
    EXPECT_TRUE(RedrawRequested());
}

// The colour operations touch the width's pixels of every row and never the
// bytes after them up to the pitch.
TEST_F(ColourOperations, SpareRowBytesAreLeftAlone) {
    // A 5-pixel-wide image: rows of 15 bytes padded to 16.
    Act(act::kAddImage, {Num(5), Num(3)});
    Act(act::kSetEditingImage, {Num(1)});
    HostImage& image = Editing();
    ASSERT_EQ(image.GetWidth(), 5);
    uint8_t* top = image.LockBuffer();
    const int32_t pitch = image.GetPitch();
    for (int32_t y = 0; y < 3; ++y) top[y * pitch + 15] = uint8_t(0xA0 + y);
    image.UnlockBuffer(top);
    Act(act::kInvertImage);
    Act(act::kConvertToGrayscale);
    Act(act::kPerformWithColor, {Str("+"), Col(0x010203)});
    Act(act::kPerformWithOperand, {Str("^"), Flt(255), Str("rgb")});
    Act(act::kMoveChannels, {Str("b"), Str("r"), Str("g"), Str("")});
    Act(act::kApplyConvolution, {Flt(9), Flt(0), Num(2), Flt(1), Flt(1), Flt(1), Flt(1), Flt(1),
                                 Flt(1), Flt(1), Flt(1), Flt(1)});
    top = image.LockBuffer();
    for (int32_t y = 0; y < 3; ++y) EXPECT_EQ(top[y * pitch + 15], 0xA0 + y) << y;
    image.UnlockBuffer(top);
}

TEST_F(ColourOperations, RedrawOnlyWhenTheEditingImageIsDisplayed) {
    Act(act::kAddImage, {Num(4), Num(4)});
    Act(act::kSetEditingImage, {Num(1)});
    CancelRedraw();
    for (int32_t number : {act::kInvertImage, act::kConvertToGrayscale}) {
        Act(number);
        EXPECT_FALSE(RedrawRequested()) << number;
    }
    Act(act::kPerformWithOperand, {Str("+"), Flt(1), Str("rgb")});
    EXPECT_FALSE(RedrawRequested());
}

TEST_F(ColourOperations, AnEditingImageWithoutPixelsReadsNothing) {
    Act(act::kAddImage, {Num(0), Num(0)});
    Act(act::kSetEditingImage, {Num(1)});
    CancelRedraw();
    Act(act::kPerformWithColor, {Str("+"), Col(1)});
    EXPECT_TRUE(ModesRead().empty());
    Act(act::kPerformWithOperand, {Str("+"), Flt(1), Str("rgb")});
    EXPECT_TRUE(ModesRead().empty());
    Act(act::kMoveChannels, {Str("g"), Str("r"), Str("b"), Str("a")});
    EXPECT_TRUE(ModesRead().empty());
    EXPECT_FALSE(RedrawRequested());
}

// Operator texts of any bytes and length, the empty one and 10 KB included:
// only the first two bytes count.
TEST_F(ColourOperations, OperatorTextsOfAnyBytesAndLength) {
    std::mt19937 random(3);
    for (int round = 0; round < 200; ++round) {
        std::string text(round % 3 == 0 ? 10240 : random() % 3, 'x');
        for (char& c : text) {
            c = char(random() % 4 == 0 ? "+-*/%<>&|^="[random() % 11] : 1 + random() % 255);
        }
        SetRow({0x405060});
        Act(act::kPerformWithOperand, {Str(text.substr(0, 2)), Flt(3), Str("rgb")});
        const uint32_t byItsHead = At(0);
        SetRow({0x405060});
        Act(act::kPerformWithOperand, {Str(text), Flt(3), Str("rgb")});
        EXPECT_EQ(At(0), byItsHead) << round;
    }
}

}  // namespace

namespace {

// Images of one pixel, one long row and one long column: every colour
// operation does its work on each.
TEST_F(ColourOperations, OnePixelAndLongRowsAndColumns) {
    for (const auto& [w, h] : {std::pair{1, 1}, std::pair{30000, 1}, std::pair{1, 3000}}) {
        SCOPED_TRACE(::testing::Message() << w << " x " << h);
        Act(act::kDeleteAllImages);
        Act(act::kAddImage, {Num(w), Num(h)});
        Act(act::kSetEditingImage, {Num(0)});
        Editing().Fill(0x102030);
        Editing().SetPixel(w - 1, h - 1, 0x405060);
        Act(act::kInvertImage);
        if (w * h > 1) {
            EXPECT_EQ(At(0), 0xEFDFCFu);
        }
        EXPECT_EQ(PixelAt(Editing(), w - 1, h - 1), 0xBFAF9Fu);
        Act(act::kInvertImage);
        Act(act::kConvertToGrayscale);
        EXPECT_EQ(PixelAt(Editing(), w - 1, h - 1), 0x505050u);
        Act(act::kPerformWithColor, {Str("+"), Col(0x010203)});
        EXPECT_EQ(PixelAt(Editing(), w - 1, h - 1), 0x515253u);
        Act(act::kPerformWithOperand, {Str("-"), Flt(1), Str("rgb")});
        Act(act::kMoveChannels, {Str("b"), Str("g"), Str("r"), Str("")});
        EXPECT_EQ(PixelAt(Editing(), w - 1, h - 1), 0x525150u);  // red and blue swapped
        Act(act::kApplyConvolution, {Flt(1), Flt(0), Num(2), Flt(0), Flt(0), Flt(0), Flt(0), Flt(1),
                                     Flt(0), Flt(0), Flt(0), Flt(0)});
        EXPECT_EQ(PixelAt(Editing(), w - 1, h - 1), 0x525150u);
    }
}

}  // namespace
