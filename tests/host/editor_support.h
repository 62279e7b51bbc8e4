// What the editor tests share: the frame editor of the host stand-in over the
// editor plug-in, with an image bank of its own, and records made as the
// frame editor makes them.
#pragma once

#include <memory>
#include <vector>

#include "host/editor.h"
#include "host_test_support.h"

namespace editor_test {

struct Editor {
    host::ImageBank bank;
    host::EditorHost host;

    explicit Editor(host::EditorSettings settings = {})
        : host(*host_test::Loaded().editor, bank, std::move(settings)) {}

    // A record as the host hands it over for a new object (its own bytes in
    // the header, zero elsewhere), filled by CreateObject.
    EditData NewObject() {
        EditData edit{};
        memset(edit.hostHeader, 0xC3, sizeof edit.hostHeader);
        host.CreateObject(&edit);
        return edit;
    }
    // A new object storing `handle0` as its one image (0: none stored), with
    // the two settings that decide whether it is shown.
    EditData WithFirstImage(uint16_t handle0, bool multiple = false, bool loadFirst = true) {
        EditData edit = NewObject();
        edit.useMultipleImages = multiple;
        edit.loadFirstImageOnStart = loadFirst;
        edit.imageHandles[0] = handle0;
        edit.imageCount = handle0 ? 1 : 0;
        return edit;
    }
    // A solid picture stored in the bank.
    uint16_t Store(int32_t width, int32_t height, uint32_t colour) {
        return bank.Add(*host_test::SolidImage(width, height, colour));
    }
};

// The requests as (code, first value) pairs, for comparing with a list.
inline std::vector<std::pair<int32_t, intptr_t>> Codes(const host::EditorHost& host) {
    std::vector<std::pair<int32_t, intptr_t>> codes;
    for (const host::EditorRequest& r : host.Requests()) codes.emplace_back(r.code, r.value1);
    return codes;
}

}  // namespace editor_test
