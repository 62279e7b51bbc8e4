// The host's text options for the object: the font, and the alignment the
// host shows as its own bits while the object keeps DrawText flags.
#include <cstring>

#include "sdk/edit_data.h"
#include "shell/entry_points.h"

namespace {

// The host's alignment bits.
constexpr uint32_t kAlignLeft = 0x01;
constexpr uint32_t kAlignCenter = 0x02;
constexpr uint32_t kAlignRight = 0x04;
constexpr uint32_t kAlignTop = 0x08;
constexpr uint32_t kAlignVerticalCenter = 0x10;
constexpr uint32_t kAlignBottom = 0x20;

}  // namespace

KANVO_ENTRY(int32_t) GetTextFont(void*, EditData* edit, LOGFONTA* font, char*, int32_t) {
    if (!edit || !font) return 0;
    memcpy(font, &edit->textFont, sizeof(LOGFONTA));
    return 1;
}

KANVO_ENTRY(int32_t) SetTextFont(void*, EditData* edit, const LOGFONTA* font, const char*) {
    if (!edit || !font) return 0;
    memcpy(&edit->textFont, font, sizeof(LOGFONTA));
    return 1;
}

KANVO_ENTRY(uint32_t) GetTextAlignment(void*, EditData* edit) {
    if (!edit) return 0;
    const uint32_t flags = edit->drawTextFlags;
    uint32_t bits = 0;
    if (flags & kDrawTextCenter) bits |= kAlignCenter;
    if (flags & kDrawTextRight) bits |= kAlignRight;
    if (flags & kDrawTextVerticalCenter) bits |= kAlignVerticalCenter;
    if (flags & kDrawTextBottom) bits |= kAlignBottom;
    return bits;
}

// The bits are applied in order, each one on what the one before left.
KANVO_ENTRY(uint32_t) SetTextAlignment(void*, EditData* edit, uint32_t bits) {
    if (!edit) return 0;
    uint32_t flags = edit->drawTextFlags;
    if (bits & kAlignLeft) flags &= ~(kDrawTextCenter | kDrawTextRight);
    if (bits & kAlignCenter) flags = (flags | kDrawTextCenter) & ~kDrawTextRight;
    if (bits & kAlignRight) flags = (flags | kDrawTextRight) & ~kDrawTextCenter;
    if (bits & kAlignTop) flags &= ~(kDrawTextVerticalCenter | kDrawTextBottom);
    if (bits & kAlignVerticalCenter) flags = (flags | kDrawTextVerticalCenter) & ~kDrawTextBottom;
    if (bits & kAlignBottom) flags = (flags | kDrawTextBottom) & ~kDrawTextVerticalCenter;
    edit->drawTextFlags = flags;
    return flags;
}
