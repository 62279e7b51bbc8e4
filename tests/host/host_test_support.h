// What the host tests share: the two plug-ins loaded once by file path, the
// vocabulary the editor plug-in describes, small bank images, the few places
// of a Kanvo record that outside code may read, and test-only peeks at the
// rest of it.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "host/frame.h"
#include "host/plugin.h"
#include "host/vocabulary.h"
#include "shell/run_data.h"

namespace host_test {

inline std::string PluginPath(const char* name) {
    return std::string(KANVO_PLUGIN_DIR) + "/" + name;
}

struct Plugins {
    std::unique_ptr<host::Plugin> runtime;
    std::unique_ptr<host::Plugin> editor;
    host::Vocabulary vocabulary;  // as the editor plug-in describes it
};

// Loaded on first use and kept for the whole test program, as a host keeps
// its extensions.
inline Plugins& Loaded() {
    static Plugins plugins = [] {
        Plugins p;
        std::string error;
        p.runtime = host::Plugin::Load(PluginPath("kanvo-runtime"), &error);
        EXPECT_TRUE(p.runtime) << error;
        p.editor = host::Plugin::Load(PluginPath("kanvo-editor"), &error);
        EXPECT_TRUE(p.editor) << error;
        if (p.editor) p.vocabulary = host::Vocabulary::Read(*p.editor);
        return p;
    }();
    return plugins;
}

// A frame of the run-time plug-in, its events described by the editor's
// vocabulary, as a built game runs.
inline std::unique_ptr<host::Frame> RuntimeFrame(host::FrameSettings settings = {}) {
    Plugins& p = Loaded();
    if (!p.runtime) return nullptr;
    return std::make_unique<host::Frame>(*p.runtime, &p.vocabulary, settings);
}

// A solid image.
inline std::unique_ptr<HostImage> SolidImage(int32_t width, int32_t height, uint32_t colour) {
    auto image = std::make_unique<HostImage>();
    image->Create(width, height, HostImage::GetPrototype(24));
    image->Fill(colour);
    return image;
}

// ---- What outside code reads of a Kanvo record ---------------------------------------
// The two routines at fixed offsets are the contract for outside code.
using GetImageRoutine = HostImage*(KANVO_STDCALL*)(void* runData, int32_t index);
using ImageCountRoutine = int32_t(KANVO_STDCALL*)(void* runData);

inline HostImage* ImageOf(void* runData, int32_t index) {
    GetImageRoutine routine;
    memcpy(&routine, static_cast<uint8_t*>(runData) + 696, sizeof routine);
    return routine(runData, index);
}
inline int32_t ImageCountOf(void* runData) {
    ImageCountRoutine routine;
    memcpy(&routine, static_cast<uint8_t*>(runData) + 700, sizeof routine);
    return routine(runData);
}

// Test-only peeks at fields of the object's own record where no expression
// shows them, through the record's definition, so a field that moves changes
// the tests with it. A real host never reads these.
inline const RunData& RecordOf(void* runData) {
    return *static_cast<const RunData*>(runData);
}
inline int16_t EditIndexOf(void* runData) {
    return RecordOf(runData).editIndex;
}
inline uint8_t EditReadyOf(void* runData) {
    return RecordOf(runData).editReady;
}
inline int16_t CurrentIndexOf(void* runData) {
    return RecordOf(runData).currentIndex;
}
inline int16_t LastIndexOf(void* runData) {
    return RecordOf(runData).lastIndex;
}
// Stands in for a threaded load or save: the record holds a worker handle
// (never waited for: the tests clear it again before the object goes).
inline void SetFileWorker(void* runData, bool running) {
    static_cast<RunData*>(runData)->fileThread.store(
        running ? reinterpret_cast<HANDLE>(uintptr_t(0x5A5A0004)) : nullptr);
}

inline const HostObjectHeader& HeaderOf(void* runData) {
    return *static_cast<const HostObjectHeader*>(runData);
}

// Colour at (x, y) of an image, 0x00BBGGRR.
inline uint32_t PixelAt(const HostImage& image, int32_t x, int32_t y) {
    return image.GetPixel(x, y);
}

}  // namespace host_test
