// libFuzzer entry for the host's image filters (built with clang and
// KANVO_FUZZ; docs/host.md):
//   build/<dir>/bin/filters_fuzz -max_total_time=600 FRESH tests/filters/corpus
#include "import_once.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    filters_test::ImportOnce(data, size);
    return 0;
}
