// One file's bytes read through the host's filters in-process, as the fuzz
// target and the stored corpus use it: whatever the bytes, the read must
// come back, and a picture that was read must survive being saved and read
// again (unchanged, through a lossless filter).
#pragma once

#include <cstddef>
#include <cstdint>

namespace filters_test {

// Reads the bytes as a Targa file (the one format without a signature) and
// as whatever their content says they are. True when either read a picture.
bool ImportOnce(const uint8_t* data, size_t size);

}  // namespace filters_test
