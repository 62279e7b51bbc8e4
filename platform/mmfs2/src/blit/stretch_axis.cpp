// The axis tables of a stretch (stretch_axis.h).
#include "blit/stretch_axis.h"

#include <algorithm>
#include <new>

namespace mmfs2::blit {

namespace {

// floor(a / b) for b > 0.
inline int64_t FloorDiv(int64_t a, int64_t b) {
    const int64_t q = a / b;
    return (a % b != 0 && a < 0) ? q - 1 : q;
}

// The nearest source pixel of destination pixel i, relative to the source
// rectangle: (2i + 1) · from < 2^32 · 2^31 fits 64 bits.
inline int64_t NearestOf(int64_t i, int64_t from, int64_t to) {
    return int64_t((uint64_t(2 * i + 1) * uint64_t(from)) / uint64_t(2 * to));
}

// The first destination pixel in [lo, hi) whose nearest source pixel is at
// least `bound` (relative); hi when none. NearestOf grows with i.
int64_t FirstReaching(int64_t bound, int64_t from, int64_t to, int64_t lo, int64_t hi) {
    while (lo < hi) {
        const int64_t mid = lo + (hi - lo) / 2;
        if (NearestOf(mid, from, to) >= bound) {
            hi = mid;
        } else {
            lo = mid + 1;
        }
    }
    return lo;
}

inline int32_t Clamp(int64_t v, int64_t lo, int64_t hi) {
    return int32_t(v < lo ? lo : v >= hi ? hi - 1 : v);
}

// Shares kWeightOne out among `parts` in proportion to their lengths (which
// add up to `total`) by cumulative rounding, and appends the taps.
void AppendShares(const std::vector<std::pair<int32_t, int64_t>>& parts, int64_t total,
                  AxisMap& map) {
    int64_t sum = 0, given = 0;
    for (const auto& [source, length] : parts) {
        sum += length;
        const int64_t upTo = (sum * kWeightOne + total / 2) / total;
        map.tapSource.push_back(source);
        map.tapWeight.push_back(int16_t(upTo - given));
        given = upTo;
    }
}

}  // namespace

bool MapAxis(int64_t fromPos, int64_t fromSize, int64_t toPos, int64_t toSize, int32_t sourceLimit,
             int64_t clipLo, int64_t clipHi, bool resample, AxisMap& map) {
    // Visible: inside the clip, and taking a source pixel inside the image.
    int64_t lo = std::max<int64_t>(0, clipLo - toPos);
    int64_t hi = std::min<int64_t>(toSize, clipHi - toPos);
    map.first = lo;
    map.count = 0;
    if (hi <= lo) return true;
    lo = FirstReaching(-fromPos, fromSize, toSize, lo, hi);
    hi = FirstReaching(int64_t(sourceLimit) - fromPos, fromSize, toSize, lo, hi);
    map.first = lo;
    if (hi <= lo) return true;
    map.count = int32_t(hi - lo);
    try {
        map.nearest.resize(size_t(map.count));
        // The nearest pixels by stepping (2i + 1) · from over 2 · to exactly.
        const uint64_t step = 2 * uint64_t(fromSize), divisor = 2 * uint64_t(toSize);
        const uint64_t start = uint64_t(2 * lo + 1) * uint64_t(fromSize);
        uint64_t quotient = start / divisor, remainder = start % divisor;
        const uint64_t stepQuotient = step / divisor, stepRemainder = step % divisor;
        for (int32_t k = 0; k < map.count; ++k) {
            map.nearest[size_t(k)] = int32_t(fromPos + int64_t(quotient));
            quotient += stepQuotient;
            remainder += stepRemainder;
            if (remainder >= divisor) {
                ++quotient;
                remainder -= divisor;
            }
        }
        if (!resample) return true;

        // Taps reach no further than the source rectangle within the image.
        const int64_t usedLo = std::max<int64_t>(0, fromPos);
        const int64_t usedHi = std::min<int64_t>(sourceLimit, fromPos + fromSize);
        map.tapStart.assign(1, 0);
        map.tapStart.reserve(size_t(map.count) + 1);
        std::vector<std::pair<int32_t, int64_t>> parts;
        for (int64_t i = lo; i < hi; ++i) {
            if (toSize >= fromSize) {
                // u = ((2i + 1) · from − to) / (2 · to): the left pixel and the
                // fraction towards the right one.
                const int64_t numerator = (2 * i + 1) * fromSize - toSize;
                const int64_t left = FloorDiv(numerator, 2 * toSize);
                const int64_t fraction = numerator - left * 2 * toSize;  // 0 .. 2·to − 1
                const int64_t right = (fraction * kWeightOne + toSize) / (2 * toSize);
                map.tapSource.push_back(Clamp(fromPos + left, usedLo, usedHi));
                map.tapWeight.push_back(int16_t(kWeightOne - right));
                map.tapSource.push_back(Clamp(fromPos + left + 1, usedLo, usedHi));
                map.tapWeight.push_back(int16_t(right));
            } else {
                // The box [i · from, (i + 1) · from) against source pixels
                // [k · to, (k + 1) · to), in units of 1/to of a source pixel;
                // the parts outside the image go to its edge pixels.
                const int64_t begin = i * fromSize, end = begin + fromSize;
                const int64_t imageBegin = (usedLo - fromPos) * toSize;
                const int64_t imageEnd = (usedHi - fromPos) * toSize;
                parts.clear();
                const int64_t before = std::min(end, imageBegin) - begin;
                if (before > 0) parts.emplace_back(int32_t(usedLo), before);
                const int64_t inBegin = std::max(begin, imageBegin);
                const int64_t inEnd = std::min(end, imageEnd);
                for (int64_t k = FloorDiv(inBegin, toSize); k * toSize < inEnd; ++k) {
                    const int64_t length =
                        std::min(inEnd, (k + 1) * toSize) - std::max(inBegin, k * toSize);
                    if (length > 0) parts.emplace_back(int32_t(fromPos + k), length);
                }
                const int64_t after = end - std::max(begin, imageEnd);
                if (after > 0) parts.emplace_back(int32_t(usedHi - 1), after);
                AppendShares(parts, fromSize, map);
            }
            map.tapStart.push_back(int32_t(map.tapSource.size()));
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

}  // namespace mmfs2::blit
