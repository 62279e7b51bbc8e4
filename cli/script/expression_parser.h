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
//
// Every value has a kind the parser knows: a number (integer or float) or a
// string, as the host's event editor knows each value's kind. A line that
// puts a string where a number belongs, or the other way round, is refused
// here, where the script compiles; only an entry the vocabulary does not
// describe gives a value of unknown kind.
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

enum class ValueType : uint8_t { Number, String, Unknown };

// "a number", "a string", "a value of unknown kind".
const char* Describe(ValueType type);

struct CaseInsensitiveLess {
    bool operator()(const std::string& a, const std::string& b) const;
};
bool EqualsIgnoringCase(std::string_view a, std::string_view b);

// A variable of the script: a host value slot that holds one kind of value.
struct Variable {
    int32_t slot = 0;
    ValueType type = ValueType::Unknown;  // Unknown until the script's `set` lines tell
    std::string typedAt;                  // "line:column" of the `set` that told, for messages
};
using Variables = std::map<std::string, Variable, CaseInsensitiveLess>;

// What names mean while a script is compiled.
struct NameScope {
    const host::Frame* frame = nullptr;  // objects by name
    const host::Vocabulary* vocabulary = nullptr;
    const Variables* variables = nullptr;

    std::optional<host::ObjectId> Object(std::string_view name) const;
    // The expression registered as `name` followed by "(", or -1.
    int32_t ExpressionNamed(std::string_view name) const;
};

// Levels an expression nests below its top: each bracket, function call and
// sign or '~' before a value is one.
constexpr int32_t kMaxNesting = 64;

// An expression and the kind of its value.
struct TypedExpr {
    host::Expr expr;
    ValueType type = ValueType::Unknown;
};

// Parses one expression from tokens[position] on. On success `position`
// points at the first token after it.
std::optional<TypedExpr> ParseExpression(const std::vector<Token>& tokens, size_t& position,
                                         const NameScope& scope, ParseError& error);

// Parses `text` (at `offset` in its line) as exactly one expression.
std::optional<TypedExpr> ParseWholeExpression(std::string_view text, size_t offset,
                                              const NameScope& scope, ParseError& error);

// A comparison operator at tokens[position], if there is one there.
std::optional<host::CompareOp> ComparisonAt(const std::vector<Token>& tokens, size_t position);

}  // namespace kvs
