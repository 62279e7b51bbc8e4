/*
 * Breaks one script line into tokens and provides the raw text scans that run beside the
 * tokenizer. `Tokenize` picks a reader by the first character of each token and resumes where that
 * token's source text ends, so a token has to cover at least one character. Bad input is reported
 * as a final Error token rather than thrown. Token texts are views into the line, which must
 * therefore outlive them. `SplitTopLevel` and `StripComment` work on untokenized text and let
 * `LineNesting` carry the string and bracket state.
 */
#include "lexer.h"

#include <cctype>
#include <charconv>

namespace kvs {

bool IsNameStart(char c) {
    // The cast matters because the `<cctype>` functions are undefined for negative values, which a
    // plain char can hold.
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}
bool IsNameChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

size_t NameEnd(std::string_view line, size_t at) {
    // The first character is tested separately since a digit may continue a name but not start
    // one: "2x" gives back `at` unchanged.
    if (at >= line.size() || !IsNameStart(line[at])) return at;
    while (at < line.size() && IsNameChar(line[at])) ++at;
    return at;
}

bool IsName(std::string_view text) {
    // Without the empty test, "" would pass, as `NameEnd` returns 0 and the size is 0 too.
    return !text.empty() && NameEnd(text, 0) == text.size();
}

size_t SkipBlanks(std::string_view line, size_t at) {
    while (at < line.size() && IsBlank(line[at])) ++at;
    return at;
}

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

namespace {

// Symbols, longest first.
constexpr std::string_view kSymbols[] = {"**", "<<", ">>", "<=", ">=", "<>", "!=", "==", "(",
                                         ")",  ",",  ".",  ":",  "#",  "+",  "-",  "*",  "/",
                                         "%",  "&",  "|",  "^",  "~",  "=",  "<",  ">"};

// Expects a digit at `start`, or a '.' with a digit after it, as `Tokenize` checks before calling.
Token NumberAt(std::string_view line, size_t start) {
    Token token;
    token.kind = TokenKind::Number;
    token.offset = start;
    size_t i = start;
    if (line.size() - i > 2 && line[i] == '0' && (line[i + 1] == 'x' || line[i + 1] == 'X')) {
        i += 2;
        size_t digits = i;
        uint64_t value = 0;
        while (i < line.size() && std::isxdigit(static_cast<unsigned char>(line[i]))) {
            const char c = char(std::tolower(static_cast<unsigned char>(line[i])));
            // Lower-casing first leaves two ranges to convert: for "0x1F" the value goes 1, then 1
            // * 16 + 15 = 31.
            value = value * 16 + uint64_t(c <= '9' ? c - '0' : c - 'a' + 10);
            // Clamping to one above the limit keeps a long run of digits from wrapping round to a
            // small, valid-looking value.
            if (value > 0xFFFFFFFFull) value = 0x100000000ull;  // flagged below
            ++i;
        }
        token.text = line.substr(start, i - start);
        if (i == digits || value > 0xFFFFFFFFull) {
            token.kind = TokenKind::Error;
            token.value = i == digits ? "a hexadecimal number needs digits"
                                      : "a hexadecimal number above 0xFFFFFFFF";
            return token;
        }
        // 0xFFFFFFFF is -1 as a 32-bit value, as colours like 0xFFFFFFFF are written.
        token.integer = int64_t(int32_t(uint32_t(value)));
        return token;
    }
    while (i < line.size() && std::isdigit(static_cast<unsigned char>(line[i]))) ++i;
    // The '.' belongs to the number only when a digit follows; otherwise it is left to become a
    // symbol of its own.
    if (i < line.size() && line[i] == '.' && i + 1 < line.size() &&
        std::isdigit(static_cast<unsigned char>(line[i + 1]))) {
        token.isFloat = true;
        ++i;
        while (i < line.size() && std::isdigit(static_cast<unsigned char>(line[i]))) ++i;
    }
    if (i < line.size() && (line[i] == 'e' || line[i] == 'E')) {
        // Looks ahead with `j` so that `i` stays on the 'e' when no digits follow: "2em" is the
        // number 2 and then the name "em".
        size_t j = i + 1;
        if (j < line.size() && (line[j] == '+' || line[j] == '-')) ++j;
        if (j < line.size() && std::isdigit(static_cast<unsigned char>(line[j]))) {
            token.isFloat = true;
            i = j;
            while (i < line.size() && std::isdigit(static_cast<unsigned char>(line[i]))) ++i;
        }
    }
    token.text = line.substr(start, i - start);
    const char* first = line.data() + start;
    const char* last = line.data() + i;
    if (token.isFloat) {
        auto parsed = std::from_chars(first, last, token.real);
        if (parsed.ec != std::errc()) {
            token.kind = TokenKind::Error;
            token.value = "a number out of range";
        }
        return token;
    }
    auto parsed = std::from_chars(first, last, token.integer);
    // `token.integer` is 64 bits wide, so the 32-bit limit needs its own test. 4294967295 passes
    // and 4294967296 does not.
    if (parsed.ec != std::errc() || token.integer > 0xFFFFFFFFll) {
        token.kind = TokenKind::Error;
        token.value = "a number out of range";
    }
    return token;
}

Token StringAt(std::string_view line, size_t start) {
    Token token;
    token.kind = TokenKind::String;
    token.offset = start;
    size_t i = start + 1;
    while (i < line.size() && line[i] != '"') {
        char c = line[i];
        if (c == '\\' && i + 1 < line.size()) {
            const char next = line[i + 1];
            // Apart from \n and \t, an escaped character stands for itself, which is how a quote
            // or a backslash gets into a string.
            c = next == 'n' ? '\n' : next == 't' ? '\t' : next;
            ++i;
        }
        token.value.push_back(c);
        ++i;
    }
    if (i >= line.size()) {
        token.kind = TokenKind::Error;
        token.text = line.substr(start);
        token.value = "a string without its closing quote";
        return token;
    }
    // The text keeps both quotes while `value` has neither, so even "" is two characters long and
    // moves the tokenizer on.
    token.text = line.substr(start, i + 1 - start);
    return token;
}

}  // namespace

std::vector<Token> Tokenize(std::string_view line) {
    std::vector<Token> tokens;
    size_t i = 0;
    while (true) {
        while (i < line.size() && IsBlank(line[i])) ++i;
        if (i >= line.size()) break;
        const char c = line[i];
        Token token;
        if (std::isdigit(static_cast<unsigned char>(c)) ||
            (c == '.' && i + 1 < line.size() &&
             std::isdigit(static_cast<unsigned char>(line[i + 1])))) {
            token = NumberAt(line, i);
        } else if (c == '"') {
            token = StringAt(line, i);
        } else if (IsNameStart(c)) {
            size_t j = NameEnd(line, i);
            // `NameEnd` stops before the '$', so the token's text can be longer than what `IsName`
            // accepts.
            if (j < line.size() && line[j] == '$') ++j;  // string expressions: Name$
            token.kind = TokenKind::Name;
            token.offset = i;
            token.text = line.substr(i, j - i);
        } else {
            // Starts out as an error, which the first matching symbol below turns into a Symbol
            // token.
            token.kind = TokenKind::Error;
            token.offset = i;
            token.text = line.substr(i, 1);
            token.value = std::string("an unexpected character '") + c + "'";
            for (std::string_view symbol : kSymbols) {
                if (line.substr(i, symbol.size()) == symbol) {
                    token.kind = TokenKind::Symbol;
                    token.text = line.substr(i, symbol.size());
                    token.value.clear();
                    break;
                }
            }
        }
        tokens.push_back(token);
        if (token.kind == TokenKind::Error) return tokens;
        i = token.offset + token.text.size();
    }
    Token end;
    end.offset = line.size();
    tokens.push_back(end);
    return tokens;
}

// "a, f(b, c)" gives [0, 1) and [2, 10): blanks stay in the pieces, and empty text still yields
// one empty piece.
std::vector<std::pair<size_t, size_t>> SplitTopLevel(std::string_view text) {
    std::vector<std::pair<size_t, size_t>> parts;
    LineNesting nesting;
    size_t start = 0;
    for (size_t i = 0; i < text.size();) {
        if (text[i] == ',' && nesting.AtTopLevel()) {
            parts.push_back({start, i});
            start = i + 1;
        }
        i = nesting.Step(text, i);
    }
    parts.push_back({start, text.size()});
    return parts;
}

std::string_view StripComment(std::string_view line) {
    LineNesting nesting;
    for (size_t i = 0; i < line.size();) {
        // "#40" survives because a digit follows the '#', and "a#b" because no blank precedes it.
        // The test runs before `Step`, so `nesting` describes only the characters before `i`.
        if (!nesting.inString && line[i] == '#' && (i == 0 || IsBlank(line[i - 1])) &&
            !(i + 1 < line.size() && std::isdigit(static_cast<unsigned char>(line[i + 1])))) {
            line = line.substr(0, i);
            break;
        }
        i = nesting.Step(line, i);
    }
    while (!line.empty() && (IsBlank(line.back()) || line.back() == '\n')) line.remove_suffix(1);
    return line;
}

}  // namespace kvs
