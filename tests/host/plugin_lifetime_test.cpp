// Bad input at the library's edges: each plug-in loaded twice beside the
// host's own loads, objects made and drawn with through every load, the loads
// freed in every order, and DllMain called with each reason the Windows
// loader gives. Nothing crashes, the loads still held keep working, and no
// GDI object (the objects' fonts, the contexts text is measured in)
// outlives what made it.
#include <algorithm>
#include <array>

#include "draw_fixture.h"
#include "support/gdi_objects.h"

namespace {

using namespace draw_test;
using host::Plugin;

// The vocabulary as a host keeps it: a copy, read once.
const host::Vocabulary& Words() {
    static const host::Vocabulary words = [] {
        auto editor = Plugin::Load(PluginPath("kanvo-editor"));
        return editor ? host::Vocabulary::Read(*editor) : host::Vocabulary{};
    }();
    return words;
}

// Makes an object through `plugin`, draws a line of text with its font and
// destroys it; true when the text was drawn.
bool DrawsText(const Plugin& plugin) {
    host::Frame frame(plugin, &Words(), {120, 60, 0xFFFFFF});
    host::KanvoPlacement placement;
    placement.name = "Canvas";
    placement.edit = DefaultEditData();
    placement.edit.blankWidth = placement.edit.objectWidth = 100;
    placement.edit.blankHeight = placement.edit.objectHeight = 40;
    std::string error;
    const host::ObjectId object = frame.AddKanvo(placement, &error);
    EXPECT_NE(object, host::kNoObject) << error;
    if (object == host::kNoObject) return false;
    frame.CallAction(object, act::kClearWithColor, {Col(0xFFFFFF)});
    frame.CallAction(object, act::kSetTextFontSize, {Num(14)});
    frame.CallAction(object, act::kDrawText,
                     {Num(2), Num(2), Num(98), Num(38), Str("Kanvo"), Col(0x000000)});
    const HostImage* image = ImageOf(frame.Record(object), 0);
    return image && PixelsNotOf(*image, 0xFFFFFF) > 0;
}

using DllMainRoutine = BOOL(WINAPI*)(HINSTANCE, DWORD, LPVOID);

// The loads here are the only ones while it runs (the host's own come last),
// so freeing the last of a plug-in's loads unloads it and the next order
// loads a fresh image.
TEST(PluginLifetime, LoadsFreedInEveryOrderLeaveTheRestWorkingAndNoGdiObject) {
    const char* const files[] = {"kanvo-runtime", "kanvo-runtime", "kanvo-editor", "kanvo-editor"};
    std::array<int, 4> order = {0, 1, 2, 3};
    int orders = 0;
    do {
        const uint32_t before = test_support::LiveGdiObjects();
        std::array<std::unique_ptr<Plugin>, 4> loads;
        for (int i = 0; i < 4; ++i) {
            std::string error;
            loads[i] = Plugin::Load(PluginPath(files[i]), &error);
            ASSERT_TRUE(loads[i]) << error;
            EXPECT_TRUE(DrawsText(*loads[i])) << files[i];
        }
        for (int step = 0; step < 4; ++step) {
            loads[order[step]].reset();
            for (const auto& held : loads) {
                if (!held) continue;
                EXPECT_TRUE(DrawsText(*held)) << "after freeing load " << order[step];
            }
        }
        // The host's own loads of both plug-ins are untouched by all of it.
        EXPECT_TRUE(DrawsText(*Loaded().runtime));
        EXPECT_TRUE(DrawsText(*Loaded().editor));
        EXPECT_EQ(test_support::LiveGdiObjects(), before) << "order " << orders;
        ++orders;
    } while (std::next_permutation(order.begin(), order.end()));
    EXPECT_EQ(orders, 24);
}

TEST(PluginLifetime, DllMainTakesEveryReasonTheLoaderGives) {
    for (const Plugin* plugin : {Loaded().runtime.get(), Loaded().editor.get()}) {
        auto dllMain = reinterpret_cast<DllMainRoutine>(plugin->Proc("DllMain"));
        ASSERT_NE(dllMain, nullptr);
        HINSTANCE module = reinterpret_cast<HINSTANCE>(plugin->Module());
        // A thread of the process starting and ending, as Windows tells every
        // DLL; then a second attach of the same module.
        EXPECT_TRUE(dllMain(module, DLL_THREAD_ATTACH, nullptr));
        EXPECT_TRUE(dllMain(module, DLL_THREAD_DETACH, nullptr));
        EXPECT_TRUE(dllMain(module, DLL_PROCESS_ATTACH, nullptr));
        EXPECT_TRUE(DrawsText(*plugin));
        EXPECT_EQ(plugin->String(1), "MF2");
    }
}

}  // namespace
