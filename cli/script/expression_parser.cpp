#include "expression_parser.h"

#include <cctype>

namespace kvs {

using host::Expr;
using host::ExprOp;
using host::HostFunction;

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

bool CaseInsensitiveLess::operator()(const std::string& a, const std::string& b) const {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const int x = std::tolower(static_cast<unsigned char>(a[i]));
        const int y = std::tolower(static_cast<unsigned char>(b[i]));
        if (x != y) return x < y;
    }
    return a.size() < b.size();
}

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
        if (!text.empty() && text.back() == '(') text.remove_suffix(1);
        if (!text.empty() && EqualsIgnoringCase(text, name)) return info.number;
    }
    return -1;
}

namespace {

struct FunctionName {
    const char* name;
    HostFunction function;
};
constexpr FunctionName kFunctions[] = {
    {"RGB", HostFunction::RGB},
    {"Random", HostFunction::Random},
    {"FrameCount", HostFunction::FrameCount},
    {"Int", HostFunction::Int},
    {"Float", HostFunction::Float},
    {"Str", HostFunction::Str},
    {"Str$", HostFunction::Str},
    {"Val", HostFunction::Val},
    {"Min", HostFunction::Min},
    {"Max", HostFunction::Max},
    {"Abs", HostFunction::Abs},
    {"Len", HostFunction::Len},
    {"Sin", HostFunction::Sin},
    {"Cos", HostFunction::Cos},
    {"Sqrt", HostFunction::Sqrt},
    {"Round", HostFunction::Round},
};

class Parser {
public:
    Parser(const std::vector<Token>& tokens, size_t& position, const NameScope& scope,
           ParseError& error)
        : tokens_(tokens), at_(position), scope_(scope), error_(error) {}

    std::optional<Expr> Or() { return Binary(0); }

private:
    // Binary levels, loosest first.
    struct Level {
        std::initializer_list<std::pair<std::string_view, ExprOp>> ops;
        bool chains;
    };

    const Token& Peek(size_t ahead = 0) const {
        const size_t i = std::min(at_ + ahead, tokens_.size() - 1);
        return tokens_[i];
    }
    bool IsSymbol(std::string_view symbol, size_t ahead = 0) const {
        const Token& t = Peek(ahead);
        return t.kind == TokenKind::Symbol && t.text == symbol;
    }
    std::nullopt_t Fail(const Token& at, std::string message) {
        if (at.kind == TokenKind::Error) {
            error_ = {at.offset, at.value};
        } else {
            error_ = {at.offset, std::move(message)};
        }
        return std::nullopt;
    }
    static std::string Describe(const Token& t) {
        if (t.kind == TokenKind::End) return "the end of the line";
        return "'" + std::string(t.text) + "'";
    }

    std::optional<Expr> Binary(int level) {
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
        std::optional<Expr> left = Binary(level + 1);
        if (!left) return std::nullopt;
        while (true) {
            const ExprOp* found = nullptr;
            for (const auto& op : kLevels[level].ops) {
                if (IsSymbol(op.first)) found = &op.second;
            }
            if (!found) return left;
            const ExprOp op = *found;
            const Token& opToken = Peek();
            if (++operators_ > kMaxOperators) return Fail(opToken, "an expression too long");
            ++at_;
            std::optional<Expr> right = Binary(level + 1);
            if (!right) return std::nullopt;
            left = Expr::Binary(op, std::move(*left), std::move(*right));
            if (!kLevels[level].chains) return left;
        }
    }

    std::optional<Expr> Unary() {
        // The expression's top is level 0.
        if (++depth_ > kMaxNesting + 1) return Fail(Peek(), "an expression nested too deeply");
        std::optional<Expr> result;
        if (IsSymbol("-") || IsSymbol("+") || IsSymbol("~")) {
            const std::string_view op = Peek().text;
            ++at_;
            std::optional<Expr> operand = Unary();
            if (operand) {
                if (op == "-") {
                    result = Negated(std::move(*operand));
                } else if (op == "~") {
                    result = Expr::Unary(ExprOp::BitNot, std::move(*operand));
                } else {
                    result = std::move(operand);
                }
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
            return Expr::Int(int32_t(0u - uint32_t(operand.intValue())));
        }
        if (operand.op() == ExprOp::Constant && operand.constantKind() == host::ValueKind::Float) {
            return Expr::Float(-operand.floatValue());
        }
        return Expr::Unary(ExprOp::Negate, std::move(operand));
    }

    std::optional<Expr> Power() {
        std::optional<Expr> base = Primary();
        if (!base || !IsSymbol("**")) return base;
        ++at_;
        std::optional<Expr> exponent = Unary();
        if (!exponent) return std::nullopt;
        return Expr::Binary(ExprOp::Power, std::move(*base), std::move(*exponent));
    }

    // '(' already seen when this is called; reads up to and with ')'.
    std::optional<std::vector<Expr>> Arguments() {
        std::vector<Expr> args;
        if (IsSymbol(")")) {
            ++at_;
            return args;
        }
        while (true) {
            std::optional<Expr> arg = Or();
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

    std::optional<Expr> Primary() {
        const Token& t = Peek();
        switch (t.kind) {
            case TokenKind::Number:
                ++at_;
                if (t.isFloat) return Expr::Float(t.real);
                return Expr::Int(int32_t(uint32_t(uint64_t(t.integer))));
            case TokenKind::String:
                ++at_;
                return Expr::String(t.value);
            case TokenKind::Name:
                return Named();
            case TokenKind::Symbol:
                if (t.text == "(") {
                    ++at_;
                    std::optional<Expr> inner = Or();
                    if (!inner) return std::nullopt;
                    if (!IsSymbol(")")) {
                        return Fail(Peek(), "expected ')' but found " + Describe(Peek()));
                    }
                    ++at_;
                    return inner;
                }
                break;
            default:
                break;
        }
        return Fail(t, "expected a value but found " + Describe(t));
    }

    std::optional<Expr> Named() {
        const Token& name = Peek();
        if (IsSymbol("(", 1)) {
            for (const FunctionName& f : kFunctions) {
                if (!EqualsIgnoringCase(f.name, name.text)) continue;
                at_ += 2;
                std::optional<std::vector<Expr>> args = Arguments();
                if (!args) return std::nullopt;
                const int32_t arity = host::HostFunctionArity(f.function);
                if (int32_t(args->size()) != arity) {
                    return Fail(name, std::string(f.name) + " takes " + std::to_string(arity) +
                                          (arity == 1 ? " argument" : " arguments") + ", not " +
                                          std::to_string(args->size()));
                }
                return Expr::Function(f.function, std::move(*args));
            }
            return Fail(name, "unknown function '" + std::string(name.text) + "'");
        }
        if (IsSymbol(".", 1)) return ObjectExpression();
        if (scope_.variables) {
            auto found = scope_.variables->find(std::string(name.text));
            if (found != scope_.variables->end()) {
                ++at_;
                return Expr::Global(found->second);
            }
        }
        if (scope_.Object(name.text)) {
            return Fail(name, "an object is not a value here: write " + std::string(name.text) +
                                  ".Expression(...)");
        }
        return Fail(name, "unknown name '" + std::string(name.text) + "'");
    }

    std::optional<Expr> ObjectExpression() {
        const Token& objectName = Peek();
        std::optional<host::ObjectId> object = scope_.Object(objectName.text);
        if (!object)
            return Fail(objectName, "no object named '" + std::string(objectName.text) + "'");
        if (scope_.frame->KindOf(*object) != host::ObjectKind::Kanvo) {
            return Fail(objectName, "'" + std::string(objectName.text) + "' has no expressions");
        }
        at_ += 2;  // the name and '.'
        const Token& which = Peek();
        int32_t number = -1;
        if (IsSymbol("#") && Peek(1).kind == TokenKind::Number && !Peek(1).isFloat) {
            number = int32_t(Peek(1).integer);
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
        std::optional<std::vector<Expr>> args = Arguments();
        if (!args) return std::nullopt;
        const host::AceInfo* info = scope_.vocabulary
                                        ? scope_.vocabulary->Find(host::AceKind::Expression, number)
                                        : nullptr;
        if (info && info->described && info->ParamCount() != int32_t(args->size())) {
            std::string name = info->text;
            if (!name.empty() && name.back() == '(') name.pop_back();
            return Fail(which, name + " takes " + std::to_string(info->ParamCount()) +
                                   (info->ParamCount() == 1 ? " argument" : " arguments") +
                                   ", not " + std::to_string(args->size()));
        }
        return Expr::ObjectExpression(*object, number, std::move(*args));
    }

    const std::vector<Token>& tokens_;
    size_t& at_;
    const NameScope& scope_;
    ParseError& error_;
    int depth_ = 0;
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

std::optional<Expr> ParseExpression(const std::vector<Token>& tokens, size_t& position,
                                    const NameScope& scope, ParseError& error) {
    Parser parser(tokens, position, scope, error);
    return parser.Or();
}

std::optional<Expr> ParseWholeExpression(std::string_view text, size_t offset,
                                         const NameScope& scope, ParseError& error) {
    std::vector<Token> tokens = Tokenize(text);
    for (Token& t : tokens) t.offset += offset;
    size_t position = 0;
    std::optional<Expr> expr = ParseExpression(tokens, position, scope, error);
    if (!expr) return std::nullopt;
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
