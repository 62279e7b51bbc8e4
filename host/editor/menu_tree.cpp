// Popup menus read back through the menu calls, as a host walks them.
#include <functional>
#include <string>

#include "host/editor.h"

namespace host {

namespace {

// Menus nest a few levels deep; past this a menu is taken as looping.
constexpr int kMaxMenuDepth = 16;

// Reads one menu by position and calls itself for each submenu. A failed count is -1, which runs
// no loop and gives an empty level.
MenuTree ReadLevel(HMENU menu, int depth) {
    MenuTree tree;
    const int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        MenuTree item;
        // For a submenu the low byte holds the flags and the next byte its item count: five items
        // give 0x0510, and masking leaves 0x10, which is MF_POPUP and is cleared too.
        const UINT state = GetMenuState(menu, UINT(i), MF_BYPOSITION);
        char text[256] = {};
        GetMenuStringA(menu, UINT(i), text, sizeof text, MF_BYPOSITION);
        item.text = text;
        item.state = state & 0xFF & ~UINT(MF_POPUP | MF_SEPARATOR);
        // Tested before the separator flag, because a submenu of eight items has 0x0800 in its
        // state, the same bit as MF_SEPARATOR.
        if (HMENU submenu = GetSubMenu(menu, i)) {
            // The assignment replaces the whole item, so kind, text and state are set after it. At
            // the depth limit the submenu is kept without items.
            if (depth + 1 < kMaxMenuDepth) item = ReadLevel(submenu, depth + 1);
            item.kind = MenuTree::Kind::Submenu;
            item.text = text;
            item.state = state & 0xFF & ~UINT(MF_POPUP | MF_SEPARATOR);
        } else if (state != 0xFFFFFFFF && (state & MF_SEPARATOR)) {
            // A failed state query is all ones and would pass the flag test, hence the check
            // before it.
            item.kind = MenuTree::Kind::Separator;
        } else {
            item.kind = MenuTree::Kind::Command;
            item.id = GetMenuItemID(menu, i);
        }
        tree.items.push_back(std::move(item));
    }
    return tree;
}

using CommandName = std::function<std::string(uint32_t id)>;

// Writes one line per item, two spaces deeper per level, with a submenu's items right after its
// own line. With no name function, command 12 at depth 1 reads as two spaces, then "Open" -> 12.
void Format(const MenuTree& tree, int depth, const CommandName& name, std::string& out) {
    for (const MenuTree& item : tree.items) {
        out.append(size_t(2 * depth), ' ');
        switch (item.kind) {
            case MenuTree::Kind::Separator:
                out += "---";
                break;
            case MenuTree::Kind::Command:
                out +=
                    "\"" + item.text + "\" -> " + (name ? name(item.id) : std::to_string(item.id));
                break;
            case MenuTree::Kind::Submenu:
                out += "\"" + item.text + "\" >";
                break;
        }
        // Windows keeps every separator disabled: only other items say so.
        if (item.kind != MenuTree::Kind::Separator && (item.state & (MF_GRAYED | MF_DISABLED)))
            out += " (greyed)";
        out += "\n";
        if (item.kind == MenuTree::Kind::Submenu) Format(item, depth + 1, name, out);
    }
}

}  // namespace

MenuTree ReadMenuTree(HMENU menu) {
    return ReadLevel(menu, 0);
}

std::string FormatMenuTree(const MenuTree& tree, const CommandName& commandName) {
    std::string out;
    Format(tree, 0, commandName, out);
    return out;
}

}  // namespace host
