#include "paint/fill_painter.h"

namespace mmfs2 {

void FillPainter::Write(int32_t y, int32_t x0, int32_t x1, const uint8_t* coverage,
                        raster::Ink ink) {
    const FillSource* source = ink == raster::Ink::Fill ? fill_ : outline_;
    if (!source) return;
    // The common case of a plain colour copied: the solid shapes' stores.
    if (const SolidRow24* solid = source->Solid();
        solid && !coverage && options_.ink == blit::Ink::Copy && target_.bytesPerPixel == 3) {
        solid->Fill(target_.Pixel(x0, y), size_t(x1 - x0));
        return;
    }
    blit::BlitOptions options = options_;
    options.transparent = options_.transparent && source->Keyed();
    options.copyAlpha = false;
    const int32_t bytesPerPixel = source->BytesPerPixel();
    source->Pieces(y, x0, x1, [&](const uint8_t* pixels, int32_t x, int32_t count) {
        // The piece as a one-row image, the run's coverage as its alpha.
        blit::Surface piece;
        piece.top = const_cast<uint8_t*>(pixels);  // only read
        piece.pitchBytes = count * bytesPerPixel;
        piece.width = count;
        piece.height = 1;
        piece.bytesPerPixel = bytesPerPixel;
        piece.alpha = coverage ? const_cast<uint8_t*>(coverage + (x - x0)) : nullptr;
        piece.alphaPitchBytes = count;
        piece.key = source->Key();
        piece.clip = ImageRect{0, 0, count, 1};
        blit::BlitSurface(piece, {0, 0, count, 1}, target_, x, y, options);
    });
}

}  // namespace mmfs2
