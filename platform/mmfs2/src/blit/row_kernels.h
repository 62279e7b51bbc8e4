// Row loops of the blits between 24-bit images without alpha planes, the
// common case: `count` pixels of a source row onto a destination row, with an
// ink effect and, when keyed, the source's transparent colour left out.
//
// Every ink but mono works byte by byte, so its loop runs over the row's
// bytes in whole vectors whatever the pixel boundaries; the keyed loops take
// 16 pixels (48 bytes, three vectors) a round and find the key pixels by
// comparing the three bytes of each. SSE2 is the baseline
// (row_kernels_sse2.cpp); where the processor has them, the keyed loops use
// SSSE3's byte shuffle (row_kernels_ssse3.cpp), and AVX2 (row_kernels_avx2.cpp)
// does the byte-wise loops 32 bytes a round and the keyed ones 32 pixels.
// Each is checked byte for byte against the plain loop here, Row24Reference.
#pragma once

#include <cstddef>
#include <cstdint>

#include "blit/ink.h"

namespace mmfs2::blit {

struct RowParams {
    uint32_t key;       // the transparent colour, 0x00BBGGRR
    int32_t modeParam;  // the semi-transparency
};

// Source and destination rows may not overlap (the callers copy first).
using RowKernel = void (*)(const uint8_t* source, uint8_t* destination, size_t count,
                           const RowParams& params);

// The fastest loop this processor has for the ink, keyed or not; null where
// only the general loop does it (mono, and a plain copy, which is memcpy).
RowKernel FastRow24(Ink ink, bool keyed);
// The loops of one instruction set, for the tests (null: none for the ink,
// or the processor lacks AVX2).
RowKernel Row24Sse2(Ink ink, bool keyed);
RowKernel Row24Ssse3(Ink ink, bool keyed);  // the keyed loops only
RowKernel Row24Avx2(Ink ink, bool keyed);

// The plain per-pixel loop every fast one must match.
void Row24Reference(Ink ink, bool keyed, const uint8_t* source, uint8_t* destination, size_t count,
                    const RowParams& params);

}  // namespace mmfs2::blit
