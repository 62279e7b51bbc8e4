// The point-string parser behind "Add points from string": a game writes a
// polygon as text, "10,20 30,40", "(10;20)(30;40)" or "x10y20x30y40".
#pragma once

#include <string_view>
#include <vector>

#include "draw/point_list.h"

// The characters that separate numbers. Lower-case x and y count, so that
// "x10y20" reads as two numbers; upper-case X and Y do not.
inline constexpr std::string_view kPointSeparators = " ,;()\n\r\txy";

bool IsPointSeparator(char c);

// The leading decimal number of `token`, rounded to a float: optional white
// space, optional sign, digits with an optional point, an optional exponent.
// Reading stops at the first character that doesn't fit; a token that does not
// start with a number gives 0. Only decimal notation counts: "inf", "nan" and
// "0X1A" read as 0. A number too large for a double gives an infinity, one too
// small a zero, with its sign.
float ParsePointNumber(std::string_view token);

// Splits `text` at every run of separators; tokens alternate x, y, and each y
// completes a point. An x without its y at the end is dropped.
std::vector<PolygonPoint> ParsePointString(std::string_view text);
