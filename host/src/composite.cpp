// The frame display: objects' images drawn over the background.
#include <algorithm>
#include <cstring>

#include "frame_state.h"

namespace host {

namespace {

// (a · s + (255 - a) · d) / 255, rounded to nearest (exact for every input).
inline uint8_t Blend(uint8_t source, uint8_t destination, uint8_t alpha) {
    // The 128 rounds, and adding mixed >> 8 turns the division by 256 into one by 255. With source
    // 200, destination 100 and alpha 128, mixed is 38428, then (38428 + 150) >> 8 gives 150; the
    // true quotient is 150.2.
    const uint32_t mixed = uint32_t(source) * alpha + uint32_t(destination) * (255u - alpha) + 128u;
    return uint8_t((mixed + (mixed >> 8)) >> 8);
}

}  // namespace

// Draws `source` with its top left corner at (x, y) of `target`, within `clip`. Unless both images
// are valid and 24 bits deep, nothing is drawn.
void CompositeImage(HostImage& target, const HostImage& source, int32_t x, int32_t y,
                    ImageRect clip, bool transparent) {
    if (!target.IsValid() || !source.IsValid() || target.GetDepth() != 24 ||
        source.GetDepth() != 24) {
        return;
    }
    // Clip once: the loops below carry no test but the transparent key.
    const int64_t left = std::max<int64_t>({clip.left, 0, x});
    const int64_t top = std::max<int64_t>({clip.top, 0, y});
    // Widened to 64 bits so that a far-off position plus the size cannot overflow. A source 100
    // wide at x = -30, in a clip and target from 0 to 200, gives left 0 and right 70, and so
    // sourceX 30 and width 70.
    const int64_t right =
        std::min<int64_t>({clip.right, target.GetWidth(), int64_t(x) + source.GetWidth()});
    const int64_t bottom =
        std::min<int64_t>({clip.bottom, target.GetHeight(), int64_t(y) + source.GetHeight()});
    // Leaves before any buffer is locked, so there is nothing to unlock.
    if (left >= right || top >= bottom) return;

    uint8_t* targetTop = target.LockBuffer();
    // Reading the source's buffer changes nothing in it.
    auto& readable = const_cast<HostImage&>(source);
    const uint8_t* sourceTop = readable.LockBuffer();
    const uint8_t* alphaTop = source.HasAlpha() ? readable.LockAlpha() : nullptr;
    const int32_t targetPitch = target.GetPitch();
    const int32_t sourcePitch = source.GetPitch();
    const int32_t alphaPitch = source.GetAlphaPitch();
    const uint32_t key = source.GetTransparentColor() & 0xFFFFFF;
    const int32_t width = int32_t(right - left);
    const int32_t sourceX = int32_t(left - x);

    for (int64_t row = top; row < bottom; ++row) {
        const int32_t sourceY = int32_t(row - y);
        uint8_t* out = targetTop + ptrdiff_t(row) * targetPitch + ptrdiff_t(left) * 3;
        const uint8_t* in = sourceTop + ptrdiff_t(sourceY) * sourcePitch + ptrdiff_t(sourceX) * 3;
        // Alpha holds one byte per pixel, so the offset is sourceX itself and not three times it.
        const uint8_t* alpha =
            alphaTop ? alphaTop + ptrdiff_t(sourceY) * alphaPitch + sourceX : nullptr;
        // With no key and no alpha, whole rows can be copied.
        if (!transparent && !alpha) {
            memcpy(out, in, size_t(width) * 3);
            continue;
        }
        for (int32_t i = 0; i < width; ++i, out += 3, in += 3) {
            if (transparent) {
                // Puts the third byte lowest, to match the key: bytes 0x10, 0x20, 0x30 read as
                // 0x102030.
                const uint32_t colour =
                    uint32_t(in[2]) | uint32_t(in[1]) << 8 | uint32_t(in[0]) << 16;
                // The key is tested before alpha, so a pixel of that colour is skipped whatever
                // its alpha.
                if (colour == key) continue;
            }
            if (alpha) {
                const uint8_t a = alpha[i];
                out[0] = Blend(in[0], out[0], a);
                out[1] = Blend(in[1], out[1], a);
                out[2] = Blend(in[2], out[2], a);
            } else {
                out[0] = in[0];
                out[1] = in[1];
                out[2] = in[2];
            }
        }
    }
    if (alphaTop) readable.UnlockAlpha();
    readable.UnlockBuffer(const_cast<uint8_t*>(sourceTop));
    target.UnlockBuffer(targetTop);
}

// Makes `target` equal to `source`; an invalid source empties the target.
void CopyImage(HostImage& target, const HostImage& source) {
    if (!source.IsValid()) {
        target.Delete();
        return;
    }
    const bool sameShape = target.IsValid() && target.GetWidth() == source.GetWidth() &&
                           target.GetHeight() == source.GetHeight() &&
                           target.GetDepth() == source.GetDepth() &&
                           target.HasAlpha() == source.HasAlpha();
    // Only a target of the same size, depth and alpha can be overwritten in place; the row copies
    // below count on that.
    if (!sameShape) {
        target.CopyFrom(source);
        return;
    }
    auto& readable = const_cast<HostImage&>(source);
    const uint8_t* in = readable.LockBuffer();
    uint8_t* out = target.LockBuffer();
    // The pixels only, without row padding, because the two pitches may differ.
    const size_t rowBytes = size_t(source.GetWidth()) * size_t(source.GetDepth() / 8);
    for (int32_t y = 0; y < source.GetHeight(); ++y) {
        memcpy(out + ptrdiff_t(y) * target.GetPitch(), in + ptrdiff_t(y) * source.GetPitch(),
               rowBytes);
    }
    target.UnlockBuffer(out);
    readable.UnlockBuffer(const_cast<uint8_t*>(in));
    if (source.HasAlpha()) {
        const uint8_t* alphaIn = readable.LockAlpha();
        uint8_t* alphaOut = target.LockAlpha();
        for (int32_t y = 0; y < source.GetHeight(); ++y) {
            memcpy(alphaOut + ptrdiff_t(y) * target.GetAlphaPitch(),
                   alphaIn + ptrdiff_t(y) * source.GetAlphaPitch(), size_t(source.GetWidth()));
        }
        target.UnlockAlpha();
        readable.UnlockAlpha();
    }
    // The key colour is not part of the shape test, so it is copied separately.
    target.SetTransparentColor(source.GetTransparentColor());
}

}  // namespace host
