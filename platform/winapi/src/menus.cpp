// Popup menus: a handle names a menu object kept in a registry, so a handle
// that names no live menu is refused instead of followed.
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_set>
#include <vector>

#include "winapi/testing.h"
#include "winapi/windows.h"

namespace {

struct Menu;

struct MenuItem {
    UINT flags = 0;  // MF_ flags as appended
    UINT id = 0;
    std::string text;
    Menu* submenu = nullptr;  // owned, with MF_POPUP
};

struct Menu {
    std::vector<MenuItem> items;
    Menu* parent = nullptr;
};

struct Menus {
    std::mutex lock;
    std::unordered_set<Menu*> live;
};

Menus& All() {
    static Menus* menus = new Menus;  // alive until the process ends
    return *menus;
}

Menu* Live(Menus& all, HMENU handle) {
    auto menu = static_cast<Menu*>(handle);
    return menu && all.live.count(menu) ? menu : nullptr;
}

void DestroyTree(Menus& all, Menu* menu) {
    for (MenuItem& item : menu->items) {
        if (item.submenu) DestroyTree(all, item.submenu);
    }
    all.live.erase(menu);
    delete menu;
}

const MenuItem* ItemAt(const Menu* menu, UINT item, UINT flags) {
    if (flags & MF_BYPOSITION) {
        return item < menu->items.size() ? &menu->items[item] : nullptr;
    }
    // By command: the first item with the identifier, submenus searched in turn.
    for (const MenuItem& candidate : menu->items) {
        if (candidate.submenu) {
            if (const MenuItem* inner = ItemAt(candidate.submenu, item, flags)) return inner;
        } else if (!(candidate.flags & MF_SEPARATOR) && candidate.id == item) {
            return &candidate;
        }
    }
    return nullptr;
}

}  // namespace

WINAPI_EXPORT HMENU WINAPI CreatePopupMenu() {
    Menus& all = All();
    std::lock_guard<std::mutex> guard(all.lock);
    try {
        auto menu = std::make_unique<Menu>();
        all.live.insert(menu.get());
        return menu.release();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

WINAPI_EXPORT BOOL WINAPI AppendMenuA(HMENU handle, UINT flags, UINT_PTR idOrSubmenu, LPCSTR text) {
    Menus& all = All();
    std::lock_guard<std::mutex> guard(all.lock);
    Menu* menu = Live(all, handle);
    if (!menu) return FALSE;
    MenuItem item;
    item.flags = flags;
    if (flags & MF_POPUP) {
        Menu* submenu = Live(all, reinterpret_cast<HMENU>(idOrSubmenu));
        if (!submenu || submenu->parent) return FALSE;
        for (Menu* up = menu; up; up = up->parent) {
            if (up == submenu) return FALSE;  // a menu inside itself
        }
        item.submenu = submenu;
    } else if (!(flags & MF_SEPARATOR)) {
        item.id = UINT(idOrSubmenu);
    }
    try {
        if (!(flags & MF_SEPARATOR) && text) item.text = text;
        menu->items.push_back(std::move(item));
    } catch (const std::bad_alloc&) {
        return FALSE;
    }
    if (Menu* submenu = menu->items.back().submenu) submenu->parent = menu;
    return TRUE;
}

WINAPI_EXPORT BOOL WINAPI DestroyMenu(HMENU handle) {
    Menus& all = All();
    std::lock_guard<std::mutex> guard(all.lock);
    Menu* menu = Live(all, handle);
    if (!menu) return FALSE;
    if (Menu* parent = menu->parent) {
        for (MenuItem& item : parent->items) {
            if (item.submenu == menu) item.submenu = nullptr;
        }
    }
    DestroyTree(all, menu);
    return TRUE;
}

WINAPI_EXPORT BOOL WINAPI IsMenu(HMENU handle) {
    Menus& all = All();
    std::lock_guard<std::mutex> guard(all.lock);
    return Live(all, handle) ? TRUE : FALSE;
}

WINAPI_EXPORT int WINAPI GetMenuItemCount(HMENU handle) {
    Menus& all = All();
    std::lock_guard<std::mutex> guard(all.lock);
    const Menu* menu = Live(all, handle);
    return menu ? int(menu->items.size()) : -1;
}

WINAPI_EXPORT UINT WINAPI GetMenuItemID(HMENU handle, int position) {
    Menus& all = All();
    std::lock_guard<std::mutex> guard(all.lock);
    const Menu* menu = Live(all, handle);
    if (!menu || position < 0 || size_t(position) >= menu->items.size()) return 0xFFFFFFFF;
    const MenuItem& item = menu->items[size_t(position)];
    return item.submenu ? 0xFFFFFFFF : item.id;
}

WINAPI_EXPORT HMENU WINAPI GetSubMenu(HMENU handle, int position) {
    Menus& all = All();
    std::lock_guard<std::mutex> guard(all.lock);
    const Menu* menu = Live(all, handle);
    if (!menu || position < 0 || size_t(position) >= menu->items.size()) return nullptr;
    return menu->items[size_t(position)].submenu;
}

WINAPI_EXPORT int WINAPI GetMenuStringA(HMENU handle, UINT item, LPSTR buffer, int sizeBytes,
                                        UINT flags) {
    Menus& all = All();
    std::lock_guard<std::mutex> guard(all.lock);
    const Menu* menu = Live(all, handle);
    const MenuItem* found = menu ? ItemAt(menu, item, flags) : nullptr;
    if (!found) return 0;
    if (!buffer) return int(found->text.size());
    if (sizeBytes <= 0) return 0;
    size_t length = found->text.size();
    if (length > size_t(sizeBytes - 1)) length = size_t(sizeBytes - 1);
    memcpy(buffer, found->text.data(), length);
    buffer[length] = '\0';
    return int(length);
}

WINAPI_EXPORT UINT WINAPI GetMenuState(HMENU handle, UINT item, UINT flags) {
    Menus& all = All();
    std::lock_guard<std::mutex> guard(all.lock);
    const Menu* menu = Live(all, handle);
    const MenuItem* found = menu ? ItemAt(menu, item, flags) : nullptr;
    if (!found) return 0xFFFFFFFF;
    const UINT state = found->flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_SEPARATOR);
    if (!found->submenu) return state;
    const UINT count = UINT(found->submenu->items.size() & 0xFF);
    return (count << 8) | MF_POPUP | (state & 0xFF);
}

WINAPI_EXPORT DWORD WINAPI WinapiTestLiveMenus() {
    Menus& all = All();
    std::lock_guard<std::mutex> guard(all.lock);
    return DWORD(all.live.size());
}
