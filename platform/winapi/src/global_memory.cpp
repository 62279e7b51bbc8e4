// Global memory blocks, as the clipboard exchanges them. A handle is the
// address of a block record; every call checks it against the live blocks,
// so a stale or foreign handle is refused instead of being followed.
#include "global_memory.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <unordered_set>

#include "winapi/testing.h"

namespace {

// Hands out heap memory through handles, each the address of a GlobalBlock that owns its data
// buffer and counts its locks. GlobalAlloc enters the block in the live set, Find looks handles up
// there for the other calls, and GlobalFree takes it out and releases both parts. The set and the
// block fields are guarded by one mutex, held for the length of each call.
struct GlobalBlock {
    DWORD bytes;
    DWORD locks;
    uint8_t* data;
};

struct Blocks {
    std::mutex mutex;
    std::unordered_set<GlobalBlock*> live;
    // The largest single block allowed, not a total; the default leaves only GlobalAlloc's own cap
    // of 0x7FFFFFFF.
    DWORD limitBytes = 0xFFFFFFFF;
};

// Never destroyed: blocks may still be freed from static destructors.
Blocks& AllBlocks() {
    static Blocks* blocks = new Blocks;
    return *blocks;
}

// Looks up the address without reading through it, so a stale handle does no harm here. The caller
// must hold the mutex.
GlobalBlock* Find(Blocks& blocks, HGLOBAL handle) {
    auto block = static_cast<GlobalBlock*>(handle);
    return blocks.live.count(block) ? block : nullptr;
}

}  // namespace

namespace winapi {

bool IsGlobalBlock(HGLOBAL handle) {
    Blocks& blocks = AllBlocks();
    std::lock_guard<std::mutex> lock(blocks.mutex);
    return Find(blocks, handle) != nullptr;
}

}  // namespace winapi

WINAPI_EXPORT HGLOBAL WINAPI GlobalAlloc(UINT flags, DWORD bytes) {
    Blocks& blocks = AllBlocks();
    std::lock_guard<std::mutex> lock(blocks.mutex);
    if (bytes == 0 || bytes > blocks.limitBytes || bytes > 0x7FFFFFFF) return nullptr;
    auto data = static_cast<uint8_t*>((flags & GMEM_ZEROINIT) ? calloc(bytes, 1) : malloc(bytes));
    if (!data) return nullptr;
    auto block = new (std::nothrow) GlobalBlock{bytes, 0, data};
    if (!block) {
        free(data);
        return nullptr;
    }
    try {
        blocks.live.insert(block);
    } catch (...) {
        // The set may fail to grow; both allocations are undone so that nothing leaks and no
        // exception leaves the call.
        free(data);
        delete block;
        return nullptr;
    }
    return block;
}

WINAPI_EXPORT LPVOID WINAPI GlobalLock(HGLOBAL handle) {
    Blocks& blocks = AllBlocks();
    std::lock_guard<std::mutex> lock(blocks.mutex);
    GlobalBlock* block = Find(blocks, handle);
    if (!block) return nullptr;
    ++block->locks;
    // The data never moves, so nested locks get the same pointer.
    return block->data;
}

WINAPI_EXPORT BOOL WINAPI GlobalUnlock(HGLOBAL handle) {
    Blocks& blocks = AllBlocks();
    std::lock_guard<std::mutex> lock(blocks.mutex);
    GlobalBlock* block = Find(blocks, handle);
    if (!block || block->locks == 0) return FALSE;
    // TRUE means still locked: from 2 locks the first call returns TRUE and the second FALSE.
    return --block->locks > 0 ? TRUE : FALSE;
}

WINAPI_EXPORT HGLOBAL WINAPI GlobalFree(HGLOBAL handle) {
    Blocks& blocks = AllBlocks();
    std::lock_guard<std::mutex> lock(blocks.mutex);
    GlobalBlock* block = Find(blocks, handle);
    // Handing the handle back signals failure; null signals success.
    if (!block) return handle;
    blocks.live.erase(block);
    free(block->data);
    delete block;
    return nullptr;
}

WINAPI_EXPORT DWORD WINAPI GlobalSize(HGLOBAL handle) {
    Blocks& blocks = AllBlocks();
    std::lock_guard<std::mutex> lock(blocks.mutex);
    GlobalBlock* block = Find(blocks, handle);
    return block ? block->bytes : 0;
}

WINAPI_EXPORT void WINAPI WinapiTestLimitGlobalAlloc(DWORD bytes) {
    Blocks& blocks = AllBlocks();
    std::lock_guard<std::mutex> lock(blocks.mutex);
    // Applies to later allocations only; existing blocks stay as they are.
    blocks.limitBytes = bytes;
}

WINAPI_EXPORT DWORD WINAPI WinapiTestGlobalBlocks() {
    Blocks& blocks = AllBlocks();
    std::lock_guard<std::mutex> lock(blocks.mutex);
    return DWORD(blocks.live.size());
}
