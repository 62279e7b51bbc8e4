// The tokens of one script line. A line is read on its own: the language has
// no construct that spans lines.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kvs {

enum class TokenKind { End, Number, String, Name, Symbol, Error };

struct Token {
    TokenKind kind = TokenKind::End;
    std::string_view text;  // the source text of the token
    size_t offset = 0;      // in the line
    // Number: integer or float value.
    bool isFloat = false;
    int64_t integer = 0;
    double real = 0;
    // String: the text with escapes resolved. Error: what went wrong.
    std::string value;
};

// Splits `line` into tokens; the last is End, or Error at the first bad
// character. A '#' outside a string starts a comment only when asked, since
// '#' also names entries by number.
std::vector<Token> Tokenize(std::string_view line);

// `line` without its comment (from a '#' that starts a word outside strings
// and is not followed by a digit) and without trailing blanks.
std::string_view StripComment(std::string_view line);

// Follows string literals (with their backslash escapes) and bracket depth
// along a line, one character at a time, for the scans that look for
// something outside both: a top-level comma, a comment, a literal.
struct LineNesting {
    int depth = 0;
    bool inString = false;

    bool AtTopLevel() const { return depth == 0 && !inString; }
    // Accounts for line[i]; returns the index of the next character to look at
    // (past an escaped one inside a string).
    size_t Step(std::string_view line, size_t i) {
        const char c = line[i];
        if (inString) {
            if (c == '\\') return i + 2;
            if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '(') {
            ++depth;
        } else if (c == ')') {
            --depth;
        }
        return i + 1;
    }
};

// The pieces of `text` between its top-level commas (outside brackets and
// strings), as [begin, end) offsets.
std::vector<std::pair<size_t, size_t>> SplitTopLevel(std::string_view text);

inline bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

// Names (of objects, variables, functions, expressions, keywords): a letter
// or '_', then letters, digits and '_'. The tokenizer and every scan of the
// compiler read them with these.
bool IsNameStart(char c);
bool IsNameChar(char c);
// The end of the name that starts at `at`; `at` itself when none does.
size_t NameEnd(std::string_view line, size_t at);
// `text` is one whole name.
bool IsName(std::string_view text);

size_t SkipBlanks(std::string_view line, size_t at);
std::string_view Trimmed(std::string_view text);

}  // namespace kvs
