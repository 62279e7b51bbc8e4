/*
 * Turns a character into a packed coverage mask on first request, by sizing, fetching and
 * unpacking the font's bitmap, and answers later requests from the stored result.
 */
#include "text/glyph_coverage.h"

namespace mmfs2::text {

const GlyphMask* GlyphSet::Get(uint8_t character) {
    if (asked_[character]) return masks_[character].get();
    // Set before the early returns, so a blank or failed character is remembered as null and not
    // asked for again.
    asked_[character] = true;
    static const MAT2 kIdentity = {{0, 1}, {0, 0}, {0, 0}, {0, 1}};
    const UINT format = antiAliasing_ ? GGO_GRAY8_BITMAP : GGO_BITMAP;
    GLYPHMETRICS gm;
    // With no buffer, this call only returns the byte count the second call needs.
    const DWORD size = GetGlyphOutlineA(dc_, character, format, &gm, 0, nullptr, &kIdentity);
    if (size == GDI_ERROR || size == 0) return nullptr;
    std::vector<uint8_t> bits(size);
    if (GetGlyphOutlineA(dc_, character, format, &gm, size, bits.data(), &kIdentity) != size)
        return nullptr;
    auto mask = std::make_unique<GlyphMask>();
    mask->left = gm.gmptGlyphOrigin.x;
    // GDI measures the origin upwards, the mask downwards: an origin y of 9 gives top -9.
    mask->top = -gm.gmptGlyphOrigin.y;
    mask->width = int32_t(gm.gmBlackBoxX);
    mask->height = int32_t(gm.gmBlackBoxY);
    // Rows of whole DWORDs: a byte a pixel, or a bit a pixel (leftmost the
    // most significant), as GDI lays glyph bitmaps out.
    const size_t rowBytes =
        antiAliasing_ ? (size_t(mask->width) + 3) / 4 * 4 : (size_t(mask->width) + 31) / 32 * 4;
    if (rowBytes * size_t(mask->height) > bits.size()) return nullptr;
    mask->coverage.resize(size_t(mask->width) * size_t(mask->height));
    // Row padding is dropped: at width 10, source rows take 12 bytes (4 monochrome), mask rows 10.
    // Monochrome x = 10 reads bit 5 of byte 1.
    for (int32_t y = 0; y < mask->height; ++y) {
        const uint8_t* from = bits.data() + size_t(y) * rowBytes;
        uint8_t* to = mask->coverage.data() + size_t(y) * size_t(mask->width);
        for (int32_t x = 0; x < mask->width; ++x)
            to[x] = antiAliasing_ ? (from[x] > kFullCoverage ? kFullCoverage : from[x])
                                  : ((from[x >> 3] >> (7 - (x & 7))) & 1) * kFullCoverage;
    }
    masks_[character] = std::move(mask);
    // The set keeps ownership, so the pointer lasts only as long as the set.
    return masks_[character].get();
}

}  // namespace mmfs2::text
