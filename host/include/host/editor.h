// The frame editor of the host stand-in, as the editor plug-in meets it: the
// edit environment with its request routine (every request recorded in
// order), the property sheet the plug-in inserts its tables into, the image
// list editor (driven by a test or a command instead of an author), the
// application's image bank, the default font, the mode word and the frame
// editor's drawing image; and the editor entry points, called the way the
// frame editor and the event editor call them.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/image_bank.h"
#include "host/plugin.h"
#include "sdk/edit_data.h"
#include "sdk/edit_environment.h"
#include "sdk/host_image.h"
#include "sdk/properties.h"
#include "winapi/windows.h"

namespace host {

// One call of the request routine.
struct EditorRequest {
    const EditData* edit;
    int32_t code;
    intptr_t value1, value2, value3;
};

// A property entry as the sheet copied it from the table the plug-in inserted.
struct SheetEntry {
    uint32_t identifier = 0;
    std::string name, info;
    uint32_t type = 0;
    uint32_t options = 0;
    std::string createParam;  // a button's text
};
struct SheetTable {
    int32_t anchor = 0;
    int32_t lastValue = 0;  // the request's third value
    std::vector<SheetEntry> entries;
};

// What the image list editor was handed, and what it does: a plan takes the
// block (the handles it names can be rewritten, the count too) and returns
// the dialog's answer. Without a plan the author cancels: 0, nothing changed.
struct ImageListEditorCall {
    const EditData* edit;
    ImageListEditorParams params;  // as the plug-in passed it
    HWND window;
};
using ImageListEditPlan = std::function<int32_t(ImageListEditorParams& params)>;

// What an entry of the sheet shows for an object.
struct SheetRow {
    int32_t anchor = 0;
    SheetEntry entry;
    bool enabled = true;
    int32_t check = 0;                            // check boxes
    std::optional<std::vector<uint16_t>> images;  // the image list value, as its block holds it
};

struct TextOptions {
    uint32_t caps = 0;
    bool fontRead = false;
    LOGFONTA font{};
    uint32_t colour = 0;
    uint32_t alignment = 0;
};

// A popup menu read back through the menu calls.
struct MenuTree {
    enum class Kind : uint8_t { Command, Separator, Submenu } kind = Kind::Submenu;
    std::string text;
    uint32_t id = 0;     // a command's identifier
    uint32_t state = 0;  // its MF_ flags (MF_GRAYED, ...)
    std::vector<MenuTree> items;
};
// The tree of `menu`; an empty submenu for a handle that names no menu.
MenuTree ReadMenuTree(HMENU menu);
// One line per item, two spaces deeper per level: `"text" -> 25015` (or what
// `commandName` makes of the identifier), `"text" >` before a submenu's
// items, `---` for a separator; a grey item ends with ` (greyed)`.
std::string FormatMenuTree(const MenuTree& tree,
                           const std::function<std::string(uint32_t id)>& commandName = {});

struct EditorSettings {
    uint16_t modeWord = 0;
    // The host's default font; none: the environment offers no routine.
    std::optional<LOGFONTA> defaultFont;
    // The frame editor's drawing image.
    int32_t frameWidth = 640, frameHeight = 480;
    uint32_t frameColour = 0xFFFFFF;
    // The image filter manager; null: the host's own (FilterManager::Standard()).
    ImageFilterManager* filters = nullptr;
};

// The window the frame editor passes as the owner of the host's dialogs.
inline HWND FrameEditorWindow() {
    return reinterpret_cast<HWND>(uintptr_t(0x0ED17000));
}

class EditorHost {
public:
    // `editor` (the editor plug-in) and `bank` must outlive the host.
    EditorHost(const Plugin& editor, ImageBank& bank, EditorSettings settings = {});
    ~EditorHost();
    EditorHost(const EditorHost&) = delete;
    EditorHost& operator=(const EditorHost&) = delete;

    const Plugin& plugin() const;
    EditEnvironment* Environment();
    ImageBank& Bank();
    // The frame editor's drawing image (what GetFrameImage gives for the
    // environment's frame value); cleared to the frame colour by ClearFrame.
    HostImage& FrameImage();
    void ClearFrame();

    // ---- What the plug-in asked ------------------------------------------------------
    const std::vector<EditorRequest>& Requests() const;
    void ClearRequests();
    // The tables inserted so far, in order; ClearRequests forgets them too.
    const std::vector<SheetTable>& Tables() const;
    const std::vector<ImageListEditorCall>& ImageListEditorCalls() const;
    void PlanImageListEdit(ImageListEditPlan plan);
    // A plan that leaves `handles` in the list and answers `result`.
    void PlanImageListEdit(std::vector<uint16_t> handles, int32_t result);
    int32_t DefaultFontCalls() const;

    // ---- The property sheet ---------------------------------------------------------------
    // As the frame editor shows the sheet of an object: the tables inserted
    // by GetProperties, each entry's check, enabled state and value (image
    // list values released again), then ReleaseProperties.
    std::vector<SheetRow> ReadSheet(EditData& edit);
    TextOptions ReadTextOptions(EditData& edit);

    // ---- Editor entry points (null-safe: an entry the plug-in lacks answers 0) ----------
    int32_t GetProperties(EditData* edit, int32_t masterItem = 1);
    void ReleaseProperties(EditData* edit, int32_t masterItem = 1);
    CPropValue* GetPropValue(EditData* edit, uint32_t id);
    void SetPropValue(EditData* edit, uint32_t id, CPropValue* value);
    int32_t GetPropCheck(EditData* edit, uint32_t id);
    void SetPropCheck(EditData* edit, uint32_t id, int32_t check);
    int32_t IsPropEnabled(EditData* edit, uint32_t id);
    int32_t EditProp(EditData* edit, uint32_t id);
    void* GetPropCreateParam(EditData* edit, uint32_t id);

    uint32_t GetTextCaps(EditData* edit);
    int32_t GetTextFont(EditData* edit, LOGFONTA* font, char* style = nullptr,
                        int32_t styleBytes = 0);
    int32_t SetTextFont(EditData* edit, const LOGFONTA* font, const char* style = nullptr);
    uint32_t GetTextClr(EditData* edit);
    uint32_t SetTextClr(EditData* edit, uint32_t colour);
    uint32_t GetTextAlignment(EditData* edit);
    uint32_t SetTextAlignment(EditData* edit, uint32_t alignment);

    // The host owns the menus: destroy them with DestroyMenu.
    HMENU GetMenu(AceKind kind, EditData* edit);
    int32_t CodeFromMenu(AceKind kind, int32_t menuId);

    int32_t CreateObject(EditData* edit);
    void CreateFromFile(const char* fileName, EditData* edit);
    int32_t GetFilters(EditData* edit, uint32_t kinds);
    int32_t UsesFile(const char* fileName);
    int32_t EditObject(EditData* edit);
    int32_t SetEditSize(EditData* edit, int32_t width, int32_t height);
    // The rectangle with its left and top at (x, y), as the plug-in sets it.
    RECT GetObjectRect(EditData* edit, int32_t x = 0, int32_t y = 0);
    void EditorDisplay(EditData* edit, const RECT& rect, const ObjectInfo& info = {});
    int32_t IsTransparent(EditData* edit, int32_t x, int32_t y);
    // Draws into `icon`, which the host made 32 × 32.
    int32_t MakeIconEx(HostImage& icon, EditData* edit, const char* name = "Kanvo",
                       const ObjectInfo& info = {});
    struct About {
        std::string name, author, copyright, comment, http;
    };
    About GetObjInfos(EditData* edit);
    std::string GetHelpFileName();

    struct State;

private:
    std::unique_ptr<State> state_;
};

}  // namespace host
