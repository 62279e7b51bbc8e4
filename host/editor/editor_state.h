// The frame editor's state behind EditorHost (host/editor.h), shared by its
// files: the environment, what the plug-in asked, the drawing image.
#pragma once

#include "host/editor.h"

namespace host {

// The frame editor's record of a placed object. The plug-in is handed its
// address and never reads it.
struct LevelObject {
    int32_t x = 0, y = 0;
    uint8_t hostOwn[56] = {};
};

struct EditorHost::State {
    State(const Plugin& plugin, ImageBank& bank, EditorSettings settings);
    ~State();

    const Plugin& plugin;
    ImageBank& bank;
    EditorSettings settings;
    EditEnvironment environment{};
    HostImage frameImage;
    LevelObject levelObject;

    std::vector<EditorRequest> requests;
    std::vector<SheetTable> tables;
    std::vector<ImageListEditorCall> imageListCalls;
    ImageListEditPlan plan;
    int32_t defaultFontCalls = 0;
};

// The editor whose plug-in call is running on this thread: the environment's
// routines are handed no context, as the frame editor runs one at a time.
class ActiveEditor {
public:
    explicit ActiveEditor(EditorHost::State* state);
    ~ActiveEditor();
    static EditorHost::State* Current();

private:
    EditorHost::State* previous_;
};

// The environment's routines (environment.cpp).
void InstallEnvironment(EditorHost::State& state);

}  // namespace host
