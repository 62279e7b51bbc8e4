// Targa, read only: colour-mapped, true-colour and grey pictures, plain or
// run-length encoded, in any of the four row and column orders. 32-bit
// pixels and colour-map entries carry alpha; 16-bit pixels carry it in their
// top bit when the header says the pixel has one attribute bit; 16-bit grey
// is grey and alpha. The format has no signature, so the file is read only
// when its filter is chosen.
#include "codecs.h"

namespace host {

namespace {

constexpr size_t kHeaderBytes = 18;
constexpr uint8_t kColourMapped = 1, kTrueColour = 2, kGrey = 3, kRunLength = 8;

uint16_t Le16(const uint8_t* p) {
    return uint16_t(p[0] | (p[1] << 8));
}

uint8_t Widen5(uint32_t v) {
    return uint8_t((v << 3) | (v >> 2));
}

struct Pixel {
    uint8_t b, g, r, a;
};

struct Format {
    uint8_t kind = 0;           // colour-mapped, true colour or grey
    uint32_t depth = 0;         // bits per pixel
    bool attributeBit = false;  // a 16-bit pixel's top bit is alpha
    const uint8_t* map = nullptr;
    uint32_t mapFirst = 0, mapLength = 0, mapDepth = 0;
};

Pixel FromBits(const uint8_t* p, uint32_t depth, bool attributeBit) {
    switch (depth) {
        case 15:
        case 16: {
            const uint32_t v = Le16(p);
            const uint8_t a = depth == 16 && attributeBit ? ((v & 0x8000) ? 255 : 0) : 255;
            return {Widen5(v & 31), Widen5((v >> 5) & 31), Widen5((v >> 10) & 31), a};
        }
        case 24:
            return {p[0], p[1], p[2], 255};
        default:  // 32
            return {p[0], p[1], p[2], p[3]};
    }
}

Pixel Read(const Format& f, const uint8_t* p) {
    if (f.kind == kGrey) return {p[0], p[0], p[0], f.depth == 16 ? p[1] : uint8_t(255)};
    if (f.kind == kTrueColour) return FromBits(p, f.depth, f.attributeBit);
    const uint32_t index = f.depth == 16 ? Le16(p) : p[0];
    if (index < f.mapFirst || index - f.mapFirst >= f.mapLength) return {0, 0, 0, 255};
    const uint32_t entryBytes = (f.mapDepth + 7) / 8;
    return FromBits(f.map + (index - f.mapFirst) * entryBytes, f.mapDepth, false);
}

bool Decode(const uint8_t* data, size_t size, RasterTarget& target) {
    if (size < kHeaderBytes) return false;
    const uint8_t* h = data;
    const uint8_t type = h[2];
    Format f;
    f.kind = type & 7;
    const bool rle = (type & kRunLength) != 0;
    if ((type & ~7u & ~uint32_t(kRunLength)) ||
        (f.kind != kColourMapped && f.kind != kTrueColour && f.kind != kGrey)) {
        return false;
    }
    const uint8_t mapType = h[1];
    f.mapFirst = Le16(h + 3);
    f.mapLength = Le16(h + 5);
    f.mapDepth = h[7];
    const int32_t width = Le16(h + 12), height = Le16(h + 14);
    f.depth = h[16];
    const uint8_t descriptor = h[17];
    f.attributeBit = (descriptor & 15) == 1;
    const bool rightToLeft = descriptor & 0x10, topDown = descriptor & 0x20;
    if (mapType > 1 || (f.kind == kColourMapped && mapType != 1)) return false;
    switch (f.kind) {
        case kColourMapped:
            if ((f.depth != 8 && f.depth != 16) ||
                (f.mapDepth != 15 && f.mapDepth != 16 && f.mapDepth != 24 && f.mapDepth != 32)) {
                return false;
            }
            break;
        case kTrueColour:
            if (f.depth != 15 && f.depth != 16 && f.depth != 24 && f.depth != 32) return false;
            break;
        default:
            if (f.depth != 8 && f.depth != 16) return false;
            break;
    }
    uint64_t offset = kHeaderBytes + h[0];
    if (mapType == 1) {
        f.map = data + offset;
        offset += uint64_t(f.mapLength) * ((f.mapDepth + 7) / 8);
    }
    if (offset > size || !target.SizeAllowed(width, height)) return false;
    bool alpha = false;
    if (f.kind == kColourMapped) {
        alpha = f.mapDepth == 32;
    } else if (f.kind == kTrueColour) {
        alpha = f.depth == 32 || (f.depth == 16 && f.attributeBit);
    } else {
        alpha = f.depth == 16;
    }
    const uint32_t pixelBytes = (f.depth + 7) / 8;
    const uint64_t pixels = uint64_t(width) * uint64_t(height);
    if (!rle && offset + pixels * pixelBytes > size) return false;
    if (!target.Allocate(width, height, alpha)) return false;

    auto put = [&](uint64_t i, const Pixel& p) {
        const int32_t fileX = int32_t(i % uint64_t(width)), fileY = int32_t(i / uint64_t(width));
        const int32_t x = rightToLeft ? width - 1 - fileX : fileX;
        const int32_t y = topDown ? fileY : height - 1 - fileY;
        uint8_t* out = target.PixelRow(y) + 3 * x;
        out[0] = p.b;
        out[1] = p.g;
        out[2] = p.r;
        if (uint8_t* plane = target.AlphaRow(y)) plane[x] = p.a;
    };
    const uint8_t* in = data + offset;
    size_t left = size - size_t(offset);
    if (!rle) {
        for (uint64_t i = 0; i < pixels; ++i) put(i, Read(f, in + i * pixelBytes));
        return true;
    }
    // Packets: a count byte, then one pixel repeated (top bit set) or that
    // many pixels. A packet may run on into the next row.
    for (uint64_t i = 0; i < pixels;) {
        if (left < 1) return false;
        const uint8_t packet = *in++;
        --left;
        const uint64_t count = (packet & 0x7F) + 1u;
        const bool repeated = packet & 0x80;
        const uint64_t bytes = repeated ? pixelBytes : count * pixelBytes;
        if (left < bytes) return false;
        for (uint64_t k = 0; k < count && i < pixels; ++k, ++i) {
            put(i, Read(f, in + (repeated ? 0 : k * pixelBytes)));
        }
        in += bytes;
        left -= size_t(bytes);
    }
    return true;
}

}  // namespace

const ImageCodec kTgaCodec = {nullptr, Decode, nullptr};

}  // namespace host
