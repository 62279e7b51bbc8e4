// RunData: the record of one live Kanvo object. The host allocates it with the
// size GetRunObjectDataSize reports and owns the header at its start; the
// object's own fields follow. Other code reads getImageRoutine and
// imageCountRoutine at fixed offsets, and another Kanvo object of the same
// build reads `images` directly once the identifier matches.
#pragma once

#include <atomic>

#include "sdk/host_header.h"
#include "sdk/host_image.h"
#include "winapi/windows.h"

struct RunData;
struct ParamReader;
struct ImageList;
struct PointList;
struct FillRegistry;
struct OverlayRecord;
struct FileJob;

using GetImageRoutine = HostImage*(KANVO_STDCALL*)(RunData* runData, int32_t index);
using ImageCountRoutine = int32_t(KANVO_STDCALL*)(RunData* runData);

// The parameters of every blit, kept until an action changes them.
struct BlitSettings {
    int32_t transparent;  // 1 after creation
    int32_t mode;
    int32_t modeParam;
    int32_t flags;  // 2: copy alpha
    int32_t destX, destY;
    int32_t destWidth, destHeight;
    int32_t stretchMode;
    int32_t srcX, srcY;
    int32_t srcWidth, srcHeight;
    uint8_t useRegion;
    char* blitCallback;  // owned copy, or null
};

struct RunData {
    HostObjectHeader header;              // 0..671, the host's
    ParamReader* paramReader;             // 672
    ImageList* images;                    // 676
    HostImage* editImage;                 // 680
    int16_t editIndex;                    // 684
    uint8_t editReady;                    // 686
    HostImage* currentImage;              // 688
    int16_t currentIndex;                 // 692
    int16_t lastIndex;                    // 694
    GetImageRoutine getImageRoutine;      // 696
    ImageCountRoutine imageCountRoutine;  // 700
    BlitSettings blit;
    uint32_t callbackSrcColor;
    uint32_t callbackDestColor;
    uint32_t callbackResult;
    uint8_t callbackResultSet;
    const char* callbackName;
    int32_t callbackX, callbackY;
    uint8_t* collisionMask;
    PointList* points;
    FillRegistry* fills;
    HFONT font;
    uint32_t drawTextFlags;
    uint8_t useAbsoluteCoords;
    uint8_t keepPoints;
    uint8_t threadedFileIo;
    uint8_t displayEditingImage;
    uint8_t selectNewImages;
    uint32_t newImageColor;
    uint8_t* lockedBuffer;
    HostImage* lockedImage;
    int32_t lockedPitch;
    OverlayRecord* overlay;
    int32_t floodX1, floodX2, floodY1, floodY2;
    char* fileIoName;
    int32_t fileIoFilter;
    // The worker's handle while a threaded load or save runs. Set and cleared
    // on the host's thread (io/file_worker.cpp), and read as one atomic word
    // all the same: other objects' code may look at it.
    std::atomic<HANDLE> fileThread;
    // The running load or save and its worker (io/file_worker.h); only the
    // host's thread reads or writes this pointer.
    FileJob* fileJob;
    // The host allocates exactly 876 bytes: what is left stays spare, so a
    // field added later shows its cost here.
    uint8_t spare[4];
};

constexpr int32_t kRunDataSize = 876;
static_assert(offsetof(RunData, paramReader) == 672);
static_assert(offsetof(RunData, getImageRoutine) == 696);
static_assert(offsetof(RunData, imageCountRoutine) == 700);
static_assert(sizeof(RunData) == kRunDataSize, "the host allocates exactly 876 bytes");
static_assert(sizeof(std::atomic<HANDLE>) == 4 && std::atomic<HANDLE>::is_always_lock_free);

// ---- The tests every image routine shares ------------------------------------

// Creation completed: the record holds its reader and its image list. A
// creation that ran out of memory leaves neither, and every routine refuses.
inline bool RecordCreated(const RunData* rd) {
    return rd && rd->paramReader && rd->images;
}

inline bool FileOperationInProgress(const RunData* rd) {
    return rd->fileThread.load(std::memory_order_acquire) != nullptr;
}
// The one test before drawing on, reading or changing the editing image: no
// file operation runs, and an editing image with pixels is chosen (the ready
// flag is set only with an image that has them) and still lives (a
// referenced image may be deleted by its owner), and no other object's
// threaded save reads it. In images/image_list.cpp.
bool EditingImageUsable(const RunData* rd);
// The same for the routines that only look at it (its size, its address),
// which another object's threaded save does not disturb.
bool EditingImageReadable(const RunData* rd);
inline bool EditingImageDisplayed(const RunData* rd) {
    return rd->editIndex == rd->currentIndex;
}

// The redraw request is shared with the file worker: one atomic word. It lies
// 4-byte aligned inside the packed host header.
inline int32_t* RedrawWord(RunData* rd) {
    return reinterpret_cast<int32_t*>(reinterpret_cast<uint8_t*>(rd) +
                                      offsetof(HostObjectHeader, redrawRequest));
}
inline void RequestRedraw(RunData* rd) {
    __atomic_store_n(RedrawWord(rd), 1, __ATOMIC_RELEASE);
}
inline void CancelRedraw(RunData* rd) {
    __atomic_store_n(RedrawWord(rd), 0, __ATOMIC_RELEASE);
}
inline bool RedrawRequested(RunData* rd) {
    return __atomic_load_n(RedrawWord(rd), __ATOMIC_ACQUIRE) != 0;
}
// After drawing on the editing image.
inline void RedrawIfEditingDisplayed(RunData* rd) {
    if (EditingImageDisplayed(rd)) RequestRedraw(rd);
}
