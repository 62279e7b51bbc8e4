// The event editor's popup menus of the vocabulary. Each menu is written once
// below as a list that reads like its tree: Sub opens a submenu, End closes
// it, Cmd is an entry (its text and the entry number it selects), Sep a
// separator line. Entries that only make sense with several images, or while
// the current image is displayed, carry the condition under which they show.
// The host owns the menu it is handed and destroys it.
#include <cstddef>

#include "sdk/edit_data.h"
#include "shell/entry_points.h"
#include "winapi/windows.h"

namespace {

// Menu command of entry n: base + n, the first word of the entry's info record.
constexpr UINT kConditionBase = 26000;
constexpr UINT kActionBase = 25000;
constexpr UINT kExpressionBase = 27000;
// The placeholder where a feature needs "Use multiple images"; no entry has it.
constexpr UINT kEnableMultipleImages = 24999;

enum class Shown : uint8_t {
    Always,
    Multiple,               // without EditData, or with "Use multiple images"
    SingleImage,            // with EditData and without "Use multiple images"
    CurrentImageChosen,     // without EditData, or with several images and the
                            // current image displayed ("Display editing image" clear)
    EditingImageDisplayed,  // every other case: one image, or the editing one shown
};

bool IsShown(Shown shown, const EditData* edit) {
    const bool multiple = !edit || edit->useMultipleImages;
    const bool currentChosen = !edit || (edit->useMultipleImages && !edit->displayEditingImage);
    switch (shown) {
        case Shown::Always:
            return true;
        case Shown::Multiple:
            return multiple;
        case Shown::SingleImage:
            return !multiple;
        case Shown::CurrentImageChosen:
            return currentChosen;
        case Shown::EditingImageDisplayed:
            return !currentChosen;
    }
    return false;
}

enum class Kind : uint8_t { Command, Separator, Begin, End, Include };

struct MenuItem {
    Kind kind;
    const char* text;
    int32_t number;  // the entry selected; -1 for the placeholder
    Shown shown;
    const MenuItem* items;  // Include: the list whose items stand here
    size_t count;
};

constexpr MenuItem Cmd(const char* text, int32_t number, Shown shown = Shown::Always) {
    return {Kind::Command, text, number, shown, nullptr, 0};
}
constexpr MenuItem Sep(Shown shown = Shown::Always) {
    return {Kind::Separator, nullptr, 0, shown, nullptr, 0};
}
constexpr MenuItem Sub(const char* text, Shown shown = Shown::Always) {
    return {Kind::Begin, text, 0, shown, nullptr, 0};
}
constexpr MenuItem End() {
    return {Kind::End, nullptr, 0, Shown::Always, nullptr, 0};
}
template <size_t N>
constexpr MenuItem Include(const MenuItem (&items)[N]) {
    return {Kind::Include, nullptr, 0, Shown::Always, items, N};
}
constexpr MenuItem EnableMultipleImages() {
    return {Kind::Command, "(Enable multiple images)", -1, Shown::SingleImage, nullptr, 0};
}

constexpr Shown M = Shown::Multiple;
constexpr Shown CurrentShown = Shown::CurrentImageChosen;

// The lists are laid out as the menus' trees, one level deeper per submenu.
// clang-format off

// ---- Conditions ------------------------------------------------------------------
const MenuItem kConditionMenu[] = {
    Sep(),
    Sub("I/O"),
        Cmd("Image in clipboard?", 1),
        Sep(),
        Cmd("Loading failed?", 2),
        Cmd("Saving failed?", 3),
        Cmd("Loading succeeded?", 4),
        Cmd("Saving succeeded?", 5),
        Sep(),
        Cmd("File I/O in progress?", 17),
        Sep(),
        Cmd("Buffer is locked?", 15),
    End(),
    Sep(),
    Sub("Fill data"),
        Cmd("Fill data exists?", 14),
    End(),
    Sub("Image"),
        Cmd("Compare to current image", 9, CurrentShown),
        Cmd("Compare to editing image", 10, M),
        Cmd("Set editing image", 7, M),
        Sep(M),
        Cmd("Has alpha channel?", 0),
        Cmd("Pixel is equal to color?", 6),
        Cmd("Point is inside image?", 16),
    End(),
    Sep(),
    Cmd("On callback", 8),
};

// ---- Actions ---------------------------------------------------------------------
const MenuItem kActionMenu[] = {
    Sep(),
    Sub("I/O"),
        Cmd("Load from file", 15), Cmd("Save to file", 14),
        Sep(),
        Cmd("Load from clipboard", 47), Cmd("Save to clipboard", 48),
        Sep(),
        Cmd("Export as Overlay", 68),
        Sep(),
        Cmd("Lock buffer", 112), Cmd("Unlock buffer", 113), Cmd("Write bytes", 128),
    End(),
    Sub("Settings"),
        Cmd("Select new images", 110, M), Cmd("Display editing image", 109, M), Sep(M),
        Cmd("Use absolute coords", 42), Cmd("Keep points after drawing", 134),
        Cmd("Threaded file input/output", 135),
        Sep(),
        Cmd("Anti-aliasing", 81), Cmd("Transparent", 111),
        Sep(),
        Sub("Local to image"),
            Cmd("Set clipping rectangle", 96), Cmd("Clear clipping rectangle", 97),
        End(),
    End(),
    Sep(),
    Sub("Fill data"),
        Sub("Color"), Cmd("Create", 43), Cmd("Set color", 72), End(),
        Sub("Linear gradient"),
            Cmd("Create", 46), Cmd("Set colors", 73), Cmd("Set vertical", 74),
        End(),
        Sub("Radial gradient"), Cmd("Create", 107), Cmd("Set colors", 73), End(),
        Sub("Tiled image"),
            Cmd("Create", 45, M), Cmd("Set tiled image", 76, M), Cmd("Set origin", 75, M),
            EnableMultipleImages(),
        End(),
        Sep(),
        Cmd("Delete", 77),
    End(),
    Sub("Images"),
        Cmd("Set current image", 1, CurrentShown), Cmd("Set editing image", 29, M),
        Sep(M),
        Cmd("Add image", 17, M), Cmd("Insert image", 12, M),
        Sep(M),
        Sub("Copy image", M),
            Cmd("From another image", 28), Cmd("From Kanvo object", 121),
            Cmd("From binary kanvo", 131),
        End(),
        Sep(M),
        Cmd("Swap two images", 91, M),
        Sep(M),
        Cmd("Delete image", 11, M), Cmd("Delete all images", 18, M),
        Sep(M),
        Sub("References", M),
            Cmd("Add reference", 129), Cmd("Insert reference", 130),
            Sep(),
            Cmd("Set address", 132), Cmd("Set reference state", 133),
        End(),
        EnableMultipleImages(),
    End(),
    Sub("Text"),
        Cmd("Set font face", 56), Cmd("Set font size", 57), Cmd("Set font weight", 59),
        Cmd("Set font decoration", 60), Cmd("Set font quality", 58),
        Sep(),
        Cmd("Set horizontal align", 53), Cmd("Set vertical align", 54), Cmd("Set angle", 118),
        Sep(),
        Cmd("Set add ellipsis", 85), Cmd("Set clipping", 84), Cmd("Set multi-line", 55),
        Cmd("Set word break", 86),
    End(),
    Sub("Polygons"),
        Cmd("Insert point", 31), Cmd("Add points from string", 33),
        Sep(),
        Cmd("Add star", 99), Cmd("Add regular polygon", 103),
        Sep(),
        Cmd("Move points", 34), Cmd("Rotate points", 35), Cmd("Scale points", 100),
        Sep(),
        Cmd("Remove point", 36), Cmd("Remove all points", 32),
    End(),
    Sub("Redraw"), Cmd("Force", 27), Cmd("Skip", 104), End(),
    Sep(),
    Sub("Adjust"),
        Cmd("Convert to grayscale", 106), Cmd("Invert image", 98),
        Sep(),
        Cmd("Apply matrix", 61), Cmd("Move color channels", 92),
        Sep(),
        Sub("Perform operation"),
            Cmd("With color for RGB", 26), Cmd("With value for...", 123),
        End(),
    End(),
    Sub("Blit"),
        Sub("From the kanvo"),
            Sub("From the alpha channel", M), Cmd("Alpha channel", 124), End(),
            Sep(M), Cmd("Image", 0, M), Cmd("Alpha channel", 19, M), Sep(M),
            Sub("External"),
                Cmd("Background", 65), Cmd("Overlay", 71), Cmd("Kanvo", 89),
                Sep(),
                Cmd("Add backdrop", 64),
            End(),
            Sub("Advanced"), Cmd("Binary kanvo", 83), Cmd("Window handle", 88), End(),
        End(),
        Sub("Onto the kanvo"),
            Sub("Onto the alpha channel", M), Cmd("Alpha channel", 125), End(),
            Sep(M), Cmd("Image", 63, M), Cmd("Alpha channel", 67, M), Sep(M),
            Sub("External"),
                Sub("Active object"),
                    Cmd("At destination", 49), Cmd("At its position", 122),
                End(),
                Cmd("Background", 62), Cmd("Overlay", 70), Cmd("Kanvo", 90),
            End(),
            Sub("Advanced"), Cmd("Binary kanvo", 82), Cmd("Window handle", 87), End(),
        End(),
        Sep(),
        Sub("Destination"),
            Cmd("Set position", 41), Cmd("Set dimensions", 66), Cmd("Set stretch mode", 116),
        End(),
        Sub("Source"),
            Cmd("Set position", 114), Cmd("Set dimensions", 115), Cmd("Set region flag", 117),
        End(),
        Sep(),
        Sub("Settings"),
            Sub("Mode"),
                Cmd("Set by index", 40), Cmd("Set by name", 126),
                Sep(),
                Cmd("Set semi-transparency", 39),
            End(),
            Sub("Transparency"), Cmd("Set transparent", 37), Cmd("Set copy alpha", 38), End(),
            Cmd("Set callback", 136),
        End(),
    End(),
    Sub("Callback"),
        Cmd("Loop through image", 95), Cmd("Loop through area", 137),
        Sep(),
        Cmd("Return color", 94),
    End(),
    Sub("Transform"),
        Cmd("Resize", 13), Cmd("Rotate", 80),
        Sep(),
        Cmd("Resize canvas", 78), Cmd("Minimize", 23),
        Sep(),
        Cmd("Reverse X", 21), Cmd("Reverse Y", 22), Cmd("Scroll", 93),
    End(),
    Sub("Transparency"),
        Cmd("Set transparent color", 24),
        Sub("Alpha channel"),
            Cmd("Create", 4), Cmd("Remove", 127),
            Sep(),
            Cmd("Clear", 6), Cmd("Set pixel", 5), Cmd("Draw line", 25), Cmd("Draw rectangle", 7),
        End(),
    End(),
    Sub("With color"),
        Cmd("Clear", 3), Cmd("Set pixel", 2), Cmd("Flood fill", 16), Cmd("Replace color", 20),
        Sep(),
        Cmd("Draw line", 10),
        Sub("Draw rectangle"),
            Cmd("Via bounding box", 9), Cmd("Via position and size", 119),
        End(),
        Sub("Draw ellipse"), Cmd("Via bounding box", 8), Cmd("Via center and size", 101), End(),
        Cmd("Draw polygon", 30), Cmd("Draw text", 52),
    End(),
    Sub("With fill data"),
        Cmd("Clear", 79),
        Sep(),
        Cmd("Draw line", 69),
        Sub("Draw rectangle"),
            Cmd("Via bounding box", 44), Cmd("Via position and size", 120),
        End(),
        Sub("Draw ellipse"), Cmd("Via bounding box", 50), Cmd("Via center and size", 102), End(),
        Cmd("Draw polygon", 51),
    End(),
    Sep(),
};

// ---- Expressions -------------------------------------------------------------------
// What an image offers, under "Editing image" or, alone, under "Image".
const MenuItem kImageExpressions[] = {
    Cmd("Width", 4), Cmd("Height", 5),
    Sep(),
    Cmd("RGB at", 3), Cmd("Red at", 10), Cmd("Green at", 11), Cmd("Blue at", 12),
    Cmd("Alpha at", 13),
    Sep(),
    Cmd("Transparent color", 27),
    Sep(),
    Cmd("Binary address", 52),
};

const MenuItem kExpressionMenu[] = {
    Sep(),
    Sub("I/O"),
        Sub("Files"),
            Cmd("Filter count", 28),
            Sep(),
            Cmd("Filter name", 29), Cmd("Filter can save", 32),
            Sep(),
            Cmd("Filter extension count", 31), Cmd("Filter extension list", 35),
            Sep(),
            Cmd("Filter extension name", 30),
        End(),
        Sep(),
        Cmd("Overlay address", 7),
        Sep(),
        Cmd("Buffer address", 33), Cmd("Buffer pitch", 34),
    End(),
    Sep(),
    Sub("Fill data"),
        Cmd("Fill data from index", 40), Cmd("Fill data count", 41),
        Sep(),
        Cmd("Color", 42),
        Sub("Linear gradient"), Cmd("Color A", 43), Cmd("Color B", 44), End(),
        Sub("Radial gradient"), Cmd("Color A", 43), Cmd("Color B", 44), End(),
        Cmd("Tiled image", 45),
    End(),
    Sub("Callback"),
        Cmd("Source color", 54), Cmd("Destination color", 55),
        Sep(),
        Cmd("X position", 17), Cmd("Y position", 18),
    End(),
    Sub("Flood fill"),
        Cmd("Area X1", 36), Cmd("Area Y1", 37), Cmd("Area X2", 38), Cmd("Area Y2", 39),
    End(),
    Sub("Tools"),
        Cmd("Color from HEX", 50), Cmd("Color from RGB", 23),
        Sep(),
        Cmd("Random color", 51),
        Sep(),
        Cmd("Invert color", 25),
        Sep(),
        Cmd("Blend two colors", 24), Cmd("Multiply two colors", 26),
    End(),
    Sep(M), Cmd("Image count", 0, M), Cmd("Last added image", 6, M),
    Sep(),
    Sub("Current image", CurrentShown),
        Cmd("Index", 2),
        Sep(),
        Cmd("Width", 8), Cmd("Height", 9),
    End(),
    Sub("Editing image", CurrentShown),
        Cmd("Index", 1),
        Sep(),
        Include(kImageExpressions),
    End(),
    Sub("Image", Shown::EditingImageDisplayed),
        Include(kImageExpressions),
    End(),
    Sub("Any image", M),
        Cmd("Width", 15), Cmd("Height", 16),
        Sep(),
        Cmd("RGB at", 14), Cmd("Red at", 46), Cmd("Green at", 47), Cmd("Blue at", 48),
        Cmd("Alpha at", 49),
        Sep(),
        Cmd("Binary address", 53),
    End(),
    Sep(),
};

// clang-format on

// Builds the items from `at` into `menu` up to the End of its level (or the
// list's end), skipping what the EditData hides; returns the position after
// that End. `ok` turns false when a menu call fails. A null `menu` walks a
// hidden level without building it.
size_t Build(HMENU menu, const MenuItem* items, size_t count, size_t at, UINT base,
             const EditData* edit, bool& ok) {
    while (at < count && ok) {
        const MenuItem& item = items[at++];
        switch (item.kind) {
            case Kind::End:
                return at;
            case Kind::Include:
                Build(menu, item.items, item.count, 0, base, edit, ok);
                break;
            case Kind::Separator:
                if (menu && IsShown(item.shown, edit))
                    ok = AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
                break;
            case Kind::Command:
                if (menu && IsShown(item.shown, edit)) {
                    const UINT id =
                        item.number < 0 ? kEnableMultipleImages : base + UINT(item.number);
                    ok = AppendMenuA(menu, MF_STRING, id, item.text);
                }
                break;
            case Kind::Begin: {
                const bool shown = menu && IsShown(item.shown, edit);
                HMENU submenu = shown ? CreatePopupMenu() : nullptr;
                if (shown && !submenu) {
                    ok = false;
                    break;
                }
                // A hidden submenu is walked all the same, into nothing, to find its End.
                at = Build(submenu, items, count, at, base, edit, ok);
                if (!submenu) break;
                if (!ok ||
                    !AppendMenuA(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(submenu), item.text)) {
                    DestroyMenu(submenu);
                    ok = false;
                }
                break;
            }
        }
    }
    return at;
}

template <size_t N>
HMENU MakeMenu(const MenuItem (&items)[N], UINT base, const EditData* edit) {
    HMENU menu = CreatePopupMenu();
    if (!menu) return nullptr;
    bool ok = true;
    Build(menu, items, N, 0, base, edit, ok);
    if (ok) return menu;
    DestroyMenu(menu);
    return nullptr;
}

}  // namespace

KANVO_ENTRY(HMENU) GetConditionMenu(void*, void*, EditData* edit) {
    return MakeMenu(kConditionMenu, kConditionBase, edit);
}
KANVO_ENTRY(HMENU) GetActionMenu(void*, void*, EditData* edit) {
    return MakeMenu(kActionMenu, kActionBase, edit);
}
KANVO_ENTRY(HMENU) GetExpressionMenu(void*, void*, EditData* edit) {
    return MakeMenu(kExpressionMenu, kExpressionBase, edit);
}
