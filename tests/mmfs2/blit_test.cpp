// The blit engine against its plain per-pixel reference (blit_reference.h) on
// seeded random cases, and the rules the reference can't show: the ink
// formulas, what resampling keeps, rectangles at the ends of the 32-bit
// plane, images blitted onto themselves.
#include "blit/blit.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

#include "blit/row_kernels.h"
#include "blit/stretch_columns.h"
#include "blit/stretch_rows.h"
#include "blit_reference.h"
#include "image_test_support.h"
#include "paint/row_fill.h"

namespace {

using namespace mmfs2::blit;
using mmfs2_test::BufferBytes;

// RandomOptions draws an index below 9 from this table, so the table's length and that number have
// to change together.
constexpr Ink kInks[] = {Ink::Copy, Ink::Semi, Ink::Invert, Ink::Xor, Ink::And,
                         Ink::Or,   Ink::Add,  Ink::Mono,   Ink::Sub};

// ---- Ink formulas -----------------------------------------------------------------------

TEST(BlitInk, ModeCodesNameTheirEffects) {
    // Codes without an effect of their own, among them 6 to 8, 12, negative and very large ones,
    // must fall back to a plain copy.
    const std::pair<int32_t, Ink> table[] = {
        {0, Ink::Copy},  {1, Ink::Semi}, {2, Ink::Invert}, {3, Ink::Xor},   {4, Ink::And},
        {5, Ink::Or},    {6, Ink::Copy}, {7, Ink::Copy},   {8, Ink::Copy},  {9, Ink::Add},
        {10, Ink::Mono}, {11, Ink::Sub}, {12, Ink::Copy},  {-1, Ink::Copy}, {1000, Ink::Copy}};
    for (auto [mode, ink] : table) EXPECT_EQ(InkOfMode(mode), ink) << mode;
}

TEST(BlitInk, FormulasOnKnownColours) {
    // Colours hold red in the low byte, then green, then blue. The channels are chosen so that Add
    // overflows in blue and green but not in red, and Sub goes below zero in green only.
    const uint32_t s = 0x0080FF10, d = 0x00C04020;  // blue 80 green FF red 10
    struct Case {
        Ink ink;
        int32_t param;
        uint32_t expected;
    } cases[] = {
        {Ink::Copy, 0, s},
        {Ink::Semi, 0, s},
        {Ink::Semi, 128, d},
        {Ink::Semi, 64, 0x00A0A018},  // half-way, rounded: (0x80+0xC0)/2, (0xFF+0x40+1)/2, ...
        {Ink::Semi, -5, s},
        {Ink::Semi, 999, d},
        {Ink::Invert, 0, 0x007F00EF},
        {Ink::Xor, 0, s ^ d},
        {Ink::And, 0, s & d},
        {Ink::Or, 0, s | d},
        {Ink::Add, 0, 0x00FFFF30},
        {Ink::Sub, 0, 0x00400010},
        // grey = (77·0x10 + 150·0xFF + 29·0x80 + 128) / 256 = 169
        {Ink::Mono, 0, 0x00A9A9A9},
    };
    for (const Case& c : cases) {
        // WithInk turns the run-time ink and parameter into a concrete ink object and calls the
        // lambda with it. Semi's parameter runs from 0, all source, to 128, all destination; the
        // cases -5 and 999 show that values beyond are held to those ends.
        const uint32_t got = WithInk(c.ink, c.param, [&](auto ink) { return ink(s, d); });
        EXPECT_EQ(got, c.expected) << int(c.ink) << " " << c.param;
    }
    // The three weights 77, 150 and 29 add up to 256, so equal channels come back unchanged.
    EXPECT_EQ(InkMono{}(0x00333333, 0), 0x00333333u);  // a grey stays itself
    // Unlike Semi's parameter, alpha runs to 255 and counts for the source: 255 gives the source
    // exactly, 0 the destination, and 128 turns white over black into 0x80 per channel.
    EXPECT_EQ(BlendColour(0x00FFFFFF, 0, 128), 0x00808080u);
    EXPECT_EQ(BlendColour(0x00123456, 0x00ABCDEF, 255), 0x00123456u);
    EXPECT_EQ(BlendColour(0x00123456, 0x00ABCDEF, 0), 0x00ABCDEFu);
}

// ---- Row kernels ------------------------------------------------------------------------

// Rows of runs: the key, near-keys differing in one byte, and noise.
std::vector<uint8_t> RandomRow(std::mt19937& random, size_t pixels, uint32_t key) {
    // The 64 bytes beyond the pixels leave room for a shifted start. They hold noise too, so a
    // stray write there shows when whole buffers are compared.
    std::vector<uint8_t> row(pixels * 3 + 64);
    for (auto& b : row) b = uint8_t(random());
    // The inner loop advances i, so each pass of the outer one lays down one run of 1 to 24
    // pixels. Kind 0 is pure key, 1 flips one whole byte of the key, 2 is noise, and 3 mixes key
    // and noise about evenly.
    for (size_t i = 0; i < pixels;) {
        const size_t run = 1 + random() % 24;
        const uint32_t kind = random() % 4;
        for (size_t k = 0; k < run && i < pixels; ++k, ++i) {
            uint32_t c = key;
            if (kind == 1) c = key ^ (0xFFu << (8 * (random() % 3)));
            if (kind == 2) c = random() & 0xFFFFFF;
            if (kind == 3 && random() % 2) c = random() & 0xFFFFFF;
            StoreColour(row.data() + 3 * i, 3, c);
        }
    }
    return row;
}

// Each instruction set's kernel runs beside the plain row loop on identical buffers, for every
// ink, with and without a key. The lengths, from 0 to 199 pixels, cover empty rows, rows shorter
// than a vector and leftovers after the last full one.
TEST(BlitRowKernels, EqualTheReference) {
    std::mt19937 random(901);
    for (int set = 0; set < 3; ++set) {
        for (Ink ink : kInks) {
            for (bool keyed : {false, true}) {
                const RowKernel kernel = set == 0   ? Row24Sse2(ink, keyed)
                                         : set == 1 ? Row24Ssse3(ink, keyed)
                                                    : Row24Avx2(ink, keyed);
                // A null kernel means this set offers nothing to run here, so there is nothing to
                // compare.
                if (!kernel) continue;
                for (int round = 0; round < 300; ++round) {
                    // Source and destination are shifted by the same 0 to 15 bytes, so kernels
                    // can't count on aligned rows.
                    const size_t pixels = random() % 200, offset = random() % 16;
                    const uint32_t key = random() & 0xFFFFFF;
                    // The parameter runs from -16 to 143, past both ends of Semi's range of 0 to
                    // 128.
                    const RowParams params{key, int32_t(random() % 160) - 16};
                    const auto source = RandomRow(random, pixels + 6, key);
                    auto fast = RandomRow(random, pixels + 6, key);
                    auto slow = fast;
                    kernel(source.data() + offset, fast.data() + offset, pixels, params);
                    Row24Reference(ink, keyed, source.data() + offset, slow.data() + offset, pixels,
                                   params);
                    // Compares the whole buffers, including the bytes before the shifted start and
                    // after the last pixel, which a kernel must leave alone.
                    ASSERT_EQ(fast, slow) << "ink " << int(ink) << " keyed " << keyed << " set "
                                          << set << " round " << round;
                }
            }
        }
    }
}

// ---- Resampling's passes -------------------------------------------------------------------

// The first pass's loops against the plain one: rows of every length from a
// few pixels, stretched by every ratio from 1:4 shrinks to 1:12 enlargements,
// from anywhere near the row and clipped anywhere.
TEST(BlitResampling, FirstPassLoopsEqualThePlainLoop) {
    std::mt19937 random(906);
    // Indexed directly by rounds and share, which are 1 or 2 in the cases counted, so row 0 and
    // column 0 stay unused.
    int blocked[3][3] = {};  // cases the blocks took, by rounds and share: every kind ran
    int paired = 0;
    for (int round = 0; round < 4000; ++round) {
        const int32_t width = 1 + int32_t(random() % 60);
        // Up to three bytes of padding after the last pixel. The block and pair builders are given
        // this length, so the loops must cope with rows that end right after their pixels.
        const int32_t rowBytes = width * 3 + int32_t(random() % 4);
        const int32_t fromSize = 1 + int32_t(random() % (width + 4));
        // From two pixels before the row to one past its end, so taps also fall outside the row on
        // either side.
        const int32_t fromPos = int32_t(random() % uint32_t(width + 4)) - 2;
        // Enlargements, slight shrinks (where two blocks share a window),
        // halvings (two taps a value, a window each), any.
        int32_t toSize = 1 + int32_t(random() % uint32_t(4 * fromSize));
        // One round in four keeps the size drawn above. For a source size of 30 that is 1 to 120;
        // the cases give 30 to 359, then 20 to 30, then 15.
        switch (random() % 4) {
            case 0:
                toSize = fromSize + int32_t(random() % uint32_t(11 * fromSize));
                break;
            case 1:
                toSize = fromSize - int32_t(random() % uint32_t(fromSize / 3 + 1));
                break;
            case 2:
                toSize = std::max(1, fromSize / 2);
                break;
        }
        // The range may begin before the first destination pixel, end after the last, or be empty
        // when both ends are equal.
        const int32_t clipLo = int32_t(random() % 8) - 4;
        const int32_t clipHi = clipLo + int32_t(random() % uint32_t(toSize + 8));
        AxisMap columns;
        ASSERT_TRUE(MapAxis(fromPos, fromSize, 0, toSize, width, clipLo, clipHi, true, columns));
        std::vector<uint8_t> row(static_cast<size_t>(rowBytes));
        // One byte in eight is 254 or 255, which pushes the sums toward their largest values,
        // where a 16-bit overflow would show.
        for (auto& b : row) b = random() % 8 == 0 ? uint8_t(255 - random() % 2) : uint8_t(random());
        const size_t values = size_t(columns.count) * 3;
        std::vector<int16_t> expected(values);
        ColumnsPlain(row.data(), columns, expected.data());
        // `room`: the values the loop may write (the sanitizers check it
        // writes no further).
        auto check = [&](auto run, size_t room, const char* what) {
            // The buffer holds what the loop may write or what the result needs, whichever is
            // larger. Vector loops may run past the last value within their room, so the surplus
            // is cut off before the comparison.
            std::vector<int16_t> got(std::max(room, values), -1);
            run(got.data());
            got.resize(values);
            ASSERT_EQ(got, expected) << what << " round " << round;
        };
        for (int32_t lanes : {1, 2}) {
            if (ResamplingLevel() < lanes) continue;  // the processor lacks SSSE3 or AVX2
            ColumnBlocks blocks;
            // BlockColumns may decline a mapping. Such a round is simply not counted, and the
            // totals at the end make sure it didn't decline too often.
            if (!BlockColumns(columns, rowBytes, lanes, blocks)) continue;
            ++blocked[blocks.rounds][blocks.share];
            const uint8_t* next = row.data();
            check(
                [&](int16_t* out) {
                    (lanes == 1 ? ColumnBlocksSsse3 : ColumnBlocksAvx2)(row.data(), next, blocks,
                                                                        out);
                },
                size_t(blocks.Written()), lanes == 1 ? "SSSE3 blocks" : "AVX2 blocks");
        }
        // An ASSERT inside the lambda returns from the lambda only, so the test has to look for
        // the failure itself, or the remaining rounds would run on after it.
        if (HasFatalFailure()) return;
        ColumnPairs pairs;
        if (ResamplingLevel() >= 1 && PairColumns(columns, rowBytes, pairs)) {
            ++paired;
            // The pair loop may write one value more than the result holds, hence the room of
            // values + 1.
            check([&](int16_t* out) { ColumnPairsSsse3(row.data(), pairs, out); }, values + 1,
                  "pairs");
        }
    }
    // Without these totals the test would pass even if the vector loops were never chosen. They
    // also need a processor with at least SSSE3, since no block runs at level 0.
    for (int rounds : {1, 2}) {
        for (int share : {1, 2}) EXPECT_GT(blocked[rounds][share], 100) << rounds << " " << share;
    }
    EXPECT_GT(paired, 2000);
}

// The second pass's loops against the plain one: one row or two, every
// weight, values up to the first pass's largest (255 · 128), any length.
TEST(BlitResampling, SecondPassLoopsEqualThePlainLoop) {
    std::mt19937 random(907);
    for (int round = 0; round < 3000; ++round) {
        const size_t bytes = random() % 200;
        // One spare element gives even a length of 0 real storage to point at.
        std::vector<int16_t> a(bytes + 1), b(bytes + 1);
        for (size_t j = 0; j < bytes; ++j) {
            // A quarter of the values in a lie in the top 64 steps below 32640, and a quarter of
            // those in b near 0, so large and small rows meet often.
            a[j] = int16_t(random() % 4 == 0 ? 32640 - random() % 64 : random() % 32641);
            b[j] = int16_t(random() % 4 == 0 ? random() % 64 : random() % 32641);
        }
        const bool two = random() % 4 != 0;
        // The two weights add up to kWeightOne. With a single row the full weight goes to it, the
        // other is 0, and the same pointer is passed twice.
        const int32_t w0 = two ? int32_t(random() % (kWeightOne + 1)) : kWeightOne;
        const int32_t w1 = two ? kWeightOne - w0 : 0;
        // Eight guard bytes follow the result. They are part of the comparison, so a write past
        // the asked length fails the test.
        std::vector<uint8_t> expected(bytes + 8, 0xA5);
        MixRowsPlain(a.data(), two ? b.data() : a.data(), w0, w1, expected.data(), bytes);
        for (int set = 0; set < 2; ++set) {
            if (set == 1 && !mmfs2::HasAvx2()) continue;
            std::vector<uint8_t> got(bytes + 8, 0xA5);
            (set == 0 ? MixRowsSse2 : MixRowsAvx2)(a.data(), two ? b.data() : a.data(), w0, w1,
                                                   got.data(), bytes);
            ASSERT_EQ(got, expected) << "set " << set << " round " << round;
        }
    }
}

// ---- Random blits -------------------------------------------------------------------------

struct Picture {
    std::unique_ptr<HostImage> image;
    bool alphaView = false;  // the surface is the image's lent alpha plane
    // The surface refers to the image's own pixels, so the Picture has to outlive it. The alpha
    // view needs an image with a plane; RandomPicture sets the flag only after creating one.
    Surface surface() {
        HostImage* shown = alphaView ? image->GetAlphaImage() : image.get();
        return SurfaceOf(*shown);
    }
};

void Randomise(std::mt19937& random, HostImage& image, uint32_t key) {
    mmfs2_test::Scramble(image, random());
    // Patches of the key colour, so keyed blits have runs to skip.
    for (int k = 0; k < 4; ++k) {
        // Patches start between -4 and 35 and are 1 to 12 pixels wide and high, so on small images
        // they may lie partly or wholly outside.
        const int32_t w = 1 + int32_t(random() % 12), h = 1 + int32_t(random() % 12);
        image.FillRect(int32_t(random() % 40) - 4, int32_t(random() % 40) - 4, w, h, key);
    }
}

// Draws size, depth, key, plane and clipping rectangle one after another from the shared
// generator. The order of the draws decides every later case, so a draw added here changes all
// rounds after it.
Picture RandomPicture(std::mt19937& random, bool allowAlphaView) {
    Picture p;
    p.image = std::make_unique<HostImage>();
    const int32_t w = 1 + int32_t(random() % 37), h = 1 + int32_t(random() % 29);
    const bool eightBit = random() % 6 == 0;
    p.image->Create(w, h, HostImage::GetPrototype(eightBit ? 8 : 24));
    const uint32_t key = random() % 3 == 0 ? 0 : random() & 0xFFFFFF;
    // An 8-bit image gets a grey key, its low byte repeated in all three channels: 0x3C becomes
    // 0x3C3C3C. The key is drawn into the pixels before it is declared transparent.
    Randomise(random, *p.image, eightBit ? (key & 0xFF) * 0x010101u : key);
    p.image->SetTransparentColor(eightBit ? (key & 0xFF) * 0x010101u : key);
    if (!eightBit && random() % 3 == 0) {
        p.image->CreateAlpha();
        HostImage* plane = p.image->GetAlphaImage();
        mmfs2_test::Scramble(*plane, random());
        // The strip starts inside the image and covers its full height, so at least one column of
        // the plane has alpha 0.
        plane->FillRect(int32_t(random() % w), 0, 3, h, 0);  // some alpha 0 too
        p.image->ReleaseAlphaImage(plane);
        p.alphaView = allowAlphaView && random() % 3 == 0;
    }
    if (random() % 4 == 0) {  // mostly a rectangle inside, sometimes reversed
        // For w = 20 the left edge is between -1 and 10 and the right edge between 10 and 23. One
        // time in eight w is taken off the right edge, giving -10 to 3, which often ends up left
        // of the left edge.
        p.image->SetClipRect(int32_t(random() % (w / 2 + 2)) - 1,
                             int32_t(random() % (h / 2 + 2)) - 1,
                             w / 2 + int32_t(random() % (w / 2 + 4)) - (random() % 8 == 0 ? w : 0),
                             h / 2 + int32_t(random() % (h / 2 + 4)));
    }
    return p;
}

// A copy of an image for the two runs to write on: pixels, plane, key, clip.
std::unique_ptr<HostImage> Twin(HostImage& image) {
    auto twin = std::make_unique<HostImage>();
    twin->Clone(image);
    // The clipping rectangle is carried over by hand after Clone, so both runs write within the
    // same limits as the picture they came from.
    const ImageRect clip = image.GetClipRect();
    twin->SetClipRect(clip.left, clip.top, clip.right, clip.bottom);
    return twin;
}

// Three cases in 24 are extreme positions that would overflow careless 32-bit sums. The others lie
// just around the image: for size 20, from -6 to 21.
int32_t Near(std::mt19937& random, int32_t size) {
    switch (random() % 24) {
        case 0:
            return int32_t(random());  // anywhere in 32 bits
        case 1:
            return INT32_MIN + int32_t(random() % 8);
        case 2:
            return INT32_MAX - int32_t(random() % 8);
        default:
            return int32_t(random() % uint32_t(size + 8)) - 6;
    }
}

// Ten less, or the lowest value.
int32_t Lower(int32_t v) {
    // Subtracting first would overflow for values near INT32_MIN, which Near does return, and
    // signed overflow is undefined.
    return v < INT32_MIN + 10 ? INT32_MIN : v - 10;
}

// Like Near, but for widths and heights: one case in 24 is 0 to -4 and must be refused, two more
// are huge, and the rest are 1 to size + 8.
int32_t SizeNear(std::mt19937& random, int32_t size) {
    switch (random() % 24) {
        case 0:
            return -int32_t(random() % 5);  // zero and negative
        case 1:
            return INT32_MAX - int32_t(random() % 4);
        case 2:
            return int32_t(random() % uint32_t(INT32_MAX));
        default:
            return 1 + int32_t(random() % uint32_t(size + 8));
    }
}

BlitOptions RandomOptions(std::mt19937& random) {
    BlitOptions o;
    o.transparent = random() % 2;
    o.ink = kInks[random() % 9];
    // Reaches below 0 and above 128, so the limits of Semi's parameter come up in whole blits as
    // well.
    o.modeParam = int32_t(random() % 160) - 16;
    o.copyAlpha = random() % 3 == 0;
    return o;
}

// A snapshot of an image's alpha plane, row padding included. Without a plane it stays empty, so
// two images that have none compare equal.
struct Alphas {
    std::vector<uint8_t> bytes;
    explicit Alphas(HostImage& image) {
        if (!image.HasAlpha()) return;
        const uint8_t* p = image.LockAlpha();
        // The bytes are copied while the plane is locked, because the pointer is meant for use
        // between LockAlpha and UnlockAlpha only.
        bytes.assign(p, p + size_t(image.GetAlphaPitch()) * size_t(image.GetHeight()));
        image.UnlockAlpha();
    }
    bool operator==(const Alphas& o) const { return bytes == o.bytes; }
};

// The destination's surface: the image itself or its lent plane.
Surface TargetSurface(HostImage& image, bool alphaView) {
    return SurfaceOf(alphaView ? *image.GetAlphaImage() : image);
}

// Each round prepares two equal twins, runs the engine on one and the reference on the other with
// the same arguments, and then compares return value, colours and alpha plane.
TEST(Blit, RandomBlitsEqualTheReference) {
    std::mt19937 random(902);
    int changed = 0;  // rounds that wrote something: the cases are not vacuous
    for (int round = 0; round < 15000; ++round) {
        Picture source = RandomPicture(random, true);
        Picture target = RandomPicture(random, true);
        // In one round in five the image is blitted onto itself; the twins are then made from the
        // source picture and the target picture goes unused.
        const bool self = random() % 5 == 0;
        auto fast = Twin(self ? *source.image : *target.image);
        auto slow = Twin(self ? *source.image : *target.image);
        // A view of the plane is chosen only if there is one: alphaView implies it, and the self
        // case asks HasAlpha. With the separate choice of sourceView, colours can go onto the
        // plane, the plane onto colours, or either onto itself.
        const bool targetView = (self ? source.alphaView : target.alphaView) ||
                                (self && fast->HasAlpha() && random() % 3 == 0);
        const bool sourceView = self ? random() % 2 && fast->HasAlpha() : false;
        const SourceRect from{Near(random, 20), Near(random, 20), SizeNear(random, 20),
                              SizeNear(random, 20)};
        const int32_t x = Near(random, 20), y = Near(random, 20);
        const bool region = random() % 2;
        const BlitOptions options = RandomOptions(random);
        // Source and target surfaces are taken afresh from the image being run. In a self blit
        // each run thus reads and writes its own twin and can't see the other's result.
        auto run = [&](HostImage& image, auto blit) {
            const Surface t = TargetSurface(image, targetView);
            const Surface s = self ? TargetSurface(image, sourceView) : source.surface();
            const SourceRect r = region ? from : SourceRect{0, 0, s.width, s.height};
            return blit(s, r, t, x, y, options);
        };
        const bool a = run(*fast, BlitSurface);
        const bool b = run(*slow, blit_reference::Blit);
        ASSERT_EQ(a, b) << round;
        // The colour buffer is compared even when the plane was the target, and the plane even
        // when it wasn't, so a write to the wrong one is caught.
        ASSERT_EQ(BufferBytes(*fast), BufferBytes(*slow)) << round;
        ASSERT_TRUE(Alphas(*fast) == Alphas(*slow)) << round;
        // The picture behind the twins was never written to, so a new twin of it shows the state
        // before the blit.
        changed += BufferBytes(*fast) != BufferBytes(*Twin(self ? *source.image : *target.image));
    }
    // Many rounds rightly write nothing, through far rectangles, empty clips or refused sizes; at
    // least one in six has to change something.
    EXPECT_GT(changed, 2500);
}

TEST(Blit, RandomStretchesEqualTheReference) {
    std::mt19937 random(903);
    int changed = 0;  // rounds that wrote something: the cases are not vacuous
    struct Unlimit {
        // Runs when the test ends in any way, also when an ASSERT returns early, so a lowered
        // level can't leak into later tests.
        ~Unlimit() { LimitResamplingLevel(2); }
    } unlimit;
    for (int round = 0; round < 8000; ++round) {
        // Each instruction set the processor has takes its turn: the plain
        // first pass, SSSE3's, AVX2's.
        LimitResamplingLevel(round % 3);
        Picture source = RandomPicture(random, true);
        Picture target = RandomPicture(random, true);
        const bool self = random() % 6 == 0;
        auto fast = Twin(self ? *source.image : *target.image);
        auto slow = Twin(self ? *source.image : *target.image);
        // A self stretch targets the image's colours only, with the same colours as its source.
        const bool targetView = self ? false : target.alphaView;
        SourceRect from{Near(random, 20), Near(random, 20), 1 + int32_t(random() % 40),
                        1 + int32_t(random() % 40)};
        if (random() % 3 == 0) from = {0, 0, source.surface().width, source.surface().height};
        // An empty source rectangle must be refused by both sides, which the comparison of return
        // values checks.
        if (random() % 20 == 0) from.width = 0;
        // Target sizes run from -1 to 58, so refused sizes occur too. Lower moves the start
        // further up and left, which cuts off more of the first rows and columns.
        SourceRect to{Lower(Near(random, 20)), Lower(Near(random, 20)), int32_t(random() % 60) - 1,
                      int32_t(random() % 60) - 1};
        if (random() % 10 == 0) to.width = 1 + int32_t(random() % 2000);   // far shrinks
        if (random() % 10 == 0) to.height = 1 + int32_t(random() % 2000);  // and long ones
        // This replaces a full-image rectangle or zero width drawn above, so self stretches always
        // use a random, non-empty rectangle.
        if (self)
            from = {Near(random, 20), Near(random, 20), 1 + int32_t(random() % 40),
                    1 + int32_t(random() % 40)};
        const BlitOptions options = RandomOptions(random);
        // The cast relies on the three resampling modes having the values 0, 1 and 2.
        const Resampling resampling = Resampling(random() % 3);
        auto run = [&](HostImage& image, auto stretch) {
            const Surface t = TargetSurface(image, targetView);
            const Surface s = self ? SurfaceOf(image) : source.surface();
            return stretch(s, from, t, to, options, resampling);
        };
        const bool a = run(*fast, StretchSurface);
        const bool b = run(*slow, blit_reference::Stretch);
        ASSERT_EQ(a, b) << round;
        ASSERT_EQ(BufferBytes(*fast), BufferBytes(*slow)) << round << " mode " << int(resampling);
        ASSERT_TRUE(Alphas(*fast) == Alphas(*slow)) << round;
        changed += BufferBytes(*fast) != BufferBytes(*Twin(self ? *source.image : *target.image));
    }
    EXPECT_GT(changed, 1200);
}

// Each argument has a different factor, so swapping destination and source or dropping the user
// value changes the result. Unsigned arithmetic may wrap, and the mask keeps the result a 24-bit
// colour.
uint32_t KANVO_STDCALL Scrambling(uint32_t destination, uint32_t source, uint32_t user) {
    return (destination * 31 + source * 7 + user) & 0xFFFFFF;
}

// The same pattern as the random blits, but with a routine in place of the ink options. The target
// is always an image's colours, and only colours are compared, since a filter blit writes no
// alpha.
TEST(Blit, RandomFilterBlitsEqualTheReference) {
    std::mt19937 random(904);
    int changed = 0;  // rounds that wrote something: the cases are not vacuous
    for (int round = 0; round < 2000; ++round) {
        Picture source = RandomPicture(random, true);
        Picture target = RandomPicture(random, false);
        auto fast = Twin(*target.image), slow = Twin(*target.image);
        const SourceRect from{Near(random, 20), Near(random, 20), SizeNear(random, 20),
                              SizeNear(random, 20)};
        const int32_t x = Near(random, 20), y = Near(random, 20);
        const bool transparent = random() % 2;
        const uint32_t user = random();
        // The two null pointers stand where the last test passes its check and context: without
        // them the blit runs to its end.
        const bool a = FilterBlitSurface(source.surface(), from, SurfaceOf(*fast), x, y,
                                         transparent, Scrambling, user, nullptr, nullptr);
        const bool b = blit_reference::FilterBlit(source.surface(), from, SurfaceOf(*slow), x, y,
                                                  transparent, Scrambling, user);
        ASSERT_EQ(a, b) << round;
        ASSERT_EQ(BufferBytes(*fast), BufferBytes(*slow)) << round;
        // The twins took the writes, so the target picture still holds the old pixels.
        changed += BufferBytes(*fast) != BufferBytes(*target.image);
    }
    EXPECT_GT(changed, 300);
}

// ---- What resampling keeps ------------------------------------------------------------

std::unique_ptr<HostImage> Checkerboard(int32_t w, int32_t h) {
    auto image = std::make_unique<HostImage>();
    image->Create(w, h, HostImage::GetPrototype(24));
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x) image->SetPixel(x, y, (x + y) % 2 ? 0xFFFFFF : 0);
    }
    return image;
}

// Averaging and nearest are run on the same board. Nearest serves as the contrast: its result has
// to be one pure colour, which shows that the grey comes from averaging.
TEST(BlitStretch, ShrinkingAveragesEverySourcePixel) {
    // 1-pixel checks shrunk 100:1 (and 97:1, no whole factor): every pixel is
    // the average grey, where taking one pixel of each box would give black
    // or white.
    for (int32_t factor : {100, 97}) {
        auto source = Checkerboard(4 * factor, 3 * factor);
        HostImage target;
        target.Create(4, 3, HostImage::GetPrototype(24));
        ASSERT_TRUE(StretchSurface(SurfaceOf(*source), {0, 0, 4 * factor, 3 * factor},
                                   SurfaceOf(target), {0, 0, 4, 3}, {}, Resampling::Smooth));
        for (int32_t y = 0; y < 3; ++y) {
            for (int32_t x = 0; x < 4; ++x) {
                const uint32_t c = target.GetPixel(x, y);
                // With 97 a box holds 97 * 97 = 9409 pixels, an odd number, so one colour has one
                // pixel more and the mean is only close to 127.5. The tolerance of 2 covers that
                // and the rounding.
                EXPECT_NEAR(int(c & 0xFF), 128, 2) << factor << " " << x << "," << y;
                // All channels went through the same weights, so they have to stay equal.
                EXPECT_EQ(c, (c & 0xFF) * 0x010101u);
            }
        }
        ASSERT_TRUE(StretchSurface(SurfaceOf(*source), {0, 0, 4 * factor, 3 * factor},
                                   SurfaceOf(target), {0, 0, 4, 3}, {}, Resampling::Nearest));
        const uint32_t c = target.GetPixel(0, 0);
        EXPECT_TRUE(c == 0 || c == 0xFFFFFF);
    }
}

TEST(BlitStretch, KeepsWhatShouldStay) {
    std::mt19937 random(905);
    HostImage source, uniform, plain, stretched;
    source.Create(23, 17, HostImage::GetPrototype(24));
    mmfs2_test::Scramble(source, 1);
    plain.Create(60, 50, HostImage::GetPrototype(24));
    stretched.Create(60, 50, HostImage::GetPrototype(24));
    // The same size resampled is a copy.
    for (Resampling r : {Resampling::Smooth, Resampling::Opaque}) {
        // Both targets are blank and of equal size, and the blit and the stretch write the same
        // place. Comparing whole buffers therefore also shows writes outside the rectangle.
        ASSERT_TRUE(BlitSurface(SurfaceOf(source), {0, 0, 23, 17}, SurfaceOf(plain), 5, 6, {}));
        ASSERT_TRUE(StretchSurface(SurfaceOf(source), {0, 0, 23, 17}, SurfaceOf(stretched),
                                   {5, 6, 23, 17}, {}, r));
        EXPECT_EQ(BufferBytes(plain), BufferBytes(stretched));
    }
    // One colour stays that colour, enlarged or shrunk, along either axis.
    uniform.Create(31, 19, HostImage::GetPrototype(24));
    uniform.Fill(0x00345678);
    // The source is 31 by 19, so the three targets enlarge both axes, shrink both, and enlarge the
    // width while shrinking the height.
    for (SourceRect to : std::vector<SourceRect>{{0, 0, 60, 50}, {0, 0, 7, 3}, {2, 1, 50, 4}}) {
        stretched.Fill(0);
        ASSERT_TRUE(StretchSurface(SurfaceOf(uniform), {0, 0, 31, 19}, SurfaceOf(stretched), to, {},
                                   Resampling::Smooth));
        for (int32_t y = to.y; y < to.y + to.height; ++y) {
            for (int32_t x = to.x; x < to.x + to.width; ++x) {
                // An exact match is required: weights that added up to anything other than one
                // whole would shift the colour here.
                ASSERT_EQ(stretched.GetPixel(x, y), 0x00345678u) << x << "," << y;
            }
        }
    }
    // Enlarging a ramp by bilinear steps gives a ramp.
    HostImage ramp;
    ramp.Create(2, 1, HostImage::GetPrototype(24));
    ramp.SetPixel(0, 0, 0);
    ramp.SetPixel(1, 0, 0x0000FF);
    // At x = 0 and x = 39 the centre lies outside the span between the two source pixels, so both
    // taps fall on the same end pixel. That is why the ends are exactly 0 and 0xFF.
    ASSERT_TRUE(StretchSurface(SurfaceOf(ramp), {0, 0, 2, 1}, SurfaceOf(stretched), {0, 0, 40, 1},
                               {}, Resampling::Smooth));
    for (int32_t x = 1; x < 40; ++x) {
        EXPECT_GE(stretched.GetPixel(x, 0), stretched.GetPixel(x - 1, 0)) << x;
    }
    EXPECT_EQ(stretched.GetPixel(0, 0), 0u);
    EXPECT_EQ(stretched.GetPixel(39, 0), 0xFFu);
}

// Doubles an 8-pixel image whose colour edge lies between source columns 3 and 4, so target
// columns 7 and 8 are the ones that mix both halves.
TEST(BlitStretch, KeyedResamplingLeavesTheKeyOut) {
    // Red and the key in halves: the key never bleeds into the red, the
    // key's half is left out, opaque resampling mixes both and writes all.
    HostImage source, target;
    source.Create(8, 8, HostImage::GetPrototype(24));
    source.SetTransparentColor(0x00FF00);
    source.Fill(0x00FF00);
    source.FillRect(0, 0, 4, 8, 0x0000FF);
    target.Create(16, 16, HostImage::GetPrototype(24));
    target.Fill(0x123456);
    BlitOptions keyed;
    keyed.transparent = true;
    ASSERT_TRUE(StretchSurface(SurfaceOf(source), {0, 0, 8, 8}, SurfaceOf(target), {0, 0, 16, 16},
                               keyed, Resampling::Smooth));
    for (int32_t x = 0; x < 16; ++x) {
        // Column 7 is three quarters red and comes out as pure red. Column 8 is only one quarter
        // red, less than half, so the old target colour stays.
        EXPECT_EQ(target.GetPixel(x, 5), x < 8 ? 0x0000FFu : 0x123456u) << x;
    }
    ASSERT_TRUE(StretchSurface(SurfaceOf(source), {0, 0, 8, 8}, SurfaceOf(target), {0, 0, 16, 16},
                               keyed, Resampling::Opaque));
    EXPECT_EQ(target.GetPixel(15, 5), 0x00FF00u);
    // Opaque mode ignores the transparent option: column 8 mixes a quarter red with three quarters
    // of the key, about 0x40 red and 0xBF green.
    const uint32_t seam = target.GetPixel(8, 5);
    EXPECT_TRUE((seam & 0xFF) > 0 && (seam & 0xFF00) > 0) << std::hex << seam;
}

// ---- Extremes -------------------------------------------------------------------------------

TEST(BlitExtremes, LongThinStretchesAndFarRectangles) {
    HostImage source, target;
    source.Create(64, 48, HostImage::GetPrototype(24));
    mmfs2_test::Scramble(source, 7);
    target.Create(200, 150, HostImage::GetPrototype(24));
    const SourceRect all{0, 0, 64, 48};
    for (Resampling r : {Resampling::Nearest, Resampling::Smooth, Resampling::Opaque}) {
        for (SourceRect to : std::vector<SourceRect>{{3, 0, 1, 100000},
                                                     {0, 3, 100000, 1},
                                                     {-50000, -50000, 100000, 100000},
                                                     {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX},
                                                     {INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX},
                                                     {-1000000000, 5, INT32_MAX, 3}}) {
            // The target is cleared before each rectangle, so a change in the buffer can come from
            // this stretch only.
            target.Fill(0);
            const auto before = BufferBytes(target);
            EXPECT_TRUE(StretchSurface(SurfaceOf(source), all, SurfaceOf(target), to, {}, r));
            // Worked out in 64 bits, since start plus size can pass INT32_MAX. INT32_MIN +
            // INT32_MAX is -1, so that rectangle ends just before the image, while -1000000000 +
            // INT32_MAX reaches far across it.
            const bool visible = to.x < 200 && int64_t(to.x) + to.width > 0 && to.y < 150 &&
                                 int64_t(to.y) + to.height > 0;
            EXPECT_EQ(BufferBytes(target) != before, visible) << to.x << "," << to.y;
        }
        // A long source shrunk into one pixel.
        HostImage line;
        // 100000 pixels share a total weight of 16384, so most of them get weight 0. The colour
        // survives only if the rounded weights still add up exactly.
        line.Create(100000, 1, HostImage::GetPrototype(24));
        line.Fill(0x00808080);
        EXPECT_TRUE(StretchSurface(SurfaceOf(line), {0, 0, 100000, 1}, SurfaceOf(target),
                                   {0, 0, 1, 1}, {}, r));
        EXPECT_EQ(target.GetPixel(0, 0), 0x00808080u);
    }
    // Zero and negative sizes do nothing and say so.
    EXPECT_FALSE(StretchSurface(SurfaceOf(source), all, SurfaceOf(target), {0, 0, 0, 5}, {},
                                Resampling::Nearest));
    EXPECT_FALSE(StretchSurface(SurfaceOf(source), {0, 0, -3, 5}, SurfaceOf(target), {0, 0, 5, 5},
                                {}, Resampling::Smooth));
    EXPECT_FALSE(BlitSurface(SurfaceOf(source), {0, 0, 5, -1}, SurfaceOf(target), 0, 0, {}));
    // Far outside the target is not an error: nothing is drawn, but the sizes are valid and the
    // result is true.
    EXPECT_TRUE(BlitSurface(SurfaceOf(source), all, SurfaceOf(target), INT32_MIN, INT32_MAX, {}));
}

TEST(BlitSelf, OverlapInEveryDirection) {
    // An image onto itself a few pixels off, in all eight directions and
    // over whole SIMD blocks: as if the source were copied first.
    for (int32_t dy = -3; dy <= 3; ++dy) {
        // Together with the outer loop this gives 49 offsets, the zero offset included. The sign
        // decides whether written pixels lie ahead of or behind those still to be read, so an
        // engine that reads as it goes needs both orders.
        for (int32_t dx = -3; dx <= 3; ++dx) {
            for (Ink ink : {Ink::Copy, Ink::Add, Ink::Semi}) {
                for (bool keyed : {false, true}) {
                    HostImage original;
                    original.Create(70, 40, HostImage::GetPrototype(24));
                    // dx * 7 + dy differs for every offset in this range, so each one gets its own
                    // pattern.
                    mmfs2_test::Scramble(original, uint32_t(100 + dx * 7 + dy));
                    original.FillRect(10, 10, 30, 5, 0);  // some key pixels
                    // Two twins, because each run destroys its own source: the reference has to
                    // start from the same pixels the engine did.
                    auto fast = Twin(original), slow = Twin(original);
                    HostImage& image = *fast;
                    BlitOptions o;
                    o.ink = ink;
                    // Only Semi uses this parameter; 40 of 128 mixes both colours, so a source
                    // pixel that was already overwritten changes the result.
                    o.modeParam = 40;
                    o.transparent = keyed;
                    ASSERT_TRUE(
                        BlitSurface(SurfaceOf(image), {0, 0, 70, 40}, SurfaceOf(image), dx, dy, o));
                    blit_reference::Blit(SurfaceOf(*slow), {0, 0, 70, 40}, SurfaceOf(*slow), dx, dy,
                                         o);
                    // Has to hold before the stretch below, which works on the outcome of this
                    // blit and would otherwise compare different inputs.
                    ASSERT_EQ(BufferBytes(image), BufferBytes(*slow)) << dx << "," << dy;
                    // Stretched onto itself too.
                    StretchSurface(SurfaceOf(image), {dx + 5, dy + 5, 50, 20}, SurfaceOf(image),
                                   {3, 4, 60, 30}, o, Resampling::Smooth);
                    blit_reference::Stretch(SurfaceOf(*slow), {dx + 5, dy + 5, 50, 20},
                                            SurfaceOf(*slow), {3, 4, 60, 30}, o,
                                            Resampling::Smooth);
                    // The source and target rectangles overlap and differ in size, so no single
                    // copying order keeps unread source pixels intact.
                    ASSERT_EQ(BufferBytes(image), BufferBytes(*slow)) << dx << "," << dy;
                }
            }
        }
    }
}

TEST(BlitSelf, ImageOntoItsOwnAlphaPlane) {
    // The colour pixels onto the image's own plane, the plane copied along:
    // what is read of the plane is what it held before.
    HostImage original;
    original.Create(40, 30, HostImage::GetPrototype(24));
    mmfs2_test::Scramble(original, 3);
    original.CreateAlpha();
    mmfs2_test::Scramble(*original.GetAlphaImage(), 4);
    auto fast = Twin(original), slow = Twin(original);
    HostImage& image = *fast;
    BlitOptions o;
    o.copyAlpha = true;
    ASSERT_TRUE(
        BlitSurface(SurfaceOf(image), {0, 0, 40, 30}, SurfaceOf(*image.GetAlphaImage()), 2, 1, o));
    blit_reference::Blit(SurfaceOf(*slow), {0, 0, 40, 30}, SurfaceOf(*slow->GetAlphaImage()), 2, 1,
                         o);
    EXPECT_TRUE(Alphas(image) == Alphas(*slow));
    // Guards against an empty success: two planes that were both left alone would be equal too.
    EXPECT_FALSE(Alphas(image) == Alphas(original));
    // The colours were only the source here and must come out the same on both sides.
    EXPECT_EQ(BufferBytes(image), BufferBytes(*slow));
}

// ---- Filter blits whose routine runs any code ----------------------------------------------

struct Watch {
    int calls = 0;
    int endAt = 0;
};
// The filter routine receives three numbers and no context, so Counting reaches its counter
// through this global. It must be set before a blit that uses Counting; EndsAt gets the same
// object through its context pointer.
Watch* watch = nullptr;

// Returns the inverted source, so a black source pixel shows as white wherever a result was really
// stored.
uint32_t KANVO_STDCALL Counting(uint32_t, uint32_t source, uint32_t) {
    ++watch->calls;
    return source ^ 0xFFFFFF;
}
// True means go on. It turns false as soon as the number of calls reaches endAt.
bool EndsAt(void* context) {
    auto w = static_cast<Watch*>(context);
    return w->calls < w->endAt;
}

TEST(BlitFilter, EndsWhereTheDestinationWentAway) {
    HostImage source, target;
    source.Create(10, 10, HostImage::GetPrototype(24));
    source.Fill(0x000000);
    target.Create(10, 10, HostImage::GetPrototype(24));
    target.Fill(0x111111);
    Watch w;
    w.endAt = 25;
    watch = &w;
    EXPECT_FALSE(FilterBlitSurface(SurfaceOf(source), {0, 0, 10, 10}, SurfaceOf(target), 0, 0,
                                   false, Counting, 0, EndsAt, &w));
    // The check follows the routine and comes before the store: the 25th call is made and counted,
    // then its result is dropped and the blit returns false.
    EXPECT_EQ(w.calls, 25);
    // 24 pixels written, from the top row on, the 25th not.
    EXPECT_EQ(target.GetPixel(3, 2), 0xFFFFFFu);
    // 24 pixels are two full rows of 10 and 4 more, so (3, 2) is the last one written and (4, 2)
    // the first one left.
    EXPECT_EQ(target.GetPixel(4, 2), 0x111111u);
    // The routine is not called for key pixels of a transparent blit.
    w = Watch{0, 1000};
    source.SetTransparentColor(0);
    // The left half becomes red and the right half stays black, the key, which leaves 5 * 10 = 50
    // pixels for the routine. The limit of 1000 lies above the 100 pixels of the image, so the
    // check never ends this blit.
    source.FillRect(0, 0, 5, 10, 0x0000FF);
    EXPECT_TRUE(FilterBlitSurface(SurfaceOf(source), {0, 0, 10, 10}, SurfaceOf(target), 0, 0, true,
                                  Counting, 0, EndsAt, &w));
    EXPECT_EQ(w.calls, 50);
    // The counter is a local variable, so the global must not point at it once the test returns.
    watch = nullptr;
}

}  // namespace
