// A112 "Lock buffer", A113 "Unlock buffer", A128 "Write bytes", C15, E33, E34.
#include "memory/buffer_lock.h"

#include <cstring>

#include "ace/params.h"
#include "ace/routines.h"
#include "images/image_list.h"
#include "io/file_worker.h"

namespace {

constexpr uint32_t kLowestMappedAddress = 0x10000;

// The buffer as the object hands it out: its lowest row first. A bottom-up
// buffer (negative pitch) starts (height - 1) rows below the top row the
// host gives.
struct LentBuffer {
    uint8_t* lowest = nullptr;
    int32_t pitch = 0;  // positive
};

LentBuffer Normalised(uint8_t* top, int32_t pitch, int32_t height) {
    if (!top) return {};
    if (pitch >= 0) return {top, pitch};
    const int32_t magnitude = int32_t(0u - uint32_t(pitch));
    return {top - ptrdiff_t(height - 1) * magnitude, magnitude};
}

// The image's buffer as a lock of it now would give it: the lock and the
// hand-back are a pair, so nothing stays locked.
LentBuffer BufferNow(HostImage* image) {
    uint8_t* top = image->LockBuffer();
    if (!top) return {};
    image->UnlockBuffer(top);
    return Normalised(top, image->GetPitch(), image->GetHeight());
}

void ClearLock(RunData* rd) {
    rd->lockedBuffer = nullptr;
    rd->lockedImage = nullptr;
    rd->lockedPitch = 0;
    if (rd->images) rd->images->lockedHold = {};
}

bool Locked(const RunData* rd) {
    return rd->lockedBuffer && rd->lockedPitch != 0;
}

}  // namespace

bool BufferLockHolds(RunData* rd) {
    if (!rd->lockedBuffer) return false;
    HostImage* image = rd->lockedImage;
    if (!image || !rd->images || !StillLive(image, rd->images->lockedHold)) {
        ClearLock(rd);  // the image is gone: nothing to hand back
        return false;
    }
    const LentBuffer now = BufferNow(image);
    if (now.lowest != rd->lockedBuffer || now.pitch != rd->lockedPitch) {
        // Re-created or resized meanwhile: the old address is not its buffer.
        ClearLock(rd);
        return false;
    }
    return true;
}

void ReleaseBufferLock(RunData* rd) {
    if (rd->lockedPitch > 0 && BufferLockHolds(rd)) {
        rd->lockedImage->UnlockBuffer(rd->lockedBuffer);
    }
    ClearLock(rd);
}

// ---- Actions ------------------------------------------------------------------------

KANVO_ACTION(ActLockBuffer) {
    (void)param1, (void)param2;
    if (!EditingImageUsable(rd) || BufferLockHolds(rd)) return 0;
    HostImage* image = rd->editImage;
    uint8_t* top = image->LockBuffer();
    if (!top) return 0;  // no buffer: the object stays unlocked
    const LentBuffer lent = Normalised(top, image->GetPitch(), image->GetHeight());
    rd->lockedBuffer = lent.lowest;
    rd->lockedPitch = lent.pitch;
    rd->lockedImage = image;
    rd->images->lockedHold = rd->images->editHold;
    return 0;
}

// Unlocks the locked image, whichever image is the editing one now, and the
// object redraws whichever image is displayed.
KANVO_ACTION(ActUnlockBuffer) {
    (void)param1, (void)param2;
    if (!EditingImageUsable(rd) || rd->lockedPitch <= 0 || !BufferLockHolds(rd)) return 0;
    rd->lockedImage->UnlockBuffer(rd->lockedBuffer);
    ClearLock(rd);
    RequestRedraw(rd);
    return 0;
}

// The source is raw memory of the process, used as it is given: it must hold
// `size` readable bytes. The destination is checked: the whole range lies in
// the locked buffer, or nothing is written.
KANVO_ACTION(ActWriteBytes) {
    (void)param1, (void)param2;
    if (!EditingImageUsable(rd)) return 0;
    const uint32_t source = uint32_t(ReadInt(rd));
    const int32_t offset = ReadInt(rd);
    int64_t size = ReadInt(rd);
    if (!Locked(rd) || !BufferLockHolds(rd)) return 0;
    // A locked image of another object that is being saved is left alone.
    if (ReadByFileWorker(rd->lockedImage)) return 0;
    const int64_t bufferBytes = int64_t(rd->lockedImage->GetHeight()) * rd->lockedPitch;
    // A negative size is the whole buffer, as the editing image measures it.
    if (size < 0) size = int64_t(rd->editImage->GetHeight()) * rd->lockedPitch;
    if (size <= 0 || offset < 0 || offset + size > bufferBytes) return 0;
    // Nothing readable lies in the lowest 64 KB (Windows and Linux leave
    // them unmapped to catch null pointers), nor across the end of the
    // address space.
    if (source < kLowestMappedAddress || uint64_t(source) + uint64_t(size) > (uint64_t(1) << 32)) {
        return 0;
    }
    // A source inside the buffer itself overlaps the destination.
    memmove(rd->lockedBuffer + offset, reinterpret_cast<const void*>(uintptr_t(source)),
            size_t(size));
    return 0;
}

// ---- Condition and expressions ----------------------------------------------------

KANVO_CONDITION(CndBufferIsLocked) {
    (void)param1, (void)param2;
    return Locked(rd) && BufferLockHolds(rd) ? 1 : 0;
}

KANVO_EXPRESSION(ExpBufferAddr) {
    ExpressionCall call(rd, paramHandle);
    return BufferLockHolds(rd) ? int32_t(uint32_t(reinterpret_cast<uintptr_t>(rd->lockedBuffer)))
                               : 0;
}

KANVO_EXPRESSION(ExpBufferPitch) {
    ExpressionCall call(rd, paramHandle);
    return BufferLockHolds(rd) ? rd->lockedPitch : 0;
}
