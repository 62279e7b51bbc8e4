#include "draw/point_string.h"

#include <charconv>
#include <cstdint>
#include <limits>

bool IsPointSeparator(char c) {
    switch (c) {
        case ' ':
        case ',':
        case ';':
        case '(':
        case ')':
        case '\n':
        case '\r':
        case '\t':
        case 'x':
        case 'y':
            return true;
        default:
            return false;
    }
}

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
// The white space a C number reader skips; space, tab and the line ends never
// reach a token, being separators.
bool IsLeadingSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// The shape of a decimal number as it was scanned, enough to tell an overflow
// from an underflow when the double range is exceeded.
struct ScannedNumber {
    size_t mantissaBegin = 0;
    size_t integerDigits = 0;
    size_t fractionDigits = 0;
    size_t end = 0;
    int64_t exponent = 0;  // saturated well beyond any double's range
};

// The power of ten of the first non-zero digit, plus the written exponent;
// only the sign matters: a value out of range is huge when it is >= 0.
int64_t LeadingPowerOfTen(std::string_view token, const ScannedNumber& number) {
    size_t position = number.mantissaBegin;
    for (size_t i = 0; i < number.integerDigits; ++i, ++position) {
        if (token[position] != '0') {
            return int64_t(number.integerDigits - 1 - i) + number.exponent;
        }
    }
    if (number.fractionDigits > 0) ++position;  // the decimal point
    for (size_t i = 0; i < number.fractionDigits; ++i, ++position) {
        if (token[position] != '0') return -int64_t(i + 1) + number.exponent;
    }
    return -1;  // all zeros: never out of range
}

}  // namespace

float ParsePointNumber(std::string_view token) {
    size_t i = 0;
    const size_t n = token.size();
    while (i < n && IsLeadingSpace(token[i])) ++i;
    bool negative = false;
    if (i < n && (token[i] == '+' || token[i] == '-')) {
        negative = token[i] == '-';
        ++i;
    }

    ScannedNumber number;
    number.mantissaBegin = i;
    while (i < n && IsDigit(token[i])) ++i, ++number.integerDigits;
    if (i < n && token[i] == '.') {
        size_t afterPoint = i + 1;
        while (afterPoint < n && IsDigit(token[afterPoint])) ++afterPoint, ++number.fractionDigits;
        // A lone point is no number, but "5." is.
        if (number.integerDigits + number.fractionDigits > 0) i = afterPoint;
    }
    if (number.integerDigits + number.fractionDigits == 0) return 0.0f;
    number.end = i;

    // An exponent counts only with at least one digit: "1e" and "1e+" read as 1.
    if (i < n && (token[i] == 'e' || token[i] == 'E')) {
        size_t j = i + 1;
        bool negativeExponent = false;
        if (j < n && (token[j] == '+' || token[j] == '-')) negativeExponent = token[j++] == '-';
        if (j < n && IsDigit(token[j])) {
            constexpr int64_t kSaturated = int64_t(1) << 40;
            int64_t exponent = 0;
            for (; j < n && IsDigit(token[j]); ++j) {
                if (exponent < kSaturated) exponent = exponent * 10 + (token[j] - '0');
            }
            number.exponent = negativeExponent ? -exponent : exponent;
            number.end = j;
        }
    }

    // The scan above fixed the extent, so from_chars sees only decimal
    // notation, and it reads the same whatever the process locale.
    const char* first = token.data() + number.mantissaBegin;
    const char* last = token.data() + number.end;
    double value = 0.0;
    auto [stop, error] = std::from_chars(first, last, value, std::chars_format::general);
    (void)stop;
    if (error == std::errc::result_out_of_range) {
        value =
            LeadingPowerOfTen(token, number) >= 0 ? std::numeric_limits<double>::infinity() : 0.0;
    } else if (error != std::errc()) {
        value = 0.0;
    }
    return float(negative ? -value : value);
}

std::vector<PolygonPoint> ParsePointString(std::string_view text) {
    std::vector<PolygonPoint> points;
    const size_t n = text.size();
    size_t i = 0;
    bool haveX = false;
    float x = 0.0f;
    while (i < n) {
        while (i < n && IsPointSeparator(text[i])) ++i;
        if (i == n) break;
        size_t begin = i;
        while (i < n && !IsPointSeparator(text[i])) ++i;
        float value = ParsePointNumber(text.substr(begin, i - begin));
        if (!haveX) {
            x = value;
            haveX = true;
        } else {
            points.push_back({x, value});
            haveX = false;
        }
    }
    return points;
}
