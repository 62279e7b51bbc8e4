// Popup menus and message boxes of the Windows stand-in, through the calls a
// host and a plug-in make.
#include <gtest/gtest.h>

#include <string>

#include "winapi/testing.h"
#include "winapi/windows.h"

namespace {

std::string TextAt(HMENU menu, int position) {
    char text[64];
    const int length = GetMenuStringA(menu, UINT(position), text, sizeof text, MF_BYPOSITION);
    // The length is checked before the cast because a negative one would become a huge size_t. A
    // failed read and an item without text therefore both give an empty string, so a caller can't
    // tell them apart by this alone.
    return std::string(text, size_t(length > 0 ? length : 0));
}

TEST(Menus, ItemsReadBackInOrder) {
    WINAPI_TEST_NEEDS_STAND_IN();
    const DWORD liveBefore = WinapiTestLiveMenus();
    HMENU menu = CreatePopupMenu();
    HMENU sub = CreatePopupMenu();
    ASSERT_TRUE(menu && sub);
    ASSERT_TRUE(AppendMenuA(menu, MF_STRING, 25015, "Load from file"));
    ASSERT_TRUE(AppendMenuA(menu, MF_SEPARATOR, 0, nullptr));
    ASSERT_TRUE(AppendMenuA(sub, MF_STRING | MF_GRAYED, 24999, "(Enable multiple images)"));
    // With MF_POPUP the command argument carries the submenu's handle, and from here on the
    // submenu belongs to the menu.
    ASSERT_TRUE(AppendMenuA(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), "Images"));

    EXPECT_EQ(GetMenuItemCount(menu), 3);
    EXPECT_EQ(GetMenuItemID(menu, 0), 25015u);
    EXPECT_EQ(GetMenuItemID(menu, 1), 0u);           // a separator
    EXPECT_EQ(GetMenuItemID(menu, 2), 0xFFFFFFFFu);  // a submenu
    EXPECT_EQ(GetMenuItemID(menu, 3), 0xFFFFFFFFu);  // past the end
    EXPECT_EQ(GetSubMenu(menu, 2), sub);
    EXPECT_EQ(GetSubMenu(menu, 0), nullptr);
    EXPECT_EQ(TextAt(menu, 0), "Load from file");
    EXPECT_EQ(TextAt(menu, 1), "");
    EXPECT_EQ(TextAt(menu, 2), "Images");
    EXPECT_EQ(GetMenuState(menu, 0, MF_BYPOSITION), MF_STRING);
    EXPECT_EQ(GetMenuState(menu, 1, MF_BYPOSITION), MF_SEPARATOR);
    // For a popup the high byte holds the submenu's item count and the low byte its flags: one
    // item in the submenu gives 1 << 8.
    EXPECT_EQ(GetMenuState(menu, 2, MF_BYPOSITION), (1u << 8) | MF_POPUP);
    EXPECT_EQ(GetMenuState(menu, 9, MF_BYPOSITION), 0xFFFFFFFFu);
    // By command, submenus included.
    EXPECT_EQ(GetMenuState(menu, 24999, MF_BYCOMMAND), MF_GRAYED);
    char text[64];
    EXPECT_EQ(GetMenuStringA(menu, 24999, text, sizeof text, MF_BYCOMMAND), 24);
    EXPECT_STREQ(text, "(Enable multiple images)");
    EXPECT_EQ(GetMenuStringA(menu, 12345, text, sizeof text, MF_BYCOMMAND), 0);

    EXPECT_EQ(WinapiTestLiveMenus(), liveBefore + 2);
    // The submenu goes with its menu.
    EXPECT_TRUE(DestroyMenu(menu));
    // Destroying the menu took the submenu along, so both handles are stale and the count falls by
    // two without a call for the submenu.
    EXPECT_FALSE(IsMenu(menu));
    EXPECT_FALSE(IsMenu(sub));
    EXPECT_EQ(WinapiTestLiveMenus(), liveBefore);
}

TEST(Menus, TextsAreCopiedWithinTheBuffer) {
    HMENU menu = CreatePopupMenu();
    ASSERT_TRUE(AppendMenuA(menu, MF_STRING, 1, "Set editing image"));
    char buffer[8];
    memset(buffer, 0x7F, sizeof buffer);
    // Wine's GetMenuStringA cuts a text short without its terminator and
    // gives the length for a buffer of 0 (as Windows documents); the host
    // reads menus with buffers that hold their texts.
    if (!kWinapiStandIn) GTEST_SKIP() << "how a text is cut short is the stand-in's";
    // A size of 5 leaves room for 4 characters and the terminator: "Set " fills bytes 0 to 3, the
    // terminator takes byte 4, and byte 5 must keep its 0x7F filling.
    EXPECT_EQ(GetMenuStringA(menu, 0, buffer, 5, MF_BYPOSITION), 4);
    EXPECT_STREQ(buffer, "Set ");
    EXPECT_EQ(buffer[5], 0x7F);
    EXPECT_EQ(GetMenuStringA(menu, 0, nullptr, 0, MF_BYPOSITION), 17);  // the length
    memset(buffer, 0x7F, sizeof buffer);
    // Unlike the null buffer above, a real buffer of size 0 asks for no length: the answer is 0
    // and not even a terminator is written.
    EXPECT_EQ(GetMenuStringA(menu, 0, buffer, 0, MF_BYPOSITION), 0);
    EXPECT_EQ(buffer[0], 0x7F);
    EXPECT_EQ(GetMenuStringA(menu, 0, buffer, 1, MF_BYPOSITION), 0);
    EXPECT_STREQ(buffer, "");
    DestroyMenu(menu);
}

TEST(Menus, HandlesThatNameNoMenuAreRefused) {
    HMENU menu = CreatePopupMenu();
    HMENU inner = CreatePopupMenu();
    ASSERT_TRUE(AppendMenuA(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(inner), "Inner"));
    // A submenu belongs to one menu, and no menu contains itself.
    HMENU other = CreatePopupMenu();
    // The stand-in refuses what Windows takes (Wine appends all four): the
    // plug-in never relies on either.
    if (kWinapiStandIn) {
        EXPECT_FALSE(AppendMenuA(other, MF_POPUP, reinterpret_cast<UINT_PTR>(inner), "Again"));
        EXPECT_FALSE(AppendMenuA(inner, MF_POPUP, reinterpret_cast<UINT_PTR>(menu), "Loop"));
        EXPECT_FALSE(AppendMenuA(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(menu), "Self"));
        EXPECT_FALSE(AppendMenuA(menu, MF_POPUP, 0, "Nothing"));
        // The refused calls must leave no item behind: only "Inner" is counted.
        EXPECT_EQ(GetMenuItemCount(menu), 1);
    }
    ASSERT_TRUE(DestroyMenu(menu));

    int local = 0;
    // Four ways to be no menu: destroyed directly, destroyed along with its parent, null, and the
    // address of something else.
    for (HMENU stale :
         {menu, inner, static_cast<HMENU>(nullptr), reinterpret_cast<HMENU>(&local)}) {
        EXPECT_FALSE(IsMenu(stale));
        EXPECT_FALSE(AppendMenuA(stale, MF_STRING, 1, "x"));
        EXPECT_EQ(GetMenuItemCount(stale), -1);
        EXPECT_EQ(GetMenuItemID(stale, 0), 0xFFFFFFFFu);
        EXPECT_EQ(GetSubMenu(stale, 0), nullptr);
        EXPECT_EQ(GetMenuState(stale, 0, MF_BYPOSITION), 0xFFFFFFFFu);
        EXPECT_FALSE(DestroyMenu(stale));
    }
    // A destroyed submenu leaves its place empty; the menu lives on.
    HMENU sub = CreatePopupMenu();
    ASSERT_TRUE(AppendMenuA(other, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), "Sub"));
    ASSERT_TRUE(DestroyMenu(sub));
    if (kWinapiStandIn) {
        EXPECT_EQ(GetSubMenu(other, 0), nullptr);
    }
    EXPECT_TRUE(DestroyMenu(other));
}

TEST(Menus, RemovingAnItemDetachesItsSubmenu) {
    WINAPI_TEST_NEEDS_STAND_IN();  // counts live menus
    const DWORD liveBefore = WinapiTestLiveMenus();
    HMENU menu = CreatePopupMenu();
    HMENU sub = CreatePopupMenu();
    ASSERT_TRUE(AppendMenuA(sub, MF_STRING, 5, "Inner"));
    ASSERT_TRUE(AppendMenuA(sub, MF_STRING, 6, "Other"));
    ASSERT_TRUE(AppendMenuA(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), "Sub"));
    ASSERT_TRUE(AppendMenuA(menu, MF_STRING, 7, "Last"));

    // By command, inside the submenu.
    EXPECT_TRUE(RemoveMenu(menu, 5, MF_BYCOMMAND));
    // The search began at the outer menu but the item went from the submenu, where "Other" moved
    // up to position 0.
    EXPECT_EQ(GetMenuItemCount(sub), 1);
    EXPECT_EQ(GetMenuItemID(sub, 0), 6u);
    EXPECT_FALSE(RemoveMenu(menu, 5, MF_BYCOMMAND));
    // The outer menu still holds two items, at positions 0 and 1, so 2 is just past the end.
    EXPECT_FALSE(RemoveMenu(menu, 2, MF_BYPOSITION));
    // By position: the submenu lives on, no longer the menu's.
    EXPECT_TRUE(RemoveMenu(menu, 0, MF_BYPOSITION));
    EXPECT_EQ(GetMenuItemCount(menu), 1);
    EXPECT_EQ(GetMenuItemID(menu, 0), 7u);
    EXPECT_TRUE(DestroyMenu(menu));
    // Detached before its former menu was destroyed, the submenu survives, and its owner must now
    // destroy it or attach it again.
    EXPECT_TRUE(IsMenu(sub));
    HMENU other = CreatePopupMenu();
    EXPECT_TRUE(AppendMenuA(other, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), "Again"));
    EXPECT_TRUE(DestroyMenu(other));
    EXPECT_FALSE(IsMenu(sub));
    EXPECT_FALSE(RemoveMenu(menu, 0, MF_BYPOSITION));
    EXPECT_EQ(WinapiTestLiveMenus(), liveBefore);
}

TEST(Menus, MenuResourcesLoadAsTheirTemplatesSay) {
    WINAPI_TEST_NEEDS_STAND_IN();  // counts live menus
    HMODULE module = LoadLibraryA(KANVO_COUNTING_MODULE);
    ASSERT_NE(module, nullptr);
    const DWORD liveBefore = WinapiTestLiveMenus();
    HMENU menu = LoadMenuA(module, MAKEINTRESOURCEA(40));
    ASSERT_NE(menu, nullptr);
    // Three menus come from one template: the outer one, popup "P" and popup "In" inside it.
    EXPECT_EQ(WinapiTestLiveMenus(), liveBefore + 3);
    ASSERT_EQ(GetMenuItemCount(menu), 1);
    EXPECT_EQ(TextAt(menu, 0), "P");
    HMENU popup = GetSubMenu(menu, 0);
    ASSERT_EQ(GetMenuItemCount(popup), 4);
    EXPECT_EQ(TextAt(popup, 0), "Go");
    // The template stores the command low byte first: 0x34, 0x12 reads as 0x1234.
    EXPECT_EQ(GetMenuItemID(popup, 0), 0x1234u);
    EXPECT_EQ(GetMenuState(popup, 0, MF_BYPOSITION), MF_STRING);
    EXPECT_EQ(GetMenuState(popup, 1, MF_BYPOSITION), MF_SEPARATOR);
    EXPECT_EQ(TextAt(popup, 2), "No");
    EXPECT_EQ(GetMenuItemID(popup, 2), 7u);
    EXPECT_EQ(GetMenuState(popup, 2, MF_BYPOSITION), MF_GRAYED);
    EXPECT_EQ(TextAt(popup, 3), "In");
    HMENU inner = GetSubMenu(popup, 3);
    ASSERT_EQ(GetMenuItemCount(inner), 1);
    EXPECT_EQ(GetMenuItemID(inner, 0), 9u);
    EXPECT_EQ(TextAt(inner, 0), "X");
    EXPECT_TRUE(DestroyMenu(menu));
    EXPECT_EQ(WinapiTestLiveMenus(), liveBefore);

    // Cut short, without an end, of another version, absent, named by a
    // string: nothing is made and nothing is left behind.
    for (UINT id : {41u, 42u, 43u, 99u}) {
        // Template 41 ends inside the command of "X", after both popups have been opened, so the
        // live count below also covers menus that were begun before the failure.
        EXPECT_EQ(LoadMenuA(module, MAKEINTRESOURCEA(id)), nullptr) << id;
    }
    EXPECT_EQ(LoadMenuA(module, "MENU"), nullptr);
    EXPECT_EQ(LoadMenuA(nullptr, MAKEINTRESOURCEA(40)), nullptr);
    EXPECT_EQ(WinapiTestLiveMenus(), liveBefore);
    FreeLibrary(module);
}

TEST(MessageBoxes, AnswerAsTheTestChoosesAndAreRemembered) {
    WINAPI_TEST_NEEDS_STAND_IN();
    const DWORD before = WinapiTestMessageBoxCount();
    WinapiTestAnswerMessageBoxes(0);
    EXPECT_EQ(MessageBoxA(nullptr, "Delete?", "Warning", MB_YESNO | MB_ICONWARNING), IDNO);
    EXPECT_EQ(MessageBoxA(nullptr, "Go on?", "Question", MB_YESNOCANCEL), IDCANCEL);
    EXPECT_EQ(MessageBoxA(nullptr, "Done", "Note", MB_OK), IDOK);
    WinapiTestAnswerMessageBoxes(IDYES);
    // An arbitrary value that names no window; it only has to come back unchanged as the owner.
    HWND owner = reinterpret_cast<HWND>(uintptr_t(0x1234));
    EXPECT_EQ(MessageBoxA(owner, "Delete?", "Warning", MB_YESNO | MB_ICONWARNING), IDYES);
    // The chosen answer stays in force between boxes, so it is put back for whatever test runs
    // next.
    WinapiTestAnswerMessageBoxes(0);
    EXPECT_EQ(WinapiTestMessageBoxCount(), before + 4);

    // Eight bytes hold "Delete?" exactly: seven characters and the terminator.
    char text[8], caption[32];
    UINT type = 0;
    HWND shownOwner = nullptr;
    ASSERT_TRUE(
        WinapiTestLastMessageBox(text, sizeof text, caption, sizeof caption, &type, &shownOwner));
    EXPECT_STREQ(text, "Delete?");
    EXPECT_STREQ(caption, "Warning");
    EXPECT_EQ(type, MB_YESNO | MB_ICONWARNING);
    EXPECT_EQ(shownOwner, owner);
    // Bounded like every copy into a caller's buffer.
    ASSERT_TRUE(WinapiTestLastMessageBox(text, 4, nullptr, 0, nullptr, nullptr));
    // Size 4 leaves three characters and the terminator, and outputs passed as null are skipped.
    EXPECT_STREQ(text, "Del");
}

}  // namespace
