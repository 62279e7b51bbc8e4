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
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = {path, 0, 0, "cannot read the script"};
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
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
        const std::vector<Line> lines = SplitLines(source.text);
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
