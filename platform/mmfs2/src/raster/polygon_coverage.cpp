// Polygons: the even-odd fill by scanline, and the outline band as the union
// of one capsule per edge.
//
// A pixel is covered when its centre has an odd number of edges to its left
// (the even-odd rule: the hole of a pentagram stays open, as in the Windows
// ALTERNATE mode). Centres lie half-way between integer rows, so no edge ever
// passes through a centre's row at a vertex; a centre exactly on an edge
// counts as right of that edge. Two polygons sharing an edge therefore cover
// each pixel along it exactly once: no gap, no overlap.
#include <emmintrin.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "raster/capsule.h"
#include "raster/coverage.h"
#include "raster/flood_scan.h"
#include "raster/row_line.h"
#include "raster/work_memory.h"

namespace mmfs2::raster {

namespace {

struct RowSpans {
    const int32_t* pairs;  // a0, b0, a1, b1, ...
    size_t count;          // values, twice the spans
    bool empty() const { return count == 0; }
    size_t size() const { return count; }
    int32_t operator[](size_t i) const { return pairs[i]; }
};

struct Edge {
    int64_t x0, y0, x1, y1;  // y0 < y1 for fill edges
};

// The outline reaches at most this far: beyond it the band of any polygon
// whose pixels the image can hold is the whole polygon (see below).
constexpr int64_t kMaxBandThickness = int64_t(1) << 30;

// An edge's crossing column, row by row: x = floor((A + k B) / C) with
// C = 2dy, stepped as quotient and remainder. The value never leaves the
// edge's own columns, so it is clamped to the clip only when read. Small,
// because a polygon of a million thin spikes keeps hundreds of thousands of
// these active at once. Polygons less than 2^30 pixels tall and 2^31 wide
// (all that games draw) step in 32 bits: C < 2^31, a remainder and a step's
// remainder add up to less than 2^32, and the quotient is at most dx.
template <class Int, class Unsigned>
struct ActiveEdge {
    Int x;
    Unsigned remainder;
    Int stepQuotient;
    Unsigned stepRemainder, divisor;
    int32_t lastRow;
    int32_t Crossing(const ClipBox& clip) const {
        return x < clip.left ? clip.left : x > clip.right ? clip.right : int32_t(x);
    }
    void Advance() {
        x += stepQuotient;
        remainder += stepRemainder;
        if (remainder >= divisor) {
            remainder -= divisor;
            ++x;
        }
    }
};
using NarrowEdge = ActiveEdge<int32_t, uint32_t>;
using WideEdge = ActiveEdge<int64_t, uint64_t>;

// Even-odd spans of each row, from the crossings of the active edges.
template <class Active>
class FillRows {
public:
    FillRows(const std::vector<Edge>& edges, const ClipBox& clip, int32_t firstRow, int32_t endRow)
        : clip_(clip) {
        for (const Edge& e : edges) {
            if (e.y1 <= firstRow || e.y0 >= endRow) continue;
            // An edge right of the clip only toggles pixels that are not drawn.
            if (std::min(e.x0, e.x1) >= clip.right) continue;
            edges_.push_back(e);
        }
        std::sort(edges_.begin(), edges_.end(),
                  [](const Edge& a, const Edge& b) { return a.y0 < b.y0; });
    }

    // The spans of row y, sorted pairs [a, b); rows must come in order.
    RowSpans Row(int32_t y) {
        while (next_ < edges_.size() && edges_[next_].y0 <= y) Activate(edges_[next_++], y);
        // Order does not matter: an edge that ends is replaced by the last.
        // The crossings go to a buffer sized beforehand (one per edge, and
        // one spare for the closing crossing): no checks in the loop.
        if (crossings_.size() < active_.size() + 1) crossings_.resize(2 * active_.size() + 2);
        int32_t* out = crossings_.data();
        size_t count = 0;
        for (size_t i = 0; i < active_.size();) {
            Active& a = active_[i];
            out[count++] = a.Crossing(clip_);
            if (a.lastRow > y) {
                a.Advance();
                ++i;
            } else {
                a = active_.back();
                active_.pop_back();
            }
        }
        if (spans_.size() < count + 2) spans_.resize(2 * count + 2);
        spanCount_ = 0;
        if (count > kCrowded) {
            ParitySpans(count);
        } else {
            SortedSpans(count);
        }
        return RowSpans{spans_.data(), spanCount_};
    }

private:
    // Pixel i lies right of the edge in row y when i + 0.5 >= x(y + 0.5):
    //   i >= ceil(x0 - 0.5 + (2k + 1) dx / 2dy),  k = y - y0,
    // that is floor((2 x0 dy + dy - 1 + (2k + 1) dx) / 2dy).
    void Activate(const Edge& e, int32_t y) {
        const int64_t dx = e.x1 - e.x0, dy = e.y1 - e.y0, k = y - e.y0;
        const Int128 a = Add(Mul(2 * e.x0 + 1, dy), MulAdd(2 * k + 1, dx, Wide(-1)));
        const int64_t bound = int64_t(1) << 40;
        int64_t remainder = 0, stepRemainder = 0;
        const int64_t x = FloorDivClamped(a, 2 * dy, -bound, bound, &remainder);
        const int64_t stepQuotient =
            FloorDivClamped(Wide(2 * dx), 2 * dy, -bound, bound, &stepRemainder);
        Active edge{};
        edge.x = decltype(edge.x)(x);
        edge.remainder = decltype(edge.remainder)(remainder);
        edge.stepQuotient = decltype(edge.stepQuotient)(stepQuotient);
        edge.stepRemainder = decltype(edge.stepRemainder)(stepRemainder);
        edge.divisor = decltype(edge.divisor)(2 * dy);
        edge.lastRow = int32_t(e.y1 - 1);
        active_.push_back(edge);
    }

    // Few crossings: sorted, they pair up into spans. Crossings right of
    // every pixel of the clip were left out, so an odd count closes at the
    // clip's right edge.
    void SortedSpans(size_t count) {
        int32_t* c = crossings_.data();
        for (size_t i = 1; i < count; ++i) {
            const int32_t value = c[i];
            size_t j = i;
            for (; j > 0 && c[j - 1] > value; --j) c[j] = c[j - 1];
            c[j] = value;
        }
        if (count & 1) c[count++] = clip_.right;
        int32_t* out = spans_.data();
        for (size_t i = 0; i + 1 < count; i += 2) {
            if (c[i] < c[i + 1]) {
                out[spanCount_++] = c[i];
                out[spanCount_++] = c[i + 1];
            }
        }
    }

    // Many crossings (a polygon of thousands of thin spikes): each toggles
    // the parity from its column on; one pass over the row reads the spans.
    // Linear in crossings plus width, where sorting would not be.
    void ParitySpans(size_t count) {
        const size_t width = size_t(clip_.right - clip_.left);
        parity_.assign(width + 1, 0);
        for (size_t i = 0; i < count; ++i) parity_[size_t(crossings_[i] - clip_.left)] ^= 1;
        uint8_t inside = 0;
        int32_t start = 0;
        for (size_t i = 0; i < width; ++i) {
            if (!parity_[i]) continue;
            inside ^= 1;
            if (inside) {
                start = clip_.left + int32_t(i);
            } else {
                PushSpan(start, clip_.left + int32_t(i));
            }
        }
        if (inside) PushSpan(start, clip_.right);
    }

    // Parity spans number at most half the crossings plus one, but grow the
    // buffer anyway rather than trust that.
    void PushSpan(int32_t a, int32_t b) {
        if (spanCount_ + 2 > spans_.size()) spans_.resize(2 * spans_.size() + 2);
        spans_[spanCount_++] = a;
        spans_[spanCount_++] = b;
    }

    static constexpr size_t kCrowded = 64;
    std::vector<uint8_t> parity_;
    const ClipBox clip_;
    std::vector<Edge> edges_;
    size_t next_ = 0;
    std::vector<Active> active_;
    std::vector<int32_t> crossings_;
    std::vector<int32_t> spans_;  // pairs [a, b), spanCount_ values in use
    size_t spanCount_ = 0;
};

// The outline band, a tile of rows at a time: each edge in turn marks the
// runs of its capsule (radius t) in a mask of the tile, stepping down its
// rows, and the tile's rows then read the mask. One edge's stepping state
// lives only while it marks, so a polygon of a million edges costs a mask,
// not a million capsules; a tall image is taken in tiles of bounded size.
// The mask's memory is kept for the next outline (work_memory.h).
class BandMask {
public:
    BandMask(const std::vector<Edge>& edges, int64_t thickness, const ClipBox& clip, int32_t endRow,
             int64_t minX, int64_t maxX)
        : thickness_(thickness), endRow_(endRow), memory_(maskSlot) {
        left_ = int32_t(std::max<int64_t>(clip.left, minX));
        right_ = int32_t(std::min<int64_t>(clip.right, maxX));
        top_ = clip.top;
        width_ = size_t(right_ - left_);
        tileRows_ = int32_t(std::max<size_t>(1, kTilePixels / width_));
        for (const Edge& e : edges) {
            // Cheap rejection before any exact set-up.
            if (std::max(e.y0, e.y1) + thickness <= clip.top ||
                std::min(e.y0, e.y1) - thickness >= endRow ||
                std::max(e.x0, e.x1) + thickness <= left_ ||
                std::min(e.x0, e.x1) - thickness >= right_) {
                continue;
            }
            edges_.push_back(e);
        }
        std::sort(edges_.begin(), edges_.end(), [](const Edge& a, const Edge& b) {
            return std::min(a.y0, a.y1) < std::min(b.y0, b.y1);
        });
    }

    int32_t Left() const { return left_; }

    // The mask of row y (1: within the band), columns from Left(), followed
    // by at least 16 readable bytes; rows must come in order. Null without
    // memory.
    const uint8_t* Row(int32_t y) {
        if (y >= tileEnd_ && !BuildTile(y)) return nullptr;
        return mask_ + size_t(y - tileStart_) * width_;
    }

private:
    static constexpr size_t kTilePixels = size_t(1) << 22;
    static inline WorkSlot maskSlot{kTilePixels + 16};

    bool BuildTile(int32_t first) {
        tileStart_ = first;
        tileEnd_ = int32_t(std::min<int64_t>(int64_t(first) + tileRows_, endRow_));
        const size_t bytes = size_t(tileEnd_ - tileStart_) * width_;
        mask_ = memory_.Get(bytes + 16);
        if (!mask_) return false;
        memset(mask_, 0, bytes + 16);
        // Edges still reaching into this tile from above, then the new ones.
        size_t kept = 0;
        for (const Edge& e : spanning_) {
            Mark(e);
            if (std::max(e.y0, e.y1) + thickness_ > tileEnd_) spanning_[kept++] = e;
        }
        spanning_.resize(kept);
        while (next_ < edges_.size() &&
               std::min(edges_[next_].y0, edges_[next_].y1) - thickness_ < tileEnd_) {
            const Edge& e = edges_[next_++];
            Mark(e);
            if (std::max(e.y0, e.y1) + thickness_ > tileEnd_) spanning_.push_back(e);
        }
        return true;
    }

    void Mark(const Edge& e) {
        const ClipBox tile{left_, tileStart_, right_, tileEnd_};
        CapsuleRows capsule(2 * e.x0, 2 * e.y0, 2 * e.x1, 2 * e.y1, 2 * thickness_, tile);
        uint8_t* const mask = mask_;
        const size_t width = width_;
        const int32_t left = left_, top = tileStart_;
        capsule.ForEachRun([=](int32_t y, int32_t x0, int32_t x1) {
            MarkRun(mask + size_t(y - top) * width + size_t(x0 - left), size_t(x1 - x0));
        });
    }

    // Sets n >= 1 bytes to 1: the runs of a thin outline are a few bytes.
    static void MarkRun(uint8_t* p, size_t n) {
        if (n >= 16) {
            const __m128i ones = _mm_set1_epi8(1);
            for (size_t i = 0; i + 16 < n; i += 16) {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i), ones);
            }
            _mm_storeu_si128(reinterpret_cast<__m128i*>(p + n - 16), ones);
        } else if (n >= 8) {
            const uint64_t ones = 0x0101010101010101ull;
            memcpy(p, &ones, 8);
            memcpy(p + n - 8, &ones, 8);
        } else if (n >= 4) {
            const uint32_t ones = 0x01010101u;
            memcpy(p, &ones, 4);
            memcpy(p + n - 4, &ones, 4);
        } else {
            p[0] = 1;
            p[n / 2] = 1;
            p[n - 1] = 1;
        }
    }

    const int64_t thickness_;
    const int32_t endRow_;
    int32_t left_ = 0, right_ = 0, top_ = 0;
    size_t width_ = 0;
    int32_t tileRows_ = 1, tileStart_ = 0, tileEnd_ = INT32_MIN;
    std::vector<Edge> edges_, spanning_;
    size_t next_ = 0;
    WorkMemory memory_;
    uint8_t* mask_ = nullptr;
};

// The outline band of a polygon of few edges, row by row, as runs: each
// edge's capsule steps down its rows while it reaches the current one, and
// the row's runs are sorted and merged. Its cost follows the edges a row
// meets, not the pixels it holds.
class BandRows {
public:
    BandRows(const std::vector<Edge>& edges, int64_t thickness, const ClipBox& clip, int32_t endRow,
             int64_t minX, int64_t maxX)
        : thickness_(thickness),
          clip_{int32_t(std::max<int64_t>(clip.left, minX)), clip.top,
                int32_t(std::min<int64_t>(clip.right, maxX)), endRow} {
        for (const Edge& e : edges) {
            if (std::max(e.y0, e.y1) + thickness <= clip.top ||
                std::min(e.y0, e.y1) - thickness >= endRow ||
                std::max(e.x0, e.x1) + thickness <= clip_.left ||
                std::min(e.x0, e.x1) - thickness >= clip_.right) {
                continue;
            }
            edges_.push_back(e);
        }
        // A capsule's first row is its edge's top less the thickness.
        std::sort(edges_.begin(), edges_.end(), [](const Edge& a, const Edge& b) {
            return std::min(a.y0, a.y1) < std::min(b.y0, b.y1);
        });
        active_.reserve(edges_.size());
        runs_.resize(2 * edges_.size() + 2);
    }

    // The band's runs in row y, sorted pairs [a, b) apart from each other;
    // rows must come in order, one after another.
    RowSpans Row(int32_t y) {
        while (next_ < edges_.size() &&
               std::min(edges_[next_].y0, edges_[next_].y1) - thickness_ <= y) {
            const Edge& e = edges_[next_++];
            const ClipBox rows{clip_.left, y, clip_.right, clip_.bottom};
            CapsuleRows capsule(2 * e.x0, 2 * e.y0, 2 * e.x1, 2 * e.y1, 2 * thickness_, rows);
            if (capsule.FirstRow() < capsule.EndRow()) active_.push_back(capsule);
        }
        int32_t* runs = runs_.data();
        size_t count = 0;
        for (size_t i = 0; i < active_.size();) {
            CapsuleRows& capsule = active_[i];
            int32_t x0 = 0, x1 = 0;
            if (capsule.Step(x0, x1)) {
                // Insertion by start: the runs of neighbouring edges come
                // mostly in order already.
                size_t at = count;
                for (; at > 0 && runs[2 * at - 2] > x0; --at) {
                    runs[2 * at] = runs[2 * at - 2];
                    runs[2 * at + 1] = runs[2 * at - 1];
                }
                runs[2 * at] = x0;
                runs[2 * at + 1] = x1;
                ++count;
            }
            if (capsule.Row() >= capsule.EndRow()) {
                capsule = active_.back();
                active_.pop_back();
            } else {
                ++i;
            }
        }
        // Overlapping and touching runs become one.
        size_t merged = 0;
        for (size_t i = 0; i < count; ++i) {
            if (merged > 0 && runs[2 * i] <= runs[2 * merged - 1]) {
                runs[2 * merged - 1] = std::max(runs[2 * merged - 1], runs[2 * i + 1]);
            } else {
                runs[2 * merged] = runs[2 * i];
                runs[2 * merged + 1] = runs[2 * i + 1];
                ++merged;
            }
        }
        return RowSpans{runs, 2 * merged};
    }

private:
    const int64_t thickness_;
    const ClipBox clip_;  // the columns the polygon reaches; rows to its last
    std::vector<Edge> edges_;
    size_t next_ = 0;
    std::vector<CapsuleRows> active_;
    std::vector<int32_t> runs_;
};

// Polygons of up to this many edges take their band as runs (BandRows);
// more, and the edges a row meets could be any number: the mask (BandMask)
// bounds the memory instead.
constexpr size_t kFewEdges = 256;

void Emit(SpanBatch& sink, int32_t y, int32_t x0, int32_t x1, Ink ink) {
    if (x0 < x1) sink.Add(y, x0, x1, ink);
}

// The rows of the polygon: the fill's spans, split where there is a band.
template <class Active>
void PolygonRows(const std::vector<Edge>& fillEdges, const ClipBox& clip, int32_t firstRow,
                 int32_t endRow, bool outline, bool fill, BandRows* bandRows, BandMask* band,
                 SpanSink& sink) {
    FillRows<Active> fillRows(fillEdges, clip, firstRow, endRow);
    SpanBatch batch(sink);
    for (int32_t y = firstRow; y < endRow; ++y) {
        const RowSpans spans = fillRows.Row(y);
        if (bandRows) {
            // Each span splits at the band's runs: inside them outline,
            // between them fill.
            const RowSpans runs = bandRows->Row(y);
            size_t k = 0;
            for (size_t i = 0; i < spans.size(); i += 2) {
                int32_t x = spans[i];
                const int32_t end = spans[i + 1];
                while (k < runs.size() && runs[k + 1] <= x) k += 2;
                while (x < end) {
                    if (k < runs.size() && runs[k] <= x) {
                        const int32_t stop = std::min(end, runs[k + 1]);
                        Emit(batch, y, x, stop, Ink::Outline);
                        if (stop == runs[k + 1]) k += 2;
                        x = stop;
                    } else {
                        const int32_t stop = k < runs.size() ? std::min(end, runs[k]) : end;
                        if (fill) Emit(batch, y, x, stop, Ink::Fill);
                        x = stop;
                    }
                }
            }
            continue;
        }
        if (!band) {
            for (size_t i = 0; i < spans.size(); i += 2) {
                Emit(batch, y, spans[i], spans[i + 1], outline ? Ink::Outline : Ink::Fill);
            }
            continue;
        }
        if (spans.empty()) continue;
        // Each span splits into its runs inside the band (outline) and
        // between (fill), found 16 mask bytes at a time.
        const uint8_t* maskRow = band->Row(y);
        if (!maskRow) return;
        const uint8_t* mask = maskRow - band->Left();
        for (size_t i = 0; i < spans.size(); i += 2) {
            size_t x = size_t(spans[i]);
            const size_t end = size_t(spans[i + 1]);
            while (x < end) {
                const uint8_t inBand = mask[x];
                const size_t stop = FindOtherState(mask, x + 1, end, inBand);
                if (inBand) {
                    Emit(batch, y, int32_t(x), int32_t(stop), Ink::Outline);
                } else if (fill) {
                    Emit(batch, y, int32_t(x), int32_t(stop), Ink::Fill);
                }
                x = stop;
            }
        }
    }
}

}  // namespace

void PolygonCoverage(const int32_t* points, int32_t count, int32_t thickness, bool fill,
                     const ClipBox& clip, SpanSink& sink) {
    if (!points || count < 3 || clip.Empty()) return;
    const bool outline = thickness > 0;
    if (!outline && !fill) return;

    int32_t left = points[0], right = points[0], top = points[1], bottom = points[1];
    for (int32_t i = 1; i < count; ++i) {
        left = std::min(left, points[2 * i]);
        right = std::max(right, points[2 * i]);
        top = std::min(top, points[2 * i + 1]);
        bottom = std::max(bottom, points[2 * i + 1]);
    }
    const int64_t minX = left, maxX = right, minY = top, maxY = bottom;
    // Covered pixels lie in columns [minX, maxX) and rows [minY, maxY).
    const int32_t firstRow = int32_t(std::max<int64_t>(minY, clip.top));
    const int32_t endRow = int32_t(std::min<int64_t>(maxY, clip.bottom));
    if (endRow <= firstRow || maxX <= clip.left || minX >= clip.right) return;

    std::vector<Edge> fillEdges, allEdges;
    fillEdges.reserve(size_t(count));
    if (outline) allEdges.reserve(size_t(count));
    for (int32_t i = 0; i < count; ++i) {
        const int32_t j = i + 1 == count ? 0 : i + 1;
        const Edge e{points[2 * i], points[2 * i + 1], points[2 * j], points[2 * j + 1]};
        // A repeated vertex makes an edge of no length: its capsule is the
        // disc the neighbouring edges already hold, and it crosses no row.
        if (e.x0 == e.x1 && e.y0 == e.y1) continue;
        if (outline) allEdges.push_back(e);
        if (e.y0 < e.y1) fillEdges.push_back(e);
        if (e.y0 > e.y1) fillEdges.push_back(Edge{e.x1, e.y1, e.x0, e.y0});
    }

    // Every covered centre lies within half the bounding box's smaller side
    // of the polygon's edge (a ray to the nearest side of the box leaves the
    // polygon on the way), so a band that thick is the whole polygon.
    const int64_t t = std::min<int64_t>(thickness, kMaxBandThickness);
    const bool bandIsAll = outline && 2 * t >= std::min(maxX - minX, maxY - minY);
    std::unique_ptr<BandMask> band;
    std::unique_ptr<BandRows> bandRows;
    if (outline && !bandIsAll) {
        if (allEdges.size() <= kFewEdges) {
            bandRows = std::make_unique<BandRows>(allEdges, t, clip, endRow, minX, maxX);
        } else {
            band = std::make_unique<BandMask>(allEdges, t, clip, endRow, minX, maxX);
        }
    }

    // Every edge of a polygon under 2^30 rows and 2^31 columns steps in 32
    // bits.
    if (maxY - minY < (int64_t(1) << 30) && maxX - minX < (int64_t(1) << 31)) {
        PolygonRows<NarrowEdge>(fillEdges, clip, firstRow, endRow, outline, fill, bandRows.get(),
                                band.get(), sink);
    } else {
        PolygonRows<WideEdge>(fillEdges, clip, firstRow, endRow, outline, fill, bandRows.get(),
                              band.get(), sink);
    }
}

}  // namespace mmfs2::raster
