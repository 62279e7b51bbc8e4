// Library-wide entry points: what the host learns about the object.
#include "ace/info_tables.h"
#include "sdk/edit_data.h"
#include "sdk/host_header.h"
#include "sdk/run_object_infos.h"
#include "shell/entry_points.h"
#include "shell/module.h"

namespace {

constexpr uint32_t kOptionFlags = 0x314;

HINSTANCE module = nullptr;

}  // namespace

HINSTANCE KanvoModule() {
    return module;
}

KANVO_ENTRY(BOOL) DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        module = instance;
    }
    return TRUE;
}

KANVO_ENTRY(int32_t) GetInfos(int32_t query) {
    switch (query) {
        case 0:
            return 0x300;
        case 2:
            return 0x100;
        case 6:
            return 2;
        case 7:
            return 249;
        default:
            return 0;
    }
}

KANVO_ENTRY(int32_t) GetRunObjectInfos(void* hostContext, RunObjectInfos* infos) {
    (void)hostContext;
    if (!infos) return 0;
    const InfoTables& tables = VocabularyTables();
    infos->conditionJumpTable = const_cast<void**>(tables.conditionJumps);
    infos->actionJumpTable = const_cast<void**>(tables.actionJumps);
    infos->expressionJumpTable = const_cast<void**>(tables.expressionJumps);
    infos->conditionCount = uint16_t(ConditionRegistry().size());
    infos->actionCount = uint16_t(ActionRegistry().size());
    infos->expressionCount = uint16_t(ExpressionRegistry().size());
    infos->editDataSize = sizeof(EditData);
    infos->optionFlags = kOptionFlags;
    infos->byte24 = 100;
    infos->word26 = 1419;
    infos->identifier = kKanvoIdentifier;
    infos->word32 = 1;
    return 1;
}

KANVO_ENTRY(void*) GetDependencies() {
    return nullptr;
}
KANVO_ENTRY(int32_t) LoadObject(void*, void*, void*, int32_t) {
    return 0;
}
KANVO_ENTRY(void) UnloadObject(void*, void*, int32_t) {}
KANVO_ENTRY(int32_t) Initialize(void*, int32_t) {
    return 0;
}
// Stored records are used as they are.
KANVO_ENTRY(int32_t) UpdateEditStructure(void*, void*) {
    return 0;
}
KANVO_ENTRY(int32_t) Free(void*) {
    return 0;
}

// Enumerates the stored image-bank handles so the host can renumber them in
// place. When the host fails on one, the handles already enumerated are
// undone in reverse order and the failure is returned.
KANVO_ENTRY(int32_t)
EnumElts(void* hostContext, EditData* edit, EnumEltsRoutine enumerate, EnumEltsRoutine undo,
         int32_t value1, int32_t value2) {
    (void)hostContext;
    if (!edit || !enumerate) return 0;
    // A stored count beyond the record's 16 slots must not walk past it.
    int32_t count = edit->imageCount;
    if (count > kEditDataImageSlots) count = kEditDataImageSlots;
    for (int32_t i = 0; i < count; ++i) {
        int32_t failure = enumerate(&edit->imageHandles[i], 0, value1, value2);
        if (failure != 0) {
            for (int32_t j = i - 1; j >= 0 && undo; --j) {
                undo(&edit->imageHandles[j], 0, value1, value2);
            }
            return failure;
        }
    }
    return 0;
}
