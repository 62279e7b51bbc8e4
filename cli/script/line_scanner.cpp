/*
 * Moves a position through one line as words and symbols are read; a successful read also consumes
 * the blanks after it, and a failed one leaves the position alone.
 */
#include "line_scanner.h"

#include <algorithm>

namespace kvs {

// Clamped because `substr` in `Rest()` throws for a position past the end.
LineScanner::LineScanner(const Line& line, size_t at)
    : line_(&line), at_(std::min(at, line.text.size())) {}

bool LineScanner::Sees(std::string_view word) const {
    std::string_view rest = Rest();
    if (rest.size() < word.size() || !EqualsIgnoringCase(rest.substr(0, word.size()), word)) {
        return false;
    }
    // "frames" is not taken for "frame", since 's' could continue the name.
    return rest.size() == word.size() || !IsNameChar(rest[word.size()]);
}

bool LineScanner::Keyword(std::string_view word) {
    if (!Sees(word)) return false;
    at_ += word.size();
    SkipBlanks();
    return true;
}

std::string_view LineScanner::Name() {
    const size_t end = NameEnd(line_->text, at_);
    std::string_view name = line_->text.substr(at_, end - at_);
    if (!name.empty()) {
        at_ = end;
        SkipBlanks();
    }
    return name;
}

bool LineScanner::Symbol(char symbol) {
    if (AtEnd() || line_->text[at_] != symbol) return false;
    ++at_;
    SkipBlanks();
    return true;
}

}  // namespace kvs
