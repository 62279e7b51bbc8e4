// The one routine through which the object copies pixels from one image to
// another under its blit settings, and the per-pixel routine of its
// callback blits.
#pragma once

#include "shell/run_data.h"

// Blits `source` onto `destination` (both with pixels; the callers test)
// with the object's settings: stretched when a stretch mode is set, through
// the blit callback when one is named, plainly otherwise; the position of
// whichever of the two is the editing image converted when the object uses
// absolute coordinates. True when the host operation reported success. Reads
// no parameters and requests no redraw.
bool BlitWithSettings(RunData* rd, HostImage* source, HostImage* destination);

// Handed to FilterBlit with the record as user value: offers the two colours
// to the game through condition 8 and returns what its Return stored, or,
// without a Return, what the record held from before.
uint32_t KANVO_STDCALL BlitPixelCallback(uint32_t destination, uint32_t source,
                                         uintptr_t userValue);

// Whether a callback blit of any object is running now: its events run
// while the host library holds the destination's pixels and goes on
// writing them after each event.
bool CallbackBlitRunning();
