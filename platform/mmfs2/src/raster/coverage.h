// Coverage: which pixels a shape covers, as horizontal spans.
//
// The rasteriser only decides coverage; a SpanSink receives it, one span at a
// time, already clipped, and does the writing (paint/). Spans carry the ink
// they are drawn with: a shape's outline band, or its interior.
//
// The rules (docs/host-image-library.md, "Shapes"):
// - Coordinates name the corners between pixels; pixel (x, y) covers the unit
//   square from (x, y) to (x + 1, y + 1) and is covered when its centre
//   (x + 0.5, y + 0.5) is inside the shape.
// - A box (x1, y1, x2, y2) spans columns min..max-1 and rows min..max-1: the
//   far edges are outside, corners may come in any order, an empty box draws
//   nothing.
// - An outline of thickness t lies inside the shape: the pixels of the shape
//   within t of its edge. Thickness 0 or less: no outline.
// - Lines name pixels, not corners, and cover both end pixels.
#pragma once

#include <cstddef>
#include <cstdint>

namespace mmfs2::raster {

enum class Ink : uint8_t { Fill, Outline };

// The clipping rectangle, right and bottom exclusive, within the image.
struct ClipBox {
    int32_t left, top, right, bottom;
    bool Empty() const { return right <= left || bottom <= top; }
};

// A run [x0, x1) of row y, x0 < x1, inside the clip box, and its ink.
struct Span {
    int32_t y, x0, x1;
    Ink ink;
};

// Receives a shape's spans in batches. Spans of one shape never overlap.
class SpanSink {
public:
    virtual void Spans(const Span* spans, size_t count) = 0;

protected:
    ~SpanSink() = default;
};

// What the coverage code writes through: spans gathered and handed over 256
// at a time, so the sink's loop runs without a call per span.
class SpanBatch {
public:
    explicit SpanBatch(SpanSink& sink) : sink_(sink) {}
    ~SpanBatch() { Flush(); }
    SpanBatch(const SpanBatch&) = delete;
    SpanBatch& operator=(const SpanBatch&) = delete;

    void Add(int32_t y, int32_t x0, int32_t x1, Ink ink) {
        spans_[count_++] = Span{y, x0, x1, ink};
        if (count_ == kCapacity) Flush();
    }
    void Flush() {
        if (count_) sink_.Spans(spans_, count_);
        count_ = 0;
    }

private:
    static constexpr size_t kCapacity = 256;
    SpanSink& sink_;
    Span spans_[kCapacity];
    size_t count_ = 0;
};

// Rectangle and ellipse: the shape in the box (x1, y1, x2, y2); its outline
// band of `thickness` pixels; the interior within the band if `fill`.
struct BoxShape {
    int32_t x1, y1, x2, y2;
    int32_t thickness;
    bool fill;
};

void RectangleCoverage(const BoxShape& shape, const ClipBox& clip, SpanSink& sink);
void EllipseCoverage(const BoxShape& shape, const ClipBox& clip, SpanSink& sink);

// A line from pixel (x1, y1) to pixel (x2, y2), both covered, in Ink::Outline.
// Thickness below 2 gives the 1-pixel line; t >= 2 the pixels whose centres
// lie within t/2 of the segment between the two pixels' centres (odd t) or
// top-left corners (even t): round ends, exactly t pixels across a
// horizontal or vertical line.
void LineCoverage(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t thickness,
                  const ClipBox& clip, SpanSink& sink);

// A polygon of `count` vertices (x, y pairs in `points`), closed, filled by
// the even-odd rule. Fewer than 3 vertices cover nothing. Its outline band:
// the covered pixels whose centres lie within `thickness` of an edge.
void PolygonCoverage(const int32_t* points, int32_t count, int32_t thickness, bool fill,
                     const ClipBox& clip, SpanSink& sink);

}  // namespace mmfs2::raster
