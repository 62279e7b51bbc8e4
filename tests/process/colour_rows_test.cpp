// The colour operations' fast loops against their per-pixel references on
// seeded random buffers: widths around the SIMD block sizes, rows with spare
// bytes, bottom-up and top-down pitches, 3- and 4-byte pixels. The buffers
// are compared whole, so a spare byte or a fourth byte written shows too.
#include "process/colour_rows.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "process/cpu_features.h"

namespace {

struct Buffer {
    std::vector<uint8_t> bytes;
    int32_t width, height, bytesPerPixel, pitch;
    bool bottomUp;

    PixelRows Rows() {
        uint8_t* top = bytes.data() + (bottomUp ? size_t(height - 1) * size_t(pitch) : 0);
        return PixelRows{top, bottomUp ? -pitch : pitch, width, height, bytesPerPixel};
    }
};

Buffer RandomBuffer(std::mt19937& random) {
    Buffer b;
    const int32_t widths[] = {0, 1, 4, 5, 6, 15, 16, 17, 21, 31, 32, 33, 48, 100};
    b.width = random() % 4 ? widths[random() % 14] : int32_t(random() % 300);
    b.height = 1 + random() % 4;
    b.bytesPerPixel = random() % 5 ? 3 : 4;
    b.pitch = b.width * b.bytesPerPixel + int32_t(random() % 8);
    b.bottomUp = random() % 2;
    b.bytes.resize(size_t(b.pitch) * size_t(b.height) + 1);
    for (uint8_t& v : b.bytes) v = uint8_t(random());
    return b;
}

struct AlphaBuffer {
    std::vector<uint8_t> bytes;
    int32_t pitch;
    AlphaRows Rows() { return AlphaRows{bytes.data(), pitch}; }
};

AlphaBuffer RandomAlpha(std::mt19937& random, const Buffer& b) {
    AlphaBuffer a{{}, b.width + int32_t(random() % 3)};
    a.bytes.resize(size_t(a.pitch) * size_t(b.height) + 1);
    for (uint8_t& v : a.bytes) v = uint8_t(random());
    return a;
}

TEST(ColourRows, InvertAndGreyEqualTheReference) {
    std::mt19937 random(101);
    for (int round = 0; round < 600; ++round) {
        Buffer fast = RandomBuffer(random), slow = fast;
        SCOPED_TRACE(::testing::Message() << "width " << fast.width << " bpp " << fast.bytesPerPixel
                                          << " pitch " << fast.pitch);
        if (round % 2) {
            InvertPixels(fast.Rows());
            InvertPixelsReference(slow.Rows());
        } else {
            GreyPixels(fast.Rows());
            GreyPixelsReference(slow.Rows());
        }
        ASSERT_EQ(fast.bytes, slow.bytes) << round;
    }
}

// Each row loop alone (the buffers above take only the best the processor
// has), from every alignment, against the plain arithmetic.
TEST(ColourRows, EveryRowLoopEqualsThePlainArithmetic) {
    std::mt19937 random(104);
    for (int round = 0; round < 400; ++round) {
        const int32_t offset = int32_t(random() % 32), bytes = int32_t(random() % 400);
        std::vector<uint8_t> row(size_t(offset + bytes + 8));
        for (uint8_t& v : row) v = uint8_t(random());
        uint8_t add[3], subtract[3];
        for (int c = 0; c < 3; ++c) {
            add[c] = uint8_t(random() % 2 ? random() : 0);
            subtract[c] = uint8_t(random() % 2 ? random() : 0);
        }
        const SaturatingPattern pattern(add, subtract);
        std::vector<uint8_t> inverted = row, summed = row;
        for (int32_t i = 0; i < bytes; ++i) inverted[size_t(offset + i)] ^= 0xFF;
        AddSubtractBytes(summed.data() + offset, 0, bytes, pattern);
        std::vector<uint8_t> sse2 = row;
        InvertRowSse2(sse2.data() + offset, bytes);
        ASSERT_EQ(sse2, inverted);
        sse2 = row;
        AddSubtractRowSse2(sse2.data() + offset, bytes, pattern);
        ASSERT_EQ(sse2, summed);
        if (HasAvx2()) {
            std::vector<uint8_t> avx2 = row;
            InvertRowAvx2(avx2.data() + offset, bytes);
            ASSERT_EQ(avx2, inverted);
            avx2 = row;
            AddSubtractRowAvx2(avx2.data() + offset, bytes, pattern);
            ASSERT_EQ(avx2, summed);
        }
    }
    // The plain arithmetic itself: up, capped, then down, floored.
    const uint8_t add[3] = {10, 0, 200}, subtract[3] = {0, 30, 0};
    std::vector<uint8_t> row = {250, 20, 100, 5, 40, 0};
    AddSubtractBytes(row.data(), 0, 6, SaturatingPattern(add, subtract));
    EXPECT_EQ(row, (std::vector<uint8_t>{255, 0, 255, 15, 10, 200}));
}

TEST(ColourRows, ReferencesComputeTheOperations) {
    Buffer b{{255, 0, 1, 10, 20, 30, 77, 9}, 2, 1, 3, 8, false};  // two spare bytes
    GreyPixelsReference(b.Rows());
    EXPECT_EQ(b.bytes, (std::vector<uint8_t>{85, 85, 85, 20, 20, 20, 77, 9}));
    InvertPixelsReference(b.Rows());
    EXPECT_EQ(b.bytes, (std::vector<uint8_t>{170, 170, 170, 235, 235, 235, 77, 9}));
    // A 4-byte pixel keeps its fourth byte.
    Buffer four{{1, 2, 3, 4}, 1, 1, 4, 4, false};
    InvertPixelsReference(four.Rows());
    EXPECT_EQ(four.bytes, (std::vector<uint8_t>{254, 253, 252, 4}));
}

OperatorTable RandomTable(std::mt19937& random) {
    // Sums and differences with whole operands often, which take the
    // saturating loop, and anything else too.
    switch (random() % 4) {
        case 0:
            return MakeOperatorTable(ChannelOperator::kAdd, float(random() % 300));
        case 1:
            return MakeOperatorTable(ChannelOperator::kSubtract, float(random() % 300));
        case 2:
            return MakeOperatorTable(ChannelOperator::kNone, 0);
        default:
            return MakeOperatorTable(ChannelOperator(random() % 15),
                                     float(int32_t(random() % 600) - 300) / 7.0f);
    }
}

TEST(ColourRows, TablesEqualTheReference) {
    std::mt19937 random(102);
    for (int round = 0; round < 600; ++round) {
        Buffer fast = RandomBuffer(random), slow = fast;
        const ChannelTables tables{RandomTable(random), RandomTable(random), RandomTable(random)};
        ApplyChannelTables(fast.Rows(), tables);
        ApplyChannelTablesReference(slow.Rows(), tables);
        ASSERT_EQ(fast.bytes, slow.bytes) << round;
    }
}

TEST(ColourRows, ChannelMovesEqualTheReference) {
    std::mt19937 random(103);
    for (int round = 0; round < 800; ++round) {
        Buffer fast = RandomBuffer(random), slow = fast;
        AlphaBuffer fastAlpha = RandomAlpha(random, fast), slowAlpha = fastAlpha;
        const bool withAlpha = random() % 3 == 0;
        // Mostly moves among the colours, which take the shuffle loop.
        const int kinds = random() % 2 ? 3 : 5;
        const ChannelMoves moves{ChannelSource(random() % kinds), ChannelSource(random() % kinds),
                                 ChannelSource(random() % kinds), ChannelSource(random() % 5)};
        AlphaRows fa = fastAlpha.Rows(), sa = slowAlpha.Rows();
        MoveChannels(fast.Rows(), withAlpha ? &fa : nullptr, moves);
        MoveChannelsReference(slow.Rows(), withAlpha ? &sa : nullptr, moves);
        ASSERT_EQ(fast.bytes, slow.bytes) << round;
        ASSERT_EQ(fastAlpha.bytes, slowAlpha.bytes) << round;
    }
}

TEST(ColourRows, MovesReadEveryOldValueFirst) {
    using S = ChannelSource;
    // Blue 1, green 2, red 3, alpha 4.
    const struct {
        ChannelMoves moves;
        std::vector<uint8_t> pixel, alpha;
    } cases[] = {
        {{S::kGreen, S::kRed, S::kUnchanged, S::kUnchanged}, {1, 3, 2}, {4}},  // swap red, green
        {{S::kBlue, S::kRed, S::kGreen, S::kUnchanged}, {2, 3, 1}, {4}},       // a rotation
        {{S::kAlpha, S::kAlpha, S::kAlpha, S::kRed}, {4, 4, 4}, {3}},
        {{S::kRed, S::kGreen, S::kBlue, S::kAlpha}, {1, 2, 3}, {4}},  // each to itself
    };
    for (const auto& c : cases) {
        Buffer b{{1, 2, 3}, 1, 1, 3, 3, false};
        AlphaBuffer a{{4}, 1};
        AlphaRows rows = a.Rows();
        MoveChannels(b.Rows(), &rows, c.moves);
        EXPECT_EQ(b.bytes, c.pixel);
        EXPECT_EQ(a.bytes, c.alpha);
    }
    // Without a plane, alpha as a source keeps the channel.
    Buffer b{{1, 2, 3}, 1, 1, 3, 3, false};
    MoveChannels(b.Rows(), nullptr, {S::kAlpha, S::kBlue, S::kAlpha, S::kRed});
    EXPECT_EQ(b.bytes, (std::vector<uint8_t>{1, 1, 3}));
}

}  // namespace

// Rows of runs of one colour, of colours that differ from it in one byte
// only, and of random colours, the bytes after the row being of the colour:
// from every pixel and for either state, each fast form's run end is the
// reference's.
TEST(ColourRows, ColourRunEndEqualsTheReference) {
    std::mt19937 random(107);
    for (int round = 0; round < 400; ++round) {
        const uint32_t colour = uint32_t(random());  // the top byte is ignored
        const uint8_t own[3] = {uint8_t(colour >> 16), uint8_t(colour >> 8), uint8_t(colour)};
        const int32_t widths[] = {0, 1, 15, 16, 17, 31, 32, 33, 47, 48, 63, 64, 65, 100};
        const int32_t width = random() % 3 ? widths[random() % 14] : int32_t(random() % 400);
        std::vector<uint8_t> row(size_t(width + 20) * 3);
        for (size_t i = 0; i < row.size(); ++i) row[i] = own[i % 3];
        for (int32_t x = 0; x < width;) {
            const int32_t run = 1 + int32_t(random() % (random() % 2 ? 40 : 4));
            const int kind = int(random() % 4);  // 0: the colour, 1: one byte off, 2-3: random
            const int off = int(random() % 3);
            for (int32_t i = 0; i < run && x < width; ++i, ++x) {
                uint8_t* p = &row[size_t(x) * 3];
                if (kind == 1) {
                    p[off] = uint8_t(own[off] ^ (1u << (random() % 8)));
                } else if (kind >= 2) {
                    for (int c = 0; c < 3; ++c) p[c] = uint8_t(random());
                }
            }
        }
        for (int32_t x = 0; x < width; ++x) {
            for (bool matching : {false, true}) {
                const int32_t end = ColourRunEndReference(row.data(), x, width, colour, matching);
                SCOPED_TRACE(::testing::Message() << "round " << round << " width " << width
                                                  << " x " << x << " matching " << matching);
                ASSERT_EQ(ColourRunEndSse2(row.data(), x, width, colour, matching), end);
                if (HasAvx2()) {
                    ASSERT_EQ(ColourRunEndAvx2(row.data(), x, width, colour, matching), end);
                }
                ASSERT_EQ(ColourRunEnd(row.data(), x, width, colour, matching), end);
            }
        }
        EXPECT_EQ(ColourRunEnd(row.data(), width, width, colour, true), width);
    }
}
