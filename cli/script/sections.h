// A script's lines, and the sections they make: a header line (`frame`, an
// object of one of the kinds in objects.h, or `when` for an event) and the
// lines under it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "compile_context.h"

namespace kvs {

struct ObjectKindRule;

struct Section {
    enum class Kind { Frame, Object, Event } kind;
    Line header;
    const ObjectKindRule* object = nullptr;  // objects: their kind
    std::string name;                        // objects
    size_t nameOffset = 0;                   // objects
    std::vector<Line> body;  // properties; for events: conditions ("and") and actions
};

// The lines that hold something, without their comments.
std::vector<Line> SplitLines(std::string_view text);
std::vector<Section> SortIntoSections(const std::vector<Line>& lines);

}  // namespace kvs
