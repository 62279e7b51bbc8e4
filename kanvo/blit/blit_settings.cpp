// The blit settings: one value or one pair at a time, kept for every later
// blit of the object. None of these looks at the images or the file worker.
#include <cstdlib>
#include <cstring>

#include "ace/params.h"
#include "ace/routines.h"

KANVO_ACTION(ActSetBlitTransparent) {
    (void)param2;
    rd->blit.transparent = param1 != 0 ? 1 : 0;
    return 0;
}

KANVO_ACTION(ActSetBlitCopyAlpha) {
    (void)param2;
    rd->blit.flags = param1 != 0 ? 2 : 0;
    return 0;
}

// Stored as given, not clamped: the host library clamps it.
KANVO_ACTION(ActSetBlitSemiTransparency) {
    (void)param2;
    rd->blit.modeParam = param1;
    return 0;
}

KANVO_ACTION(ActSetBlitMode) {
    (void)param2;
    rd->blit.mode = param1;
    return 0;
}

KANVO_ACTION(ActSetBlitDestPosition) {
    (void)param1, (void)param2;
    rd->blit.destX = ReadInt(rd);
    rd->blit.destY = ReadInt(rd);
    return 0;
}

KANVO_ACTION(ActSetBlitDestSize) {
    (void)param1, (void)param2;
    rd->blit.destWidth = ReadInt(rd);
    rd->blit.destHeight = ReadInt(rd);
    return 0;
}

KANVO_ACTION(ActSetBlitSourcePosition) {
    (void)param1, (void)param2;
    rd->blit.srcX = ReadInt(rd);
    rd->blit.srcY = ReadInt(rd);
    return 0;
}

KANVO_ACTION(ActSetBlitSourceSize) {
    (void)param1, (void)param2;
    rd->blit.srcWidth = ReadInt(rd);
    rd->blit.srcHeight = ReadInt(rd);
    return 0;
}

KANVO_ACTION(ActSetBlitStretchMode) {
    (void)param2;
    rd->blit.stretchMode = param1;
    return 0;
}

KANVO_ACTION(ActSetBlitRegionFlag) {
    (void)param2;
    rd->blit.useRegion = param1 != 0 ? 1 : 0;
    return 0;
}

namespace {

// The blit modes by name, compared whole and without regard to the case of
// ASCII letters; anything else, the empty name included, is 0.
struct ModeName {
    const char* name;
    int32_t mode;
};
constexpr ModeName kModeNames[] = {{"semi-transparency", 1},
                                   {"invert", 2},
                                   {"xor", 3},
                                   {"and", 4},
                                   {"or", 5},
                                   {"add", 9},
                                   {"mono", 10},
                                   {"sub", 11}};

bool SameIgnoringAsciiCase(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(*a) != lower(*b)) return false;
    }
    return *a == *b;
}

}  // namespace

KANVO_ACTION(ActSetBlitModeByEffectName) {
    (void)param1, (void)param2;
    const char* name = ReadString(rd);
    int32_t mode = 0;
    for (const ModeName& entry : kModeNames) {
        if (SameIgnoringAsciiCase(name, entry.name)) {
            mode = entry.mode;
            break;
        }
    }
    rd->blit.mode = mode;
    return 0;
}

// The record owns a copy of the name; the empty name turns the callback off.
// A callback blit that is running keeps its own copy of the name it
// compares (blit_with_settings.cpp), so replacing this one mid-blit is safe.
KANVO_ACTION(ActSetBlitCallback) {
    (void)param1, (void)param2;
    const char* name = ReadString(rd);
    // The record's callback name may designate the stored name (after a
    // callback blit): it follows to the new one rather than to freed memory.
    const bool designated = rd->callbackName && rd->callbackName == rd->blit.blitCallback;
    free(rd->blit.blitCallback);
    // Without the memory for the copy the callback is off, as for "".
    rd->blit.blitCallback = name[0] != '\0' ? strdup(name) : nullptr;
    if (designated) rd->callbackName = rd->blit.blitCallback;
    return 0;
}
