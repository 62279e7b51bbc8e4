// Popup menus: a handle names a menu object kept in a registry, so a handle
// that names no live menu is refused instead of followed.
#include <cstddef>
#include <cstdint>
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

// The menu, `menu` or one of its submenus, whose items hold `item`.
Menu* HolderOf(Menu* menu, const MenuItem* item) {
    for (MenuItem& candidate : menu->items) {
        if (&candidate == item) return menu;
        if (candidate.submenu) {
            if (Menu* inner = HolderOf(candidate.submenu, item)) return inner;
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

WINAPI_EXPORT BOOL WINAPI RemoveMenu(HMENU handle, UINT item, UINT flags) {
    Menus& all = All();
    std::lock_guard<std::mutex> guard(all.lock);
    Menu* menu = Live(all, handle);
    const MenuItem* found = menu ? ItemAt(menu, item, flags) : nullptr;
    if (!found) return FALSE;
    // The menu that holds the item: `menu` itself or one of its submenus.
    Menu* holder = menu;
    if (!(flags & MF_BYPOSITION)) holder = HolderOf(menu, found);
    if (!holder) return FALSE;
    const size_t at = size_t(found - holder->items.data());
    if (Menu* submenu = holder->items[at].submenu) submenu->parent = nullptr;
    holder->items.erase(holder->items.begin() + std::ptrdiff_t(at));
    return TRUE;
}

namespace {

// A menu template (RT_MENU, as resource compilers write it): a header of two
// words, then per item its flags word, its command word unless it opens a
// popup, and its zero-terminated UTF-16 text; a popup's items follow it; the
// last item of each level is marked MF_END.
constexpr UINT kTemplateEnd = 0x0080;  // MF_END
constexpr int kTemplateDepth = 32;

bool ReadWord(const uint8_t*& at, const uint8_t* end, WORD& word) {
    if (end - at < 2) return false;
    word = WORD(at[0] | at[1] << 8);
    at += 2;
    return true;
}

// A zero-terminated UTF-16 text; characters beyond Latin-1 read as '?'.
bool ReadText(const uint8_t*& at, const uint8_t* end, std::string& text) {
    for (WORD unit; ReadWord(at, end, unit);) {
        if (unit == 0) return true;
        text.push_back(unit < 0x100 ? char(unit) : '?');
    }
    return false;
}

// Reads one level of the template into `menu`, up to and including the item
// marked MF_END; false when the template ends first, nests too deep or a menu
// call fails.
bool ReadLevel(HMENU menu, const uint8_t*& at, const uint8_t* end, int depth) {
    if (depth > kTemplateDepth) return false;
    for (;;) {
        WORD flags = 0, id = 0;
        if (!ReadWord(at, end, flags)) return false;
        if (!(flags & MF_POPUP) && !ReadWord(at, end, id)) return false;
        std::string text;
        if (!ReadText(at, end, text)) return false;
        const UINT state = flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED);
        if (flags & MF_POPUP) {
            HMENU submenu = CreatePopupMenu();
            if (!submenu) return false;
            bool read = false;
            try {
                read = ReadLevel(submenu, at, end, depth + 1) &&
                       AppendMenuA(menu, MF_POPUP | state, reinterpret_cast<UINT_PTR>(submenu),
                                   text.c_str());
            } catch (const std::bad_alloc&) {
                DestroyMenu(submenu);
                throw;
            }
            if (!read) {
                DestroyMenu(submenu);
                return false;
            }
        } else if (text.empty()) {
            if (!AppendMenuA(menu, MF_SEPARATOR, 0, nullptr)) return false;
        } else if (!AppendMenuA(menu, MF_STRING | state, id, text.c_str())) {
            return false;
        }
        if (flags & kTemplateEnd) return true;
    }
}

}  // namespace

WINAPI_EXPORT HMENU WINAPI LoadMenuA(HINSTANCE module, LPCSTR name) {
    const UINT id = UINT(reinterpret_cast<uintptr_t>(name));
    if (id > 0xFFFF) return nullptr;  // our modules name no resource by string
    HRSRC found = FindResourceA(module, name, RT_MENU);
    const auto data = static_cast<const uint8_t*>(LockResource(LoadResource(module, found)));
    if (!data) return nullptr;
    const uint8_t* at = data;
    const uint8_t* end = data + SizeofResource(module, found);
    // The header: version 0 (a plain template) and the bytes to the items.
    WORD version = 0, offset = 0;
    if (!ReadWord(at, end, version) || !ReadWord(at, end, offset) || version != 0) return nullptr;
    if (end - at < offset) return nullptr;
    at += offset;
    HMENU menu = CreatePopupMenu();
    if (!menu) return nullptr;
    try {
        if (ReadLevel(menu, at, end, 0)) return menu;
    } catch (const std::bad_alloc&) {
    }
    DestroyMenu(menu);
    return nullptr;
}

WINAPI_EXPORT DWORD WINAPI WinapiTestLiveMenus() {
    Menus& all = All();
    std::lock_guard<std::mutex> guard(all.lock);
    return DWORD(all.live.size());
}
