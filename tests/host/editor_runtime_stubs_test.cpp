// A built game's plug-in in the frame editor: the run-time plug-in answers
// every editor entry point with its fixed value, never reaching into the
// record, the frame editor's services or the image bank.
#include <cstring>

#include "editor_support.h"
#include "winapi/testing.h"

namespace {

// Runs the frame editor over the run-time plug-in and calls its entry points one after another on
// a single record. The record, the message box count and the menu count are captured first and
// compared last, so a stub that writes to the record may be noticed only by the closing checks.
TEST(RuntimeEditorStubs, AnswerWithoutTouchingTheRecordOrTheHost) {
    WINAPI_TEST_NEEDS_STAND_IN();
    host::ImageBank bank;
    host::EditorSettings settings;
    LOGFONTA hostFont{};
    hostFont.lfHeight = 99;
    settings.defaultFont = hostFont;
    host::EditorHost editor(*host_test::Loaded().runtime, bank, settings);
    editor.PlanImageListEdit({1}, 1);
    WinapiTestAnswerMessageBoxes(IDYES);
    // Starting counts are kept because the closing checks look for no change, not for zero.
    const DWORD boxes = WinapiTestMessageBoxCount();
    const DWORD menus = WinapiTestLiveMenus();

    EditData edit = DefaultEditData();
    // The record refers to a real bank entry, so a stub that released it or stored another would
    // move the bank's count away from 1.
    edit.imageHandles[0] = bank.Add(*host_test::SolidImage(16, 16, 0x0000FF));
    edit.imageCount = 1;
    // Non-zero flags give the alignment stubs something to reveal: the getter must still answer 0,
    // and setting 0x12 must leave 0x125 in place.
    edit.drawTextFlags = 0x125;
    // Taken after the last setup write; any field set later in the test would make the closing
    // memcmp fail.
    const EditData before = edit;

    EXPECT_EQ(editor.GetProperties(&edit), 1);
    EXPECT_EQ(editor.IsPropEnabled(&edit, 0x80006), 1);
    EXPECT_EQ(editor.GetPropCheck(&edit, 0x80005), 0);
    editor.SetPropCheck(&edit, 0x80004, 1);
    EXPECT_EQ(editor.GetPropValue(&edit, 0x80002), nullptr);
    editor.SetPropValue(&edit, 0x80002, nullptr);
    EXPECT_EQ(editor.EditProp(&edit, 0x80002), 0);
    EXPECT_EQ(editor.EditProp(&edit, 0x80003), 0);
    LOGFONTA font;
    memset(&font, 0x11, sizeof font);
    EXPECT_EQ(editor.GetTextFont(&edit, &font), 1);
    EXPECT_EQ(font.lfHeight, 0x11111111);  // nothing copied
    EXPECT_EQ(editor.SetTextFont(&edit, &font), 1);
    EXPECT_EQ(editor.GetTextAlignment(&edit), 0u);
    editor.SetTextAlignment(&edit, 0x12);
    EXPECT_EQ(editor.CreateObject(&edit), -1);
    editor.CreateFromFile("picture.png", &edit);
    EXPECT_EQ(editor.EditObject(&edit), 0);
    EXPECT_EQ(editor.SetEditSize(&edit, 99, 99), 1);
    // The size passed in comes back, not the 99 by 99 given to SetEditSize nor the 16 by 16 of the
    // stored image.
    const RECT rect = editor.GetObjectRect(&edit, 3, 4);
    EXPECT_EQ(std::make_pair(rect.right, rect.bottom), (std::pair<LONG, LONG>(3, 4)));
    EXPECT_EQ(editor.IsTransparent(&edit, 0, 0), 0);
    EXPECT_EQ(editor.GetFilters(&edit, 1), 0);
    EXPECT_EQ(editor.UsesFile("picture.png"), 0);
    for (host::AceKind kind :
         {host::AceKind::Condition, host::AceKind::Action, host::AceKind::Expression}) {
        EXPECT_EQ(editor.GetMenu(kind, &edit), nullptr);
        EXPECT_EQ(editor.CodeFromMenu(kind, 25001), -1);
    }
    EXPECT_EQ(editor.GetObjInfos(&edit).name, "");
    EXPECT_EQ(editor.GetHelpFileName(), "");

    // The frame editor's image and the icon are left as they were.
    HostImage frameBefore;
    frameBefore.CopyFrom(editor.FrameImage());
    editor.EditorDisplay(&edit, RECT{0, 0, 16, 16});
    auto icon = host_test::SolidImage(32, 32, 0x123456);
    EXPECT_EQ(editor.MakeIconEx(*icon, &edit), -1);
    for (int32_t y = 0; y < 32; ++y) {
        for (int32_t x = 0; x < 32; ++x) {
            ASSERT_EQ(icon->GetPixel(x, y), 0x123456u);
            ASSERT_EQ(editor.FrameImage().GetPixel(x, y), frameBefore.GetPixel(x, y));
        }
    }

    WinapiTestAnswerMessageBoxes(0);
    // The setters that return nothing are checked only here, by comparing the whole record byte
    // for byte.
    EXPECT_EQ(memcmp(&edit, &before, sizeof edit), 0);
    EXPECT_TRUE(editor.Requests().empty());
    EXPECT_TRUE(editor.ImageListEditorCalls().empty());
    EXPECT_EQ(editor.DefaultFontCalls(), 0);
    EXPECT_EQ(WinapiTestMessageBoxCount(), boxes);
    EXPECT_EQ(WinapiTestLiveMenus(), menus);
    EXPECT_EQ(bank.Count(), 1);
}

}  // namespace
