// Host string space: blocks handed out during an event line and taken back
// all at once when it ends. Allocation is a pointer bump inside chunks that
// are kept and reused, so an event line in the steady state allocates
// nothing; addresses stay valid until the mark they were made after is
// released, however many chunks are added meanwhile.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace host {

class StringArena {
public:
    struct Mark {
        size_t chunk = 0;
        size_t used = 0;
    };

    // A block of `bytes` bytes, or null when the memory can't be had.
    char* Allocate(size_t bytes);
    // A copy of `text` (length bytes and a terminator).
    char* Copy(const char* text, size_t length);
    Mark Current() const { return {chunk_, used_}; }
    // Takes back every block handed out after `mark`.
    void Release(Mark mark) {
        chunk_ = mark.chunk;
        used_ = mark.used;
    }
    size_t ChunkCount() const { return chunks_.size(); }

private:
    struct Chunk {
        std::unique_ptr<char[]> data;
        size_t size = 0;
    };
    static constexpr size_t kChunkBytes = 64 * 1024;

    std::vector<Chunk> chunks_;
    size_t chunk_ = 0;  // the chunk blocks come from
    size_t used_ = 0;   // bytes used in it
};

}  // namespace host
