// Compiling a script: its lines sorted into sections, the frame and its
// objects made the way the host makes them, then every event line matched
// against the plug-in's display texts and handed to the frame once. The
// parts are listed in compile_context.h.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "compile_context.h"
#include "event_lines.h"
#include "kvs/script.h"
#include "objects.h"
#include "sections.h"

namespace kvs {

std::string Diagnostic::Format() const {
    std::ostringstream out;
    out << file << ":" << line << ":" << column << ": error: " << message;
    return out.str();
}

bool ReadScriptFile(const std::string& path, ScriptSource& source, Diagnostic& error) {
    // A folder opens like a file here and reads as nothing.
    std::error_code ignored;
    if (std::filesystem::is_directory(path, ignored)) {
        error = {path, 0, 0, "cannot read the script: it is a folder"};
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = {path, 0, 0, "cannot read the script"};
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) {
        error = {path, 0, 0, "cannot read the script"};
        return false;
    }
    source.text = text.str();
    source.fileName = path;
    source.baseDir = std::filesystem::path(path).parent_path().string();
    return true;
}

Script::~Script() = default;

std::unique_ptr<Script> Script::Compile(const ScriptSource& source, const host::Plugin& plugin,
                                        const host::Vocabulary& vocabulary, Diagnostic& error) {
    try {
        CompileContext context(source, plugin, vocabulary);
        if (source.text.size() > kMaxScriptBytes) {
            Fail(Line{1, {}, 0}, 0,
                 "the script is longer than " + std::to_string(kMaxScriptBytes) + " bytes");
        }
        // Editors that write UTF-8 may start the file with a byte-order mark.
        constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
        std::string_view text = source.text;
        if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
            text.remove_prefix(kByteOrderMark.size());
        }
        const std::vector<Line> lines = SplitLines(text);
        const std::vector<Section> sections = SortIntoSections(lines);
        const Section* frameSection = nullptr;
        for (const Section& section : sections) {
            if (section.kind == Section::Kind::Frame) frameSection = &section;
        }
        MakeFrame(context, frameSection);
        for (const Section& section : sections) {
            if (section.kind == Section::Kind::Object) section.object->make(context, section);
        }
        CollectVariables(context, sections);
        for (const Section& section : sections) {
            if (section.kind == Section::Kind::Event) MakeEvent(context, section);
        }
        std::unique_ptr<Script> script(new Script);
        script->frame_ = std::move(context.frame);
        script->frames_ = context.frames;
        return script;
    } catch (const ScriptError& failure) {
        error = {source.fileName, failure.line, int32_t(failure.offset) + 1, failure.message};
        return nullptr;
    } catch (const std::bad_alloc&) {
        error = {source.fileName, 0, 0, "out of memory"};
        return nullptr;
    }
}

}  // namespace kvs
