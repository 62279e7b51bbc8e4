// Image addresses that come from outside: numbers an event line hands to the
// object, which it uses as HostImage pointers only once the host library
// says a live image is there. A stale address (an image its owner deleted),
// a mistyped one, or the address of anything else (a record, a string, a
// freed block) is refused like an invalid index: silently.
#pragma once

#include "shell/run_data.h"

// The live image at `address`; null for 0 and for every address where no
// image lives.
HostImage* ImageAtAddress(int32_t address);
// The same, when the image also has pixels.
HostImage* ImageWithPixelsAtAddress(int32_t address);

// The number an expression hands out for an image.
int32_t AddressOf(const HostImage* image);
