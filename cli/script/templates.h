// Matching a written condition or action against registered display texts:
// "Draw rectangle (%0,%1,%2,%3) with color %4, outline %5 color %6" matches
// "Draw rectangle (10, 10, 50, 40) with color RGB(255,0,0), outline 1 color 0"
// with each placeholder holding the text of one parameter.
//
// Letters match without regard to case; a blank in the display text matches
// any run of blanks, none included; blanks around a parameter are not part of
// it. A parameter's text ends at the first place where the rest of the display
// text matches outside brackets and strings; if the rest of the line then does
// not match, later places are tried.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace kvs {

struct Placeholder {
    size_t begin = 0, end = 0;  // in the matched text
    bool present = false;
};

// Parameters by number (0 to 11: %0 to %9, %A, %B). `text` is a display text
// without its leading "%o: ". Nullopt when the line does not match.
std::optional<std::vector<Placeholder>> MatchDisplayText(std::string_view text,
                                                         std::string_view line);

// The display text without "%o: " or "%o " at its start.
std::string_view WithoutObject(std::string_view text);

}  // namespace kvs
