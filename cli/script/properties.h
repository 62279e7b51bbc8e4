// Property lines of the frame and object sections: a name as the editor's
// property sheet writes it, an optional ':', and a value worked out when the
// script compiles.
//
// Each section reads its lines through a table of its properties. To add a
// property, add a row to the section's table:
//
//     {"font weight", [](const PropertyValue& value, KanvoBuild& object) {
//          object.placement.edit.textFont.lfWeight = value.Integer("a weight from 0 to 1000");
//      }},
//
// Words of a name match any blanks between them and letters in any case.
// The row with the longest name that starts the line reads it, so rows like
// "background" and "background image" may stand in any order.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "compile_context.h"
#include "sections.h"

namespace kvs {

// The value of one property line, and the ways to read it. Each reader
// fails the script, at the value, when the value is not what it reads.
class PropertyValue {
public:
    PropertyValue(CompileContext& context, const Line& line, std::string_view text, size_t offset)
        : context(context), line(line), text(text), offset(offset) {}

    CompileContext& context;
    const Line& line;
    std::string_view text;  // the value, up to the end of the line
    size_t offset;          // where it starts in the line

    [[noreturn]] void Fail(std::string message) const {
        kvs::Fail(line, offset, std::move(message));
    }

    // `count` values separated by commas, each with its offset; `what`
    // names them in a message ("a width and a height").
    struct Value {
        host::OwnedValue value;
        size_t offset;
    };
    std::vector<Value> Values(size_t count, const char* what) const;
    // The same, when each must be a number.
    std::vector<int32_t> Numbers(size_t count, const char* what) const;
    int32_t Integer(const char* what) const { return Numbers(1, what)[0]; }
    std::pair<int32_t, int32_t> Pair(const char* what) const;
    // yes/no, on/off, true/false, 1/0.
    bool Switch() const;
    // One of `words` (letters in any case): its position in the list.
    size_t Choice(std::initializer_list<std::string_view> words) const;
    // A file name in quotes, taken relative to the script's folder.
    std::string FileName() const;
    // The PNG file the value names.
    void ReadPicture(HostImage& picture) const;
};

template <typename Target>
struct PropertyRule {
    const char* name;
    void (*apply)(const PropertyValue& value, Target& target);
};

enum class ListNames : bool { No, Yes };

namespace detail {
struct PropertyMatch {
    size_t rule;
    std::string_view value;
    size_t offset;
};
// The row of `names` the line names (the longest that matches); fails with
// `unknown` (and, if asked, the names) when none does.
PropertyMatch MatchProperty(const Line& line, const std::vector<std::string_view>& names,
                            std::string_view unknown, ListNames list);
}  // namespace detail

// Reads every line of the section through the row that names it.
template <typename Target, size_t N>
void ApplyProperties(CompileContext& context, const Section& section,
                     const PropertyRule<Target> (&rules)[N], Target& target,
                     std::string_view unknown, ListNames list = ListNames::No) {
    const std::vector<std::string_view> names = [&] {
        std::vector<std::string_view> all;
        for (const PropertyRule<Target>& rule : rules) all.push_back(rule.name);
        return all;
    }();
    for (const Line& line : section.body) {
        const detail::PropertyMatch match = detail::MatchProperty(line, names, unknown, list);
        rules[match.rule].apply(PropertyValue(context, line, match.value, match.offset), target);
    }
}

}  // namespace kvs
