// The plain per-pixel loops of colour replacement.
#include "paint/replace_row.h"

#include "storage.h"

namespace mmfs2 {

// Also ends the SSE2 loop's rows: of 37 pixels it gets the last 5, and a count of 0 touches
// nothing.
void ReplaceRow24Reference(uint8_t* pixels, size_t count, uint32_t oldColour, uint32_t newColour) {
    // Without the mask, 0xFF102030 would never equal a loaded three-byte pixel.
    const uint32_t match = oldColour & 0xFFFFFF;
    for (size_t i = 0; i < count; ++i, pixels += 3) {
        if (LoadBgr(pixels) == match) StoreBgr(pixels, newColour);
    }
}

void ReplaceRow8Reference(uint8_t* values, size_t count, uint8_t oldValue, uint8_t newValue) {
    for (size_t i = 0; i < count; ++i) {
        if (values[i] == oldValue) values[i] = newValue;
    }
}

}  // namespace mmfs2
