// The layout cases: a table of DrawText calls and the format in which both
// judges of layout print what they decided, Windows' DrawTextA under Wine
// (judge/drawtext_judge.cpp) and Kanvo's layout (text_layout_cases.cpp).
// Built by both the Linux compiler and the mingw-w64 cross compiler, so it
// uses nothing but the standard library.
//
// A case file has one case a line; '#' starts a comment line:
//   FACE,HEIGHT,WEIGHT,ITALIC | FLAGS | LEFT TOP RIGHT BOTTOM | TEXT
// FLAGS in C notation (0x10); TEXT is the rest of the line after "| ", with
// the escapes \n \r \t \\ and \xHH.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace layout_cases {

struct Rect {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
};

struct Case {
    int number = 0;  // line number in the case file
    std::string face;
    int32_t height = 0, weight = 0, italic = 0;
    uint32_t flags = 0;
    Rect rect;
    std::string text;  // Windows-1252 bytes
};

// One ExtTextOut of the drawing pass: the line's reference point (its
// top-left), whether it was clipped to the rectangle, the bytes shown.
struct DrawnLine {
    int32_t x = 0, y = 0;
    bool clipped = false;
    std::string text;
};

// The underscore under a prefixed character: columns x1 to x2, row y.
struct Underscore {
    int32_t x1 = 0, x2 = 0, y = 0;
};

struct Result {
    int number = 0;
    Rect calc;           // the rectangle after DT_CALCRECT
    int32_t calcHeight;  // DrawText's result with DT_CALCRECT
    int32_t drawHeight;  // and without
    std::vector<DrawnLine> lines;
    std::vector<Underscore> underscores;
};

inline std::string Unescape(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '\\' || i + 1 == s.size()) {
            out += s[i];
            continue;
        }
        char e = s[++i];
        if (e == 'n')
            out += '\n';
        else if (e == 'r')
            out += '\r';
        else if (e == 't')
            out += '\t';
        else if (e == 'x' && i + 2 < s.size()) {
            out += char(strtol(s.substr(i + 1, 2).c_str(), nullptr, 16));
            i += 2;
        } else
            out += e;
    }
    return out;
}

inline std::string Escape(const std::string& s) {
    std::string out;
    for (unsigned char c : s) {
        char buffer[8];
        if (c == '\\')
            out += "\\\\";
        else if (c == '"')
            out += "\\\"";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else if (c == '\t')
            out += "\\t";
        else if (c < 0x20 || c >= 0x7F) {
            snprintf(buffer, sizeof buffer, "\\x%02X", c);
            out += buffer;
        } else
            out += char(c);
    }
    return out;
}

inline bool ParseCase(const std::string& line, int number, Case& c) {
    size_t bar1 = line.find(" | ");
    size_t bar2 = bar1 == std::string::npos ? bar1 : line.find(" | ", bar1 + 3);
    size_t bar3 = bar2 == std::string::npos ? bar2 : line.find(" | ", bar2 + 3);
    if (bar3 == std::string::npos) return false;
    std::string font = line.substr(0, bar1);
    size_t comma = font.find(',');
    if (comma == std::string::npos) return false;
    c.number = number;
    c.face = font.substr(0, comma);
    if (sscanf(font.c_str() + comma + 1, "%d,%d,%d", &c.height, &c.weight, &c.italic) != 3)
        return false;
    c.flags = uint32_t(strtoul(line.substr(bar1 + 3, bar2 - bar1 - 3).c_str(), nullptr, 0));
    if (sscanf(line.substr(bar2 + 3, bar3 - bar2 - 3).c_str(), "%d %d %d %d", &c.rect.left,
               &c.rect.top, &c.rect.right, &c.rect.bottom) != 4)
        return false;
    c.text = Unescape(line.substr(bar3 + 3));
    return true;
}

inline bool ReadCaseFile(const char* path, std::vector<Case>& cases, std::string& error) {
    FILE* file = fopen(path, "rb");
    if (!file) {
        error = std::string("cannot open ") + path;
        return false;
    }
    std::string line;
    int number = 0;
    for (int ch = 0; ch != EOF;) {
        ch = fgetc(file);
        if (ch != '\n' && ch != EOF) {
            if (ch != '\r') line += char(ch);
            continue;
        }
        ++number;
        if (!line.empty() && line[0] != '#') {
            Case c;
            if (!ParseCase(line, number, c)) {
                error = std::string(path) + ":" + std::to_string(number) + ": not a case";
                fclose(file);
                return false;
            }
            cases.push_back(c);
        }
        line.clear();
    }
    fclose(file);
    return true;
}

inline std::string FormatResult(const Result& r) {
    char buffer[160];
    snprintf(buffer, sizeof buffer, "case %d: calc %d %d %d %d h %d; draw h %d\n", r.number,
             int(r.calc.left), int(r.calc.top), int(r.calc.right), int(r.calc.bottom),
             int(r.calcHeight), int(r.drawHeight));
    std::string out = buffer;
    for (const DrawnLine& l : r.lines) {
        snprintf(buffer, sizeof buffer, "  line %d %d %s \"", int(l.x), int(l.y),
                 l.clipped ? "clip" : "noclip");
        out += buffer + Escape(l.text) + "\"\n";
    }
    for (const Underscore& u : r.underscores) {
        snprintf(buffer, sizeof buffer, "  underscore %d %d %d\n", int(u.x1), int(u.x2), int(u.y));
        out += buffer;
    }
    return out;
}

}  // namespace layout_cases
