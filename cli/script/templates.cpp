/*
 * Matches a line against a display text by backtracking. Pieces cuts the display text into
 * literals and parameters, and Matcher walks them in order, noting where each parameter begins and
 * ends. For "size (%0,%1)" and "size (max(1,2), 7)", the comma inside max(...) is passed over
 * because it is in brackets, so %0 is "max(1,2)" and %1 is "7". The results are positions in the
 * line, so the line is needed to read them.
 */
#include "templates.h"

#include <cctype>

#include "lexer.h"

namespace kvs {

namespace {

struct Piece {
    bool parameter;
    int index;              // parameter
    std::string_view text;  // literal
};

// A '%' that starts no known placeholder stays literal: "100% %0" gives the literal "100% " and
// parameter 0. Literals are views into `text`, which must outlive the pieces.
std::vector<Piece> Pieces(std::string_view text) {
    std::vector<Piece> pieces;
    size_t literal = 0;
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '%') continue;
        const char c = text[i + 1];
        int index = -1;
        if (c >= '0' && c <= '9') index = c - '0';
        if (c == 'A') index = 10;
        if (c == 'B') index = 11;
        if (index < 0) continue;
        if (i > literal) pieces.push_back({false, 0, text.substr(literal, i - literal)});
        pieces.push_back({true, index, {}});
        literal = i + 2;
        ++i;
    }
    if (literal < text.size()) pieces.push_back({false, 0, text.substr(literal)});
    return pieces;
}

// The end of `literal` matched at `at`, or npos.
size_t MatchLiteral(std::string_view literal, std::string_view line, size_t at) {
    for (size_t i = 0; i < literal.size(); ++i) {
        if (IsBlank(literal[i])) {
            at = SkipBlanks(line, at);
            continue;
        }
        if (at >= line.size() || std::tolower(static_cast<unsigned char>(literal[i])) !=
                                     std::tolower(static_cast<unsigned char>(line[at]))) {
            return std::string_view::npos;
        }
        ++at;
    }
    return at;
}

struct Matcher {
    const std::vector<Piece>& pieces;
    std::string_view line;
    std::vector<Placeholder>& found;
    // One budget serves the whole recursion; once it is spent, the line counts as not matching.
    int budget = 10000;  // places tried, so a pathological line stays cheap

    bool From(size_t piece, size_t at) {
        if (--budget < 0) return false;
        if (piece == pieces.size()) return SkipBlanks(line, at) == line.size();
        const Piece& p = pieces[piece];
        if (!p.parameter) {
            const size_t end = MatchLiteral(p.text, line, at);
            return end != std::string_view::npos && From(piece + 1, end);
        }
        const size_t begin = SkipBlanks(line, at);
        // A parameter at the end takes all that is left, brackets and commas included.
        if (piece + 1 == pieces.size()) return Take(p.index, begin, line.size());
        if (pieces[piece + 1].parameter) return false;  // two parameters side by side
        // Try each place outside brackets and strings where the next literal
        // could start.
        LineNesting nesting;
        // `i` may reach the end of the line, since a literal made only of blanks can match there
        // with nothing.
        for (size_t i = begin; i <= line.size();) {
            if (i > begin && nesting.AtTopLevel() && Take(p.index, begin, i)) {
                const size_t end = MatchLiteral(pieces[piece + 1].text, line, i);
                // The literal after the parameter has just been matched, so the recursion skips
                // both pieces.
                if (end != std::string_view::npos && From(piece + 2, end)) return true;
                // The later pieces did not fit, so this end is withdrawn before a place further on
                // is tried.
                found[size_t(p.index)].present = false;
            }
            if (i == line.size()) break;
            i = nesting.Step(line, i);
            // Below zero, a bracket opened before the parameter has been closed. That bracket was
            // itself tried as the start of the literal before this step.
            if (nesting.depth < 0) return false;  // the literal must have matched before
        }
        return false;
    }

    // A parameter's text, without blanks around it; never empty.
    bool Take(int index, size_t begin, size_t end) {
        while (end > begin && IsBlank(line[end - 1])) --end;
        if (end <= begin) return false;
        found[size_t(index)] = {begin, end, true};
        return true;
    }
};

}  // namespace

std::optional<std::vector<Placeholder>> MatchDisplayText(std::string_view text,
                                                         std::string_view line) {
    const std::vector<Piece> pieces = Pieces(text);
    // One slot for each index Pieces can produce, 0 to 11.
    std::vector<Placeholder> found(12);
    Matcher matcher{pieces, line, found};
    if (!matcher.From(0, SkipBlanks(line, 0))) return std::nullopt;
    return found;
}

std::string_view WithoutObject(std::string_view text) {
    if (text.substr(0, 4) == "%o: ") return text.substr(4);
    if (text.substr(0, 3) == "%o ") return text.substr(3);
    return text;
}

}  // namespace kvs
