#include "gdi_objects.h"

#include "winapi/windows.h"

namespace test_support {

uint32_t LiveGdiObjects() {
    const DWORD counted = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
#if defined(_WIN32)
    if (counted == 0) {
        // Wine's GDI takes a handle's table index alone (the high word 0)
        // for the live object in that slot, so each slot can be asked; on
        // Windows such a handle is refused and nothing is counted twice.
        uint32_t live = 0;
        for (uintptr_t index = 1; index < 0x10000; ++index)
            live += GetObjectType(reinterpret_cast<HGDIOBJ>(index)) != 0;
        return live;
    }
#endif
    return counted;
}

}  // namespace test_support
