/*
 * Finds which property a line names and turns the text after it into typed values. MatchProperty
 * tries every name of a section's table on the line and keeps the longest that fits; the rest of
 * the line becomes the text of a PropertyValue. Its readers build on each other: Pair goes through
 * Numbers, Numbers through Values, and ReadPicture through FileName, which also calls Values.
 * Offsets are carried along as positions in the whole line, so a failure can point at the very
 * piece that caused it.
 */
#include "properties.h"

#include <cctype>
#include <optional>

#include "host/png_io.h"

namespace kvs {

namespace {

// The value of `line` when it starts with the property `name`.
std::optional<detail::PropertyMatch> ValueAfter(const Line& line, std::string_view name) {
    std::string_view text = line.text.substr(line.indent);
    size_t at = 0, i = 0;
    while (i < name.size()) {
        // A blank in the name needs at least one in the line and takes the whole run: "font
        // weight" matches "font weight", "fontweight" does not.
        if (name[i] == ' ') {
            if (at >= text.size() || !IsBlank(text[at])) return std::nullopt;
            at = SkipBlanks(text, at);
            ++i;
            continue;
        }
        if (at >= text.size() || std::tolower(static_cast<unsigned char>(text[at])) !=
                                     std::tolower(static_cast<unsigned char>(name[i]))) {
            return std::nullopt;
        }
        ++at;
        ++i;
    }
    // The name has to end at a blank, a ':' or the end of the line; otherwise "background" would
    // also claim a line starting with "backgrounds".
    if (at < text.size() && !IsBlank(text[at]) && text[at] != ':') return std::nullopt;
    at = SkipBlanks(text, at);
    // Only one ':' is taken. With an indent of 2, "width: 40" gives the value "40" at offset 2 + 7
    // = 9.
    if (at < text.size() && text[at] == ':') at = SkipBlanks(text, at + 1);
    return detail::PropertyMatch{0, text.substr(at), line.indent + at};
}

// ": expected a, b or c"
std::string Listed(const std::vector<std::string_view>& names) {
    std::string text = ": expected ";
    for (size_t i = 0; i < names.size(); ++i) {
        text += (i == 0 ? "" : i + 1 == names.size() ? " or " : ", ") + std::string(names[i]);
    }
    return text;
}

}  // namespace

detail::PropertyMatch detail::MatchProperty(const Line& line,
                                            const std::vector<std::string_view>& names,
                                            std::string_view unknown, ListNames list) {
    std::optional<PropertyMatch> best;
    for (size_t k = 0; k < names.size(); ++k) {
        std::optional<PropertyMatch> match = ValueAfter(line, names[k]);
        // Strictly longer, so of two equal names the earlier row wins. ValueAfter doesn't know its
        // row and leaves 0, which is replaced here.
        if (match && (!best || names[k].size() > names[best->rule].size())) {
            best = match;
            best->rule = k;
        }
    }
    if (!best) {
        Fail(line, line.indent,
             std::string(unknown) + (list == ListNames::Yes ? Listed(names) : std::string()));
    }
    return *best;
}

std::vector<PropertyValue::Value> PropertyValue::Values(size_t count, const char* what) const {
    const std::vector<std::pair<size_t, size_t>> parts = SplitTopLevel(text);
    if (parts.size() != count || Trimmed(text).empty()) Fail(std::string("expected ") + what);
    std::vector<Value> values;
    for (auto [begin, end] : parts) {
        std::string_view piece = text.substr(begin, end - begin);
        // An empty piece, as in "10,,20", passes a count of 3 and is caught here, at its own
        // place.
        if (Trimmed(piece).empty()) {
            kvs::Fail(line, offset + begin, std::string("expected ") + what);
        }
        // Trimmed gives a view into `piece`, so the difference of the pointers is the number of
        // blanks skipped; a later message then points at the value itself.
        const size_t at = offset + begin + size_t(Trimmed(piece).data() - piece.data());
        values.push_back({context.Constant(line, piece, offset + begin), at});
    }
    return values;
}

std::vector<int32_t> PropertyValue::Numbers(size_t count, const char* what) const {
    std::vector<int32_t> numbers;
    for (const Value& v : Values(count, what)) {
        if (v.value.IsString()) {
            kvs::Fail(line, v.offset, std::string("expected ") + what + ", not a string");
        }
        numbers.push_back(v.value.AsInt());
    }
    return numbers;
}

std::pair<int32_t, int32_t> PropertyValue::Pair(const char* what) const {
    const std::vector<int32_t> numbers = Numbers(2, what);
    return {numbers[0], numbers[1]};
}

bool PropertyValue::Switch() const {
    std::string_view value = Trimmed(text);
    for (std::string_view yes : {"yes", "on", "true", "1"}) {
        if (EqualsIgnoringCase(value, yes)) return true;
    }
    for (std::string_view no : {"no", "off", "false", "0"}) {
        if (EqualsIgnoringCase(value, no)) return false;
    }
    Fail("expected yes or no");
}

size_t PropertyValue::Choice(std::initializer_list<std::string_view> words) const {
    std::string_view value = Trimmed(text);
    std::string expected = "expected ";
    size_t k = 0;
    for (std::string_view word : words) {
        if (EqualsIgnoringCase(value, word)) return k;
        // The list grows while the words are compared, so it is complete by the time none has
        // matched.
        expected += (k == 0 ? "" : k + 1 == words.size() ? " or " : ", ") + std::string(word);
        ++k;
    }
    Fail(expected);
}

std::string PropertyValue::FileName() const {
    // Asking for exactly one value makes a second one after a comma fail.
    const host::OwnedValue value = Values(1, "a file name in quotes")[0].value;
    if (!value.IsString() || value.s.empty()) Fail("expected a file name in quotes");
    return context.ResolvePath(value.s);
}

void PropertyValue::ReadPicture(HostImage& picture) const {
    std::string why;
    if (!host::ReadImageFile(FileName(), picture, &why)) Fail(why);
}

}  // namespace kvs
