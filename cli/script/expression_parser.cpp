/*
 * Turns a list of tokens into one of the host's expression trees and works out, on the way,
 * whether its value is a number or a string. Parser descends from the loosest operators to single
 * values, and brackets and arguments lead back to the top. Each step moves the caller's position
 * past what it read and returns a Part; on failure it stores an error and returns nullopt, which
 * its callers pass up at once. NameScope supplies the objects, expressions and variables that
 * names stand for. ParseWholeExpression adds the tokenizing and the demand that nothing follows
 * the expression.
 */
#include "expression_parser.h"

#include <cctype>

namespace kvs {

using host::Expr;
using host::ExprOp;
using host::HostFunction;

// The wording is made to fit inside messages such as "Len takes a string, not a number".
const char* Describe(ValueType type) {
    switch (type) {
        case ValueType::Number:
            return "a number";
        case ValueType::String:
            return "a string";
        default:
            return "a value of unknown kind";
    }
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        // tolower is undefined for negative values other than EOF, so a char above 127 has to go
        // through unsigned char first.
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

// Orders by the first differing letter once case is folded, then by length: "ab" comes before
// "ABC". It must agree with EqualsIgnoringCase, so that two spellings of a variable are one key in
// Variables.
bool CaseInsensitiveLess::operator()(const std::string& a, const std::string& b) const {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const int x = std::tolower(static_cast<unsigned char>(a[i]));
        const int y = std::tolower(static_cast<unsigned char>(b[i]));
        if (x != y) return x < y;
    }
    return a.size() < b.size();
}

// Searches in id order, so when two objects share a name the one with the lower id is found.
// Without a frame no name is an object.
std::optional<host::ObjectId> NameScope::Object(std::string_view name) const {
    if (!frame) return std::nullopt;
    for (host::ObjectId id = 0; id < frame->ObjectCount(); ++id) {
        if (EqualsIgnoringCase(frame->NameOf(id), name)) return id;
    }
    return std::nullopt;
}

int32_t NameScope::ExpressionNamed(std::string_view name) const {
    if (!vocabulary) return -1;
    for (const host::AceInfo& info : vocabulary->Expressions()) {
        std::string_view text = info.text;
        // An expression listed as "Name(" is matched by "name". Entries without text are skipped,
        // so an empty name finds nothing.
        if (!text.empty() && text.back() == '(') text.remove_suffix(1);
        if (!text.empty() && EqualsIgnoringCase(text, name)) return info.number;
    }
    return -1;
}

namespace {

using Type = ValueType;

// A host function, the kind of its arguments and of its result.
struct FunctionRule {
    const char* name;
    HostFunction function;
    Type arguments;  // Unknown: either kind, but both alike (Min, Max)
    Type result;     // Unknown: the kind of the arguments
};
// Looked up by name without regard to case; Str and Str$ are two names of one function. The number
// of arguments is not kept here: Named asks HostFunctionArity for it.
constexpr FunctionRule kFunctions[] = {
    {"RGB", HostFunction::RGB, Type::Number, Type::Number},
    {"Random", HostFunction::Random, Type::Number, Type::Number},
    {"FrameCount", HostFunction::FrameCount, Type::Number, Type::Number},
    {"Int", HostFunction::Int, Type::Number, Type::Number},
    {"Float", HostFunction::Float, Type::Number, Type::Number},
    {"Str", HostFunction::Str, Type::Number, Type::String},
    {"Str$", HostFunction::Str, Type::Number, Type::String},
    {"Val", HostFunction::Val, Type::String, Type::Number},
    {"Min", HostFunction::Min, Type::Unknown, Type::Unknown},
    {"Max", HostFunction::Max, Type::Unknown, Type::Unknown},
    {"Abs", HostFunction::Abs, Type::Number, Type::Number},
    {"Len", HostFunction::Len, Type::String, Type::Number},
    {"Sin", HostFunction::Sin, Type::Number, Type::Number},
    {"Cos", HostFunction::Cos, Type::Number, Type::Number},
    {"Sqrt", HostFunction::Sqrt, Type::Number, Type::Number},
    {"Round", HostFunction::Round, Type::Number, Type::Number},
};

// The kind two values have together, when both must be alike; Unknown
// stands for either.
std::optional<Type> Alike(Type a, Type b) {
    // Unknown gives way to the other kind: Unknown with String is String, and two Unknowns stay
    // Unknown. Only Number against String has no answer.
    if (a == Type::Unknown) return b;
    if (b == Type::Unknown || a == b) return a;
    return std::nullopt;
}

// A parsed part of an expression: its tree, its kind, where it starts.
struct Part {
    Expr expr;
    Type type;
    // Messages about the part point here. An operator's result takes the offset of its left
    // operand, a bracketed part that of its '('.
    size_t offset;
};

// One Parser reads one expression. It keeps references to the tokens, position, scope and error it
// is given, so these must outlive it, and the token list must hold at least one token.
class Parser {
public:
    Parser(const std::vector<Token>& tokens, size_t& position, const NameScope& scope,
           ParseError& error)
        : tokens_(tokens), at_(position), scope_(scope), error_(error) {}

    std::optional<Part> Or() { return Binary(0); }

private:
    // Binary levels, loosest first.
    struct Level {
        std::initializer_list<std::pair<std::string_view, ExprOp>> ops;
        // False lets the level take a single operator: in "1 < 2 < 3" the second '<' is left
        // unread for whoever called the parser.
        bool chains;
    };

    const Token& Peek(size_t ahead = 0) const {
        // Looking beyond the end gives the last token again, so callers may look ahead without
        // checking bounds. An empty list would make size() - 1 wrap around.
        const size_t i = std::min(at_ + ahead, tokens_.size() - 1);
        return tokens_[i];
    }
    bool IsSymbol(std::string_view symbol, size_t ahead = 0) const {
        const Token& t = Peek(ahead);
        return t.kind == TokenKind::Symbol && t.text == symbol;
    }
    // Stores the error and returns nullopt, so that a method returning any kind of optional can
    // write `return Fail(...)`. An Error token brings its own message, which replaces the one
    // passed in.
    std::nullopt_t Fail(const Token& at, std::string message) {
        if (at.kind == TokenKind::Error) {
            error_ = {at.offset, at.value};
        } else {
            error_ = {at.offset, std::move(message)};
        }
        return std::nullopt;
    }
    // For errors about a part already parsed, which has an offset but no token at hand.
    std::nullopt_t FailAt(size_t offset, std::string message) {
        error_ = {offset, std::move(message)};
        return std::nullopt;
    }
    static std::string Describe(const Token& t) {
        if (t.kind == TokenKind::End) return "the end of the line";
        return "'" + std::string(t.text) + "'";
    }
    // An operand of an operator that works on numbers.
    bool NumberOperand(const Part& operand, std::string_view op) {
        // Unknown is let through: only a value known to be a string is refused here.
        if (operand.type != Type::String) return true;
        FailAt(operand.offset, "a string where a number is expected: '" + std::string(op) +
                                   "' works on numbers (Val(text) reads a text's number)");
        return false;
    }

    // Reads its operands one level tighter, then loops over its own operators, which makes them
    // group from the left: 10 - 4 - 3 is (10 - 4) - 3. In "1 + 2 * 3" the sum level reads 1, sees
    // '+', and asks the product level for the right side, which returns 2 * 3 as one part.
    std::optional<Part> Binary(int level) {
        static const Level kLevels[] = {
            {{{"|", ExprOp::BitOr}}, true},
            {{{"^", ExprOp::BitXor}}, true},
            {{{"&", ExprOp::BitAnd}}, true},
            {{{"=", ExprOp::Equal},
              {"==", ExprOp::Equal},
              {"<>", ExprOp::NotEqual},
              {"!=", ExprOp::NotEqual},
              {"<=", ExprOp::LessEqual},
              {">=", ExprOp::GreaterEqual},
              {"<", ExprOp::Less},
              {">", ExprOp::Greater}},
             false},
            {{{"<<", ExprOp::ShiftLeft}, {">>", ExprOp::ShiftRight}}, true},
            {{{"+", ExprOp::Add}, {"-", ExprOp::Subtract}}, true},
            {{{"*", ExprOp::Multiply}, {"/", ExprOp::Divide}, {"%", ExprOp::Modulo}}, true},
        };
        constexpr int kCount = int(sizeof kLevels / sizeof kLevels[0]);
        if (level == kCount) return Unary();
        std::optional<Part> left = Binary(level + 1);
        if (!left) return std::nullopt;
        while (true) {
            const ExprOp* found = nullptr;
            // IsSymbol compares the token's whole text, so '<' does not match a "<=" token and the
            // order of the entries has no effect.
            for (const auto& op : kLevels[level].ops) {
                if (IsSymbol(op.first)) found = &op.second;
            }
            if (!found) return left;
            const ExprOp op = *found;
            const Token& opToken = Peek();
            // Counted here because a chain such as 1 + 1 + 1 makes the tree one node deeper with
            // each operator while the parser itself nests no further; the nesting limit in Unary
            // would not notice it.
            if (++operators_ > kMaxOperators) return Fail(opToken, "an expression too long");
            ++at_;
            std::optional<Part> right = Binary(level + 1);
            if (!right) return std::nullopt;
            // The kinds are checked before the two trees are moved into the new node, while both
            // parts are still whole.
            std::optional<Type> type = Combined(op, opToken.text, *left, *right);
            if (!type) return std::nullopt;
            left = Part{Expr::Binary(op, std::move(left->expr), std::move(right->expr)), *type,
                        left->offset};
            if (!kLevels[level].chains) return left;
        }
    }

    // The kind of `left op right`, or nullopt (and the error) when the two
    // do not go with the operator.
    std::optional<Type> Combined(ExprOp op, std::string_view text, const Part& left,
                                 const Part& right) {
        if (op == ExprOp::Add) {
            // A string on either side joins the two as text.
            if (left.type == Type::String || right.type == Type::String) return Type::String;
            if (left.type == Type::Number && right.type == Type::Number) return Type::Number;
            // At least one side is Unknown and neither is a string, so the result may turn out to
            // be a sum or a joined text.
            return Type::Unknown;
        }
        // Relies on the comparison operators standing together in ExprOp, from Equal to
        // GreaterEqual; an operator placed between them would be taken for a comparison.
        if (op >= ExprOp::Equal && op <= ExprOp::GreaterEqual) {
            if (!Alike(left.type, right.type)) {
                FailAt(right.offset, std::string("'") + std::string(text) + "' compares " +
                                         kvs::Describe(left.type) + " with " +
                                         kvs::Describe(right.type) +
                                         ": Str(number) or Val(text) makes them alike");
                return std::nullopt;
            }
            // Whatever is compared, the result is a number, so ("a" = "b") + 1 is accepted.
            return Type::Number;
        }
        // The left side is tested first and stops the test, so with two strings the message points
        // at the left one.
        if (!NumberOperand(left, text) || !NumberOperand(right, text)) return std::nullopt;
        return Type::Number;
    }

    // Every value is read through here, those in brackets, arguments and after signs included,
    // which makes depth_ the nesting level. A lone value is at depth 1, so 64 brackets around it
    // reach 65, the last depth accepted, and a 65th is refused. That early return leaves depth_
    // raised, which does not matter since an error ends the parse.
    std::optional<Part> Unary() {
        // The expression's top is level 0.
        if (++depth_ > kMaxNesting + 1) return Fail(Peek(), "an expression nested too deeply");
        std::optional<Part> result;
        if (IsSymbol("-") || IsSymbol("+") || IsSymbol("~")) {
            const Token& opToken = Peek();
            const std::string_view op = opToken.text;
            ++at_;
            std::optional<Part> operand = Unary();
            // When the operand failed or is a string, the error is already stored and result stays
            // empty.
            if (operand && NumberOperand(*operand, op)) {
                // A '+' adds no node: the operand's tree is used as it is, after the same check
                // that refuses strings.
                Expr expr = op == "-"   ? Negated(std::move(operand->expr))
                            : op == "~" ? Expr::Unary(ExprOp::BitNot, std::move(operand->expr))
                                        : std::move(operand->expr);
                result = Part{std::move(expr), Type::Number, opToken.offset};
            }
        } else {
            result = Power();
        }
        --depth_;
        return result;
    }

    // A negated constant is folded, so -2147483648 is the constant it reads as.
    static Expr Negated(Expr operand) {
        if (operand.op() == ExprOp::Constant && operand.constantKind() == host::ValueKind::Int) {
            // Subtracting as unsigned avoids signed overflow. The literal 2147483648 arrives from
            // Primary already wrapped to -2147483648, and 0 - 0x80000000 is 0x80000000 again, so
            // the value stays -2147483648.
            return Expr::Int(int32_t(0u - uint32_t(operand.intValue())));
        }
        if (operand.op() == ExprOp::Constant && operand.constantKind() == host::ValueKind::Float) {
            return Expr::Float(-operand.floatValue());
        }
        return Expr::Unary(ExprOp::Negate, std::move(operand));
    }

    // Binds tighter than a sign before it and looser than one after it: -2 ** 2 is -(2 ** 2), and
    // 2 ** -1 is accepted. Reading the exponent through Unary also groups from the right, so 2 **
    // 3 ** 2 is 2 ** 9, and counts each further power as a nesting level, since operators_ does
    // not count it.
    std::optional<Part> Power() {
        std::optional<Part> base = Primary();
        if (!base || !IsSymbol("**")) return base;
        ++at_;
        std::optional<Part> exponent = Unary();
        if (!exponent || !NumberOperand(*base, "**") || !NumberOperand(*exponent, "**")) {
            return std::nullopt;
        }
        return Part{Expr::Binary(ExprOp::Power, std::move(base->expr), std::move(exponent->expr)),
                    Type::Number, base->offset};
    }

    // '(' already seen when this is called; reads up to and with ')'.
    std::optional<std::vector<Part>> Arguments() {
        std::vector<Part> args;
        // An empty list is accepted only here, right after the '('. After a comma a value must
        // follow, so "1,)" fails in Primary.
        if (IsSymbol(")")) {
            ++at_;
            return args;
        }
        while (true) {
            std::optional<Part> arg = Or();
            if (!arg) return std::nullopt;
            args.push_back(std::move(*arg));
            if (IsSymbol(")")) {
                ++at_;
                return args;
            }
            if (!IsSymbol(",")) {
                Fail(Peek(), "expected ',' or ')' but found " + Describe(Peek()));
                return std::nullopt;
            }
            ++at_;
        }
    }

    // Moves the trees out and leaves the parts without them, so it comes after the checks; kinds
    // and offsets remain readable.
    static std::vector<Expr> Trees(std::vector<Part>& parts) {
        std::vector<Expr> trees;
        trees.reserve(parts.size());
        for (Part& part : parts) trees.push_back(std::move(part.expr));
        return trees;
    }

    std::optional<Part> Primary() {
        const Token& t = Peek();
        switch (t.kind) {
            case TokenKind::Number:
                ++at_;
                if (t.isFloat) return Part{Expr::Float(t.real), Type::Number, t.offset};
                // Keeps the low 32 bits, so 2147483648 becomes -2147483648. This lets Negated
                // produce the smallest integer from a literal that is itself out of range.
                return Part{Expr::Int(int32_t(uint32_t(uint64_t(t.integer)))), Type::Number,
                            t.offset};
            case TokenKind::String:
                ++at_;
                return Part{Expr::String(t.value), Type::String, t.offset};
            case TokenKind::Name:
                return Named();
            case TokenKind::Symbol:
                if (t.text == "(") {
                    ++at_;
                    std::optional<Part> inner = Or();
                    if (!inner) return std::nullopt;
                    if (!IsSymbol(")")) {
                        return Fail(Peek(), "expected ')' but found " + Describe(Peek()));
                    }
                    ++at_;
                    // An error about the whole bracket then points at its '(' and not at the first
                    // value inside.
                    inner->offset = t.offset;
                    return inner;
                }
                break;
            default:
                break;
        }
        // Reached by the end of the line, by an Error token, whose own message Fail prefers, and
        // by any symbol that cannot start a value.
        return Fail(t, "expected a value but found " + Describe(t));
    }

    // What follows the name decides first: '(' makes it a function and '.' an object, even if a
    // variable has the same name. A bare name is looked up as a variable; the object lookup after
    // that only serves to give a more helpful message.
    std::optional<Part> Named() {
        const Token& name = Peek();
        if (IsSymbol("(", 1)) {
            for (const FunctionRule& f : kFunctions) {
                if (!EqualsIgnoringCase(f.name, name.text)) continue;
                // Skips the name and the '(', as Arguments expects.
                at_ += 2;
                std::optional<std::vector<Part>> args = Arguments();
                if (!args) return std::nullopt;
                const int32_t arity = host::HostFunctionArity(f.function);
                if (int32_t(args->size()) != arity) {
                    return Fail(name, std::string(f.name) + " takes " + std::to_string(arity) +
                                          (arity == 1 ? " argument" : " arguments") + ", not " +
                                          std::to_string(args->size()));
                }
                std::optional<Type> result = FunctionResult(f, *args);
                if (!result) return std::nullopt;
                return Part{Expr::Function(f.function, Trees(*args)), *result, name.offset};
            }
            return Fail(name, "unknown function '" + std::string(name.text) + "'");
        }
        if (IsSymbol(".", 1)) return ObjectExpression();
        if (scope_.variables) {
            auto found = scope_.variables->find(std::string(name.text));
            if (found != scope_.variables->end()) {
                ++at_;
                // The kind may still be Unknown, and the variable is then accepted wherever either
                // kind is.
                return Part{Expr::Global(found->second.slot), found->second.type, name.offset};
            }
        }
        if (scope_.Object(name.text)) {
            return Fail(name, "an object is not a value here: write " + std::string(name.text) +
                                  ".Expression(...)");
        }
        return Fail(name, "unknown name '" + std::string(name.text) + "'");
    }

    // For Min and Max the kind is gathered from argument to argument: Min(1, "a") starts Unknown,
    // becomes Number at 1 and fails at "a", while a number beside an Unknown gives Number. Other
    // functions check each argument against the one kind in their rule.
    std::optional<Type> FunctionResult(const FunctionRule& f, const std::vector<Part>& args) {
        if (f.arguments == Type::Unknown) {
            Type kind = Type::Unknown;
            for (const Part& arg : args) {
                std::optional<Type> alike = Alike(kind, arg.type);
                if (!alike) {
                    FailAt(arg.offset, std::string(f.name) +
                                           " takes two numbers or two strings, not " +
                                           kvs::Describe(kind) + " and " + kvs::Describe(arg.type));
                    return std::nullopt;
                }
                kind = *alike;
            }
            return f.result == Type::Unknown ? kind : f.result;
        }
        for (const Part& arg : args) {
            if (!Alike(f.arguments, arg.type)) {
                FailAt(arg.offset, std::string(f.name) + " takes " + kvs::Describe(f.arguments) +
                                       ", not " + kvs::Describe(arg.type));
                return std::nullopt;
            }
        }
        return f.result;
    }

    std::optional<Part> ObjectExpression() {
        const Token& objectName = Peek();
        std::optional<host::ObjectId> object = scope_.Object(objectName.text);
        if (!object)
            return Fail(objectName, "no object named '" + std::string(objectName.text) + "'");
        // An object was found, so scope_.frame is set: Object finds nothing without a frame.
        if (scope_.frame->KindOf(*object) != host::ObjectKind::Kanvo) {
            return Fail(objectName, "'" + std::string(objectName.text) + "' has no expressions");
        }
        at_ += 2;  // the name and '.'
        const Token& which = Peek();
        int32_t number = -1;
        // '#' and a whole number choose an expression by its number. With a fraction the test
        // fails, and the '#' is reported as not being a name.
        if (IsSymbol("#") && Peek(1).kind == TokenKind::Number && !Peek(1).isFloat) {
            number = int32_t(Peek(1).integer);
            // Without a vocabulary the count is 0, so every number is refused.
            const int32_t count =
                scope_.vocabulary ? int32_t(scope_.vocabulary->Expressions().size()) : 0;
            if (number < 0 || number >= count) {
                return Fail(Peek(1), "there is no expression " + std::to_string(Peek(1).integer));
            }
            at_ += 2;
        } else if (which.kind == TokenKind::Name) {
            number = scope_.ExpressionNamed(which.text);
            if (number < 0) {
                return Fail(which, "'" + std::string(objectName.text) + "' has no expression '" +
                                       std::string(which.text) + "'");
            }
            ++at_;
        } else {
            return Fail(which,
                        "expected an expression name after '.' but found " + Describe(which));
        }
        if (!IsSymbol("(")) {
            return Fail(Peek(),
                        "expected '(' after the expression name but found " + Describe(Peek()));
        }
        ++at_;
        std::optional<std::vector<Part>> args = Arguments();
        if (!args) return std::nullopt;
        const host::AceInfo* info = scope_.vocabulary
                                        ? scope_.vocabulary->Find(host::AceKind::Expression, number)
                                        : nullptr;
        Type result = Type::Unknown;
        // For an entry that is not described, neither the number nor the kinds of the arguments
        // are checked, and the result stays Unknown.
        if (info && info->described) {
            std::string name = info->text;
            if (!name.empty() && name.back() == '(') name.pop_back();
            if (info->ParamCount() != int32_t(args->size())) {
                return Fail(which, name + " takes " + std::to_string(info->ParamCount()) +
                                       (info->ParamCount() == 1 ? " argument" : " arguments") +
                                       ", not " + std::to_string(args->size()));
            }
            for (size_t k = 0; k < args->size(); ++k) {
                const Type wanted =
                    info->paramTypes[k] == host::kExpTypeString ? Type::String : Type::Number;
                // `wanted` is a definite kind here, so this fails only for an argument known to be
                // of the other kind.
                if (!Alike(wanted, (*args)[k].type)) {
                    return FailAt((*args)[k].offset, name + " takes " + kvs::Describe(wanted) +
                                                         " for \"" + info->paramTitles[k] +
                                                         "\", not " +
                                                         kvs::Describe((*args)[k].type));
                }
            }
            result = info->ReturnsString() ? Type::String : Type::Number;
        }
        return Part{Expr::ObjectExpression(*object, number, Trees(*args)), result,
                    objectName.offset};
    }

    const std::vector<Token>& tokens_;
    size_t& at_;
    const NameScope& scope_;
    ParseError& error_;
    // How many calls of Unary are open at the moment; it goes down again as each returns.
    int depth_ = 0;
    // Counts over the whole expression, brackets and arguments included, and does not go down.
    // With 64 as kMaxNesting, the sum asserted below is 1000 + 2 * 65 + 1 = 1131.
    int operators_ = 0;
    // Trees are walked recursively when they run and when they go: a bound
    // on their size keeps both within the stack.
    static constexpr int kMaxOperators = 1000;
    // A path from the root to a leaf crosses binary operators (at most all of
    // them), and within each of the at most kMaxNesting + 1 unary levels at
    // most two nodes: a negation or complement, or a power over a call. So
    // nothing the parser accepts is deeper than the engine takes.
    static_assert(kMaxOperators + 2 * (kMaxNesting + 1) + 1 <= host::kMaxExpressionDepth);
};

}  // namespace

// Stops at the first token that cannot continue the expression and does not treat it as an error;
// a caller that wants nothing more must look at tokens[position]. After a failure, position is
// wherever the parser stopped.
std::optional<TypedExpr> ParseExpression(const std::vector<Token>& tokens, size_t& position,
                                         const NameScope& scope, ParseError& error) {
    Parser parser(tokens, position, scope, error);
    std::optional<Part> part = parser.Or();
    if (!part) return std::nullopt;
    return TypedExpr{std::move(part->expr), part->type};
}

std::optional<TypedExpr> ParseWholeExpression(std::string_view text, size_t offset,
                                              const NameScope& scope, ParseError& error) {
    std::vector<Token> tokens = Tokenize(text);
    // Shifted before parsing, because parts and errors copy the offsets: with offset 10, a fault 3
    // characters into the text is reported at 13.
    for (Token& t : tokens) t.offset += offset;
    size_t position = 0;
    std::optional<TypedExpr> expr = ParseExpression(tokens, position, scope, error);
    if (!expr) return std::nullopt;
    // The expression ended here, so anything but End is left over, as the second '<' in "1 < 2 <
    // 3" or the 2 in "1 2".
    const Token& rest = tokens[std::min(position, tokens.size() - 1)];
    if (rest.kind != TokenKind::End) {
        error = {rest.offset,
                 rest.kind == TokenKind::Error
                     ? rest.value
                     : "unexpected '" + std::string(rest.text) + "' after the expression"};
        return std::nullopt;
    }
    return expr;
}

// Only looks and does not move the position. The spellings are those of the comparison level in
// Parser::Binary, so a new one belongs in both places.
std::optional<host::CompareOp> ComparisonAt(const std::vector<Token>& tokens, size_t position) {
    if (position >= tokens.size() || tokens[position].kind != TokenKind::Symbol)
        return std::nullopt;
    const std::string_view s = tokens[position].text;
    if (s == "=" || s == "==") return host::CompareOp::Equal;
    if (s == "<>" || s == "!=") return host::CompareOp::Different;
    if (s == "<") return host::CompareOp::Less;
    if (s == "<=") return host::CompareOp::LessEqual;
    if (s == ">") return host::CompareOp::Greater;
    if (s == ">=") return host::CompareOp::GreaterEqual;
    return std::nullopt;
}

}  // namespace kvs
