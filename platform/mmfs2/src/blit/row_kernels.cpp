// The reference row loop and the choice of the fast one.
#include "blit/row_kernels.h"

#include "blit/surface.h"
#include "paint/row_fill.h"

namespace mmfs2::blit {

void Row24Reference(Ink ink, bool keyed, const uint8_t* source, uint8_t* destination, size_t count,
                    const RowParams& params) {
    WithInk(ink, params.modeParam, [&](auto effect) {
        for (size_t i = 0; i < count; ++i) {
            const uint32_t s = LoadColour(source + 3 * i, 3);
            // The key is masked here, so a caller may pass one with its top byte set.
            if (keyed && s == (params.key & 0xFFFFFF)) continue;
            uint8_t* d = destination + 3 * i;
            StoreColour(d, 3, effect(s, LoadColour(d, 3)));
        }
        return 0;
    });
}

RowKernel FastRow24(Ink ink, bool keyed) {
    // Asked once, on the first call, and kept for the process.
    static const bool avx2 = HasAvx2();
    if (avx2) {
        // Each set may lack a kernel for this ink and answer null, which passes the choice on to
        // the next. A null from the last one reaches WriteRows, which then uses its general loop.
        if (RowKernel kernel = Row24Avx2(ink, keyed)) return kernel;
    }
    if (RowKernel kernel = Row24Ssse3(ink, keyed)) return kernel;
    return Row24Sse2(ink, keyed);
}

}  // namespace mmfs2::blit
