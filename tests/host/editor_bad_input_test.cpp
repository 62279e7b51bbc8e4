// Records of any bytes through every editor entry point: whatever the counts,
// handles, sizes and font bytes a damaged game file holds, the editor plug-in
// answers without reading or writing outside the record, the bank images or
// the host's buffers (the sanitizer build checks), and leaves no menu, value
// or bank image behind it does not account for.
#include <random>

#include "editor_support.h"
#include "winapi/testing.h"

namespace {

using editor_test::Editor;

TEST(EditorBadInput, RecordsOfAnyBytesAreAnsweredWithinThemselves) {
    WINAPI_TEST_NEEDS_STAND_IN();
    host::EditorSettings settings;
    settings.frameWidth = 96;
    settings.frameHeight = 64;
    Editor editor(settings);
    const uint16_t picture = editor.Store(12, 9, 0x336699);
    std::mt19937 random(20261222);
    const DWORD menus = WinapiTestLiveMenus();
    WinapiTestAnswerMessageBoxes(IDYES);
    for (int round = 0; round < 300; ++round) {
        EditData edit;
        auto bytes = reinterpret_cast<uint8_t*>(&edit);
        for (size_t i = 0; i < sizeof edit; ++i) bytes[i] = uint8_t(random());
        // Now and then a handle the bank has, and sizes at their bounds.
        if (round % 3 == 0) edit.imageHandles[0] = picture;
        if (round % 5 == 0) edit.blankWidth = edit.objectWidth = int16_t(round % 2 ? 0 : 32767);
        if (round % 7 == 0) edit.imageCount = int16_t(random() % 40) - 20;

        editor.host.ReadSheet(edit);
        editor.host.ReadTextOptions(edit);
        for (uint32_t id = 0x80000; id <= 0x80011; ++id) {
            editor.host.SetPropCheck(&edit, id, int32_t(random()));
        }
        for (host::AceKind kind :
             {host::AceKind::Condition, host::AceKind::Action, host::AceKind::Expression}) {
            DestroyMenu(editor.host.GetMenu(kind, &edit));
        }
        const RECT rect = editor.host.GetObjectRect(&edit, int32_t(random() % 200) - 100,
                                                    int32_t(random() % 200) - 100);
        editor.host.EditorDisplay(&edit, rect);
        const int32_t transparent = editor.host.IsTransparent(&edit, int32_t(random() % 20) - 5, 3);
        EXPECT_TRUE(transparent == 0 || transparent == 1) << transparent;
        auto icon = host_test::SolidImage(32, 32, 0);
        editor.host.MakeIconEx(*icon, &edit);
        editor.host.PlanImageListEdit({picture, 0xFFFF}, int32_t(random() % 2));
        editor.host.EditProp(&edit, 0x80002);
        EXPECT_GE(edit.imageCount, 0);
        EXPECT_LE(edit.imageCount, 16);
        editor.host.SetEditSize(&edit, int32_t(random() % 66) - 1, int32_t(random() % 66) - 1);
        editor.host.EditProp(&edit, 0x80003);
        EXPECT_EQ(edit.imageCount, 0);
        editor.host.ClearRequests();
    }
    WinapiTestAnswerMessageBoxes(0);
    EXPECT_EQ(WinapiTestLiveMenus(), menus);
    // Resizing stored new images only for the one picture the bank had.
    for (uint16_t handle : editor.bank.AddedThroughRecord()) {
        const HostImage* image = editor.bank.Find(handle);
        ASSERT_NE(image, nullptr);
        EXPECT_LE(image->GetWidth(), 64);
    }
}

}  // namespace
