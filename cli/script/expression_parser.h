// Expressions of the script language, parsed into the engine's expression
// trees once, when the script is compiled.
//
//   or:         xor ('|' xor)*
//   xor:        and ('^' and)*
//   and:        compare ('&' compare)*
//   compare:    shift (('=' | '==' | '<>' | '!=' | '<' | '<=' | '>' | '>=') shift)?
//   shift:      sum (('<<' | '>>') sum)*
//   sum:        product (('+' | '-') product)*
//   product:    unary (('*' | '/' | '%') unary)*
//   unary:      ('-' | '+' | '~') unary | power
//   power:      primary ('**' unary)?
//   primary:    number | string | '(' or ')' | function '(' args ')'
//             | object '.' name '(' args ')' | object '.' '#' number '(' args ')'
//             | variable
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "host/frame.h"
#include "host/vocabulary.h"
#include "lexer.h"

namespace kvs {

struct ParseError {
    size_t offset = 0;  // in the line
    std::string message;
};

struct CaseInsensitiveLess {
    bool operator()(const std::string& a, const std::string& b) const;
};
bool EqualsIgnoringCase(std::string_view a, std::string_view b);

// What names mean while a script is compiled.
struct NameScope {
    const host::Frame* frame = nullptr;  // objects by name
    const host::Vocabulary* vocabulary = nullptr;
    const std::map<std::string, int32_t, CaseInsensitiveLess>* variables = nullptr;

    std::optional<host::ObjectId> Object(std::string_view name) const;
    // The expression registered as `name` followed by "(", or -1.
    int32_t ExpressionNamed(std::string_view name) const;
};

// Levels an expression nests below its top: each bracket, function call and
// sign or '~' before a value is one.
constexpr int32_t kMaxNesting = 64;

// Parses one expression from tokens[position] on. On success `position`
// points at the first token after it.
std::optional<host::Expr> ParseExpression(const std::vector<Token>& tokens, size_t& position,
                                          const NameScope& scope, ParseError& error);

// Parses `text` (at `offset` in its line) as exactly one expression.
std::optional<host::Expr> ParseWholeExpression(std::string_view text, size_t offset,
                                               const NameScope& scope, ParseError& error);

// A comparison operator at tokens[position], if there is one there.
std::optional<host::CompareOp> ComparisonAt(const std::vector<Token>& tokens, size_t position);

}  // namespace kvs
