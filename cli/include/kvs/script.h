// Event scripts (.kvs): a frame, its objects and their events, written the
// way the host's event editor shows them, compiled once into a host frame.
// docs/scripts.md describes the language.
#pragma once

#include <memory>
#include <string>

#include "host/frame.h"
#include "host/plugin.h"
#include "host/vocabulary.h"

namespace kvs {

// Where a script went wrong: file, line and column (both from 1).
struct Diagnostic {
    std::string file;
    int32_t line = 0;
    int32_t column = 0;
    std::string message;

    // "file:line:column: error: message"
    std::string Format() const;
};

struct ScriptSource {
    std::string text;
    std::string fileName;  // for messages
    std::string baseDir;   // picture files are found relative to it
};

// Reads a script file; false with a diagnostic when it can't be read.
bool ReadScriptFile(const std::string& path, ScriptSource& source, Diagnostic& error);

class Script {
public:
    // Compiles `source` for `plugin`, whose vocabulary `vocabulary` describes
    // (both must outlive the script). Null, with the first error, when the
    // script is malformed; never anything worse.
    static std::unique_ptr<Script> Compile(const ScriptSource& source, const host::Plugin& plugin,
                                           const host::Vocabulary& vocabulary, Diagnostic& error);
    ~Script();

    host::Frame& frame() { return *frame_; }
    // Frames to run, as the script says (1 unless it says otherwise).
    int32_t frames() const { return frames_; }

private:
    Script() = default;
    std::unique_ptr<host::Frame> frame_;
    int32_t frames_ = 1;
};

// Longest accepted line, in bytes.
constexpr size_t kMaxLineBytes = 16 * 1024;
// Longest accepted script, in bytes.
constexpr size_t kMaxScriptBytes = 4 * 1024 * 1024;
// Most frames a run takes, from the script or the command line.
constexpr int32_t kMaxFrames = 10000000;

// The vocabulary as `kanvo vocabulary` lists it: every condition, action and
// expression with its number, display text and parameter types and titles.
std::string VocabularyListing(const host::Vocabulary& vocabulary);

}  // namespace kvs
