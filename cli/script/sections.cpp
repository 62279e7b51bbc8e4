/*
 * Cuts a script into numbered lines and groups them under their headers. SplitLines drops comments
 * and blank lines but counts them, so messages keep the script's own line numbers.
 * SortIntoSections then makes one pass: a header opens a section, and any other line joins the
 * body of the section opened last. Object headers are recognised through kObjectKinds, which also
 * supplies the error text, so a new row there needs no change here.
 */
#include "sections.h"

#include "line_scanner.h"
#include "objects.h"

namespace kvs {

std::vector<Line> SplitLines(std::string_view text) {
    std::vector<Line> lines;
    int32_t number = 0;
    while (!text.empty()) {
        ++number;
        const size_t end = text.find('\n');
        std::string_view raw = text.substr(0, end);
        // A last line without a newline is still read, and a newline at the very end adds no empty
        // line after it.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        // Length and NUL bytes are checked on the raw line, so a comment counts too.
        if (raw.size() > kMaxLineBytes) {
            Fail(Line{number, raw, 0}, 0,
                 "a line longer than " + std::to_string(kMaxLineBytes) + " bytes");
        }
        for (size_t i = 0; i < raw.size(); ++i) {
            if (raw[i] == '\0') Fail(Line{number, raw, 0}, i, "a NUL byte in the script");
        }
        Line line{number, StripComment(raw), 0};
        line.indent = SkipBlanks(line.text, 0);
        if (line.indent < line.text.size()) lines.push_back(line);
    }
    return lines;
}

namespace {

// "expected 'frame', 'kanvo NAME', 'active NAME', 'window NAME' or 'when CONDITION'"
std::string ExpectedHeader() {
    std::string text = "expected '" + std::string(keyword::kFrame) + "'";
    for (const ObjectKindRule& kind : kObjectKinds) {
        text += ", '" + std::string(kind.keyword) + " NAME'";
    }
    return text + " or '" + std::string(keyword::kWhen) + " CONDITION'";
}

}  // namespace

std::vector<Section> SortIntoSections(const std::vector<Line>& lines) {
    std::vector<Section> sections;
    bool frameSeen = false;
    for (const Line& line : lines) {
        LineScanner scan(line);
        // The whole line must be the word: a property line that merely starts with it is no
        // header.
        if (EqualsIgnoringCase(scan.Rest(), keyword::kFrame)) {
            if (frameSeen) Fail(line, line.indent, "a second 'frame' section");
            sections.push_back({Section::Kind::Frame, line, nullptr, {}, 0, {}});
            frameSeen = true;
            continue;
        }
        const ObjectKindRule* kind = nullptr;
        for (const ObjectKindRule& rule : kObjectKinds) {
            if (scan.Keyword(rule.keyword)) kind = &rule;
            if (kind) break;
        }
        if (kind) {
            std::string_view name = Trimmed(scan.Rest());
            if (!IsName(name)) scan.Fail("expected an object name (letters, digits and '_')");
            // Names are compared without case, so "Box" and "box" clash.
            for (const Section& s : sections) {
                if (s.kind == Section::Kind::Object && EqualsIgnoringCase(s.name, name)) {
                    scan.Fail("a second object named '" + std::string(name) + "'");
                }
            }
            sections.push_back(
                {Section::Kind::Object, line, kind, std::string(name), scan.at(), {}});
            continue;
        }
        if (scan.Sees(keyword::kWhen)) {
            sections.push_back({Section::Kind::Event, line, nullptr, {}, 0, {}});
            continue;
        }
        // This also guarantees that back() below has a section to return.
        if (sections.empty()) Fail(line, line.indent, ExpectedHeader());
        Section& current = sections.back();
        if (scan.Sees(keyword::kAnd)) {
            if (current.kind != Section::Kind::Event) {
                Fail(line, line.indent,
                     "'and' adds a condition to an event: start one with 'when'");
            }
            // Looking at the last body line is enough: after one action, the next 'and' fails, so
            // no condition can follow later. 'when', 'and', action, 'and' fails at the second
            // 'and'.
            if (!current.body.empty() && !LineScanner(current.body.back()).Sees(keyword::kAnd)) {
                Fail(line, line.indent, "conditions come before the event's actions");
            }
        }
        current.body.push_back(line);
    }
    return sections;
}

}  // namespace kvs
