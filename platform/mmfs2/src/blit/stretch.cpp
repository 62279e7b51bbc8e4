// Stretched blits: the axis tables (stretch_axis.h) say which pixels are
// drawn and from where; the rows are then sampled (nearest, or resampled in
// two passes: along each needed source row, then down the columns) and
// written by the same per-pixel rules as the plain blits.
#include <emmintrin.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "blit/blit.h"
#include "blit/snapshot.h"
#include "blit/stretch_axis.h"
#include "blit/stretch_columns.h"
#include "blit/stretch_rows.h"

namespace mmfs2::blit {

namespace {

// One sampled source pixel, ready to be written.
struct Sample {
    uint32_t colour;
    uint8_t alpha;  // the source's alpha value, or 255 without a plane
    bool present;   // false: left out (the key colour)
};

// Writes one row of samples onto `count` destination pixels from `d`.
template <typename InkT>
void WriteSamples(const Sample* samples, int32_t count, uint8_t* d, int32_t db, uint8_t* da,
                  bool blend, InkT ink) {
    for (int32_t i = 0; i < count; ++i, d += db) {
        const Sample& s = samples[i];
        if (!s.present) continue;
        const uint32_t under = LoadColour(d, db);
        uint32_t result = ink(s.colour, under);
        if (blend) result = BlendColour(result, under, s.alpha);
        StoreColour(d, db, result);
        if (da) da[i] = s.alpha;
    }
}

// Two passes of resampling with the weights of the axis maps. The first pass
// turns a source row into the drawn columns, each channel with 7 bits of
// fraction (value × 128, at most 32640); the second mixes those rows, 21 bits
// of fraction in 32-bit sums (at most 32640 × 2^14 < 2^29).
class Resampler {
public:
    // Channels: blue, green, red, then alpha when the source has a plane, then
    // the weight of the pixels not of the key colour when `keyed`.
    Resampler(const Surface& source, const AxisMap& columns, bool keyed)
        : source_(source),
          columns_(columns),
          keyed_(keyed),
          hasAlpha_(source.alpha != nullptr),
          channels_(3 + (source.alpha ? 1 : 0) + (keyed ? 1 : 0)) {}

    bool Prepare() {
        // Rows of plain 24-bit pixels go by blocks of values where the
        // processor can, or else by pairs of neighbours (the taps reach no
        // further than the row's bytes).
        size_t written = 0;
        const int32_t level = ResamplingLevel();
        avx2_ = level >= 2;
        if (channels_ == 3 && source_.bytesPerPixel == 3 && level >= 1) {
            const int32_t rowBytes =
                source_.pitchBytes < 0 ? -source_.pitchBytes : source_.pitchBytes;
            blocked_ = BlockColumns(columns_, rowBytes, avx2_ ? 2 : 1, blocks_);
            if (blocked_) {
                written = size_t(blocks_.Written());
            } else {
                paired_ = PairColumns(columns_, rowBytes, pairs_);
            }
        }
        try {
            // Whole rounds of sixteen values, the padding 0.
            const size_t row = (size_t(columns_.count) * size_t(channels_) + 15) & ~size_t(15);
            // Four values more: the paired first pass writes four at a time.
            for (Cached& c : cache_) c.values.assign(std::max(row + 4, written), 0);
            sums_.assign(row, 0);
        } catch (const std::bad_alloc&) {
            return false;
        }
        return true;
    }

    // The sums of one destination row from the rows' taps: the first tap's
    // row times its weight, then each further row added in.
    //
    // Two rows a round: their values interleaved and multiplied by the two
    // weights in one step (pmaddwd), eight values at a time; an odd last row
    // goes with itself at weight 0. The rows are padded to whole rounds.
    void Sums(const AxisMap& rows, int32_t k) {
        const int32_t first = rows.tapStart[size_t(k)], end = rows.tapStart[size_t(k) + 1];
        auto* sums = reinterpret_cast<__m128i*>(sums_.data());
        const size_t rounds = sums_.size() / 8;
        for (int32_t t = first; t < end; t += 2) {
            const bool pair = t + 1 < end;
            // The cache keeps the two rows last used, so fetching the second
            // leaves the first in place.
            const int16_t* a = SourceRow(rows.tapSource[size_t(t)]);
            const int16_t* b = pair ? SourceRow(rows.tapSource[size_t(t) + 1]) : a;
            const uint32_t w0 = uint16_t(rows.tapWeight[size_t(t)]);
            const uint32_t w1 = pair ? uint16_t(rows.tapWeight[size_t(t) + 1]) : 0u;
            const __m128i weights = _mm_set1_epi32(int32_t(w0 | w1 << 16));
            const auto* va = reinterpret_cast<const __m128i*>(a);
            const auto* vb = reinterpret_cast<const __m128i*>(b);
            for (size_t j = 0; j < rounds; ++j) {
                const __m128i x = _mm_loadu_si128(va + j), y = _mm_loadu_si128(vb + j);
                const __m128i lo = _mm_madd_epi16(_mm_unpacklo_epi16(x, y), weights);
                const __m128i hi = _mm_madd_epi16(_mm_unpackhi_epi16(x, y), weights);
                if (t == first) {
                    _mm_storeu_si128(sums + 2 * j, lo);
                    _mm_storeu_si128(sums + 2 * j + 1, hi);
                } else {
                    _mm_storeu_si128(sums + 2 * j,
                                     _mm_add_epi32(_mm_loadu_si128(sums + 2 * j), lo));
                    _mm_storeu_si128(sums + 2 * j + 1,
                                     _mm_add_epi32(_mm_loadu_si128(sums + 2 * j + 1), hi));
                }
            }
        }
    }

    // A plain copy's row straight into 24-bit destination pixels: without a
    // key and an alpha plane the three channels are blue, green, red, as the
    // bytes are.
    void CopyRow(const AxisMap& rows, int32_t k, uint8_t* out) {
        const size_t bytes = size_t(columns_.count) * 3;
        const int32_t first = rows.tapStart[size_t(k)], end = rows.tapStart[size_t(k) + 1];
        if (end - first <= 2) {
            // One or two rows: mixed straight into bytes.
            const int16_t* a = SourceRow(rows.tapSource[size_t(first)]);
            const bool pair = end - first == 2;
            const int16_t* b = pair ? SourceRow(rows.tapSource[size_t(first) + 1]) : a;
            const int32_t w0 = rows.tapWeight[size_t(first)];
            const int32_t w1 = pair ? rows.tapWeight[size_t(first) + 1] : 0;
            (avx2_ ? MixRowsAvx2 : MixRowsSse2)(a, b, w0, w1, out, bytes);
            return;
        }
        Sums(rows, k);
        const int32_t* sums = sums_.data();
        const __m128i half = _mm_set1_epi32(1 << 20);
        size_t j = 0;
        for (; j + 16 <= bytes; j += 16) {
            auto v = [&](size_t at) {
                return _mm_srli_epi32(
                    _mm_add_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(sums + at)),
                                  half),
                    21);
            };
            const __m128i words = _mm_packs_epi32(v(j), v(j + 4));
            const __m128i words2 = _mm_packs_epi32(v(j + 8), v(j + 12));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + j), _mm_packus_epi16(words, words2));
        }
        for (; j < bytes; ++j) out[j] = uint8_t(Round(sums[j]));
    }

    // The samples of one destination row from the rows' taps.
    void Row(const AxisMap& rows, int32_t k, Sample* out) {
        Sums(rows, k);
        const int32_t n = channels_;
        for (int32_t c = 0; c < columns_.count; ++c) {
            const int32_t* s = sums_.data() + size_t(c) * size_t(n);
            Sample& sample = out[c];
            if (!keyed_) {
                sample.colour = Round(s[2]) | (Round(s[1]) << 8) | (Round(s[0]) << 16);
                sample.alpha = uint8_t(hasAlpha_ ? Round(s[3]) : 255);
                sample.present = true;
                continue;
            }
            // Keyed: the colours are sums over the pixels not of the key colour
            // only; divided by their share, present where they make half.
            const int32_t share = s[n - 1];
            sample.present = Round(share) >= 128;
            if (!sample.present) continue;
            sample.colour =
                Part(s[2], share) | (Part(s[1], share) << 8) | (Part(s[0], share) << 16);
            sample.alpha = uint8_t(hasAlpha_ ? Part(s[3], share) : 255);
        }
    }

private:
    struct Cached {
        int32_t sourceRow = -1;
        uint32_t lastUse = 0;
        std::vector<int16_t> values;
    };

    static uint32_t Round(int32_t sum) { return uint32_t(sum + (1 << 20)) >> 21; }
    // value · 255 / share, rounded; share > 0.
    static uint32_t Part(int32_t sum, int32_t share) {
        const uint32_t v = uint32_t((int64_t(sum) * 255 + share / 2) / share);
        return v > 255 ? 255 : v;
    }

    const int16_t* SourceRow(int32_t y) {
        ++clock_;
        Cached* oldest = &cache_[0];
        for (Cached& c : cache_) {
            if (c.sourceRow == y) {
                c.lastUse = clock_;
                return c.values.data();
            }
            if (c.lastUse < oldest->lastUse) oldest = &c;
        }
        oldest->sourceRow = y;
        oldest->lastUse = clock_;
        Horizontal(y, oldest->values.data());
        return oldest->values.data();
    }

    void Horizontal(int32_t y, int16_t* out) const {
        if (channels_ == 3 && source_.bytesPerPixel == 3) {
            HorizontalPlain(y, out);
            return;
        }
        const uint8_t* row = source_.Row(y);
        const uint8_t* alphaRow = hasAlpha_ ? source_.AlphaRow(y) : nullptr;
        const int32_t b = source_.bytesPerPixel;
        const int32_t n = channels_;
        for (int32_t c = 0; c < columns_.count; ++c, out += n) {
            int32_t sum[5] = {0, 0, 0, 0, 0};
            for (int32_t t = columns_.tapStart[size_t(c)]; t < columns_.tapStart[size_t(c) + 1];
                 ++t) {
                const int32_t x = columns_.tapSource[size_t(t)];
                const int32_t w = columns_.tapWeight[size_t(t)];
                const uint8_t* p = row + ptrdiff_t(x) * b;
                const uint32_t colour = LoadColour(p, b);
                if (keyed_) {
                    if (colour == source_.key) continue;
                    sum[n - 1] += 255 * w;
                }
                sum[0] += int32_t((colour >> 16) & 0xFF) * w;
                sum[1] += int32_t((colour >> 8) & 0xFF) * w;
                sum[2] += int32_t(colour & 0xFF) * w;
                if (alphaRow) sum[3] += int32_t(alphaRow[x]) * w;
            }
            for (int32_t j = 0; j < n; ++j) out[j] = int16_t((sum[j] + 64) >> 7);
        }
    }

    // 24-bit pixels, no key, no plane: the bytes themselves.
    void HorizontalPlain(int32_t y, int16_t* out) const {
        const uint8_t* row = source_.Row(y);
        if (blocked_) {
            // The rows are mostly wanted in order.
            const uint8_t* next = source_.Row(y + 1 < source_.height ? y + 1 : y);
            (avx2_ ? ColumnBlocksAvx2 : ColumnBlocksSsse3)(row, next, blocks_, out);
        } else if (paired_) {
            ColumnPairsSsse3(row, pairs_, out);
        } else {
            ColumnsPlain(row, columns_, out);
        }
    }

    const Surface& source_;
    const AxisMap& columns_;
    const bool keyed_, hasAlpha_;
    const int32_t channels_;
    Cached cache_[2];
    bool avx2_ = false, blocked_ = false, paired_ = false;
    ColumnBlocks blocks_;
    ColumnPairs pairs_;
    std::vector<int32_t> sums_;
    uint32_t clock_ = 0;
};

bool StretchRows(const Surface& source, SourceRect from, const Surface& destination, SourceRect to,
                 const BlitOptions& options, Resampling resampling) {
    const bool resample = resampling != Resampling::Nearest;
    AxisMap columns, rows;
    if (!MapAxis(from.x, from.width, to.x, to.width, source.width, destination.clip.left,
                 destination.clip.right, resample, columns) ||
        !MapAxis(from.y, from.height, to.y, to.height, source.height, destination.clip.top,
                 destination.clip.bottom, resample, rows)) {
        return false;
    }
    if (columns.count == 0 || rows.count == 0) return true;

    const int32_t x = int32_t(to.x + columns.first), y = int32_t(to.y + rows.first);
    const bool blend = source.alpha && !options.copyAlpha;
    const bool copyAlpha = options.copyAlpha && destination.alpha;
    const bool keyed = options.transparent && resampling != Resampling::Opaque;
    std::vector<Sample> samples;
    try {
        samples.resize(size_t(columns.count));
    } catch (const std::bad_alloc&) {
        return false;
    }
    Resampler resampler(source, columns, keyed);
    if (resample && !resampler.Prepare()) return false;

    // A plain resampled copy onto 24 bits writes the sums as bytes.
    if (resample && !keyed && !source.alpha && !copyAlpha && options.ink == Ink::Copy &&
        destination.bytesPerPixel == 3) {
        for (int32_t r = 0; r < rows.count; ++r) {
            resampler.CopyRow(rows, r, destination.Pixel(x, y + r));
        }
        return true;
    }
    WithInk(options.ink, options.modeParam, [&](auto ink) {
        const int32_t db = destination.bytesPerPixel;
        for (int32_t r = 0; r < rows.count; ++r) {
            if (resample) {
                resampler.Row(rows, r, samples.data());
            } else {
                const int32_t sy = rows.nearest[size_t(r)];
                const uint8_t* row = source.Row(sy);
                const uint8_t* alphaRow = source.alpha ? source.AlphaRow(sy) : nullptr;
                const int32_t sb = source.bytesPerPixel;
                for (int32_t c = 0; c < columns.count; ++c) {
                    const int32_t sx = columns.nearest[size_t(c)];
                    Sample& s = samples[size_t(c)];
                    s.colour = LoadColour(row + ptrdiff_t(sx) * sb, sb);
                    const bool isKey = s.colour == source.key;
                    s.present = !(options.transparent && isKey);
                    s.alpha = alphaRow ? alphaRow[sx] : isKey ? 0 : 255;
                }
            }
            uint8_t* d = destination.Pixel(x, y + r);
            uint8_t* da = copyAlpha ? destination.AlphaRow(y + r) + x : nullptr;
            WriteSamples(samples.data(), columns.count, d, db, da, blend, ink);
        }
        return 0;
    });
    return true;
}

bool ReadsWhatItWrites(const Surface& source, const Surface& destination, bool copyAlpha) {
    const bool writesAlpha = copyAlpha && destination.alpha;
    for (auto [r0, r1] : {std::pair(source.PixelsBegin(), source.PixelsEnd()),
                          std::pair(source.AlphaBegin(), source.AlphaEnd())}) {
        if (Overlap(r0, r1, destination.PixelsBegin(), destination.PixelsEnd())) return true;
        if (writesAlpha && Overlap(r0, r1, destination.AlphaBegin(), destination.AlphaEnd())) {
            return true;
        }
    }
    return false;
}

}  // namespace

bool StretchSurface(const Surface& source, SourceRect from, const Surface& destination,
                    SourceRect to, const BlitOptions& options, Resampling resampling) {
    if (!source.valid() || !destination.valid() || from.width <= 0 || from.height <= 0 ||
        to.width <= 0 || to.height <= 0) {
        return false;
    }
    if (!ReadsWhatItWrites(source, destination, options.copyAlpha)) {
        return StretchRows(source, from, destination, to, options, resampling);
    }
    // The part of the source a stretch can read: the rectangle within the image.
    const int32_t x0 = int32_t(std::clamp<int64_t>(from.x, 0, source.width));
    const int32_t x1 = int32_t(std::clamp<int64_t>(int64_t(from.x) + from.width, 0, source.width));
    const int32_t y0 = int32_t(std::clamp<int64_t>(from.y, 0, source.height));
    const int32_t y1 =
        int32_t(std::clamp<int64_t>(int64_t(from.y) + from.height, 0, source.height));
    if (x1 <= x0 || y1 <= y0) return true;  // nothing of the source is drawn
    Snapshot copy;
    if (!copy.Take(source, x0, y0, x1 - x0, y1 - y0, source.alpha)) return false;
    // The copy stands where it was taken: shift the rectangle with it.
    SourceRect shifted{int32_t(int64_t(from.x) - x0), int32_t(int64_t(from.y) - y0), from.width,
                       from.height};
    return StretchRows(copy.surface(), shifted, destination, to, options, resampling);
}

}  // namespace mmfs2::blit
