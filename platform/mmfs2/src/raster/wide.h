// 128-bit integers for the rasteriser's exact arithmetic.
//
// Shape coordinates are any 32-bit values, so differences take 33 bits and
// the products that decide which side of an edge a pixel centre lies on take
// up to 67. This 32-bit target has no __int128: these few operations are all
// the rasteriser needs, and it uses them once per edge or shape to set up
// loops that then step in 64 bits.
#pragma once

#include <cmath>
#include <cstdint>

namespace mmfs2::raster {

// Two's complement: value = hi * 2^64 + lo.
struct Int128 {
    uint64_t lo;
    int64_t hi;
};

// Unsigned: value = hi * 2^64 + lo.
struct Uint128 {
    uint64_t lo;
    uint64_t hi;
};

inline Int128 Wide(int64_t v) {
    return Int128{uint64_t(v), v < 0 ? -1 : 0};
}

inline Int128 Add(Int128 a, Int128 b) {
    const uint64_t lo = a.lo + b.lo;
    return Int128{lo, int64_t(uint64_t(a.hi) + uint64_t(b.hi) + (lo < a.lo ? 1 : 0))};
}

inline Int128 Negate(Int128 a) {
    const uint64_t lo = ~a.lo + 1;
    return Int128{lo, int64_t(~uint64_t(a.hi) + (lo == 0 ? 1 : 0))};
}

inline Int128 Sub(Int128 a, Int128 b) {
    return Add(a, Negate(b));
}

inline bool IsNegative(Int128 a) {
    return a.hi < 0;
}

inline int Compare(Int128 a, Int128 b) {
    if (a.hi != b.hi) return a.hi < b.hi ? -1 : 1;
    if (a.lo != b.lo) return a.lo < b.lo ? -1 : 1;
    return 0;
}

inline int Compare(Uint128 a, Uint128 b) {
    if (a.hi != b.hi) return a.hi < b.hi ? -1 : 1;
    if (a.lo != b.lo) return a.lo < b.lo ? -1 : 1;
    return 0;
}

inline bool FitsInt64(Int128 a) {
    return a.hi == (int64_t(a.lo) < 0 ? -1 : 0);
}

inline Uint128 MulU64(uint64_t a, uint64_t b) {
    const uint64_t a0 = a & 0xFFFFFFFFu, a1 = a >> 32, b0 = b & 0xFFFFFFFFu, b1 = b >> 32;
    const uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
    const uint64_t middle = (p00 >> 32) + (p01 & 0xFFFFFFFFu) + (p10 & 0xFFFFFFFFu);
    return Uint128{(p00 & 0xFFFFFFFFu) | (middle << 32),
                   p11 + (p01 >> 32) + (p10 >> 32) + (middle >> 32)};
}

inline Uint128 AddU(Uint128 a, Uint128 b) {
    const uint64_t lo = a.lo + b.lo;
    return Uint128{lo, a.hi + b.hi + (lo < a.lo ? 1 : 0)};
}

inline uint64_t Magnitude(int64_t v) {
    return v < 0 ? 0 - uint64_t(v) : uint64_t(v);
}

inline Int128 Mul(int64_t a, int64_t b) {
    const Uint128 p = MulU64(Magnitude(a), Magnitude(b));
    const Int128 product{p.lo, int64_t(p.hi)};
    return (a < 0) != (b < 0) ? Negate(product) : product;
}

// a * b + c, the form most set-ups need.
inline Int128 MulAdd(int64_t a, int64_t b, Int128 c) {
    return Add(Mul(a, b), c);
}

// Divides an unsigned 128-bit value by d > 0 when the quotient fits in 64
// bits (n.hi < d); bit by bit, as this runs once per set-up at most.
inline uint64_t DivideU(Uint128 n, uint64_t d, uint64_t& remainder) {
    if (n.hi == 0) {
        remainder = n.lo % d;
        return n.lo / d;
    }
    uint64_t r = n.hi, q = 0;  // r < d on entry: the quotient fits
    for (int bit = 63; bit >= 0; --bit) {
        const bool carry = (r >> 63) != 0;
        r = (r << 1) | ((n.lo >> bit) & 1);
        q <<= 1;
        if (carry || r >= d) {
            r -= d;
            q |= 1;
        }
    }
    remainder = r;
    return q;
}

// floor(n / d) for d > 0, saturated to [min, max]; the remainder is set when
// the quotient lies inside (n - quotient * d, in [0, d)).
inline int64_t FloorDivClamped(Int128 n, int64_t d, int64_t min, int64_t max,
                               int64_t* remainder = nullptr) {
    const bool negative = IsNegative(n);
    const Int128 m = negative ? Negate(n) : n;
    const uint64_t ud = uint64_t(d);
    // |n| / d beyond 2^62 is beyond every bound this code uses.
    if (uint64_t(m.hi) >= ud || (m.hi != 0 && uint64_t(m.hi) >= (ud >> 1))) {
        return negative ? min : max;
    }
    uint64_t r = 0;
    uint64_t q = DivideU(Uint128{m.lo, uint64_t(m.hi)}, ud, r);
    if (q > (uint64_t(1) << 62)) return negative ? min : max;
    int64_t quotient = int64_t(q);
    int64_t rest = int64_t(r);
    if (negative) {
        quotient = -quotient;
        if (rest != 0) {
            quotient -= 1;
            rest = d - rest;
        }
    }
    if (quotient < min) return min;
    if (quotient > max) return max;
    if (remainder) *remainder = rest;
    return quotient;
}

// ceil(n / d) for d > 0, saturated to [min, max].
inline int64_t CeilDivClamped(Int128 n, int64_t d, int64_t min, int64_t max) {
    return -FloorDivClamped(Negate(n), d, -max, -min);
}

// floor(sqrt(n)) for n < 2^64.
inline uint64_t SqrtFloor(uint64_t n) {
    uint64_t root = uint64_t(std::sqrt(double(n)));
    if (root > 0xFFFFFFFFu) root = 0xFFFFFFFFu;
    while (root > 0 && root * root > n) --root;
    while (root < 0xFFFFFFFFu && (root + 1) * (root + 1) <= n) ++root;
    return root;
}

// floor(sqrt(n)) for n < 2^127.
inline uint64_t SqrtFloor(Uint128 n) {
    if (n.hi == 0) return SqrtFloor(n.lo);
    // A double estimate, one Newton step in exact arithmetic, then the last
    // unit by comparison.
    uint64_t x = uint64_t(std::sqrt(std::ldexp(double(n.hi), 64) + double(n.lo)));
    if (x == 0) x = 1;
    uint64_t remainder = 0;
    if (n.hi < x) {
        const uint64_t q = DivideU(n, x, remainder);
        x = x / 2 + q / 2 + (x & q & 1);
    }
    while (Compare(MulU64(x, x), n) > 0) --x;
    while (Compare(MulU64(x + 1, x + 1), n) <= 0) ++x;
    return x;
}

}  // namespace mmfs2::raster
