// Whole files in and out, as the filter manager reads and writes them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace host::filters {

struct FileBytes {
    std::unique_ptr<uint8_t[]> data;  // not cleared before it is read into
    size_t size = 0;
};

// A regular file of 1 to `maxBytes` bytes, read whole. False for anything
// else: a missing or unreadable file, a folder, a device, a pipe (never
// waited on), an empty file, a larger one.
bool ReadWholeFile(const char* path, int64_t maxBytes, FileBytes& bytes);
// Creates or replaces the file. False when it cannot be written whole; a
// partly written regular file is then removed.
bool WriteWholeFile(const char* path, const std::vector<uint8_t>& bytes);

}  // namespace host::filters
