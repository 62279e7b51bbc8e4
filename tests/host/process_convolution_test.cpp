// The convolution matrix through the host, by number: its parameter order
// and read modes, the worked cases, the divisor's and the count's rules, and
// counts and sizes at the edges.
#include <chrono>
#include <cmath>

#include "draw_fixture.h"
#include "vocabulary_numbers.h"

namespace {

using namespace draw_test;
namespace act = vocabulary_numbers::act;

constexpr int32_t kReadFloat = 2, kReadInteger = 0;

class Convolution : public DrawTest {
protected:
    // Divisor, offset, iterations, then the nine weights in the order of the
    // display text (group 1 first).
    void Convolve(double divisor, double offset, int32_t iterations,
                  std::initializer_list<double> weights) {
        std::vector<Param> params = {Flt(divisor), Flt(offset), Num(iterations)};
        for (double w : weights) params.push_back(Flt(w));
        Act(act::kApplyConvolution, params);
    }
    uint32_t At(int32_t x, int32_t y) { return PixelAt(Editing(), x, y); }
    void UseImage(int32_t width, int32_t height, uint32_t colour) {
        Act(act::kAddImage, {Num(width), Num(height)});
        Act(act::kSetEditingImage, {Num(1)});
        Act(act::kSetCurrentImage, {Num(1)});
        Editing().Fill(colour);
        CancelRedraw();
    }
};

TEST_F(Convolution, ReadsDivisorOffsetCountThenTheMatrix) {
    Convolve(1, 0, 1, {0, 0, 0, 0, 1, 0, 0, 0, 0});
    std::vector<int32_t> expected = {kReadFloat, kReadFloat, kReadInteger};
    expected.insert(expected.end(), 9, kReadFloat);
    EXPECT_EQ(ModesRead(), expected);
    EXPECT_TRUE(RedrawRequested());
    // No pass to run: the matrix is not read, nothing changes, no redraw.
    Editing().SetPixel(3, 3, kRed);
    CancelRedraw();
    for (int32_t count : {0, -1, INT32_MIN}) {
        Convolve(1, 128, count, {1, 1, 1, 1, 1, 1, 1, 1, 1});
        EXPECT_EQ(ModesRead(), (std::vector<int32_t>{kReadFloat, kReadFloat, kReadInteger}));
        EXPECT_EQ(At(3, 3), kRed);
        EXPECT_FALSE(RedrawRequested());
    }
}

TEST_F(Convolution, ABoxBlurSpreadsAWhiteDotOverNine) {
    Editing().Fill(0);
    Editing().SetPixel(10, 10, 0xFFFFFF);
    Convolve(9, 0, 1, {1, 1, 1, 1, 1, 1, 1, 1, 1});
    for (int32_t y = 8; y <= 12; ++y) {
        for (int32_t x = 8; x <= 12; ++x) {
            const bool inside = x >= 9 && x <= 11 && y >= 9 && y <= 11;
            EXPECT_EQ(At(x, y), inside ? 0x1C1C1Cu : 0u) << x << "," << y;  // 255 / 9 = 28
        }
    }
}

TEST_F(Convolution, GroupOneWeighsTheRowBelowAndPositionOneTheColumnRight) {
    for (int32_t y = 0; y < kHeight; ++y) {
        for (int32_t x = 0; x < kWidth; ++x) Editing().SetPixel(x, y, uint32_t(x + 64 * y));
    }
    auto before = std::make_unique<HostImage>();
    before->Clone(Editing());
    Convolve(1, 0, 1, {1, 0, 0, 0, 0, 0, 0, 0, 0});
    for (int32_t y = 0; y < kHeight; ++y) {
        for (int32_t x = 0; x < kWidth; ++x) {
            EXPECT_EQ(At(x, y),
                      PixelAt(*before, std::min(x + 1, kWidth - 1), std::min(y + 1, kHeight - 1)));
        }
    }
}

TEST_F(Convolution, DivisorAndOffsetRules) {
    Editing().Fill(0x402010);
    Convolve(0, 0, 1, {0, 0, 0, 0, 1, 0, 0, 0, 0});  // 0 is 1
    EXPECT_EQ(At(5, 5), 0x402010u);
    Convolve(-1, 0, 1, {0, 0, 0, 0, 1, 0, 0, 0, 0});  // negative values clamp to 0
    EXPECT_EQ(At(5, 5), 0u);
    Convolve(1, 128, 1, {0, 0, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(At(5, 5), 0x808080u);
    Convolve(-1, 300, 1, {0, 0, 0, 0, 1, 0, 0, 0, 0});  // the offset lifts -128 to 172
    EXPECT_EQ(At(5, 5), 0xACACACu);
    // NaN and infinite weights: no fault; NaN sums give 0.
    Convolve(1, 0, 1, {0, 0, 0, 0, std::nan(""), 0, 0, 0, 0});
    EXPECT_EQ(At(5, 5), 0u);
    Editing().Fill(0x010101);
    Convolve(1, 0, 1, {0, 0, 0, 0, INFINITY, 0, 0, 0, 0});
    EXPECT_EQ(At(5, 5), 0xFFFFFFu);
    Convolve(INFINITY, 0, 1, {0, 0, 0, 0, 1, 0, 0, 0, 0});
    EXPECT_EQ(At(5, 5), 0u);
}

TEST_F(Convolution, ThreeIterationsAreThreePasses) {
    for (int32_t y = 0; y < kHeight; ++y) {
        for (int32_t x = 0; x < kWidth; ++x) Editing().SetPixel(x, y, (x * 37 + y * 91) & 0xFFFFFF);
    }
    auto once = std::make_unique<HostImage>();
    once->Clone(Editing());
    Convolve(9, 0, 3, {1, 1, 1, 1, 1, 1, 1, 1, 1});
    auto thrice = std::make_unique<HostImage>();
    thrice->Clone(Editing());
    Editing().CopyFrom(*once);
    for (int i = 0; i < 3; ++i) Convolve(9, 0, 1, {1, 1, 1, 1, 1, 1, 1, 1, 1});
    EXPECT_EQ(DifferingPixels(Editing(), *thrice), 0);
}

// 10^9 passes over a 1 x 1 image come back at once (the image repeats, and
// the count's end follows from the period); a 30000 x 1 image filters too.
TEST_F(Convolution, CountsAndSizesAtTheEdges) {
    UseImage(1, 1, 0x0A0B0C);
    const auto start = std::chrono::steady_clock::now();
    Convolve(1, 255, 1000000000, {0, 0, 0, 0, -1, 0, 0, 0, 0});  // an inversion: period 2
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_EQ(At(0, 0), 0x0A0B0Cu);
    Convolve(1, 255, INT32_MAX, {0, 0, 0, 0, -1, 0, 0, 0, 0});
    EXPECT_EQ(At(0, 0), 0xF5F4F3u);
    EXPECT_TRUE(RedrawRequested());
    Act(act::kAddImage, {Num(30000), Num(1)});
    Act(act::kSetEditingImage, {Num(2)});
    Editing().Fill(0);
    Editing().SetPixel(15000, 0, 0xFFFFFF);
    Convolve(3, 0, 2, {0, 0, 0, 1, 1, 1, 0, 0, 0});
    // 255 / 3 = 85 over three pixels, then spread once more.
    EXPECT_EQ(At(15000, 0), 0x555555u);  // 3 * 85 / 3
    EXPECT_EQ(At(14999, 0), 0x383838u);  // 2 * 85 / 3 = 56
    EXPECT_EQ(At(14998, 0), 0x1C1C1Cu);  // 85 / 3 = 28
    EXPECT_EQ(At(14997, 0), 0u);
}

}  // namespace
