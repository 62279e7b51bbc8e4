// A load or a save, run inside the action or on a worker thread.
//
// One FileJob describes the operation, and what the worker may touch is in
// it and nothing else: the worker never reads or writes the record. The
// operation goes through three states, each change made in one place of
// file_worker.cpp:
//
//   idle      no job: `fileJob` and `fileThread` null;
//   running   the host's thread made the job, started the worker and set
//             `fileThread` (StartFileOperation);
//   ended     the worker returned, having read the file into the job's own
//             image or written the file from the editing image; its thread
//             handle is signalled (the thread's own lock makes the change);
//   idle      again on the host's thread, at the first HandleRunObject after
//             the worker ended (the editing image replaced, the outcome
//             pushed, the handle waited for and closed once, `fileThread`
//             cleared; FinishFinishedFileOperation), or at DestroyRunObject,
//             which waits for the worker and drops what it did
//             (AbandonFileOperation).
//
// So no worker ever writes an image the host may be displaying or another
// object reading, nor any field of the record.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "shell/run_data.h"

struct ImageFilterManager;

struct FileJob {
    enum class Kind : uint8_t { Load, Save };

    Kind kind = Kind::Load;
    ImageFilterManager* manager = nullptr;
    const char* fileName = nullptr;  // the record's fileIoName, released by the host's thread
    uint32_t filter = 0;             // a load may rewrite it
    HostImage* source = nullptr;     // a save: the editing image, only read
    HostImage* loaded = nullptr;     // a load: the job's own image
    bool succeeded = false;          // written by the worker, read once it has ended
    HANDLE thread = nullptr;         // the host's thread's only

    ~FileJob();
};

// The filter manager the host gives the object (the services record); null
// when the host gives none.
ImageFilterManager* FilterManagerOf(const RunData* rd);

// Starts the operation on the editing image for `fileName` through `filter`
// (A14 and A15 have checked what they must): on a worker when the object's
// threadedFileIo is set, else inside the call, whose result event's lines
// run before it returns.
void StartFileOperation(RunData* rd, FileJob::Kind kind, const char* fileName, uint32_t filter);

// Host's thread, each HandleRunObject: finishes an operation whose worker
// has finished. Nothing while none has.
void FinishFinishedFileOperation(RunData* rd);

// Host's thread, at destruction: waits for a running worker, without a time
// limit, and drops what it did (no event).
void AbandonFileOperation(RunData* rd);

// A threaded save is reading `image` now. The saving object's own routines
// leave it alone while its worker runs; other objects reach it too, through
// a reference or its address, and must not change or destroy it meanwhile.
// Host's thread; one atomic read while no threaded save runs.
bool SavedImagesInclude(const HostImage* image);
extern std::atomic<size_t> savedImageCount;
inline bool ReadByFileWorker(const HostImage* image) {
    return savedImageCount.load(std::memory_order_relaxed) != 0 && SavedImagesInclude(image);
}
