// One object's life: creation from its EditData and the image bank, the
// per-frame question, destruction.
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <new>
#include <vector>

#include "ace/params.h"
#include "draw/point_list.h"
#include "fill/fill_registry.h"
#include "images/image_list.h"
#include "io/file_worker.h"
#include "memory/buffer_lock.h"
#include "memory/overlay.h"
#include "mmfs2/mmfs2.h"
#include "sdk/edit_data.h"
#include "shell/entry_points.h"
#include "shell/run_data.h"

namespace {

ApplicationRecord* Application(const RunData* rd) {
    const RunHeader* run = rd->header.runHeader;
    return run ? static_cast<ApplicationRecord*>(run->application) : nullptr;
}

// Both roles and the last index on `image` at `index`.
void SetRoles(RunData* rd, int32_t index, HostImage* image) {
    SetEditingRole(rd, index, image);
    SetCurrentRole(rd, index, image);
    rd->lastIndex = int16_t(index);
}

// Appends `slot` once made; the list makes room first, so memory running out
// leaves nothing half-made.
template <typename MakeSlot>
ImageSlot* AppendSlot(RunData* rd, MakeSlot make) {
    std::vector<ImageSlot*>& slots = rd->images->slots;
    slots.reserve(slots.size() + 1);
    ImageSlot* slot = make();
    slots.push_back(slot);
    return slot;
}
// A new owned slot holding an image without pixels.
ImageSlot* AppendSlot(RunData* rd) {
    return AppendSlot(rd, [] { return NewOwnedSlot(); });
}

// A new owned slot with a blank image of the record's blank size, black.
ImageSlot* AppendBlankImage(RunData* rd, const EditData& edit) {
    ImageSlot* slot =
        AppendSlot(rd, [&] { return NewOwnedSlot(edit.blankWidth, edit.blankHeight); });
    slot->image->Fill(0);
    return slot;
}

// "Use multiple images": every stored handle up to the stored count.
void FillFromAllHandles(RunData* rd, const EditData& edit) {
    const bool loadFirst = edit.loadFirstImageOnStart != 0;
    if (edit.imageHandles[0] == 0 && loadFirst) {
        SetRoles(rd, 0, AppendBlankImage(rd, edit)->image);
    }
    // The record holds 16 handles: a larger stored count reads no further.
    int32_t count = edit.imageCount;
    if (count > kEditDataImageSlots) count = kEditDataImageSlots;
    for (int32_t i = 0; i < count; ++i) {
        uint16_t handle = edit.imageHandles[i];
        if (handle == 0) {
            // Position 0 without a handle appends nothing: later images move
            // down unless the blank image took its place.
            if (i > 0 && count > 1) AppendSlot(rd);
            continue;
        }
        ImageSlot* slot = AppendSlot(rd);
        HostImage bank;
        LockBankImage(Application(rd), handle, bank);
        if (bank.GetWidth() != 0) {
            slot->image->CopyFrom(bank);
            if (i == 0) {
                SetEditingRole(rd, 0, slot->image);
                rd->lastIndex = 0;
                if (loadFirst) SetCurrentRole(rd, 0, slot->image);
            }
        } else if (i == 0 && loadFirst) {
            // An empty stored image: the roles name position 0 without an
            // image, so nothing is drawn on it or shown.
            SetRoles(rd, 0, nullptr);
        }
        UnlockBankImage(Application(rd), handle, bank);
    }
}

// One image: stored image 0, whatever "Load first image on start" says.
void FillFromFirstHandle(RunData* rd, const EditData& edit) {
    HostImage* image = AppendSlot(rd)->image;
    HostImage bank;
    LockBankImage(Application(rd), edit.imageHandles[0], bank);
    bool loaded = bank.GetWidth() != 0;
    if (loaded) {
        image->Create(bank.GetWidth(), bank.GetHeight(), HostImage::GetPrototype(24));
        image->SetTransparentColor(bank.GetTransparentColor());
        bank.CopyTo(*image);
        // An image too large to allocate is chosen without pixels.
        SetRoles(rd, 0, image);
    }
    UnlockBankImage(Application(rd), edit.imageHandles[0], bank);
}

// One image of the blank size, or without pixels.
void FillWithBlank(RunData* rd, const EditData& edit) {
    ImageSlot* slot = edit.loadFirstImageOnStart ? AppendBlankImage(rd, edit) : AppendSlot(rd);
    SetRoles(rd, 0, slot->image);
}

// Everything the record owns, released and its pointers cleared; the roles
// end empty. Safe on a record whose creation stopped half-way.
void ReleaseRecord(RunData* rd) {
    // A threaded load or save uses the images until it ends.
    AbandonFileOperation(rd);
    free(rd->collisionMask);
    rd->collisionMask = nullptr;
    FreeFillRegistry(rd->fills);
    rd->fills = nullptr;
    free(rd->blit.blitCallback);
    rd->blit.blitCallback = nullptr;
    delete rd->points;
    rd->points = nullptr;
    // Handed back before any image goes; a locked image its owner deleted
    // is left alone.
    ReleaseBufferLock(rd);
    if (rd->images) {
        for (ImageSlot* slot : rd->images->slots) ReleaseSlot(slot);
        delete rd->images;
        rd->images = nullptr;
    }
    ClearRoles(rd);
    if (rd->font) DeleteObject(rd->font);
    rd->font = nullptr;
    ReleaseOverlay(rd);
    delete rd->paramReader;
    rd->paramReader = nullptr;
}

void CreateRecord(RunData* rd, const EditData& edit) {
    rd->paramReader = NewParamReader(rd);
    rd->header.objectWidth = edit.objectWidth;
    rd->header.objectHeight = edit.objectHeight;

    rd->useAbsoluteCoords = edit.useAbsoluteCoords;
    rd->keepPoints = edit.keepPoints;
    rd->displayEditingImage = edit.displayEditingImage;
    rd->selectNewImages = edit.selectNewImages;
    rd->threadedFileIo = edit.threadedFileIo;

    rd->font = CreateFontIndirectA(&edit.textFont);
    rd->drawTextFlags = edit.drawTextFlags;

    rd->blit.transparent = 1;

    ClearRoles(rd);

    rd->fills = new FillRegistry;
    rd->points = new PointList;

    rd->getImageRoutine = GetImageForOutsideCode;
    rd->imageCountRoutine = ImageCountForOutsideCode;

    rd->images = new ImageList;
    if (edit.useMultipleImages) {
        FillFromAllHandles(rd, edit);
    } else if (edit.imageHandles[0] != 0) {
        FillFromFirstHandle(rd, edit);
    } else {
        FillWithBlank(rd, edit);
    }
}

}  // namespace

KANVO_ENTRY(int32_t) GetRunObjectDataSize(void*, void*) {
    return kRunDataSize;
}

// Memory running out half-way leaves an object that owns nothing and refuses
// every call (RecordCreated); the host keeps it until it destroys it.
KANVO_ENTRY(int32_t) CreateRunObject(RunData* rd, const EditData* edit, void* creationContext) {
    (void)creationContext;
    if (!rd || !edit) return 0;
    // The host owns and fills the header; everything after it is ours.
    memset(reinterpret_cast<uint8_t*>(rd) + sizeof(HostObjectHeader), 0,
           sizeof(RunData) - sizeof(HostObjectHeader));
    new (&rd->fileThread) std::atomic<HANDLE>(nullptr);
    Guarded([&] { CreateRecord(rd, *edit); },
            [&] {
                ReleaseRecord(rd);
                // Outside code may still ask for images: it finds none.
                rd->getImageRoutine = GetImageForOutsideCode;
                rd->imageCountRoutine = ImageCountForOutsideCode;
            });

    // "RandomColor(" draws from the standard generator; every creation reseeds it.
    srand(unsigned(time(nullptr)));
    return 0;
}

KANVO_ENTRY(int32_t) DestroyRunObject(RunData* rd, int32_t flag) {
    (void)flag;
    if (rd) ReleaseRecord(rd);
    return 0;
}

// Every frame, on the host's thread: a threaded load or save whose worker has
// finished is finished here, so a loaded image replaces the editing image
// only where nothing else reads it (io/file_worker.h).
KANVO_ENTRY(int32_t) HandleRunObject(RunData* rd) {
    if (!rd) return 0;
    Guarded([&] { FinishFinishedFileOperation(rd); }, [] {});
    return RedrawRequested(rd) ? 2 : 0;
}

KANVO_ENTRY(int32_t) PauseRunObject(RunData*) {
    return 0;
}
KANVO_ENTRY(int32_t) ContinueRunObject(RunData*) {
    return 0;
}
KANVO_ENTRY(void) StartApp(void*, void*) {}
KANVO_ENTRY(void) EndApp(void*, void*) {}
KANVO_ENTRY(void) StartFrame(void*, void*, int32_t) {}
KANVO_ENTRY(void) EndFrame(void*, void*, int32_t) {}
KANVO_ENTRY(void) GetDebugItem(char*, RunData*, int32_t) {}
KANVO_ENTRY(void) EditDebugItem(RunData*, int32_t) {}
