/*
 * Works out blits, stretches and filter blits one destination pixel at a time, with no shortcuts,
 * as the expected result for faster code. Each entry point refuses invalid surfaces and empty
 * rectangles, copies the whole source, then walks the destination's clipping rectangle from the
 * top row down. Every pixel is mapped back to a source position in 64-bit arithmetic and skipped
 * if that position lies outside the rectangle or the image. Plain blits and stretches hand colour
 * and alpha to one shared write step; filter blits store what the caller's routine returns.
 */
#include "blit_reference.h"

#include <algorithm>
#include <vector>

namespace blit_reference {

namespace {

using namespace mmfs2::blit;

// The whole source, read before anything is written.
struct Copy {
    int32_t width, height, bytesPerPixel;
    uint32_t key;
    bool hasAlpha;
    std::vector<uint32_t> colours;
    std::vector<uint8_t> alphas;

    // Reads the full surface, not just its clipping rectangle. Without an alpha plane a 0 is
    // stored per pixel, which keeps both vectors the same length; callers look at hasAlpha before
    // they use the value.
    explicit Copy(const Surface& s)
        : width(s.width),
          height(s.height),
          bytesPerPixel(s.bytesPerPixel),
          key(s.key),
          hasAlpha(s.alpha != nullptr) {
        for (int32_t y = 0; y < height; ++y) {
            for (int32_t x = 0; x < width; ++x) {
                colours.push_back(LoadColour(s.Pixel(x, y), s.bytesPerPixel));
                alphas.push_back(hasAlpha ? s.AlphaRow(y)[x] : 0);
            }
        }
    }
    // Row-major lookup without a range check: the caller has already made sure that x and y lie
    // inside the image.
    uint32_t At(int64_t x, int64_t y) const { return colours[size_t(y * width + x)]; }
    uint8_t AlphaAt(int64_t x, int64_t y) const { return alphas[size_t(y * width + x)]; }
};

uint32_t Effect(const BlitOptions& options, uint32_t s, uint32_t d) {
    return WithInk(options.ink, options.modeParam, [&](auto ink) { return ink(s, d); });
}

// One pixel written by the blit rules: the effect, then the blend by the
// source's alpha unless alpha is copied, then the copied alpha.
void Write(const Surface& destination, int32_t x, int32_t y, uint32_t colour, uint8_t alpha,
           bool sourceHasAlpha, const BlitOptions& options) {
    uint8_t* d = destination.Pixel(x, y);
    const uint32_t under = LoadColour(d, destination.bytesPerPixel);
    uint32_t result = Effect(options, colour, under);
    // The effect comes first and the blend second, so alpha 0 leaves the old colour whatever the
    // ink. With copyAlpha the effect's result is stored unblended.
    if (sourceHasAlpha && !options.copyAlpha) result = BlendColour(result, under, alpha);
    StoreColour(d, destination.bytesPerPixel, result);
    if (options.copyAlpha && destination.alpha) destination.AlphaRow(y)[x] = alpha;
}

// Division rounding down, for b above 0. C++ rounds toward zero, so -3 / 2 gives -1 with a
// remainder, and the correction makes it -2.
int64_t FloorDiv(int64_t a, int64_t b) {
    int64_t q = a / b;
    if (a % b != 0 && a < 0) --q;
    return q;
}

// The weights of destination pixel i of an axis, straight from the
// definitions (stretch_axis.h): (source pixel, weight) pairs.
std::vector<std::pair<int64_t, int32_t>> Taps(int64_t i, int64_t fromPos, int64_t fromSize,
                                              int64_t toSize, int64_t limit) {
    // The part of the source rectangle that lies inside the image. It must not be empty, or the
    // clamp's bounds would cross; Stretch ensures this by skipping pixels whose nearest source
    // position is outside.
    const int64_t lo = std::max<int64_t>(0, fromPos), hi = std::min(limit, fromPos + fromSize);
    auto clamp = [&](int64_t v) { return std::clamp(v, lo, hi - 1); };
    std::vector<std::pair<int64_t, int32_t>> taps;
    // Enlarging or equal size: the destination pixel's centre falls between two source pixels.
    // From 2 to 4 with i = 1, n is 2, left is 0 and right is (2 * 16384 + 4) / 8 = 4096, so the
    // weights are 12288 and 4096. At i = 0 left is -1 and both taps clamp to pixel 0.
    if (toSize >= fromSize) {
        const int64_t n = (2 * i + 1) * fromSize - toSize;
        const int64_t left = FloorDiv(n, 2 * toSize);
        const int64_t right = ((n - left * 2 * toSize) * 16384 + toSize) / (2 * toSize);
        taps.push_back({clamp(fromPos + left), int32_t(16384 - right)});
        taps.push_back({clamp(fromPos + left + 1), int32_t(right)});
        return taps;
    }
    // Every source pixel of the rectangle, by how much of it the box covers;
    // pieces outside the image go to the nearest pixel inside.
    const int64_t begin = i * fromSize, end = begin + fromSize;
    std::vector<std::pair<int64_t, int64_t>> pieces;
    // Lengths are scaled by toSize to stay whole numbers: source pixel k covers k * toSize up to
    // (k + 1) * toSize. From 3 to 2, the first box is 0 to 3 and takes pieces of 2 and 1.
    for (int64_t k = FloorDiv(begin, toSize); k * toSize < end; ++k) {
        const int64_t piece = std::min(end, (k + 1) * toSize) - std::max(begin, k * toSize);
        const int64_t source = clamp(fromPos + k);
        if (!pieces.empty() && pieces.back().first == source) {
            pieces.back().second += piece;
        } else {
            pieces.push_back({source, piece});
        }
    }
    int64_t sum = 0, given = 0;
    for (auto [source, piece] : pieces) {
        sum += piece;
        // Rounds the running total instead of each weight, so the weights add up to exactly 16384.
        // Pieces 2 and 1 of 3 give 10923 and then 16384 - 10923 = 5461.
        const int64_t upTo = (sum * 16384 + fromSize / 2) / fromSize;
        taps.push_back({source, int32_t(upTo - given)});
        given = upTo;
    }
    return taps;
}

}  // namespace

bool Blit(const Surface& source, SourceRect from, const Surface& destination, int32_t x, int32_t y,
          const BlitOptions& options) {
    if (!source.valid() || !destination.valid() || from.width <= 0 || from.height <= 0) {
        return false;
    }
    const Copy s(source);
    for (int64_t dy = destination.clip.top; dy < destination.clip.bottom; ++dy) {
        for (int64_t dx = destination.clip.left; dx < destination.clip.right; ++dx) {
            const int64_t sx = dx - x + from.x, sy = dy - y + from.y;
            if (sx < from.x || sx >= int64_t(from.x) + from.width) continue;
            if (sy < from.y || sy >= int64_t(from.y) + from.height) continue;
            if (sx < 0 || sy < 0 || sx >= s.width || sy >= s.height) continue;
            const uint32_t colour = s.At(sx, sy);
            if (options.transparent && colour == s.key) continue;
            // Without a plane, alpha is made up from the key: 0 for a key pixel, 255 otherwise. It
            // has an effect only when alpha is copied, since blending needs a real plane.
            const uint8_t alpha = s.hasAlpha ? s.AlphaAt(sx, sy) : colour == s.key ? 0 : 255;
            Write(destination, int32_t(dx), int32_t(dy), colour, alpha, s.hasAlpha, options);
        }
    }
    return true;
}

bool Stretch(const Surface& source, SourceRect from, const Surface& destination, SourceRect to,
             const BlitOptions& options, Resampling resampling) {
    if (!source.valid() || !destination.valid() || from.width <= 0 || from.height <= 0 ||
        to.width <= 0 || to.height <= 0) {
        return false;
    }
    const Copy s(source);
    const bool keyed = options.transparent && resampling != Resampling::Opaque;
    for (int64_t dy = destination.clip.top; dy < destination.clip.bottom; ++dy) {
        for (int64_t dx = destination.clip.left; dx < destination.clip.right; ++dx) {
            const int64_t i = dx - to.x, j = dy - to.y;
            if (i < 0 || i >= to.width || j < 0 || j >= to.height) continue;
            // The source pixel under the centre of destination pixel i. From 8 to 16, i = 7 gives
            // 15 * 8 / 32 = 3 and i = 8 gives 17 * 8 / 32 = 4.
            const int64_t nx = from.x + int64_t(uint64_t(2 * i + 1) * uint64_t(from.width) /
                                                uint64_t(2 * int64_t(to.width)));
            const int64_t ny = from.y + int64_t(uint64_t(2 * j + 1) * uint64_t(from.height) /
                                                uint64_t(2 * int64_t(to.height)));
            // Applies to the averaging modes too: a pixel whose centre falls outside the image is
            // not drawn, even if some of its taps would lie inside.
            if (nx < 0 || ny < 0 || nx >= s.width || ny >= s.height) continue;
            if (resampling == Resampling::Nearest) {
                const uint32_t colour = s.At(nx, ny);
                if (options.transparent && colour == s.key) continue;
                const uint8_t alpha = s.hasAlpha ? s.AlphaAt(nx, ny) : colour == s.key ? 0 : 255;
                Write(destination, int32_t(dx), int32_t(dy), colour, alpha, s.hasAlpha, options);
                continue;
            }
            // Rows first, 7 bits of fraction kept; then the column, 21 bits.
            const auto columns = Taps(i, from.x, from.width, to.width, s.width);
            const auto rows = Taps(j, from.y, from.height, to.height, s.height);
            int64_t sums[5] = {0, 0, 0, 0, 0};  // red, green, blue, alpha, share
            for (auto [sy, wy] : rows) {
                int32_t row[5] = {0, 0, 0, 0, 0};
                for (auto [sx, wx] : columns) {
                    const uint32_t c = s.At(sx, sy);
                    // A key pixel adds neither colour nor share, so the missing share later tells
                    // how much of the result was key.
                    if (keyed && c == s.key) continue;
                    row[0] += int32_t(c & 0xFF) * wx;
                    row[1] += int32_t((c >> 8) & 0xFF) * wx;
                    row[2] += int32_t((c >> 16) & 0xFF) * wx;
                    row[3] += int32_t(s.hasAlpha ? s.AlphaAt(sx, sy) : 0) * wx;
                    row[4] += 255 * wx;
                }
                for (int k = 0; k < 5; ++k) sums[k] += int64_t((row[k] + 64) >> 7) * wy;
            }
            uint32_t channel[4];
            if (keyed) {
                // Less than half of the weight came from pixels that aren't the key, so nothing is
                // drawn. One quarter gives a share of 64 and is skipped, three quarters give 191
                // and pass. The test also keeps the divisor below from being 0.
                if (((sums[4] + (1 << 20)) >> 21) < 128) continue;
                for (int k = 0; k < 4; ++k) {
                    // Dividing by the share undoes the darkening from the left-out key pixels:
                    // pure red at three quarters of the weight comes back as 255, not 191.
                    channel[k] =
                        uint32_t(std::min<int64_t>(255, (sums[k] * 255 + sums[4] / 2) / sums[4]));
                }
            } else {
                for (int k = 0; k < 4; ++k) channel[k] = uint32_t((sums[k] + (1 << 20)) >> 21);
            }
            const uint32_t colour = channel[0] | channel[1] << 8 | channel[2] << 16;
            const uint8_t alpha = s.hasAlpha ? uint8_t(channel[3]) : 255;
            Write(destination, int32_t(dx), int32_t(dy), colour, alpha, s.hasAlpha, options);
        }
    }
    return true;
}

bool FilterBlit(const Surface& source, SourceRect from, const Surface& destination, int32_t x,
                int32_t y, bool transparent, FilterRoutine routine, uint32_t userValue) {
    if (!source.valid() || !destination.valid() || from.width <= 0 || from.height <= 0) {
        return false;
    }
    const Copy s(source);
    for (int64_t dy = destination.clip.top; dy < destination.clip.bottom; ++dy) {
        for (int64_t dx = destination.clip.left; dx < destination.clip.right; ++dx) {
            const int64_t sx = dx - x + from.x, sy = dy - y + from.y;
            if (sx < from.x || sx >= int64_t(from.x) + from.width) continue;
            if (sy < from.y || sy >= int64_t(from.y) + from.height) continue;
            if (sx < 0 || sy < 0 || sx >= s.width || sy >= s.height) continue;
            const uint32_t colour = s.At(sx, sy);
            if (transparent && colour == s.key) continue;
            // The routine gets the destination colour first, then the source colour, and its
            // result is stored as it is, with no ink and no alpha.
            uint8_t* d = destination.Pixel(int32_t(dx), int32_t(dy));
            StoreColour(d, destination.bytesPerPixel,
                        routine(LoadColour(d, destination.bytesPerPixel), colour, userValue));
        }
    }
    return true;
}

}  // namespace blit_reference
