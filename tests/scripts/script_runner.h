// One script compiled and run in-process, as the fuzz target and the
// malformed-script corpus use it: whatever the bytes, it must come back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "kvs/script.h"

namespace script_test {

// Compiles `size` bytes as a script and, when they compile and the frame is
// small, runs one frame. True when the script compiled.
bool CompileAndRunOnce(const uint8_t* data, size_t size);

// Compiles `text` as the script input.kvs of tests/scripts/cases; null with
// `error` set when it does not compile.
std::unique_ptr<kvs::Script> Compile(const std::string& text, kvs::Diagnostic& error);

// Compiles `text` and runs one frame; what it prints, one line each, or the
// diagnostic alone when it does not compile.
std::vector<std::string> PrintedBy(const std::string& text);

}  // namespace script_test
