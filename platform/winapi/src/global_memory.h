// Inside the stand-in: what the clipboard asks of global memory.
#pragma once

#include "winapi/windows.h"

namespace winapi {

// The handle names a live global memory block.
bool IsGlobalBlock(HGLOBAL handle);

}  // namespace winapi
