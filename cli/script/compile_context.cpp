/*
 * Turns script text into typed expressions, constant values and file paths, and ends the compile
 * by throwing at the first error. Parsing sees only the names known at the time of the call, so
 * objects and variables must be entered before text that uses them is parsed. Constants can be
 * worked out even before the frame exists.
 */
#include "compile_context.h"

#include <filesystem>

namespace kvs {

void Fail(const Line& line, size_t offset, std::string message) {
    throw ScriptError{line.number, offset, std::move(message)};
}

CompileContext::CompileContext(const ScriptSource& source, const host::Plugin& plugin,
                               const host::Vocabulary& vocabulary)
    : source(source), plugin(plugin), vocabulary(vocabulary) {}

CompileContext::~CompileContext() = default;

NameScope CompileContext::Scope() const {
    return NameScope{frame.get(), &vocabulary, &variables};
}

TypedExpr CompileContext::TypedExpression(const Line& line, std::string_view text, size_t offset,
                                          const Expected& expected) {
    if (Trimmed(text).empty()) Fail(line, offset, "expected a value");
    ParseError error;
    std::optional<TypedExpr> expr = ParseWholeExpression(text, offset, Scope(), error);
    if (!expr) Fail(line, error.offset, error.message);
    // A kind still Unknown on either side passes, so only two known, differing kinds fail.
    if (expected.type != ValueType::Unknown && expr->type != ValueType::Unknown &&
        expr->type != expected.type) {
        // Points past the leading blanks: two blanks before the value and an offset of 10 report
        // 12.
        Fail(line, offset + size_t(Trimmed(text).data() - text.data()),
             "expected " + expected.what + ", not " + Describe(expr->type));
    }
    return std::move(*expr);
}

host::OwnedValue CompileContext::Constant(const Line& line, std::string_view text, size_t offset) {
    ParseError error;
    std::optional<TypedExpr> expr = ParseWholeExpression(text, offset, Scope(), error);
    if (!expr) Fail(line, error.offset, error.message);
    // Made at the first constant that needs it and kept for later ones; once the real frame
    // exists, that one evaluates instead.
    if (!frame && !scratch_) {
        scratch_ = std::make_unique<host::Frame>(plugin, &vocabulary, host::FrameSettings{1, 1, 0});
    }
    return (frame ? *frame : *scratch_).Evaluate(expr->expr);
}

std::string CompileContext::ResolvePath(const std::string& path) const {
    std::filesystem::path file(path);
    if (file.is_absolute() || source.baseDir.empty()) return path;
    return (std::filesystem::path(source.baseDir) / file).string();
}

}  // namespace kvs
