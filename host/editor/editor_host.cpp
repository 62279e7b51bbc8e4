// The editor entry points as the frame editor and the event editor call them:
// found by name, the environment first, the editor made active for the
// routines the plug-in calls back.
#include <algorithm>
#include <cstring>

#include "editor_state.h"

namespace host {

namespace {

// The cast checks nothing: Fn must agree with the plug-in's function in result, parameters and
// calling convention, or the call itself goes wrong.
template <typename Fn>
Fn Entry(const Plugin& plugin, const char* name) {
    return reinterpret_cast<Fn>(plugin.Proc(name));
}

// Calls entry `name` of type Fn with the environment first; `fallback` when
// the plug-in lacks it.
template <typename Fn, typename Result, typename... Args>
Result CallEntry(EditorHost::State& state, const char* name, Result fallback, Args... args) {
    // The entry is looked up on every call, so nothing has to be prepared when the plug-in is
    // loaded. Result is deduced from `fallback`, which is why callers pass 0u for an unsigned
    // result and a cast null for a pointer.
    Fn fn = Entry<Fn>(state.plugin, name);
    if (!fn) return fallback;
    // Lives until the entry has returned, so routines the plug-in calls back meanwhile work on
    // this state. When the entry is missing, nothing is made active.
    ActiveEditor active(&state);
    return fn(&state.environment, args...);
}
template <typename Fn, typename... Args>
void CallVoid(EditorHost::State& state, const char* name, Args... args) {
    // Without a result there is no fallback either: if the entry is missing, the arguments stay as
    // the caller set them. GetObjectRect and GetObjInfos rely on this and fill in their defaults
    // beforehand.
    Fn fn = Entry<Fn>(state.plugin, name);
    if (!fn) return;
    ActiveEditor active(&state);
    fn(&state.environment, args...);
}

using Env = EditEnvironment*;
// Puts the environment first, so each use lists only the parameters after it. It needs at least
// one of them; an entry that takes no environment has to spell out its type, as GetHelpFileName
// does.
#define ENTRY_TYPE(result, ...) result(KANVO_STDCALL*)(Env, __VA_ARGS__)

// Reads image handles from a property's data: a 16-bit count, then that many 16-bit handles.
// Nullopt means the value is missing or of another class; an empty list means it is a data value
// that holds no handles.
std::optional<std::vector<uint16_t>> ImagesOf(CPropValue* value) {
    if (!value || value->GetClassID() != kPropDataClass) return std::nullopt;
    auto data = static_cast<CPropDataValue*>(value);
    std::vector<uint16_t> handles;
    if (!data->data || data->size < 2) return handles;
    uint16_t count;
    // Copied bytewise, because the data need not be aligned for a 16-bit read.
    memcpy(&count, data->data, 2);
    const uint32_t room = (data->size - 2) / 2;
    // The count is believed only as far as the data reaches: with a size of 6 and a count of 5,
    // room is (6 - 2) / 2 = 2 and two handles are read.
    for (uint32_t i = 0; i < count && i < room; ++i) {
        uint16_t handle;
        memcpy(&handle, data->data + 2 + 2 * i, 2);
        handles.push_back(handle);
    }
    return handles;
}

}  // namespace

EditorHost::EditorHost(const Plugin& editor, ImageBank& bank, EditorSettings settings)
    : state_(std::make_unique<State>(editor, bank, std::move(settings))) {}
// Defaulted here and not in the class, because the unique_ptr can delete a State only where its
// type is complete.
EditorHost::~EditorHost() = default;

const Plugin& EditorHost::plugin() const {
    return state_->plugin;
}
EditEnvironment* EditorHost::Environment() {
    return &state_->environment;
}
ImageBank& EditorHost::Bank() {
    return state_->bank;
}
HostImage& EditorHost::FrameImage() {
    return state_->frameImage;
}
void EditorHost::ClearFrame() {
    state_->frameImage.Fill(state_->settings.frameColour);
}

const std::vector<EditorRequest>& EditorHost::Requests() const {
    return state_->requests;
}
// Clears all three records of what the plug-in asked for, the tables and image list calls too. The
// planned edit and the count of default font calls are kept.
void EditorHost::ClearRequests() {
    state_->requests.clear();
    state_->tables.clear();
    state_->imageListCalls.clear();
}
const std::vector<SheetTable>& EditorHost::Tables() const {
    return state_->tables;
}
const std::vector<ImageListEditorCall>& EditorHost::ImageListEditorCalls() const {
    return state_->imageListCalls;
}
void EditorHost::PlanImageListEdit(ImageListEditPlan plan) {
    state_->plan = std::move(plan);
}
// Makes a plan that answers with fixed handles. It owns the list, so the caller's copy may go
// away, and it gives the same answer each time it runs.
void EditorHost::PlanImageListEdit(std::vector<uint16_t> handles, int32_t result) {
    state_->plan = [handles = std::move(handles), result](ImageListEditorParams& params) {
        // A negative maximum counts as no room. With three handles and a maximum of 2, the first
        // two are written and imageCount becomes 2.
        const size_t room = size_t(std::max(params.maximumCount, 0));
        const size_t count = std::min(handles.size(), room);
        if (params.handles) std::copy_n(handles.begin(), count, params.handles);
        params.imageCount = int32_t(count);
        return result;
    };
}
int32_t EditorHost::DefaultFontCalls() const {
    return state_->defaultFontCalls;
}

// ---- The property sheet ----------------------------------------------------------------

std::vector<SheetRow> EditorHost::ReadSheet(EditData& edit) {
    // Tables from earlier calls stay in the list, so only those added from here on belong to this
    // sheet.
    const size_t first = state_->tables.size();
    GetProperties(&edit);
    std::vector<SheetRow> rows;
    for (size_t t = first; t < state_->tables.size(); ++t) {
        for (const SheetEntry& entry : state_->tables[t].entries) {
            SheetRow row;
            row.anchor = state_->tables[t].anchor;
            row.entry = entry;
            // Every question about a row is asked between GetProperties and ReleaseProperties,
            // while the plug-in still has its properties set up.
            row.enabled = IsPropEnabled(&edit, entry.identifier) != 0;
            if (entry.type == kPropertyCheckBox) row.check = GetPropCheck(&edit, entry.identifier);
            if (entry.type == kPropertyImageList) {
                CPropValue* value = GetPropValue(&edit, entry.identifier);
                // ImagesOf copies the handles out, so the value can be given up right after. A
                // null value leaves `images` without a list.
                row.images = ImagesOf(value);
                // The value came from the plug-in, so it is released through its own Delete and
                // not with the host's delete.
                if (value) value->Delete();
            }
            rows.push_back(std::move(row));
        }
    }
    ReleaseProperties(&edit);
    return rows;
}

TextOptions EditorHost::ReadTextOptions(EditData& edit) {
    TextOptions text;
    text.caps = GetTextCaps(&edit);
    // The result of GetTextFont is kept beside the font, since the other fields have no such sign:
    // a missing entry just leaves them 0.
    text.fontRead = GetTextFont(&edit, &text.font) != 0;
    text.colour = GetTextClr(&edit);
    text.alignment = GetTextAlignment(&edit);
    return text;
}

// ---- Properties ------------------------------------------------------------------------

int32_t EditorHost::GetProperties(EditData* edit, int32_t masterItem) {
    return CallEntry<ENTRY_TYPE(int32_t, EditData*, int32_t)>(*state_, "GetProperties", 0, edit,
                                                              masterItem);
}
void EditorHost::ReleaseProperties(EditData* edit, int32_t masterItem) {
    CallVoid<ENTRY_TYPE(void, EditData*, int32_t)>(*state_, "ReleaseProperties", edit, masterItem);
}
CPropValue* EditorHost::GetPropValue(EditData* edit, uint32_t id) {
    // The cast gives the fallback the entry's own pointer type; a bare nullptr would make Result
    // std::nullptr_t, and the call would not compile.
    return CallEntry<ENTRY_TYPE(CPropValue*, EditData*, uint32_t)>(
        *state_, "GetPropValue", static_cast<CPropValue*>(nullptr), edit, id);
}
void EditorHost::SetPropValue(EditData* edit, uint32_t id, CPropValue* value) {
    CallVoid<ENTRY_TYPE(void, EditData*, uint32_t, CPropValue*)>(*state_, "SetPropValue", edit, id,
                                                                 value);
}
int32_t EditorHost::GetPropCheck(EditData* edit, uint32_t id) {
    // A missing entry reads the same as an unchecked box.
    return CallEntry<ENTRY_TYPE(int32_t, EditData*, uint32_t)>(*state_, "GetPropCheck", 0, edit,
                                                               id);
}
void EditorHost::SetPropCheck(EditData* edit, uint32_t id, int32_t check) {
    CallVoid<ENTRY_TYPE(void, EditData*, uint32_t, int32_t)>(*state_, "SetPropCheck", edit, id,
                                                             check);
}
int32_t EditorHost::IsPropEnabled(EditData* edit, uint32_t id) {
    // Without this entry each row counts as disabled, and ReadSheet reports it so.
    return CallEntry<ENTRY_TYPE(int32_t, EditData*, uint32_t)>(*state_, "IsPropEnabled", 0, edit,
                                                               id);
}
int32_t EditorHost::EditProp(EditData* edit, uint32_t id) {
    return CallEntry<ENTRY_TYPE(int32_t, EditData*, uint32_t)>(*state_, "EditProp", 0, edit, id);
}
void* EditorHost::GetPropCreateParam(EditData* edit, uint32_t id) {
    return CallEntry<ENTRY_TYPE(void*, EditData*, uint32_t)>(*state_, "GetPropCreateParam",
                                                             static_cast<void*>(nullptr), edit, id);
}

// ---- Text options ----------------------------------------------------------------------

uint32_t EditorHost::GetTextCaps(EditData* edit) {
    return CallEntry<ENTRY_TYPE(uint32_t, EditData*)>(*state_, "GetTextCaps", 0u, edit);
}
int32_t EditorHost::GetTextFont(EditData* edit, LOGFONTA* font, char* style, int32_t styleBytes) {
    return CallEntry<ENTRY_TYPE(int32_t, EditData*, LOGFONTA*, char*, int32_t)>(
        *state_, "GetTextFont", 0, edit, font, style, styleBytes);
}
int32_t EditorHost::SetTextFont(EditData* edit, const LOGFONTA* font, const char* style) {
    return CallEntry<ENTRY_TYPE(int32_t, EditData*, const LOGFONTA*, const char*)>(
        *state_, "SetTextFont", 0, edit, font, style);
}
uint32_t EditorHost::GetTextClr(EditData* edit) {
    return CallEntry<ENTRY_TYPE(uint32_t, EditData*)>(*state_, "GetTextClr", 0u, edit);
}
uint32_t EditorHost::SetTextClr(EditData* edit, uint32_t colour) {
    return CallEntry<ENTRY_TYPE(uint32_t, EditData*, uint32_t)>(*state_, "SetTextClr", 0u, edit,
                                                                colour);
}
uint32_t EditorHost::GetTextAlignment(EditData* edit) {
    return CallEntry<ENTRY_TYPE(uint32_t, EditData*)>(*state_, "GetTextAlignment", 0u, edit);
}
uint32_t EditorHost::SetTextAlignment(EditData* edit, uint32_t alignment) {
    return CallEntry<ENTRY_TYPE(uint32_t, EditData*, uint32_t)>(*state_, "SetTextAlignment", 0u,
                                                                edit, alignment);
}

// ---- Menus -----------------------------------------------------------------------------

HMENU EditorHost::GetMenu(AceKind kind, EditData* edit) {
    // Indexed by the number of the kind, so the order must follow AceKind. A new kind needs a name
    // here and in CodeFromMenu; the index is not checked.
    static const char* const kNames[] = {"GetConditionMenu", "GetActionMenu", "GetExpressionMenu"};
    // The entry expects an object record but there is no object to describe, so it gets a zeroed
    // one that lasts only for this call.
    ObjectInfo info{};
    return CallEntry<ENTRY_TYPE(HMENU, ObjectInfo*, EditData*)>(
        *state_, kNames[int(kind)], static_cast<HMENU>(nullptr), &info, edit);
}
int32_t EditorHost::CodeFromMenu(AceKind kind, int32_t menuId) {
    static const char* const kNames[] = {"GetConditionCodeFromMenu", "GetActionCodeFromMenu",
                                         "GetExpressionCodeFromMenu"};
    // The fallback is -1 and not 0, so that a missing entry can be told from a code of 0.
    return CallEntry<ENTRY_TYPE(int32_t, int32_t)>(*state_, kNames[int(kind)], -1, menuId);
}

// ---- Creation, display, icon -------------------------------------------------------------

int32_t EditorHost::CreateObject(EditData* edit) {
    // The same level object is passed to every entry that takes one, so what the plug-in writes
    // into it here is still there in later calls such as EditObject or EditorDisplay.
    return CallEntry<ENTRY_TYPE(int32_t, LevelObject*, EditData*)>(*state_, "CreateObject", 0,
                                                                   &state_->levelObject, edit);
}
void EditorHost::CreateFromFile(const char* fileName, EditData* edit) {
    CallVoid<ENTRY_TYPE(void, const char*, EditData*)>(*state_, "CreateFromFile", fileName, edit);
}
int32_t EditorHost::GetFilters(EditData* edit, uint32_t kinds) {
    return CallEntry<ENTRY_TYPE(int32_t, EditData*, uint32_t, void*)>(
        *state_, "GetFilters", 0, edit, kinds, static_cast<void*>(nullptr));
}
int32_t EditorHost::UsesFile(const char* fileName) {
    return CallEntry<ENTRY_TYPE(int32_t, const char*)>(*state_, "UsesFile", 0, fileName);
}
int32_t EditorHost::EditObject(EditData* edit) {
    // Whatever the plug-in writes into this record is dropped on return; changes to `edit` and the
    // level object remain.
    ObjectInfo info{};
    return CallEntry<ENTRY_TYPE(int32_t, ObjectInfo*, LevelObject*, EditData*)>(
        *state_, "EditObject", 0, &info, &state_->levelObject, edit);
}
int32_t EditorHost::SetEditSize(EditData* edit, int32_t width, int32_t height) {
    return CallEntry<ENTRY_TYPE(int32_t, EditData*, int32_t, int32_t)>(*state_, "SetEditSize", 0,
                                                                       edit, width, height);
}
RECT EditorHost::GetObjectRect(EditData* edit, int32_t x, int32_t y) {
    // Starts as an empty rectangle at the given place: for x 10 and y 20 a plug-in without the
    // entry yields {10, 20, 10, 20}, with no width or height.
    RECT rect{x, y, x, y};
    CallVoid<ENTRY_TYPE(void, RECT*, LevelObject*, EditData*)>(*state_, "GetObjectRect", &rect,
                                                               &state_->levelObject, edit);
    return rect;
}
void EditorHost::EditorDisplay(EditData* edit, const RECT& rect, const ObjectInfo& info) {
    // The entry takes pointers it may write through, so it works on copies and the caller's
    // rectangle and object record stay unchanged.
    RECT place = rect;
    ObjectInfo object = info;
    CallVoid<ENTRY_TYPE(void, ObjectInfo*, LevelObject*, EditData*, RECT*)>(
        *state_, "EditorDisplay", &object, &state_->levelObject, edit, &place);
}
int32_t EditorHost::IsTransparent(EditData* edit, int32_t x, int32_t y) {
    return CallEntry<ENTRY_TYPE(int32_t, LevelObject*, EditData*, int32_t, int32_t)>(
        *state_, "IsTransparent", 0, &state_->levelObject, edit, x, y);
}
int32_t EditorHost::MakeIconEx(HostImage& icon, EditData* edit, const char* name,
                               const ObjectInfo& info) {
    // A copy again, because the entry's parameter is not const. Only `icon` and `edit` can carry
    // changes back to the caller.
    ObjectInfo object = info;
    return CallEntry<ENTRY_TYPE(int32_t, HostImage*, const char*, ObjectInfo*, EditData*)>(
        *state_, "MakeIconEx", -1, &icon, name, &object, edit);
}
EditorHost::About EditorHost::GetObjInfos(EditData* edit) {
    // Zeroed first, so a field the plug-in does not write, or all five when the entry is missing,
    // comes back as an empty string.
    char fields[5][kAboutFieldBytes] = {};
    CallVoid<ENTRY_TYPE(void, EditData*, char*, char*, char*, char*, char*)>(
        *state_, "GetObjInfos", edit, fields[0], fields[1], fields[2], fields[3], fields[4]);
    auto text = [](const char* field) {
        // The length is bounded by the field, so text that fills it without a closing NUL is still
        // read only up to its end.
        return std::string(field, strnlen(field, kAboutFieldBytes));
    };
    return {text(fields[0]), text(fields[1]), text(fields[2]), text(fields[3]), text(fields[4])};
}
std::string EditorHost::GetHelpFileName() {
    // This entry takes no environment, so it cannot go through CallEntry, and no editor is made
    // active while it runs.
    auto fn = Entry<const char*(KANVO_STDCALL*)()>(state_->plugin, "GetHelpFileName");
    const char* name = fn ? fn() : nullptr;
    // The name is copied, so the result does not depend on the plug-in's memory. Null becomes an
    // empty string, and at most 1024 bytes are read.
    return name ? std::string(name, strnlen(name, 1024)) : std::string();
}

#undef ENTRY_TYPE

}  // namespace host
