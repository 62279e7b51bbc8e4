// The edit environment's routines: the request routine with the property
// sheet behind it, the image list editor, the default font. Each is entered
// from plug-in code: none lets an exception out.
#include <atomic>
#include <cstring>

#include "editor_state.h"
#include "host/filters.h"
#include "mmfs2/mmfs2.h"

namespace host {

namespace {

// Past this many entries a table is taken as unterminated and read no further.
constexpr size_t kMaxTableEntries = 256;
constexpr size_t kMaxEntryText = 4096;

// Holds the top of a chain of ActiveEditor scopes, one chain per thread; outside any scope it is
// null and the routines below answer 0.
thread_local EditorHost::State* activeEditor = nullptr;

// Numbers rise by one per call, so two editors alive together get different frame windows, even
// when made on different threads.
uint32_t FreshEditorWindow() {
    static std::atomic<uint32_t> next{0x00ED0001};
    return next.fetch_add(1);
}

std::string TextAt(const char* text) {
    return text ? std::string(text, strnlen(text, kMaxEntryText)) : std::string();
}

// Copies the table up to the entry whose identifier is 0, texts included, so the record stays
// readable once the plug-in frees its own. A null table is still recorded, with no entries.
void InsertTable(EditorHost::State& state, const PropertyEntry* table, intptr_t anchor,
                 intptr_t lastValue) {
    SheetTable inserted;
    inserted.anchor = int32_t(anchor);
    inserted.lastValue = int32_t(lastValue);
    for (size_t i = 0; table && i < kMaxTableEntries && table[i].identifier != 0; ++i) {
        const PropertyEntry& e = table[i];
        inserted.entries.push_back({e.identifier, TextAt(e.name), TextAt(e.info), e.type, e.options,
                                    TextAt(e.createParam)});
    }
    state.tables.push_back(std::move(inserted));
}

intptr_t KANVO_STDCALL RequestRoutine(EditData* edit, int32_t code, intptr_t value1,
                                      intptr_t value2, intptr_t value3) {
    EditorHost::State* state = ActiveEditor::Current();
    if (!state) return 0;
    try {
        // Recorded before the code is looked at, so requests that get no further handling are
        // listed too.
        state->requests.push_back({edit, code, value1, value2, value3});
        if (code == kRequestInsertProperties) {
            InsertTable(*state, reinterpret_cast<const PropertyEntry*>(value1), value2, value3);
        }
    } catch (const std::bad_alloc&) {
    }
    return 0;
}

int32_t KANVO_STDCALL ImageListEditorRoutine(EditData* edit, ImageListEditorParams* params,
                                             HWND window) {
    EditorHost::State* state = ActiveEditor::Current();
    if (!state || !params) return 0;
    try {
        // Listed before the plan runs, so the call is kept even when no plan is set and the answer
        // is 0.
        state->imageListCalls.push_back({edit, *params, window});
        return state->plan ? state->plan(*params) : 0;
    } catch (const std::bad_alloc&) {
        return 0;
    }
}

int32_t KANVO_STDCALL DefaultFontRoutine(LOGFONTA* font, char* style, int32_t styleBytes) {
    EditorHost::State* state = ActiveEditor::Current();
    if (!state || !font || !state->settings.defaultFont) return 0;
    ++state->defaultFontCalls;
    *font = *state->settings.defaultFont;
    // The style is returned as an empty text, and only when the buffer has room for its
    // terminator.
    if (style && styleBytes > 0) style[0] = '\0';
    return 1;
}

}  // namespace

// Remembers the editor that was active, so a nested call hands control back to the outer one;
// scopes must end in reverse order, on the thread that opened them.
ActiveEditor::ActiveEditor(EditorHost::State* state) : previous_(activeEditor) {
    activeEditor = state;
}
ActiveEditor::~ActiveEditor() {
    activeEditor = previous_;
}
EditorHost::State* ActiveEditor::Current() {
    return activeEditor;
}

EditorHost::State::State(const Plugin& plugin, ImageBank& bank, EditorSettings settings)
    : plugin(plugin), bank(bank), settings(std::move(settings)) {
    // Runs in the body because it reads the settings, the bank and the frame image, which must be
    // constructed first.
    InstallEnvironment(*this);
}

EditorHost::State::~State() {
    // The body runs before the members are destroyed, so the window number stops leading to
    // frameImage while the image still exists.
    UnregisterFrameWindow(environment.frameWindow);
}

void InstallEnvironment(EditorHost::State& state) {
    EditEnvironment& env = state.environment;
    env.request = RequestRoutine;
    env.editImageList = ImageListEditorRoutine;
    // With no default font set the plug-in finds a null pointer here instead of a routine that
    // would answer 0.
    env.defaultFont = state.settings.defaultFont ? DefaultFontRoutine : nullptr;
    env.application = state.bank.Record();
    env.filterManager =
        state.settings.filters ? state.settings.filters : FilterManager::Standard().record();
    env.window = FrameEditorWindow();
    env.frameWindow = FreshEditorWindow();
    env.modeWord = state.settings.modeWord;
    if (state.frameImage.Create(state.settings.frameWidth, state.settings.frameHeight,
                                HostImage::GetPrototype(24))) {
        state.frameImage.Fill(state.settings.frameColour);
        // The registry is given the address of a member, so the state must stay where it is until
        // its destructor. If the image can't be created, the window number is still handed out but
        // leads to no image.
        RegisterFrameWindow(env.frameWindow, &state.frameImage);
    }
}

}  // namespace host
