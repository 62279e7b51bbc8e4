// Fill objects and the shapes drawn with them: the library's colour and tiled
// fills, the box the fill objects are asked to paint, and the shapes written
// as a blit writes, against a plain per-pixel reference.
//
// The reference takes every pixel of the image in turn: the aliased shape's
// pixel rule (raster_reference) says whether it is inside or outline; the
// fill's colour there is worked out from the shape's box by the fill's own
// definition; and the pixel is written by the per-pixel blit reference, as a
// one-pixel source image with the tile's transparent colour. The library
// must match it byte for byte, padding included.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "blit/surface.h"
#include "blit_reference.h"
#include "image_test_support.h"
#include "raster/antialiased.h"
#include "raster_reference.h"
#include "sdk/fill_data.h"

namespace {

using mmfs2::blit::BlitOptions;
using mmfs2::blit::InkOfMode;
using mmfs2::blit::Surface;
using mmfs2::blit::SurfaceOf;
using mmfs2_test::BufferBytes;
using mmfs2_test::NewImage;
using mmfs2_test::Scramble;

int64_t FloorMod(int64_t a, int64_t b) {
    const int64_t m = a % b;
    return m < 0 ? m + b : m;
}

// A fill of other code: a pattern that depends on the position it is asked
// to paint, so where the box's corner lies shows. It records its calls.
class PatternFill final : public CFillData {
public:
    void Destroy(uint32_t flags) override { DestroyFill(this, flags); }
    static uint32_t Colour(int64_t x, int64_t y) {
        return uint32_t((x * 0x9E3779B1u) ^ (y * 0x85EBCA77u) ^ (x * y)) & 0xFFFFFF;
    }
    int32_t FillArea(HostImage* target, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                     int32_t extra) override {
        calls.push_back({x1, y1, x2, y2, extra, target->GetWidth(), target->GetHeight()});
        for (int64_t y = y1; y <= y2; ++y) {
            for (int64_t x = x1; x <= x2; ++x) {
                target->SetPixel(int32_t(x), int32_t(y), Colour(x, y) | 0xAB000000u);
            }
        }
        return result;
    }
    struct Call {
        int32_t x1, y1, x2, y2, extra, targetWidth, targetHeight;
    };
    std::vector<Call> calls;
    int32_t result = 1;
};

// The colour `fill` paints at (x, y) of the box's own coordinates; `tile` is
// a copy of a tiled fill's source taken before the shape was drawn.
uint32_t ColourIn(const CFillData* fill, const HostImage* tile, int64_t x, int64_t y) {
    if (auto* flat = dynamic_cast<const CFillFlat*>(fill)) return flat->colour & 0xFFFFFF;
    if (auto* mosaic = dynamic_cast<const CFillMosaic*>(fill)) {
        return tile->GetPixel(int32_t(FloorMod(x - mosaic->XOffset(), tile->GetWidth())),
                              int32_t(FloorMod(y - mosaic->YOffset(), tile->GetHeight())));
    }
    return PatternFill::Colour(x, y);
}

// The shape kinds, with their boxes and their pixel rules.
enum class Kind { Rectangle, Ellipse, Polygon, Line };

struct ShapeCase {
    Kind kind;
    int32_t x1, y1, x2, y2;
    std::vector<int32_t> points;
    int32_t thickness;
    bool outlined;  // the outlined form (else fill-only)
    bool fillFlag;
};

struct Box {
    int64_t left, top;
};

Box BoxOf(const ShapeCase& s) {
    if (s.kind == Kind::Polygon) {
        int64_t left = s.points[0], top = s.points[1];
        for (size_t i = 0; i < s.points.size(); i += 2) {
            left = std::min<int64_t>(left, s.points[i]);
            top = std::min<int64_t>(top, s.points[i + 1]);
        }
        return {left, top};
    }
    const int64_t left = std::min(s.x1, s.x2), top = std::min(s.y1, s.y2);
    if (s.kind != Kind::Line) return {left, top};
    const int64_t before = s.thickness < 2 ? 0 : s.thickness / 2;
    return {left - before, top - before};
}

// 0 outside, 1 inside, 2 outline: the aliased pixel rules on a map that has
// the target's size and clipping rectangle.
std::unique_ptr<HostImage> InkMap(const HostImage& target, const ShapeCase& s) {
    std::unique_ptr<HostImage> map(NewImage(target.GetWidth(), target.GetHeight(), 0));
    const ImageRect clip = target.GetClipRect();
    map->SetClipRect(clip.left, clip.top, clip.right, clip.bottom);
    const int32_t t = s.outlined ? s.thickness : 0;
    const bool fill = s.outlined ? s.fillFlag : true;
    switch (s.kind) {
        case Kind::Rectangle:
            reference::Rectangle(*map, s.x1, s.y1, s.x2, s.y2, 1, t, 2, fill);
            break;
        case Kind::Ellipse:
            reference::Ellipse(*map, s.x1, s.y1, s.x2, s.y2, 1, t, 2, fill);
            break;
        case Kind::Polygon:
            reference::Polygon(*map, s.points.data(), int32_t(s.points.size() / 2), 1, t, 2, fill);
            break;
        case Kind::Line:
            reference::Line(*map, s.x1, s.y1, s.x2, s.y2, s.thickness, 2);
            break;
    }
    return map;
}

// One pixel written as a blit of a one-pixel image.
void BlitPixel(const Surface& target, int32_t x, int32_t y, uint32_t colour, uint32_t key,
               bool keyed, const uint8_t* coverage, const BlitOptions& options) {
    uint8_t bytes[3];
    mmfs2::blit::StoreColour(bytes, 3, colour);
    uint8_t alpha = coverage ? *coverage : 0;
    Surface pixel;
    pixel.top = bytes;
    pixel.pitchBytes = 3;
    pixel.width = pixel.height = 1;
    pixel.key = key;
    pixel.alpha = coverage ? &alpha : nullptr;
    pixel.alphaPitchBytes = 1;
    pixel.clip = ImageRect{0, 0, 1, 1};
    BlitOptions o = options;
    o.transparent = options.transparent && keyed;
    blit_reference::Blit(pixel, {0, 0, 1, 1}, target, x, y, o);
}

// What the shape does to `target`, pixel by pixel. `inkOf(x, y)` gives the
// ink (0 none, 1 inside, 2 outline) and `coverageOf(x, y)` the coverage of
// an anti-aliased shape (null: whole pixels).
template <class InkOf, class CoverageOf>
void ReferenceDraw(HostImage& target, Box box, const CFillData* fill, const CFillData* outline,
                   const BlitOptions& options, InkOf inkOf, CoverageOf coverageOf) {
    // Tiles are read as they were before the shape (the target may be one).
    auto copyOf = [](const CFillData* f) -> std::unique_ptr<HostImage> {
        auto* mosaic = dynamic_cast<const CFillMosaic*>(f);
        if (!mosaic || !mosaic->source) return nullptr;
        auto copy = std::make_unique<HostImage>();
        copy->Clone(*mosaic->source);
        return copy;
    };
    const std::unique_ptr<HostImage> fillTile = copyOf(fill), outlineTile = copyOf(outline);
    const Surface surface = SurfaceOf(target);
    for (int32_t y = 0; y < target.GetHeight(); ++y) {
        for (int32_t x = 0; x < target.GetWidth(); ++x) {
            const int ink = inkOf(x, y);
            if (ink == 0) continue;
            const CFillData* f = ink == 1 ? fill : outline;
            if (!f) continue;
            const HostImage* tile = ink == 1 ? fillTile.get() : outlineTile.get();
            if (dynamic_cast<const CFillMosaic*>(f) && !tile) continue;
            const uint32_t colour = ColourIn(f, tile, x - box.left, y - box.top);
            const uint32_t key = tile ? tile->GetTransparentColor() : 0;
            BlitPixel(surface, x, y, colour, key, tile != nullptr, coverageOf(x, y), options);
        }
    }
}

// The library's operation for the case.
void Draw(HostImage& image, const ShapeCase& s, CFillData* fill, CFillData* outline, bool aa,
          bool transparent, int32_t mode, int32_t modeParam) {
    const int32_t* points = s.points.data();
    const int32_t count = int32_t(s.points.size() / 2);
    switch (s.kind) {
        case Kind::Rectangle:
            if (s.outlined) {
                image.RectangleWithFill(s.x1, s.y1, s.x2, s.y2, fill, s.thickness, outline, aa,
                                        transparent, mode, modeParam, s.fillFlag);
            } else {
                image.RectangleWithFill(s.x1, s.y1, s.x2, s.y2, fill, aa, transparent, mode,
                                        modeParam);
            }
            break;
        case Kind::Ellipse:
            if (s.outlined) {
                image.EllipseWithFill(s.x1, s.y1, s.x2, s.y2, fill, s.thickness, outline, aa,
                                      transparent, mode, modeParam, s.fillFlag);
            } else {
                image.EllipseWithFill(s.x1, s.y1, s.x2, s.y2, fill, aa, transparent, mode,
                                      modeParam);
            }
            break;
        case Kind::Polygon:
            if (s.outlined) {
                image.PolygonWithFill(points, count, fill, s.thickness, outline, aa, transparent,
                                      mode, modeParam, s.fillFlag);
            } else {
                image.PolygonWithFill(points, count, fill, aa, transparent, mode, modeParam);
            }
            break;
        case Kind::Line:
            image.LineWithFill(s.x1, s.y1, s.x2, s.y2, s.thickness, fill, aa, transparent, mode,
                               modeParam);
            break;
    }
}

// The first pixel where the images differ, or "" when none does.
std::string FirstDifference(const HostImage& image, const HostImage& expected) {
    for (int32_t y = 0; y < image.GetHeight(); ++y) {
        for (int32_t x = 0; x < image.GetWidth(); ++x) {
            const uint32_t a = image.GetPixelValue(x, y), b = expected.GetPixelValue(x, y);
            if (a != b) {
                char text[96];
                snprintf(text, sizeof text, "(%d, %d): %06X, expected %06X", x, y, a, b);
                return text;
            }
        }
    }
    return "";
}

// The bytes of an image's buffer that are not pixels: row padding.
std::vector<uint8_t> Padding(HostImage& image) {
    const std::vector<uint8_t> bytes = BufferBytes(image);
    const size_t rowBytes = size_t(std::abs(image.GetPitch()));
    const size_t used = size_t(image.GetWidth()) * size_t(image.GetDepth() / 8);
    std::vector<uint8_t> padding;
    for (size_t row = 0; row < size_t(image.GetHeight()); ++row) {
        for (size_t i = used; i < rowBytes; ++i) padding.push_back(bytes[row * rowBytes + i]);
    }
    return padding;
}

// ---- Random cases ------------------------------------------------------------------

class Cases {
public:
    explicit Cases(uint32_t seed) : random_(seed) {}

    int32_t Int(int32_t lo, int32_t hi) {
        return std::uniform_int_distribution<int32_t>(lo, hi)(random_);
    }
    bool Chance(int percent) { return Int(0, 99) < percent; }

    ShapeCase Shape(int32_t width, int32_t height) {
        ShapeCase s{};
        s.kind = Kind(Int(0, 3));
        auto x = [&] { return Int(-8, width + 8); };
        auto y = [&] { return Int(-8, height + 8); };
        s.x1 = x(), s.y1 = y(), s.x2 = x(), s.y2 = y();
        for (int32_t i = Int(3, 7); i > 0; --i) s.points.push_back(x()), s.points.push_back(y());
        s.thickness = Int(-1, 6);
        s.outlined = s.kind != Kind::Line && Chance(60);
        s.fillFlag = Chance(75);
        return s;
    }

    int32_t Mode() {
        static const int32_t modes[] = {0, 0, 1, 2, 3, 4, 5, 9, 10, 11, 7, -3};
        return modes[Int(0, 11)];
    }

    // A tile with a few pixels of its transparent colour; 8-bit now and then.
    std::unique_ptr<HostImage> Tile() {
        const int depth = Chance(15) ? 8 : 24;
        std::unique_ptr<HostImage> tile(NewImage(Int(1, 9), Int(1, 9), 0, depth));
        const uint32_t key = uint32_t(Int(0, 0xFFFFFF));
        tile->SetTransparentColor(depth == 8 ? (key & 0xFF) * 0x010101u : key);
        for (int32_t ty = 0; ty < tile->GetHeight(); ++ty) {
            for (int32_t tx = 0; tx < tile->GetWidth(); ++tx) {
                tile->SetPixel(tx, ty, Chance(25) ? key : uint32_t(Int(0, 0xFFFFFF)));
            }
        }
        return tile;
    }

    int32_t Offset() {
        if (Chance(10)) return Chance(50) ? INT32_MIN : INT32_MAX;
        return Int(-20, 20);
    }

private:
    std::mt19937 random_;
};

struct FillSet {
    std::unique_ptr<HostImage> tile;
    FillPointer<> object;
};

// A fill of each kind: colour (its top byte set now and then), tile (or the
// target itself as its tile), pattern.
FillSet MakeFill(Cases& cases, HostImage& target) {
    FillSet set;
    switch (cases.Int(0, 3)) {
        case 0:
            set.object = NewFill<CFillFlat>(uint32_t(cases.Int(0, 0xFFFFFF)) |
                                            (cases.Chance(30) ? 0x7F000000u : 0));
            break;
        case 1:
            set.tile = cases.Tile();
            set.object = NewFill<CFillMosaic>(set.tile.get(), cases.Offset(), cases.Offset());
            break;
        case 2:
            set.object = NewFill<CFillMosaic>(&target, cases.Offset(), cases.Offset());
            break;
        default:
            set.object = NewFill<PatternFill>();
            break;
    }
    return set;
}

void RandomClip(Cases& cases, HostImage& image) {
    if (cases.Chance(30)) {
        image.SetClipRect(cases.Int(-3, 10), cases.Int(-3, 10), cases.Int(5, 30), cases.Int(5, 30));
    }
}

TEST(FillShapes, RandomAliasedShapesEqualTheReference) {
    Cases cases(20261222);
    for (int round = 0; round < 3000; ++round) {
        SCOPED_TRACE(round);
        const int32_t width = cases.Int(1, 26), height = cases.Int(1, 20);
        const int depth = cases.Chance(10) ? 8 : 24;
        std::unique_ptr<HostImage> image(NewImage(width, height, 0, depth));
        Scramble(*image, uint32_t(round));
        image->SetTransparentColor(uint32_t(cases.Int(0, 0xFFFFFF)));
        RandomClip(cases, *image);
        std::unique_ptr<HostImage> expected(NewImage(width, height, 0, depth));
        expected->Clone(*image);
        const ImageRect clip = image->GetClipRect();
        expected->SetClipRect(clip.left, clip.top, clip.right, clip.bottom);

        const ShapeCase shape = cases.Shape(width, height);
        FillSet fill = MakeFill(cases, *image);
        FillSet other = MakeFill(cases, *image);
        // The expected image tiles itself where the drawn one does.
        auto retarget = [&](FillSet& set) {
            auto* mosaic = dynamic_cast<CFillMosaic*>(set.object.get());
            if (mosaic && mosaic->source == image.get()) mosaic->source = expected.get();
        };
        CFillData* fillObject = cases.Chance(10) ? nullptr : fill.object.get();
        CFillData* outlineObject = cases.Chance(25) ? fillObject : other.object.get();
        if (shape.kind == Kind::Line) outlineObject = fillObject;
        const bool transparent = cases.Chance(50);
        const int32_t mode = cases.Mode(), modeParam = cases.Int(-10, 140);

        const std::vector<uint8_t> padding = Padding(*image);
        Draw(*image, shape, fillObject, outlineObject, false, transparent, mode, modeParam);

        retarget(fill);
        retarget(other);
        BlitOptions options;
        options.transparent = transparent;
        options.ink = InkOfMode(mode);
        options.modeParam = modeParam;
        const auto map = InkMap(*expected, shape);
        const bool fillsInside = shape.kind == Kind::Line || !shape.outlined || shape.fillFlag;
        const bool outlines = shape.kind == Kind::Line || (shape.outlined && shape.thickness > 0);
        ReferenceDraw(
            *expected, BoxOf(shape), fillsInside ? fillObject : nullptr,
            outlines ? outlineObject : nullptr, options,
            [&](int32_t x, int32_t y) {
                const uint32_t ink = map->GetPixelValue(x, y);
                // A line is all outline ink, painted by its one fill.
                return shape.kind == Kind::Line && ink ? 2 : int(ink);
            },
            [](int32_t, int32_t) -> const uint8_t* { return nullptr; });
        ASSERT_EQ(FirstDifference(*image, *expected), "")
            << "kind " << int(shape.kind) << " outlined " << shape.outlined << " mode " << mode;
        ASSERT_EQ(Padding(*image), padding);
    }
}

// The coverage the anti-aliased rasteriser gives a shape, per pixel (0: none).
class Coverage final : public mmfs2::raster::CoverageSink {
public:
    Coverage(int32_t width, int32_t height) : width_(width), values_(size_t(width) * height, 0) {}
    void Spans(const mmfs2::raster::Span* spans, size_t count) override {
        for (size_t i = 0; i < count; ++i) {
            for (int32_t x = spans[i].x0; x < spans[i].x1; ++x) At(x, spans[i].y) = 255;
        }
    }
    void PartialRun(int32_t y, int32_t x0, int32_t x1, const uint8_t* coverage,
                    mmfs2::raster::Ink) override {
        for (int32_t x = x0; x < x1; ++x) At(x, y) = coverage[x - x0];
    }
    uint8_t& At(int32_t x, int32_t y) { return values_[size_t(y) * width_ + x]; }

private:
    int32_t width_;
    std::vector<uint8_t> values_;
};

// With anti-aliasing, the fill-only shapes and the line blend each edge pixel
// by its coverage as a blit blends by a source's alpha plane.
TEST(FillShapes, RandomAntialiasedShapesEqualTheReference) {
    Cases cases(44);
    for (int round = 0; round < 1500; ++round) {
        SCOPED_TRACE(round);
        const int32_t width = cases.Int(1, 26), height = cases.Int(1, 20);
        const int depth = cases.Chance(10) ? 8 : 24;
        std::unique_ptr<HostImage> image(NewImage(width, height, 0, depth));
        Scramble(*image, uint32_t(round));
        RandomClip(cases, *image);
        std::unique_ptr<HostImage> expected(NewImage(width, height, 0, depth));
        expected->Clone(*image);
        const ImageRect clip = image->GetClipRect();
        expected->SetClipRect(clip.left, clip.top, clip.right, clip.bottom);

        ShapeCase shape = cases.Shape(width, height);
        shape.outlined = false;
        FillSet fill = MakeFill(cases, *image);
        if (auto* mosaic = dynamic_cast<CFillMosaic*>(fill.object.get())) {
            if (mosaic->source == image.get()) mosaic->source = expected.get();
        }
        const bool transparent = cases.Chance(50);
        const int32_t mode = cases.Mode(), modeParam = cases.Int(-10, 140);
        const std::vector<uint8_t> padding = Padding(*image);
        // (The tile that is the image itself now points to the expected
        // image, the same pixels: the drawing reads it as it was.)
        Draw(*image, shape, fill.object.get(), fill.object.get(), true, transparent, mode,
             modeParam);

        Coverage coverage(width, height);
        const mmfs2::raster::ClipBox box{clip.left, clip.top, clip.right, clip.bottom};
        const int32_t count = int32_t(shape.points.size() / 2);
        switch (shape.kind) {
            case Kind::Rectangle:  // edges on pixel edges: the aliased rule
                break;
            case Kind::Ellipse:
                mmfs2::raster::AntialiasedEllipse(shape.x1, shape.y1, shape.x2, shape.y2, box,
                                                  coverage);
                break;
            case Kind::Polygon:
                mmfs2::raster::AntialiasedPolygon(shape.points.data(), count, box, coverage);
                break;
            case Kind::Line:
                mmfs2::raster::AntialiasedLine(shape.x1, shape.y1, shape.x2, shape.y2,
                                               shape.thickness, box, coverage);
                break;
        }
        const auto map = InkMap(*expected, shape);
        BlitOptions options;
        options.transparent = transparent;
        options.ink = InkOfMode(mode);
        options.modeParam = modeParam;
        const bool rectangle = shape.kind == Kind::Rectangle;
        ReferenceDraw(
            *expected, BoxOf(shape), fill.object.get(), fill.object.get(), options,
            [&](int32_t x, int32_t y) {
                if (rectangle) return int(map->GetPixelValue(x, y));
                return coverage.At(x, y) ? 1 : 0;
            },
            [&](int32_t x, int32_t y) -> const uint8_t* {
                if (rectangle || coverage.At(x, y) == 255) return nullptr;
                return &coverage.At(x, y);
            });
        ASSERT_EQ(FirstDifference(*image, *expected), "") << "kind " << int(shape.kind);
        ASSERT_EQ(Padding(*image), padding);
    }
}

// ---- The fill objects alone ---------------------------------------------------------

// CFillFlat and CFillMosaic paint the inclusive rectangle inside the target's
// clipping rectangle, the mosaic anchored at the target's (0, 0).
TEST(FillObjects, RandomAreasEqualTheirDefinitions) {
    Cases cases(99);
    for (int round = 0; round < 2000; ++round) {
        SCOPED_TRACE(round);
        const int32_t width = cases.Int(1, 30), height = cases.Int(1, 24);
        const int depth = cases.Chance(15) ? 8 : 24;
        std::unique_ptr<HostImage> image(NewImage(width, height, 0, depth));
        Scramble(*image, uint32_t(round));
        RandomClip(cases, *image);
        const ImageRect clip = image->GetClipRect();
        std::unique_ptr<HostImage> before(NewImage(width, height, 0, depth));
        before->Clone(*image);
        const std::vector<uint8_t> padding = Padding(*image);

        FillSet fill = MakeFill(cases, *image);
        if (dynamic_cast<PatternFill*>(fill.object.get())) continue;
        int32_t x1 = cases.Int(-10, 40), y1 = cases.Int(-10, 34);
        int32_t x2 = cases.Int(-10, 40), y2 = cases.Int(-10, 34);
        if (cases.Chance(5)) x1 = INT32_MIN, x2 = INT32_MAX;
        auto* mosaic = dynamic_cast<CFillMosaic*>(fill.object.get());
        std::unique_ptr<HostImage> tile;
        if (mosaic) {
            tile = std::make_unique<HostImage>();
            tile->Clone(*mosaic->source);
        }
        EXPECT_EQ(fill.object->FillArea(image.get(), x1, y1, x2, y2, 0), 1);
        for (int32_t y = 0; y < height; ++y) {
            for (int32_t x = 0; x < width; ++x) {
                const bool painted = x >= x1 && x <= x2 && y >= y1 && y <= y2 && x >= clip.left &&
                                     x < clip.right && y >= clip.top && y < clip.bottom;
                uint32_t want = before->GetPixelValue(x, y);
                if (painted) {
                    uint32_t colour = ColourIn(fill.object.get(), tile.get(), x, y);
                    want = depth == 8 ? colour & 0xFF : colour;
                }
                ASSERT_EQ(image->GetPixelValue(x, y), want) << x << "," << y;
            }
        }
        ASSERT_EQ(Padding(*image), padding);
    }
}

// SetOffset(dx, dy) puts the tiles' origin at (dx, dy): the pattern moves
// right and down by the offset.
TEST(FillObjects, TheOffsetMovesTheTilesRightAndDown) {
    std::unique_ptr<HostImage> tile(NewImage(3, 2, 0));
    tile->SetPixel(0, 0, 0x0000FF);
    std::unique_ptr<HostImage> image(NewImage(9, 4, 0x777777));
    CFillMosaic mosaic(tile.get(), 0, 0);
    mosaic.SetOffset(2, 1);
    EXPECT_EQ(mosaic.XOffset(), 2);
    EXPECT_EQ(mosaic.YOffset(), 1);
    ASSERT_EQ(mosaic.FillArea(image.get(), 0, 0, 8, 3, 0), 1);
    for (int32_t y = 0; y < 4; ++y) {
        for (int32_t x = 0; x < 9; ++x) {
            const bool red = (x - 2 + 9) % 3 == 0 && (y - 1 + 4) % 2 == 0;
            EXPECT_EQ(image->GetPixel(x, y), red ? 0x0000FFu : 0u) << x << "," << y;
        }
    }
}

TEST(FillObjects, NothingToPaintWithOrOn) {
    std::unique_ptr<HostImage> image(NewImage(4, 4, 0x123456));
    HostImage empty;
    CFillFlat flat(0xFF);
    CFillMosaic noSource(nullptr, 0, 0), emptySource(&empty, 0, 0);
    EXPECT_EQ(flat.FillArea(nullptr, 0, 0, 3, 3, 0), 0);
    EXPECT_EQ(flat.FillArea(&empty, 0, 0, 3, 3, 0), 1);
    EXPECT_EQ(noSource.FillArea(image.get(), 0, 0, 3, 3, 0), 0);
    EXPECT_EQ(emptySource.FillArea(image.get(), 0, 0, 3, 3, 0), 0);
    EXPECT_EQ(CFillMosaic(image.get(), 0, 0).FillArea(&empty, 0, 0, 3, 3, 0), 0);
    EXPECT_EQ(flat.FillArea(image.get(), 3, 0, 2, 3, 0), 1);  // x1 > x2: nothing
    EXPECT_EQ(flat.Reserved(), 0);
    flat.SetOffset(5, 5);  // the base's: nothing
    for (int32_t y = 0; y < 4; ++y) {
        for (int32_t x = 0; x < 4; ++x) EXPECT_EQ(image->GetPixel(x, y), 0x123456u);
    }
}

// The fill is asked to paint the shape's box in the box's own coordinates,
// whatever part of it shows; FillWith asks for the whole image.
TEST(FillShapes, TheFillPaintsTheBoxFromZero) {
    std::unique_ptr<HostImage> image(NewImage(40, 30, 0));
    PatternFill fill;
    image->RectangleWithFill(-5, 12, 20, 50, &fill, false, false, 0, 0);
    image->EllipseWithFill(30, 4, 10, 9, &fill, 2, &fill, false, false, 0, 0, true);
    const int32_t triangle[] = {3, 8, 70, 2, 10, 25};
    image->PolygonWithFill(triangle, 3, &fill, true, false, 0, 0);
    image->LineWithFill(5, 5, 9, 20, 4, &fill, false, false, 0, 0);
    image->LineWithFill(7, 7, 7, 7, 1, &fill, true, false, 0, 0);
    ASSERT_EQ(fill.calls.size(), 5u);
    const int32_t expected[5][2] = {{25, 38}, {20, 5}, {67, 23}, {8, 19}, {1, 1}};
    for (size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(fill.calls[i].x1, 0);
        EXPECT_EQ(fill.calls[i].y1, 0);
        EXPECT_EQ(fill.calls[i].x2, expected[i][0] - 1);
        EXPECT_EQ(fill.calls[i].y2, expected[i][1] - 1);
        EXPECT_EQ(fill.calls[i].targetWidth, expected[i][0]);
        EXPECT_EQ(fill.calls[i].targetHeight, expected[i][1]);
        EXPECT_EQ(fill.calls[i].extra, 0);
    }
    // The ellipse with the fill as inside and outline painted it once.
    fill.calls.clear();
    EXPECT_TRUE(image->FillWith(&fill));
    ASSERT_EQ(fill.calls.size(), 1u);
    EXPECT_EQ(fill.calls[0].x2, 39);
    EXPECT_EQ(fill.calls[0].y2, 29);
    EXPECT_EQ(fill.calls[0].targetWidth, 40);  // the image itself
    EXPECT_EQ(image->GetPixel(17, 3), PatternFill::Colour(17, 3));
    fill.result = 0;
    EXPECT_FALSE(image->FillWith(&fill));
    EXPECT_FALSE(image->FillWith(nullptr));
    HostImage empty;
    EXPECT_FALSE(empty.FillWith(&fill));
}

// A fill that reports failure, or leaves the layer otherwise than it found
// it, paints nothing; a box too large for any image paints nothing with a
// fill of other code and everything with the library's own.
TEST(FillShapes, FillsThatFailOrMeddleDrawNothing) {
    class Meddling final : public CFillData {
    public:
        void Destroy(uint32_t flags) override { DestroyFill(this, flags); }
        int32_t FillArea(HostImage* target, int32_t, int32_t, int32_t, int32_t, int32_t) override {
            target->Fill(0xFFFFFF);
            target->Create(2, 2, HostImage::GetPrototype(24));
            return 1;
        }
    };
    std::unique_ptr<HostImage> image(NewImage(20, 20, 0x101010));
    PatternFill failing;
    failing.result = 0;
    Meddling meddling;
    image->RectangleWithFill(0, 0, 20, 20, &failing, false, false, 0, 0);
    image->EllipseWithFill(0, 0, 20, 20, &meddling, false, false, 0, 0);
    PatternFill pattern;
    image->RectangleWithFill(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, &pattern, false, false, 0,
                             0);
    EXPECT_TRUE(pattern.calls.empty());
    for (int32_t y = 0; y < 20; ++y) {
        for (int32_t x = 0; x < 20; ++x) ASSERT_EQ(image->GetPixel(x, y), 0x101010u);
    }
    CFillFlat flat(0x00FF00);
    image->SetClipRect(2, 3, 15, 16);
    image->EllipseWithFill(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, &flat, true, false, 0, 0);
    for (int32_t y = 0; y < 20; ++y) {
        for (int32_t x = 0; x < 20; ++x) {
            const bool in = x >= 2 && x < 15 && y >= 3 && y < 16;
            ASSERT_EQ(image->GetPixel(x, y), in ? 0x00FF00u : 0x101010u) << x << "," << y;
        }
    }
}

}  // namespace
