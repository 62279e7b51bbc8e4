// The library's own module handle, recorded when the library is attached.
#pragma once

#include "winapi/windows.h"

HINSTANCE KanvoModule();
