// Loads and saves: the transfer, the worker that runs it, and the steps on
// the host's thread before and after it. The state machine of
// file_worker.h is written here and nowhere else.
#include "io/file_worker.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "ace/params.h"
#include "blit/blit_with_settings.h"
#include "images/image_list.h"
#include "mmfs2/mmfs2.h"

namespace {

// Event codes, each the number of the condition it raises.
constexpr int32_t kLoadingFailed = 2;
constexpr int32_t kSavingFailed = 3;
constexpr int32_t kLoadingSucceeded = 4;
constexpr int32_t kSavingSucceeded = 5;

// The transfer itself: the only code the worker runs. It reads the job, and
// for a save the editing image, which no routine of the host's thread
// changes while `fileThread` is set; it writes the job alone.
void Transfer(FileJob& job) {
    if (job.kind == FileJob::Kind::Load) {
        job.succeeded = ImportImage(job.manager, job.fileName, job.loaded, &job.filter, 0);
    } else {
        job.succeeded = ExportImage(job.manager, job.fileName, job.source, job.filter);
    }
}

// Returning ends the worker: its handle is signalled, and the host's thread
// may then read the job.
DWORD WINAPI WorkerMain(LPVOID parameter) {
    auto job = static_cast<FileJob*>(parameter);
    try {
        Transfer(*job);
    } catch (...) {
        job->succeeded = false;
    }
    return 0;
}

using RaiseRoutine = void (*)(RunData* rd, int32_t condition);

// What follows the transfer, on the host's thread: the editing image takes
// the picture read (created anew at its size, the old transparent colour
// kept), the display size follows when it is displayed, and the outcome is
// raised.
void Complete(RunData* rd, FileJob& job, uint32_t transparentColour, RaiseRoutine raise) {
    if (job.kind == FileJob::Kind::Save) {
        raise(rd, job.succeeded ? kSavingSucceeded : kSavingFailed);
        return;
    }
    rd->fileIoFilter = int32_t(job.filter);
    // The editing image may have gone meanwhile (a referenced image its
    // owner deleted), or another object's threaded save may read it now.
    HostImage* edit = EditingImageObject(rd);
    if (!job.succeeded || !edit) {
        raise(rd, kLoadingFailed);
        return;
    }
    const HostImage& loaded = *job.loaded;
    // A buffer lock on it would point into the pixels about to go.
    ReleaseBufferLockOn(rd, edit);
    if (edit->IsValid()) edit->Delete();
    // The loaded image's alpha plane comes over with the copy.
    if (!edit->Create(loaded.GetWidth(), loaded.GetHeight(), HostImage::GetPrototype(24)) ||
        (loaded.HasAlpha() && !edit->CreateAlpha())) {
        // Memory ran out between deleting and creating: the slot is left
        // without pixels, and says so.
        edit->Delete();
        rd->editReady = 0;
        RedrawIfEditingDisplayed(rd);
        raise(rd, kLoadingFailed);
        return;
    }
    // Opaque, no ink, the alpha values copied into the plane made for them.
    loaded.Blit(*edit, 0, 0, false, 0, 0, HostImage::kBlitCopyAlpha);
    edit->SetTransparentColor(transparentColour);
    rd->editReady = 1;
    if (EditingImageDisplayed(rd)) {
        rd->header.objectWidth = edit->GetWidth();
        rd->header.objectHeight = edit->GetHeight();
        RequestRedraw(rd);
    }
    raise(rd, kLoadingSucceeded);
    // The event's lines may have changed either role.
    RedrawIfEditingDisplayed(rd);
}

// The record's view of the running operation's name ends with the job.
void ForgetName(RunData* rd, const FileJob& job) {
    if (rd->fileIoName == job.fileName) rd->fileIoName = nullptr;
}

// The transparent colour the loaded image takes: the editing image's when
// the load started (no routine changes it while the load runs).
uint32_t TransparentColourOf(const RunData* rd) {
    const HostImage* edit = EditingImageObject(rd);
    return edit ? edit->GetTransparentColor() : 0;
}

// The images running threaded saves read. Only the host's thread starts and
// ends operations, so only it changes the list; the count lets every other
// question end at one read while no save runs.
std::vector<const HostImage*> savedImages;

}  // namespace

std::atomic<size_t> savedImageCount{0};

namespace {

void StartsReading(const HostImage* image) {
    savedImages.push_back(image);  // may throw: nothing started yet
    savedImageCount.store(savedImages.size(), std::memory_order_relaxed);
}

void EndsReading(const HostImage* image) {
    auto it = std::find(savedImages.begin(), savedImages.end(), image);
    if (it == savedImages.end()) return;
    savedImages.erase(it);
    savedImageCount.store(savedImages.size(), std::memory_order_relaxed);
}

// Detaches the record's job, waiting for its worker to end; the handle is
// closed here, once.
std::unique_ptr<FileJob> TakeEndedJob(RunData* rd) {
    std::unique_ptr<FileJob> job(rd->fileJob);
    rd->fileJob = nullptr;
    if (job->kind == FileJob::Kind::Save) EndsReading(job->source);
    WaitForSingleObject(job->thread, INFINITE);
    CloseHandle(job->thread);
    job->thread = nullptr;
    return job;
}

}  // namespace

FileJob::~FileJob() {
    free(const_cast<char*>(fileName));
    delete loaded;
}

ImageFilterManager* FilterManagerOf(const RunData* rd) {
    const RunHeader* run = rd->header.runHeader;
    return run && run->services ? run->services->filterManager : nullptr;
}

void StartFileOperation(RunData* rd, FileJob::Kind kind, const char* fileName, uint32_t filter) {
    // Everything the operation needs is allocated first; memory running out
    // before the transfer starts (the guard of the routine catches it)
    // leaves nothing begun.
    auto job = std::make_unique<FileJob>();
    const size_t bytes = strlen(fileName) + 1;
    auto name = static_cast<char*>(malloc(bytes));
    if (!name) throw std::bad_alloc();
    memcpy(name, fileName, bytes);
    job->fileName = name;
    job->kind = kind;
    job->manager = FilterManagerOf(rd);
    job->filter = filter;
    if (kind == FileJob::Kind::Save) {
        job->source = rd->editImage;
    } else {
        try {
            job->loaded = new HostImage;
        } catch (const std::bad_alloc&) {
            // No temporary image: the load fails, the editing image untouched.
            GenerateEvent(rd, kLoadingFailed);
            return;
        }
    }
    const uint32_t transparentColour = TransparentColourOf(rd);
    rd->fileIoName = name;
    rd->fileIoFilter = int32_t(filter);

    // A save from a callback blit's event runs inside the action: the blit
    // goes on writing its destination, which may be this very image (or
    // its plane), and a worker would read it meanwhile.
    const bool inside =
        !rd->threadedFileIo || (kind == FileJob::Kind::Save && CallbackBlitRunning());
    if (inside) {
        // Inside the action: the event's lines run before it returns, and may
        // start another operation of their own.
        Transfer(*job);
        Complete(rd, *job, transparentColour, GenerateEvent);
        ForgetName(rd, *job);
        return;
    }
    if (kind == FileJob::Kind::Save) StartsReading(job->source);
    HANDLE thread = CreateThread(nullptr, 0, WorkerMain, job.get(), 0, nullptr);
    if (!thread) {
        // No worker: nothing runs and nothing is raised.
        if (kind == FileJob::Kind::Save) EndsReading(job->source);
        ForgetName(rd, *job);
        return;
    }
    // Set before anything can see the worker end: only this thread finishes
    // an operation.
    job->thread = thread;
    rd->fileJob = job.release();
    rd->fileThread.store(thread, std::memory_order_release);
}

void FinishFinishedFileOperation(RunData* rd) {
    FileJob* running = rd->fileJob;
    if (!running || WaitForSingleObject(running->thread, 0) != WAIT_OBJECT_0) return;
    std::unique_ptr<FileJob> job = TakeEndedJob(rd);
    struct EndOfOperation {
        RunData* rd;
        const FileJob& job;
        ~EndOfOperation() {
            ForgetName(rd, job);
            rd->fileThread.store(nullptr, std::memory_order_release);
        }
    } end{rd, *job};
    // Pushed, as from the worker: the event arrives in a later event cycle.
    Complete(rd, *job, TransparentColourOf(rd), PushEvent);
}

bool SavedImagesInclude(const HostImage* image) {
    return std::find(savedImages.begin(), savedImages.end(), image) != savedImages.end();
}

void AbandonFileOperation(RunData* rd) {
    if (!rd->fileJob) return;
    std::unique_ptr<FileJob> job = TakeEndedJob(rd);
    ForgetName(rd, *job);
    rd->fileThread.store(nullptr, std::memory_order_release);
}
