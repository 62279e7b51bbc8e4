// What a script places in the frame, and the frame itself: each is made from
// its section's property lines (properties.h).
//
// The kinds of object: each is a section headed by its word and a name. To
// add a kind, add a row to kObjectKinds and a file of its own with the
// kind's property table and its Make function (kanvo_object.cpp is the
// model).
#pragma once

#include <string_view>

#include "sections.h"

namespace kvs {

// Makes the frame from its section (null when the script has none), before
// any object.
void MakeFrame(CompileContext& context, const Section* section);

void MakeKanvo(CompileContext& context, const Section& section);
void MakeActive(CompileContext& context, const Section& section);
// A window of the desktop; its name becomes a variable holding its handle.
void MakeWindow(CompileContext& context, const Section& section);

struct ObjectKindRule {
    std::string_view keyword;  // starts the section: `kanvo NAME`
    void (*make)(CompileContext& context, const Section& section);
};

inline constexpr ObjectKindRule kObjectKinds[] = {
    {"kanvo", MakeKanvo},
    {"active", MakeActive},
    {"window", MakeWindow},
};

}  // namespace kvs
