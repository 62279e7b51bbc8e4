// The editing image's pixel buffer lent to the game: locked by one action,
// its address and pitch read by two expressions, handed back by another (or
// at destruction). At most one buffer is locked at a time.
#include "ace/params.h"
#include "ace/routines.h"

namespace {

bool Locked(const RunData* rd) {
    return rd->lockedBuffer != nullptr && rd->lockedPitch != 0;
}

}  // namespace

// The address kept is the buffer's lowest: for a bottom-up buffer the host's
// top-row address less (height - 1) rows, the pitch kept positive.
KANVO_ACTION(ActLockBuffer) {
    (void)param1, (void)param2;
    if (!EditingImageUsable(rd) || rd->lockedBuffer) return 0;
    HostImage* image = rd->editImage;
    uint8_t* top = image->LockBuffer();
    if (!top) return 0;
    const int32_t pitch = image->GetPitch();
    rd->lockedImage = image;
    rd->lockedBuffer = top;
    rd->lockedPitch = pitch;
    if (pitch < 0) {
        rd->lockedPitch = int32_t(0u - uint32_t(pitch));
        rd->lockedBuffer = top - ptrdiff_t(image->GetHeight() - 1) * rd->lockedPitch;
    }
    return 0;
}

KANVO_ACTION(ActUnlockBuffer) {
    (void)param1, (void)param2;
    if (!EditingImageUsable(rd) || !rd->lockedBuffer || rd->lockedPitch <= 0) return 0;
    rd->lockedImage->UnlockBuffer(rd->lockedBuffer);
    rd->lockedBuffer = nullptr;
    rd->lockedImage = nullptr;
    rd->lockedPitch = 0;
    RequestRedraw(rd);
    return 0;
}

KANVO_CONDITION(CndBufferIsLocked) {
    (void)param1, (void)param2;
    return Locked(rd) ? 1 : 0;
}

KANVO_EXPRESSION(ExpBufferAddr) {
    (void)paramHandle;
    return Locked(rd) ? int32_t(reinterpret_cast<uintptr_t>(rd->lockedBuffer)) : 0;
}

KANVO_EXPRESSION(ExpBufferPitch) {
    (void)paramHandle;
    return Locked(rd) ? rd->lockedPitch : 0;
}
