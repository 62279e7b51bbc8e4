// What every part of the script compiler shares while one script compiles:
// its lines, the frame being built, the variables, and the one way to stop
// at the first error.
//
// The compiler is split along what it reads:
//   sections.cpp        lines, and the sections they start (frame, objects, events)
//   properties.cpp      property lines and their values, for every section
//   frame_section.cpp   the frame's properties
//   kanvo_object.cpp    a Kanvo object's properties     } one file per kind of
//   active_object.cpp   an Active object's properties   } object (objects.h)
//   event_lines.cpp     variables, events, host conditions and host actions
//   object_entries.cpp  an object's conditions and actions by display text or
//                       number, and their parameters
// all reading lines through one LineScanner (line_scanner.h).
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "expression_parser.h"
#include "host/frame.h"
#include "kvs/script.h"

namespace kvs {

struct Line {
    int32_t number = 0;
    std::string_view text;  // without comment and trailing blanks
    size_t indent = 0;      // offset of the first non-blank character
};

// The first error of a script: thrown by Fail, caught where Compile returns.
struct ScriptError {
    int32_t line = 0;
    size_t offset = 0;  // in the line
    std::string message;
};

[[noreturn]] void Fail(const Line& line, size_t offset, std::string message);

// Offset of a view into the line's text.
inline size_t OffsetIn(const Line& line, std::string_view part) {
    return size_t(part.data() - line.text.data());
}

// What kind of value a place of the script takes, and how a message names
// it ("a colour for \"Color\"").
struct Expected {
    ValueType type = ValueType::Unknown;  // Unknown: either kind
    std::string what;

    static Expected Number(std::string what = "a number") {
        return {ValueType::Number, std::move(what)};
    }
    static Expected String(std::string what = "a string") {
        return {ValueType::String, std::move(what)};
    }
};

class CompileContext {
public:
    CompileContext(const ScriptSource& source, const host::Plugin& plugin,
                   const host::Vocabulary& vocabulary);
    ~CompileContext();

    const ScriptSource& source;
    const host::Plugin& plugin;
    const host::Vocabulary& vocabulary;

    // Made from the frame section, before any object; null until then.
    std::unique_ptr<host::Frame> frame;
    int32_t frames = 1;  // as the frame section says
    Variables variables;

    NameScope Scope() const;
    // `text` (at `offset` in `line`) as one expression; fails the script
    // when it is empty, does not parse or is not of the kind expected.
    TypedExpr TypedExpression(const Line& line, std::string_view text, size_t offset,
                              const Expected& expected = {});
    host::Expr Expression(const Line& line, std::string_view text, size_t offset,
                          const Expected& expected = {}) {
        return TypedExpression(line, text, offset, expected).expr;
    }
    // The same, worked out now: values of properties.
    host::OwnedValue Constant(const Line& line, std::string_view text, size_t offset);
    // A file name written in the script, relative to the script's folder.
    std::string ResolvePath(const std::string& path) const;

private:
    // Evaluates constants before the frame exists (the frame's own properties).
    std::unique_ptr<host::Frame> scratch_;
};

}  // namespace kvs
