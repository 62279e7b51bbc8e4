// The reference loop for solid rows.
#include "paint/row_fill.h"

#include "storage.h"

namespace mmfs2 {

void FillRow24Reference(uint8_t* pixels, size_t count, uint32_t colour) {
    for (size_t i = 0; i < count; ++i) StoreBgr(pixels + 3 * i, colour);
}

}  // namespace mmfs2
