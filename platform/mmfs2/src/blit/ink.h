// Ink effects: how a source pixel s is combined with the destination pixel d
// it lands on. Each is a small struct whose call operator takes and returns
// colours 0x00BBGGRR; per channel unless said otherwise, every value 0..255.
// The blit loops are templated on them; the same structs are the plain
// per-pixel reference the fast row loops are checked against.
//
// The blit mode codes and what each does (docs/host-image-library.md):
//   0 none, 1 semi-transparency, 2 invert, 3 XOR, 4 AND, 5 OR, 9 add,
//   10 mono, 11 sub; every other code (6, 7, 8, negative, ...) copies as 0.
#pragma once

#include <cstdint>

namespace mmfs2::blit {

enum class Ink : uint8_t { Copy, Semi, Invert, Xor, And, Or, Add, Mono, Sub };

// The effect a blit mode code names.
inline Ink InkOfMode(int32_t mode) {
    switch (mode) {
        case 1:
            return Ink::Semi;
        case 2:
            return Ink::Invert;
        case 3:
            return Ink::Xor;
        case 4:
            return Ink::And;
        case 5:
            return Ink::Or;
        case 9:
            return Ink::Add;
        case 10:
            return Ink::Mono;
        case 11:
            return Ink::Sub;
        default:
            return Ink::Copy;
    }
}

// The semi-transparency parameter as the loops take it: 0 (opaque) to 128
// (invisible); values outside are clamped.
inline uint32_t SemiWeight(int32_t modeParam) {
    return modeParam < 0 ? 0u : modeParam > 128 ? 128u : uint32_t(modeParam);
}

template <typename F>
inline uint32_t PerChannel(uint32_t s, uint32_t d, F f) {
    return f(s & 0xFF, d & 0xFF) | (f((s >> 8) & 0xFF, (d >> 8) & 0xFF) << 8) |
           (f((s >> 16) & 0xFF, (d >> 16) & 0xFF) << 16);
}

// d' = s
struct InkCopy {
    uint32_t operator()(uint32_t s, uint32_t) const { return s & 0xFFFFFF; }
};

// d' = (s·(128 − p) + d·p + 64) / 128, p the parameter clamped to 0..128
// (0 draws the source, 128 leaves the destination, 64 is half-way)
struct InkSemi {
    uint32_t p;
    explicit InkSemi(int32_t modeParam) : p(SemiWeight(modeParam)) {}
    uint32_t operator()(uint32_t s, uint32_t d) const {
        const uint32_t q = 128 - p, w = p;
        return PerChannel(s, d,
                          [q, w](uint32_t a, uint32_t b) { return (a * q + b * w + 64) >> 7; });
    }
};

// d' = 255 − s  (the source's colours inverted)
struct InkInvert {
    uint32_t operator()(uint32_t s, uint32_t) const { return ~s & 0xFFFFFF; }
};

// d' = s XOR d
struct InkXor {
    uint32_t operator()(uint32_t s, uint32_t d) const { return (s ^ d) & 0xFFFFFF; }
};

// d' = s AND d
struct InkAnd {
    uint32_t operator()(uint32_t s, uint32_t d) const { return s & d & 0xFFFFFF; }
};

// d' = s OR d
struct InkOr {
    uint32_t operator()(uint32_t s, uint32_t d) const { return (s | d) & 0xFFFFFF; }
};

// d' = min(s + d, 255)
struct InkAdd {
    uint32_t operator()(uint32_t s, uint32_t d) const {
        return PerChannel(s, d, [](uint32_t a, uint32_t b) { return a + b > 255 ? 255u : a + b; });
    }
};

// d' = (77·r + 150·g + 29·b + 128) / 256 on all three channels, r g b the
// source's (its grey by the ITU-R BT.601 weights; a grey stays itself)
struct InkMono {
    uint32_t operator()(uint32_t s, uint32_t) const {
        const uint32_t grey =
            ((s & 0xFF) * 77 + ((s >> 8) & 0xFF) * 150 + ((s >> 16) & 0xFF) * 29 + 128) >> 8;
        return grey * 0x010101u;
    }
};

// d' = max(d − s, 0)
struct InkSub {
    uint32_t operator()(uint32_t s, uint32_t d) const {
        return PerChannel(s, d, [](uint32_t a, uint32_t b) { return b > a ? b - a : 0u; });
    }
};

// Calls `f` with the struct of `ink` (a template dispatch done once per
// operation, never per pixel).
template <typename F>
inline auto WithInk(Ink ink, int32_t modeParam, F&& f) {
    switch (ink) {
        case Ink::Semi:
            return f(InkSemi(modeParam));
        case Ink::Invert:
            return f(InkInvert{});
        case Ink::Xor:
            return f(InkXor{});
        case Ink::And:
            return f(InkAnd{});
        case Ink::Or:
            return f(InkOr{});
        case Ink::Add:
            return f(InkAdd{});
        case Ink::Mono:
            return f(InkMono{});
        case Ink::Sub:
            return f(InkSub{});
        case Ink::Copy:
            break;
    }
    return f(InkCopy{});
}

// A colour over d by alpha a (0..255): (a·c + (255 − a)·d) / 255 per channel,
// rounded to nearest; what the host shows of an image with an alpha plane.
inline uint32_t BlendChannel(uint32_t c, uint32_t d, uint32_t a) {
    const uint32_t m = c * a + d * (255 - a) + 128;
    return (m + (m >> 8)) >> 8;
}
inline uint32_t BlendColour(uint32_t c, uint32_t d, uint32_t a) {
    return PerChannel(c, d, [a](uint32_t x, uint32_t y) { return BlendChannel(x, y, a); });
}

}  // namespace mmfs2::blit
