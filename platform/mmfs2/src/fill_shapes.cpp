// The shapes drawn with fill objects, and FillWith.
//
// Each shape's fill objects paint its bounding box in the box's own
// coordinates. The library's own fills are read where they are: a colour
// from a row of it, a tiled image from the tile with its origin moved to the
// box's corner, exactly what they would paint into a box-sized image. Any
// other fill (a plug-in's gradient) paints such an image, the layer, through
// its FillArea, limited by the layer's clipping rectangle to the part of the
// box that can show. The rasteriser then gives the shape's coverage and
// FillPainter writes it from the sources as a blit writes
// (docs/host-image-library.md, "Drawing with fill objects").
#include <memory>
#include <new>

#include "blit/snapshot.h"
#include "image_state.h"
#include "mmfs2/mmfs2.h"
#include "paint/fill_painter.h"
#include "paint/solid_painter.h"
#include "raster/antialiased.h"
#include "sdk/fill_data.h"

using namespace mmfs2;

namespace {

// A shape's bounding box: the columns [left, right) and rows [top, bottom)
// its coverage can reach.
struct Box64 {
    int64_t left = 0, top = 0, right = 0, bottom = 0;
    bool Empty() const { return right <= left || bottom <= top; }
};

Box64 BoxOfCorners(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    return Box64{x1 < x2 ? x1 : x2, y1 < y2 ? y1 : y2, x1 < x2 ? x2 : x1, y1 < y2 ? y2 : y1};
}

// Vertices are corners: the box of their extremes.
Box64 BoxOfPoints(const int32_t* points, int32_t count) {
    if (!points || count < 3) return Box64{};
    Box64 box{points[0], points[1], points[0], points[1]};
    for (int32_t i = 1; i < count; ++i) {
        const int64_t x = points[2 * i], y = points[2 * i + 1];
        if (x < box.left) box.left = x;
        if (x > box.right) box.right = x;
        if (y < box.top) box.top = y;
        if (y > box.bottom) box.bottom = y;
    }
    return box;
}

// A line names pixels; a thickness t >= 2 reaches t / 2 (rounded down)
// beyond the ends' pixels before them and t - 1 - t / 2 after them.
Box64 BoxOfLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t thickness) {
    const int64_t t = thickness < 2 ? 1 : thickness, before = t / 2, after = t - 1 - before;
    const Box64 ends = BoxOfCorners(x1, y1, x2, y2);
    return Box64{ends.left - before, ends.top - before, ends.right + after + 1,
                 ends.bottom + after + 1};
}

bool Intersect(const ImageRect& clip, const Box64& box, ImageRect& visible) {
    int64_t left = box.left, right = box.right, top = box.top, bottom = box.bottom;
    ClampSpan(left, right, clip.left, clip.right);
    ClampSpan(top, bottom, clip.top, clip.bottom);
    if (right <= left || bottom <= top) return false;
    visible = ImageRect{int32_t(left), int32_t(top), int32_t(right), int32_t(bottom)};
    return true;
}

bool IsOwnFill(const CFillData* fill) {
    return dynamic_cast<const CFillFlat*>(fill) || dynamic_cast<const CFillMosaic*>(fill);
}

// One fill object made ready to paint one shape's box.
class ShapeFill {
public:
    // Any fill but the library's own: its FillArea paints the layer. False
    // when the box is too large for an image or the fill reports failure.
    bool PaintLayer(CFillData* fill, const Box64& box, const ImageRect& visible) {
        const int64_t width = box.right - box.left, height = box.bottom - box.top;
        if (width > INT32_MAX || height > INT32_MAX) return false;
        layer_ = std::make_unique<HostImage>();
        if (!layer_->Create(int32_t(width), int32_t(height), HostImage::GetPrototype(24))) {
            return false;
        }
        // Only what can show is painted. (A layer without a clipping
        // rectangle takes the fill's pixels the fastest way.)
        if (visible.left != box.left || visible.top != box.top || visible.right != box.right ||
            visible.bottom != box.bottom) {
            layer_->SetClipRect(int32_t(visible.left - box.left), int32_t(visible.top - box.top),
                                int32_t(visible.right - box.left),
                                int32_t(visible.bottom - box.top));
        }
        if (!fill->FillArea(layer_.get(), 0, 0, int32_t(width) - 1, int32_t(height) - 1, 0)) {
            return false;
        }
        // The fill's code may have done anything to the layer.
        const blit::Surface layer = blit::SurfaceOf(*layer_);
        if (layer.width != width || layer.height != height || layer.bytesPerPixel != 3) {
            return false;
        }
        source_.SetLayer(layer, box.left, box.top);
        return true;
    }

    // The library's own fills, read where they are. False for a tiled fill
    // without a source with pixels.
    bool ReadOwn(CFillData* fill, const Box64& box, const ImageRect& visible,
                 const blit::Surface& target) {
        if (const auto* flat = dynamic_cast<const CFillFlat*>(fill)) {
            source_.SetColour(flat->colour, visible.right - visible.left);
            return true;
        }
        const auto* mosaic = dynamic_cast<const CFillMosaic*>(fill);
        if (!mosaic || !mosaic->source) return false;
        blit::Surface tile = blit::SurfaceOf(*mosaic->source);
        if (!tile.valid()) return false;
        // A tile that is the image drawn on (or shares its memory) is read as
        // it was before the shape.
        if (blit::Overlap(tile.PixelsBegin(), tile.PixelsEnd(), target.PixelsBegin(),
                          target.PixelsEnd())) {
            if (!tileCopy_.Take(tile, 0, 0, tile.width, tile.height, false)) return false;
            tile = tileCopy_.surface();
        }
        source_.SetTile(tile, box.left + int64_t(mosaic->XOffset()),
                        box.top + int64_t(mosaic->YOffset()), true);
        return true;
    }

    const FillSource* Source() const { return &source_; }

private:
    FillSource source_;
    std::unique_ptr<HostImage> layer_;
    blit::Snapshot tileCopy_;
};

// Paints the shape whose coverage `cover(clip, sink)` gives, its box `box`,
// the fill ink from `fill` and the outline ink from `outline`.
template <class Cover>
void PaintShape(HostImage& image, const Box64& box, CFillData* fill, CFillData* outline,
                bool transparent, int32_t mode, int32_t modeParam, Cover&& cover) {
    try {
        ImageRect visible;
        if (!fill && !outline) return;
        if (!Intersect(image.GetClipRect(), box, visible)) return;
        ShapeFill inside, band;
        const FillSource* fillSource = nullptr;
        const FillSource* outlineSource = nullptr;
        // Fills of other code paint their layers first: that code may do
        // anything, and what the library reads afterwards is then as it left it.
        if (fill && !IsOwnFill(fill) && inside.PaintLayer(fill, box, visible)) {
            fillSource = inside.Source();
        }
        if (outline && outline != fill && !IsOwnFill(outline) &&
            band.PaintLayer(outline, box, visible)) {
            outlineSource = band.Source();
        }
        const blit::Surface target = blit::SurfaceOf(image);
        if (!target.valid() || !Intersect(target.clip, box, visible)) return;
        if (fill && IsOwnFill(fill) && inside.ReadOwn(fill, box, visible, target)) {
            fillSource = inside.Source();
        }
        if (outline && outline != fill && IsOwnFill(outline) &&
            band.ReadOwn(outline, box, visible, target)) {
            outlineSource = band.Source();
        }
        if (outline && outline == fill) outlineSource = fillSource;
        if (!fillSource && !outlineSource) return;

        blit::BlitOptions options;
        options.transparent = transparent;
        options.ink = blit::InkOfMode(mode);
        options.modeParam = modeParam;
        FillPainter painter(target, fillSource, outlineSource, options);
        cover(raster::ClipBox{target.clip.left, target.clip.top, target.clip.right,
                              target.clip.bottom},
              painter);
    } catch (const std::bad_alloc&) {
        // Without the memory for a layer, a row or an edge list nothing more
        // is drawn.
    }
}

}  // namespace

bool HostImage::FillWith(CFillData* fill) {
    if (!fill || !state_->HasPixels()) return false;
    return fill->FillArea(this, 0, 0, state_->Width() - 1, state_->Height() - 1, 0) != 0;
}

void HostImage::LineWithFill(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t thickness,
                             CFillData* fill, bool antiAliasing, bool transparent, int32_t mode,
                             int32_t modeParam) {
    // A line's coverage is all outline ink: the fill paints both.
    PaintShape(*this, BoxOfLine(x1, y1, x2, y2, thickness), fill, fill, transparent, mode,
               modeParam, [&](const raster::ClipBox& clip, raster::CoverageSink& sink) {
                   if (antiAliasing) {
                       raster::AntialiasedLine(x1, y1, x2, y2, thickness, clip, sink);
                   } else {
                       raster::LineCoverage(x1, y1, x2, y2, thickness, clip, sink);
                   }
               });
}

// ---- Outlined: always aliased ----------------------------------------------------------
// The outline band and the inside meet inside the shape; only the shape's
// outer edge could be anti-aliased, and a blended outer edge around a hard
// inner one looks worse than both hard. The object passes 0 here anyway.

void HostImage::RectangleWithFill(int32_t x1, int32_t y1, int32_t x2, int32_t y2, CFillData* fill,
                                  int32_t thickness, CFillData* outline, bool, bool transparent,
                                  int32_t mode, int32_t modeParam, bool fillFlag) {
    CFillData* inside = fillFlag ? fill : nullptr;
    PaintShape(
        *this, BoxOfCorners(x1, y1, x2, y2), inside, thickness > 0 ? outline : nullptr, transparent,
        mode, modeParam, [&](const raster::ClipBox& clip, raster::CoverageSink& sink) {
            raster::RectangleCoverage({x1, y1, x2, y2, thickness, inside != nullptr}, clip, sink);
        });
}

void HostImage::EllipseWithFill(int32_t x1, int32_t y1, int32_t x2, int32_t y2, CFillData* fill,
                                int32_t thickness, CFillData* outline, bool, bool transparent,
                                int32_t mode, int32_t modeParam, bool fillFlag) {
    CFillData* inside = fillFlag ? fill : nullptr;
    PaintShape(
        *this, BoxOfCorners(x1, y1, x2, y2), inside, thickness > 0 ? outline : nullptr, transparent,
        mode, modeParam, [&](const raster::ClipBox& clip, raster::CoverageSink& sink) {
            raster::EllipseCoverage({x1, y1, x2, y2, thickness, inside != nullptr}, clip, sink);
        });
}

void HostImage::PolygonWithFill(const int32_t* points, int32_t count, CFillData* fill,
                                int32_t thickness, CFillData* outline, bool, bool transparent,
                                int32_t mode, int32_t modeParam, bool fillFlag) {
    CFillData* inside = fillFlag ? fill : nullptr;
    PaintShape(*this, BoxOfPoints(points, count), inside, thickness > 0 ? outline : nullptr,
               transparent, mode, modeParam,
               [&](const raster::ClipBox& clip, raster::CoverageSink& sink) {
                   raster::PolygonCoverage(points, count, thickness, inside != nullptr, clip, sink);
               });
}

// ---- Fill-only -------------------------------------------------------------------------

void HostImage::RectangleWithFill(int32_t x1, int32_t y1, int32_t x2, int32_t y2, CFillData* fill,
                                  bool, bool transparent, int32_t mode, int32_t modeParam) {
    // Its edges lie on pixel edges: anti-aliasing changes nothing.
    PaintShape(*this, BoxOfCorners(x1, y1, x2, y2), fill, nullptr, transparent, mode, modeParam,
               [&](const raster::ClipBox& clip, raster::CoverageSink& sink) {
                   raster::RectangleCoverage({x1, y1, x2, y2, 0, true}, clip, sink);
               });
}

void HostImage::EllipseWithFill(int32_t x1, int32_t y1, int32_t x2, int32_t y2, CFillData* fill,
                                bool antiAliasing, bool transparent, int32_t mode,
                                int32_t modeParam) {
    PaintShape(*this, BoxOfCorners(x1, y1, x2, y2), fill, nullptr, transparent, mode, modeParam,
               [&](const raster::ClipBox& clip, raster::CoverageSink& sink) {
                   if (antiAliasing) {
                       raster::AntialiasedEllipse(x1, y1, x2, y2, clip, sink);
                   } else {
                       raster::EllipseCoverage({x1, y1, x2, y2, 0, true}, clip, sink);
                   }
               });
}

void HostImage::PolygonWithFill(const int32_t* points, int32_t count, CFillData* fill,
                                bool antiAliasing, bool transparent, int32_t mode,
                                int32_t modeParam) {
    PaintShape(*this, BoxOfPoints(points, count), fill, nullptr, transparent, mode, modeParam,
               [&](const raster::ClipBox& clip, raster::CoverageSink& sink) {
                   if (antiAliasing) {
                       raster::AntialiasedPolygon(points, count, clip, sink);
                   } else {
                       raster::PolygonCoverage(points, count, 0, true, clip, sink);
                   }
               });
}
