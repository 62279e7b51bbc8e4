/*
 * Compiles script text against a runtime and an editor plug-in and runs at most one frame
 * in-process. Both running helpers go through Compile, which draws on one process-wide plug-in
 * set. They differ in output: one discards printed lines, the other returns them.
 */
#include "script_runner.h"

#include <memory>
#include <string>

#include "kvs/script.h"

namespace script_test {

namespace {

struct Plugins {
    std::unique_ptr<host::Plugin> runtime;
    std::unique_ptr<host::Plugin> editor;
    host::Vocabulary vocabulary;
};

Plugins& Loaded() {
    // Initialised on the first call only, so a failed load is kept and not retried.
    static Plugins plugins = [] {
        Plugins p;
        p.runtime = host::Plugin::Load(std::string(KANVO_PLUGIN_DIR) + "/kanvo-runtime");
        p.editor = host::Plugin::Load(std::string(KANVO_PLUGIN_DIR) + "/kanvo-editor");
        if (p.editor) p.vocabulary = host::Vocabulary::Read(*p.editor);
        return p;
    }();
    return plugins;
}

}  // namespace

std::unique_ptr<kvs::Script> Compile(const std::string& text, kvs::Diagnostic& error) {
    Plugins& plugins = Loaded();
    if (!plugins.runtime) {
        error.message = "the plug-ins did not load";
        return nullptr;
    }
    kvs::ScriptSource source;
    source.text = text;
    // Diagnostics start with this name, as in "input.kvs:3:28: error:", and the tests match that
    // prefix.
    source.fileName = "input.kvs";
    source.baseDir = std::string(KANVO_SCRIPTS_DIR) + "/cases";
    return kvs::Script::Compile(source, *plugins.runtime, plugins.vocabulary, error);
}

bool CompileAndRunOnce(const uint8_t* data, size_t size) {
    kvs::Diagnostic error;
    // The explicit size keeps zero bytes within the input.
    std::unique_ptr<kvs::Script> script =
        Compile(std::string(reinterpret_cast<const char*>(data), size), error);
    if (!script) return false;
    script->frame().SetOutput([](std::string_view) {});  // print lines go nowhere
    const HostImage& display = script->frame().Display();
    // Widening first keeps the product from overflowing int. The limit is on area: 512 by 128
    // runs, 257 by 256 does not.
    if (int64_t(display.GetWidth()) * display.GetHeight() <= 256 * 256) script->frame().RunFrame();
    return true;
}

std::vector<std::string> PrintedBy(const std::string& text) {
    kvs::Diagnostic error;
    std::unique_ptr<kvs::Script> script = Compile(text, error);
    if (!script) return {error.Format()};
    std::vector<std::string> lines;
    script->frame().SetOutput([&](std::string_view line) { lines.emplace_back(line); });
    script->frame().RunFrame();
    return lines;
}

}  // namespace script_test
