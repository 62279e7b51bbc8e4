// The event editor's popup menus of the vocabulary, loaded from the plug-in's
// menu resources (resources/menus.rc) through its module handle. Each menu
// is there in three forms, by what the object's settings offer; the host
// owns the menu it is handed and destroys it.
#include "editor/resources/menu_resources.h"
#include "sdk/edit_data.h"
#include "shell/entry_points.h"
#include "shell/module.h"
#include "winapi/windows.h"

namespace {

// The forms of each menu, in the order of the tables below.
enum Form { kEveryEntry, kEditingShown, kOneImage };

// Without EditData every entry is offered; a stored byte other than 0 counts
// as a setting that is on.
Form FormOf(const EditData* edit) {
    if (!edit) return kEveryEntry;
    if (!edit->useMultipleImages) return kOneImage;
    return edit->displayEditingImage ? kEditingShown : kEveryEntry;
}

constexpr UINT kConditionMenus[] = {KANVO_MENU_CONDITIONS_EVERY,
                                    KANVO_MENU_CONDITIONS_EDITING_SHOWN,
                                    KANVO_MENU_CONDITIONS_ONE_IMAGE};
constexpr UINT kActionMenus[] = {KANVO_MENU_ACTIONS_EVERY, KANVO_MENU_ACTIONS_EDITING_SHOWN,
                                 KANVO_MENU_ACTIONS_ONE_IMAGE};
constexpr UINT kExpressionMenus[] = {KANVO_MENU_EXPRESSIONS_EVERY,
                                     KANVO_MENU_EXPRESSIONS_EDITING_SHOWN,
                                     KANVO_MENU_EXPRESSIONS_ONE_IMAGE};

// A menu resource is a menu bar holding one popup: the popup is detached
// for the host and the bar destroyed.
HMENU LoadPopup(UINT resource) {
    HMENU bar = LoadMenuA(KanvoModule(), MAKEINTRESOURCEA(resource));
    if (!bar) return nullptr;
    HMENU popup = GetSubMenu(bar, 0);
    if (popup && !RemoveMenu(bar, 0, MF_BYPOSITION)) popup = nullptr;
    DestroyMenu(bar);
    return popup;
}

}  // namespace

KANVO_ENTRY(HMENU) GetConditionMenu(void*, void*, EditData* edit) {
    return LoadPopup(kConditionMenus[FormOf(edit)]);
}
KANVO_ENTRY(HMENU) GetActionMenu(void*, void*, EditData* edit) {
    return LoadPopup(kActionMenus[FormOf(edit)]);
}
KANVO_ENTRY(HMENU) GetExpressionMenu(void*, void*, EditData* edit) {
    return LoadPopup(kExpressionMenus[FormOf(edit)]);
}
