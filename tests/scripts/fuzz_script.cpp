// libFuzzer entry for the script compiler (built with clang and KANVO_FUZZ):
//   build/<dir>/bin/kvs_fuzz tests/scripts/cases tests/scripts/malformed
#include "script_runner.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    script_test::CompileAndRunOnce(data, size);
    return 0;
}
