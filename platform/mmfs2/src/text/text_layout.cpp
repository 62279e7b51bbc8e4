// The DrawText layout. The steps follow Windows' DrawText: each pass takes one
// line (NextLine): it gathers the characters up to a line break (or a tab,
// with kDtExpandTabs), measures them, breaks them between words when they do
// not fit and word breaking is on, shortens them with an ellipsis when asked,
// and reports the line's width; the caller places the line in the rectangle.
// The costs stay linear in the text: a line is gathered only a word past the
// point where it stops fitting.
#include "text/text_layout.h"

#include <algorithm>

namespace mmfs2::text {
namespace {

constexpr char kTab = '\t', kCr = '\r', kLf = '\n', kSpace = ' ';
constexpr char kPrefix = '&', kAlphaPrefix = 0x1E, kKanaPrefix = 0x1F;
constexpr std::string_view kEllipsis = "...";

int64_t Extent(const FontMetrics& font, std::string_view s) {
    int64_t width = 0;
    for (unsigned char c : s) width += font.advance[c];
    return width;
}

int32_t Clamp32(int64_t v) {
    return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

// Where a line may break: the Unicode line-breaking classes of the
// Windows-1252 characters and the pairs between which the line-breaking
// algorithm (UAX #14) allows a break, as Windows' word breaking applies them.
enum class BreakClass : uint8_t { AL, SP, BA, HY, B2, EX, IS, SY, OP, CL, QU, GL, NU, PR, PO, IN };

BreakClass ClassOf(uint8_t c) {
    using B = BreakClass;
    if (c >= '0' && c <= '9') return B::NU;
    switch (c) {
        case ' ':
            return B::SP;
        case '\t':
        case '|':
        case 0x96:
        case 0xAD:
            return B::BA;  // tab, bar, en dash, soft hyphen
        case '-':
            return B::HY;
        case 0x97:
            return B::B2;  // em dash
        case '!':
        case '?':
            return B::EX;
        case ',':
        case '.':
        case ':':
        case ';':
            return B::IS;
        case '/':
            return B::SY;
        case '(':
        case '[':
        case '{':
        case 0x82:
        case 0x84:
        case 0xA1:
        case 0xBF:
            return B::OP;
        case ')':
        case ']':
        case '}':
            return B::CL;
        case '"':
        case '\'':
        case 0x8B:
        case 0x91:
        case 0x92:
        case 0x93:
        case 0x94:
        case 0x9B:
        case 0xAB:
        case 0xBB:
            return B::QU;
        case 0xA0:
            return B::GL;  // no-break space
        case '$':
        case '+':
        case 0x80:
        case 0xA3:
        case 0xA5:
        case 0xB1:
            return B::PR;
        case '%':
        case 0x89:
        case 0xA2:
        case 0xB0:
            return B::PO;
        case 0x85:
            return B::IN;  // ellipsis
        default:
            return B::AL;
    }
}

// A break is allowed before s[i] (never before the first character).
bool IsSoftBreakBefore(std::string_view s, size_t i) {
    using B = BreakClass;
    if (i == 0 || i >= s.size()) return false;
    const B at = ClassOf(uint8_t(s[i]));
    if (at == B::SP) return false;
    size_t k = i - 1;
    while (k > 0 && s[k] == ' ') --k;
    const B before = ClassOf(uint8_t(s[k]));
    if (s[i - 1] == ' ') {
        // After spaces, unless they follow an opening bracket or a quote.
        if (before == B::OP) return false;
        if (before == B::QU && at == B::OP) return false;
        return true;
    }
    if (at == B::CL || at == B::EX || at == B::IS || at == B::SY) return false;
    if (at == B::QU || before == B::QU || at == B::GL || before == B::GL) return false;
    if (at == B::BA || at == B::HY || at == B::IN) return false;
    switch (before) {
        case B::BA:
            return true;
        case B::HY:
            return at != B::NU;
        case B::B2:
            return true;
        case B::EX:
            return true;
        case B::SY:
            return at != B::NU;
        default:
            return at == B::B2;
    }
}

// A line as NextLine found it.
struct Line {
    std::string shown;      // the characters to draw, prefixes removed
    int64_t widthPx = 0;    // its width, tabs expanded
    int32_t prefixAt = -1;  // index in `shown` of the character to underline
};

class Layout {
public:
    Layout(std::string_view text, const FontMetrics& font, uint32_t flags, int64_t widthPx,
           int64_t tabWidthPx)
        : text_(text), font_(font), flags_(flags), width_(widthPx), tabWidth_(tabWidthPx) {}

    bool Done() const { return pos_ >= text_.size(); }
    Line NextLine(bool lastLine);

private:
    bool EndsSegment(char c) const {
        if (c == kTab && (flags_ & kDtExpandTabs)) return true;
        return (c == kCr || c == kLf) && !(flags_ & kDtSingleLine);
    }
    void Gather(std::string& shown, int64_t stopWidth, std::vector<size_t>& sources,
                std::vector<size_t>& prefixes);
    // `spaceAfter`: a space follows what was gathered of the segment.
    void WordBreak(std::string_view seg, bool spaceAfter, size_t& lenShown, size_t charsFit,
                   size_t& charsUsed);
    void Ellipsify(std::string& shown, size_t segStart, size_t& lenShown, int64_t maxWidth);

    const std::string_view text_;
    const FontMetrics& font_;
    const uint32_t flags_;
    const int64_t width_;
    const int64_t tabWidth_;
    size_t pos_ = 0;
};

// Copies the characters of one segment from pos_ onto `shown`: prefixes
// removed ("&x" shows x and marks it, "&&" shows one &), the text position
// each shown character came from in `sources`, the marked ones in
// `prefixes`. Stops at the segment's end, or, once the characters pass
// `stopWidth`, at the next space or tab: breaking the line needs no more.
void Layout::Gather(std::string& shown, int64_t stopWidth, std::vector<size_t>& sources,
                    std::vector<size_t>& prefixes) {
    const bool prefixesOn = !(flags_ & kDtNoPrefix);
    int64_t widthPx = 0;
    size_t from = SIZE_MAX;  // where the character being gathered starts, its prefix included
    while (pos_ < text_.size() && !EndsSegment(text_[pos_])) {
        const char c = text_[pos_];
        if (widthPx > stopWidth && (c == kSpace || c == kTab)) return;
        if (from == SIZE_MAX) from = pos_;
        ++pos_;
        char kept = c;
        if (prefixesOn && pos_ < text_.size()) {
            // (A prefix as the text's last character is shown as it is.)
            if (c == kPrefix || c == kAlphaPrefix) {
                if (text_[pos_] == kPrefix) {
                    kept = kPrefix;
                    ++pos_;
                } else {
                    prefixes.push_back(shown.size());
                    continue;  // the character after it is shown and marked
                }
            } else if (c == kKanaPrefix) {
                ++pos_;  // a katakana access key: neither it nor its letter is shown
                from = SIZE_MAX;
                continue;
            }
        }
        sources.push_back(from);
        from = SIZE_MAX;
        shown += kept;
        widthPx += font_.advance[uint8_t(kept)];
    }
}

// Breaks a segment that does not fit before the last place up to the first
// character that does not fit (`charsFit`) where a word may start. A
// left-aligned line keeps the space it breaks at, a centred or right-aligned
// one leaves it out; either way that space is used up. Without such a place
// (a word longer than the line, or the edge in the spaces after the first
// word) the line runs to the next space, which is used up.
void Layout::WordBreak(std::string_view seg, bool spaceAfter, size_t& lenShown, size_t charsFit,
                       size_t& charsUsed) {
    size_t k = charsFit;
    while (k > 0 && !IsSoftBreakBefore(seg, k)) --k;
    size_t p;
    if (k > 0) {
        p = k - 1;
        if (!(flags_ & (kDtRight | kDtCenter)) || seg[p] != kSpace) ++p;
    } else {
        p = charsFit;
        while (p < seg.size() && seg[p] != kSpace) ++p;
    }
    const bool nextIsSpace = p < seg.size() ? seg[p] == kSpace : spaceAfter;
    lenShown = p;
    charsUsed = p + (nextIsSpace ? 1 : 0);
}

// The longest start of the segment that fits with "..." after it; the
// ellipsis alone when nothing does.
void Layout::Ellipsify(std::string& shown, size_t segStart, size_t& lenShown, int64_t maxWidth) {
    const int64_t ellipsisPx = Extent(font_, kEllipsis);
    int64_t widthPx = 0;
    size_t keep = 0;
    for (; keep < lenShown; ++keep) {
        const int64_t next = widthPx + font_.advance[uint8_t(shown[segStart + keep])];
        if (next + ellipsisPx > maxWidth) break;
        widthPx = next;
    }
    shown.resize(segStart + keep);
    shown += kEllipsis;
    lenShown = keep;
}

Line Layout::NextLine(bool lastLine) {
    Line line;
    int64_t plen = 0;  // the line's width so far
    while (pos_ < text_.size()) {
        if (text_[pos_] == kTab && (flags_ & kDtExpandTabs)) {
            plen = tabWidth_ > 0 ? (plen / tabWidth_ + 1) * tabWidth_ : plen;
            line.shown += text_[pos_++];
            while (pos_ < text_.size() && text_[pos_] == kTab) {
                plen += tabWidth_;
                line.shown += text_[pos_++];
            }
        }
        const size_t segStart = line.shown.size();
        // A width below 0 limits nothing, as for Windows' text extents.
        const int64_t maxSegWidth = width_ - plen;
        const bool limited = maxSegWidth >= 0;
        std::vector<size_t> sources, prefixes;
        Gather(line.shown, (flags_ & kDtWordBreak) && limited ? maxSegWidth : INT64_MAX, sources,
               prefixes);
        const size_t gathered = line.shown.size() - segStart;
        size_t lenShown = gathered;

        size_t numFit = 0;
        int64_t widthPx = 0;
        for (; numFit < gathered; ++numFit) {
            const int64_t next = widthPx + font_.advance[uint8_t(line.shown[segStart + numFit])];
            if (limited && next > maxSegWidth) break;
            widthPx = next;
        }
        bool lineFits = numFit >= gathered;
        bool wordBroken = false;
        if (!lineFits && (flags_ & kDtWordBreak)) {
            size_t charsUsed = 0;
            WordBreak(std::string_view(line.shown.data() + segStart, gathered),
                      pos_ < text_.size() && text_[pos_] == kSpace, lenShown, numFit, charsUsed);
            line.shown.resize(segStart + lenShown);
            lineFits = Extent(font_, std::string_view(line.shown).substr(segStart)) <= maxSegWidth;
            if (charsUsed < sources.size())
                pos_ = sources[charsUsed];
            else if (charsUsed > sources.size() && pos_ < text_.size() && text_[pos_] == kSpace)
                ++pos_;  // the space used up lies past what was gathered
            wordBroken = true;
        }
        // What is kept of the segment before an ellipsis.
        size_t kept = lenShown;
        bool ellipsified = false;
        const bool restIsTabs = [&] {
            for (size_t k = pos_; k < text_.size(); ++k)
                if (text_[k] != kTab) return false;
            return true;
        }();
        if ((!lineFits && (flags_ & kDtWordEllipsis)) ||
            ((flags_ & kDtEndEllipsis) &&
             ((lastLine && pos_ < text_.size()) || (restIsTabs && !lineFits)))) {
            Ellipsify(line.shown, segStart, kept, maxSegWidth);
            ellipsified = true;
        }
        if ((flags_ & kDtExpandTabs) && ellipsified) {
            // The rest of the line is not shown.
            if (flags_ & kDtSingleLine)
                pos_ = text_.size();
            else
                while (pos_ < text_.size() && text_[pos_] != kCr && text_[pos_] != kLf) ++pos_;
        }
        // The underline goes to the last prefix of what is kept, unless an
        // earlier segment of the line has one.
        if (line.prefixAt == -1)
            for (auto it = prefixes.rbegin(); it != prefixes.rend(); ++it)
                if (*it < kept) {
                    line.prefixAt = int32_t(segStart + *it);
                    break;
                }
        plen += Extent(font_, std::string_view(line.shown).substr(segStart));

        if (wordBroken || pos_ >= text_.size()) break;
        const char c = text_[pos_];
        if (c == kCr || c == kLf) {
            ++pos_;
            // CR LF and LF CR are one break; CR CR and LF LF are two.
            if (pos_ < text_.size() && (text_[pos_] == kCr || text_[pos_] == kLf) &&
                text_[pos_] != c)
                ++pos_;
            break;
        }
        // Else a tab: the next segment of the same line.
    }
    line.widthPx = plen;
    return line;
}

}  // namespace

TextLayout LayOutText(std::string_view text, const FontMetrics& font, const LayoutRect& rect,
                      uint32_t flags, const LayoutMargins& margins) {
    TextLayout out;
    out.rect = rect;
    if (flags & kDtSingleLine) flags &= ~kDtWordBreak;
    const int32_t lh =
        (flags & kDtExternalLeading) ? font.height + font.externalLeading : font.height;
    if (text.empty()) {
        if (flags & kDtCalcRect) {
            out.rect.right = rect.left;
            out.rect.bottom = (flags & kDtSingleLine) ? Clamp32(int64_t(rect.top) + lh) : rect.top;
        }
        out.height = lh;
        return out;
    }
    const int64_t lmargin = margins.left, rmargin = margins.right;
    int64_t x = rect.left, y = rect.top;
    const int64_t width = int64_t(rect.right) - rect.left;
    if (!(flags & (kDtCenter | kDtRight))) x += lmargin;
    const int32_t tabStop = (flags & kDtTabStop) && margins.tabLength > 0 ? margins.tabLength : 8;
    const int64_t tabWidth = (flags & kDtExpandTabs) ? int64_t(font.aveCharWidth) * tabStop : 0;
    if (flags & kDtCalcRect) flags |= kDtNoClip;
    out.clipped = !(flags & kDtNoClip);

    Layout layout(text, font, flags, width, tabWidth);
    int64_t maxWidth = 0;
    bool lastLine = false;
    do {
        lastLine = !(flags & kDtNoClip) &&
                   y + ((flags & kDtEditControl) ? 2 * int64_t(lh) - 1 : lh) > rect.bottom;
        Line line = layout.NextLine(lastLine);
        if (flags & kDtCenter)
            x = (rect.left + lmargin + rect.right - rmargin - line.widthPx) / 2;
        else if (flags & kDtRight)
            x = rect.right - line.widthPx;
        if (flags & kDtSingleLine) {
            if (flags & kDtVCenter)
                y = rect.top + (int64_t(rect.bottom) - rect.top) / 2 - font.height / 2;
            else if (flags & kDtBottom)
                y = int64_t(rect.bottom) - font.height;
        }
        if (!(flags & kDtCalcRect)) {
            // Tabs expanded: each part between them is drawn on its own.
            std::string_view rest = line.shown;
            int64_t xseg = x;
            int32_t prefix = line.prefixAt;
            while (true) {
                size_t lenSeg =
                    (flags & kDtExpandTabs) ? std::min(rest.find(kTab), rest.size()) : rest.size();
                if (!line.shown.empty())
                    out.runs.push_back(
                        {Clamp32(xseg), Clamp32(y), std::string(rest.substr(0, lenSeg))});
                if (prefix != -1 && size_t(prefix) < lenSeg) {
                    const int64_t from = xseg + Extent(font, rest.substr(0, size_t(prefix)));
                    const int64_t to = xseg + Extent(font, rest.substr(0, size_t(prefix) + 1)) - 1;
                    const int64_t row = y + font.ascent + 1;
                    int64_t x1 = from, x2 = to;
                    bool shown = true;
                    if (out.clipped) {
                        if (from > rect.right || to < rect.left || row < rect.top ||
                            row > rect.bottom)
                            shown = false;
                        x1 = std::max<int64_t>(x1, rect.left);
                        x2 = std::min<int64_t>(x2, rect.right);
                    }
                    if (shown) out.underscores.push_back({Clamp32(x1), Clamp32(x2), Clamp32(row)});
                }
                if (lenSeg >= rest.size()) break;
                const int64_t segWidth = Extent(font, rest.substr(0, lenSeg));
                rest.remove_prefix(lenSeg + 1);
                xseg += tabWidth > 0 ? (segWidth / tabWidth + 1) * tabWidth : 0;
                if (prefix != -1)
                    prefix = size_t(prefix) < lenSeg ? -1 : prefix - int32_t(lenSeg) - 1;
            }
        } else if (line.widthPx > maxWidth) {
            maxWidth = line.widthPx;
        }
        y += lh;
    } while (!layout.Done() && !lastLine);

    if (flags & kDtCalcRect) {
        out.rect.right = Clamp32(rect.left + maxWidth + lmargin + rmargin);
        out.rect.bottom = Clamp32(y);
    }
    out.height = Clamp32(y - rect.top);
    return out;
}

}  // namespace mmfs2::text
