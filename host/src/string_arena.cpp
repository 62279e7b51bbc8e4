#include "string_arena.h"

#include <cstring>
#include <new>

namespace host {

char* StringArena::Allocate(size_t bytes) {
    if (bytes == 0) bytes = 1;
    // Blocks start 8-byte aligned, as a heap block would.
    const size_t rounded = (bytes + 7) & ~size_t(7);
    if (rounded < bytes) return nullptr;
    if (chunk_ < chunks_.size() && chunks_[chunk_].size - used_ >= rounded) {
        char* block = chunks_[chunk_].data.get() + used_;
        used_ += rounded;
        return block;
    }
    // The next chunk that fits, or a new one placed right after the current
    // chunk, so later chunks stay for reuse.
    size_t next = chunks_.empty() ? 0 : chunk_ + 1;
    while (next < chunks_.size() && chunks_[next].size < rounded) ++next;
    if (next >= chunks_.size() || chunks_[next].size < rounded) {
        Chunk fresh;
        fresh.size = rounded > kChunkBytes ? rounded : kChunkBytes;
        fresh.data.reset(new (std::nothrow) char[fresh.size]);
        if (!fresh.data) return nullptr;
        next = chunks_.empty() ? 0 : chunk_ + 1;
        chunks_.insert(chunks_.begin() + ptrdiff_t(next), std::move(fresh));
    }
    chunk_ = next;
    used_ = rounded;
    return chunks_[chunk_].data.get();
}

char* StringArena::Copy(const char* text, size_t length) {
    char* block = Allocate(length + 1);
    if (!block) return nullptr;
    if (length) memcpy(block, text, length);
    block[length] = '\0';
    return block;
}

}  // namespace host
