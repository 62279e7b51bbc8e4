// The GDI objects (fonts, device contexts, bitmaps...) this process holds,
// counted the way each system lets a process count them.
#pragma once

#include <cstdint>

namespace test_support {

// GetGuiResources(GR_GDIOBJECTS) on Windows and in the stand-in. Wine
// answers that call with 0 always; there the objects are counted from
// GDI's own handle table instead, which holds the stock objects too: compare
// two counts, never a count with a number.
uint32_t LiveGdiObjects();

}  // namespace test_support
