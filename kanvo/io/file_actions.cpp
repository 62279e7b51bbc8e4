// Loading and saving the editing image through the host's image filters:
// A14, A15, A135 and C17 (the outcome conditions C2 to C5 are raised ones,
// ace/event_conditions.cpp).
#include "ace/routines.h"
#include "images/image_list.h"
#include "io/file_worker.h"
#include "io/filter_lookup.h"

namespace {

constexpr int32_t kLoadingFailed = 2;
constexpr int32_t kSavingFailed = 3;

// Reads the file name and the override extension, in this order, and finds
// the filter: by the override when one is given, else by the name.
uint32_t ReadFileAndFilter(RunData* rd, const char*& fileName) {
    fileName = ReadString(rd);
    const char* override = ReadString(rd);
    const bool overridden = *override != '\0';
    return FindFilterForExtension(FilterManagerOf(rd), overridden ? override : fileName,
                                  overridden);
}

}  // namespace

KANVO_ACTION(ActSaveImage) {
    (void)param1, (void)param2;
    if (!EditingImageUsable(rd)) return 0;
    const char* fileName = nullptr;
    const uint32_t filter = ReadFileAndFilter(rd, fileName);
    if (filter == 0) {
        GenerateEvent(rd, kSavingFailed);
        return 0;
    }
    StartFileOperation(rd, FileJob::Kind::Save, fileName, filter);
    return 0;
}

// The editing image need not have pixels: loading makes them.
KANVO_ACTION(ActLoadImage) {
    (void)param1, (void)param2;
    if (FileOperationInProgress(rd) || rd->editIndex < 0 ||
        !rd->images->ValidIndex(rd->editIndex) || !EditingImageObject(rd)) {
        return 0;
    }
    const char* fileName = nullptr;
    const uint32_t filter = ReadFileAndFilter(rd, fileName);
    if (filter == 0) {
        GenerateEvent(rd, kLoadingFailed);
        return 0;
    }
    StartFileOperation(rd, FileJob::Kind::Load, fileName, filter);
    return 0;
}

// For the next load or save; one running goes on as it began.
KANVO_ACTION(ActSetThreadedFileIo) {
    (void)param2;
    rd->threadedFileIo = param1 != 0 ? 1 : 0;
    return 0;
}

KANVO_CONDITION(CndFileIoInProgress) {
    (void)param1, (void)param2;
    return FileOperationInProgress(rd) ? 1 : 0;
}
