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
    static Plugins plugins = [] {
        Plugins p;
        p.runtime = host::Plugin::Load(std::string(KANVO_PLUGIN_DIR) + "/kanvo-runtime.so");
        p.editor = host::Plugin::Load(std::string(KANVO_PLUGIN_DIR) + "/kanvo-editor.so");
        if (p.editor) p.vocabulary = host::Vocabulary::Read(*p.editor);
        return p;
    }();
    return plugins;
}

}  // namespace

bool CompileAndRunOnce(const uint8_t* data, size_t size) {
    Plugins& plugins = Loaded();
    if (!plugins.runtime) return false;
    kvs::ScriptSource source;
    source.text.assign(reinterpret_cast<const char*>(data), size);
    source.fileName = "input.kvs";
    source.baseDir = std::string(KANVO_SCRIPTS_DIR) + "/cases";
    kvs::Diagnostic error;
    std::unique_ptr<kvs::Script> script =
        kvs::Script::Compile(source, *plugins.runtime, plugins.vocabulary, error);
    if (!script) return false;
    script->frame().SetOutput([](std::string_view) {});  // print lines go nowhere
    const HostImage& display = script->frame().Display();
    if (int64_t(display.GetWidth()) * display.GetHeight() <= 256 * 256) script->frame().RunFrame();
    return true;
}

}  // namespace script_test
