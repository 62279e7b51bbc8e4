// A place in one script line, moved along by what the language reads there:
// keywords, names and symbols. Every part of the compiler scans its lines
// with it, so a word is read one way everywhere and no keyword's length is
// counted by hand.
#pragma once

#include <string>
#include <string_view>

#include "compile_context.h"
#include "lexer.h"

namespace kvs {

// The language's own words. Letters match without regard to case.
namespace keyword {
constexpr std::string_view kFrame = "frame";
constexpr std::string_view kFrames = "frames";
constexpr std::string_view kWhen = "when";
constexpr std::string_view kAnd = "and";
constexpr std::string_view kNot = "not";
constexpr std::string_view kEvery = "every";
constexpr std::string_view kSet = "set";
constexpr std::string_view kPrint = "print";
constexpr std::string_view kScroll = "scroll";
constexpr std::string_view kMove = "move";
constexpr std::string_view kTo = "to";
constexpr std::string_view kIs = "is";
constexpr std::string_view kOverlapping = "overlapping";
}  // namespace keyword

class LineScanner {
public:
    explicit LineScanner(const Line& line) : LineScanner(line, line.indent) {}
    LineScanner(const Line& line, size_t at);

    const Line& line() const { return *line_; }
    size_t at() const { return at_; }
    std::string_view Rest() const { return line_->text.substr(at_); }
    bool AtEnd() const { return at_ >= line_->text.size(); }

    // Whether `word` stands here as a whole word (not the start of a longer
    // name), without moving.
    bool Sees(std::string_view word) const;
    // The same, moving past the word and the blanks after it when it does.
    bool Keyword(std::string_view word);
    // The name that stands here, moving past it and the blanks after it;
    // empty, without moving, when none does.
    std::string_view Name();
    // Whether `symbol` stands here, moving past it and the blanks after it
    // when it does.
    bool Symbol(char symbol);

    [[noreturn]] void Fail(std::string message) const {
        kvs::Fail(*line_, at_, std::move(message));
    }

private:
    void SkipBlanks() { at_ = kvs::SkipBlanks(line_->text, at_); }

    const Line* line_;  // outlives the scanner
    size_t at_;
};

}  // namespace kvs
