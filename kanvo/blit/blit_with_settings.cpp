// BlitWithSettings and the blit callback.
#include "blit/blit_with_settings.h"

#include <string>

#include "ace/params.h"
#include "callbacks/raised_callbacks.h"

namespace {

// Callback blits running now, of every object, innermost included.
int32_t gRunningCallbackBlits = 0;

// Counts by scope, so the count drops again however CallbackBlit returns. Copying is deleted
// because a copy's destructor would lower the count without a matching increment.
struct RunningCallbackBlit {
    RunningCallbackBlit() { ++gRunningCallbackBlits; }
    ~RunningCallbackBlit() { --gRunningCallbackBlits; }
    RunningCallbackBlit(const RunningCallbackBlit&) = delete;
    RunningCallbackBlit& operator=(const RunningCallbackBlit&) = delete;
};

// Goes through unsigned arithmetic so that an overflow wraps rather than being undefined: the
// lowest int32_t less 1 gives 2147483647.
int32_t Minus(int32_t value, int32_t offset) {
    return int32_t(uint32_t(value) - uint32_t(offset));
}

// Stretch flags of the host: 1 resample, 2 opaque resample, 4 copy alpha.
uint32_t StretchFlags(const BlitSettings& b) {
    // Any stretch mode other than 2 or 3 adds no resampling flag. Mode 3 with b.flags at 2 gives 2
    // | 4 = 6.
    const uint32_t resampling = b.stretchMode == 2 ? 1u : b.stretchMode == 3 ? 2u : 0u;
    return resampling | (b.flags == 2 ? 4u : 0u);
}

bool CallbackBlit(RunData* rd, HostImage* source, HostImage* destination, int32_t sx, int32_t sy,
                  int32_t dx, int32_t dy) {
    const BlitSettings& b = rd->blit;
    // A copy: an event that replaces or clears the blit callback (A136)
    // leaves the name being compared alive.
    const std::string name = b.blitCallback;
    const int32_t width = b.useRegion ? b.srcWidth : source->GetWidth();
    const int32_t height = b.useRegion ? b.srcHeight : source->GetHeight();
    // Without a region the whole source is filtered, so the source position, converted or not, is
    // dropped.
    if (!b.useRegion) sx = sy = 0;
    // Declared after `name`, and so destroyed before it: the characters handed over here outlive
    // this object.
    const RaisedCallback raising(rd, name.c_str());
    const RunningCallbackBlit running;
    // Of the blit settings only transparency goes along; mode, modeParam and flags have no effect
    // on a callback blit.
    return source->FilterBlit(*destination, dx, dy, sx, sy, width, height, b.transparent != 0,
                              BlitPixelCallback, reinterpret_cast<uintptr_t>(rd));
}

}  // namespace

bool CallbackBlitRunning() {
    return gRunningCallbackBlits > 0;
}

bool BlitWithSettings(RunData* rd, HostImage* source, HostImage* destination) {
    const BlitSettings& b = rd->blit;
    int32_t sx = b.srcX, sy = b.srcY, dx = b.destX, dy = b.destY;
    // Only the local copies are converted, so the stored settings don't drift from blit to blit.
    // With srcX 100 and an offset of 30, sx becomes 70. If source and destination are both the
    // editing image, both positions are converted.
    if (rd->useAbsoluteCoords) {
        if (source == rd->editImage) {
            sx = Minus(sx, OffsetX(rd));
            sy = Minus(sy, OffsetY(rd));
        }
        if (destination == rd->editImage) {
            dx = Minus(dx, OffsetX(rd));
            dy = Minus(dy, OffsetY(rd));
        }
    }
    const bool transparent = b.transparent != 0;
    // Tested before the callback, so a named callback is not run while a stretch mode is set.
    if (b.stretchMode != 0) {
        if (b.useRegion) {
            return source->StretchRegion(*destination, dx, dy, b.destWidth, b.destHeight, sx, sy,
                                         b.srcWidth, b.srcHeight, transparent, b.mode, b.modeParam,
                                         StretchFlags(b));
        }
        return source->Stretch(*destination, dx, dy, b.destWidth, b.destHeight, transparent, b.mode,
                               b.modeParam, StretchFlags(b));
    }
    if (b.blitCallback) return CallbackBlit(rd, source, destination, sx, sy, dx, dy);
    if (b.useRegion) {
        return source->BlitRegion(*destination, dx, dy, sx, sy, b.srcWidth, b.srcHeight,
                                  transparent, b.mode, b.modeParam, uint32_t(b.flags));
    }
    return source->Blit(*destination, dx, dy, transparent, b.mode, b.modeParam, uint32_t(b.flags));
}

uint32_t KANVO_STDCALL BlitPixelCallback(uint32_t destination, uint32_t source,
                                         uintptr_t userValue) {
    RunData* rd = reinterpret_cast<RunData*>(userValue);
    rd->callbackDestColor = destination;
    rd->callbackSrcColor = source;
    // Clears only the mark, not callbackResult, which therefore carries over from pixel to pixel.
    rd->callbackResultSet = 0;
    // This blit's name: a blit or loop of an earlier pixel's event may have
    // pointed the record elsewhere.
    if (const char* name = InnermostRaisedCallback(rd)) rd->callbackName = name;
    // The colours and the name must be in the record by now, since the event reads them from
    // there; the result is read only afterwards.
    GenerateEvent(rd, 8);
    return rd->callbackResult;
}
