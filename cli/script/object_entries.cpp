// Matching a line against the vocabulary's display texts, and reading each
// parameter the way its type code says. To take a new parameter type, add a
// row to kParameterKinds.
#include "object_entries.h"

#include <algorithm>
#include <cctype>

#include "lexer.h"
#include "templates.h"

namespace kvs {

using host::AceInfo;
using host::AceKind;
using host::Expr;
using host::ObjectId;
using host::Param;

namespace {

// The text of one parameter of an entry, where it stands in its line.
struct ParameterText {
    // The references make this a short-lived view: it is built for one `ReadParameter` call and
    // must not be kept after it.
    CompileContext& context;
    const Line& line;
    const AceInfo& info;
    int32_t index;
    std::string_view text;
    // Counted from the start of the line, not of the display text, so that messages point at the
    // right place and `Entry` can compare errors from different texts.
    size_t offset;

    const std::string& Title() const { return info.paramTitles[size_t(index)]; }
    // ` for "Title"`, as messages name the parameter.
    std::string For() const { return Title().empty() ? "" : " for \"" + Title() + "\""; }
    [[noreturn]] void Fail(std::string message) const {
        kvs::Fail(line, offset, std::move(message));
    }
    // `part` may be only a piece of `text`, so the caller passes the line offset that belongs to
    // that piece.
    Expr Expression(std::string_view part, size_t at, const Expected& expected) const {
        return context.Expression(line, part, at, expected);
    }
};

// Takes a plain name only, not an expression, and looks it up in the current scope while
// compiling.
Param ObjectParameter(const ParameterText& p) {
    std::string_view name = Trimmed(p.text);
    if (!IsName(name)) p.Fail("expected an object's name" + p.For());
    std::optional<ObjectId> object = p.context.Scope().Object(name);
    if (!object) p.Fail("no object named '" + std::string(name) + "'");
    return Param::Object(*object);
}

// "OP value", or just "value" for "= value".
Param ComparisonParameter(const ParameterText& p) {
    std::vector<Token> tokens = Tokenize(p.text);
    std::optional<host::CompareOp> op = ComparisonAt(tokens, 0);
    // Relies on the operator being the very start of the text: for ">= 5", `valueAt` is 2, and "
    // 5" is compiled with an offset two further along. Without an operator the whole text is the
    // value.
    const size_t valueAt = op ? tokens[0].text.size() : 0;
    return Param::Comparison(op.value_or(host::CompareOp::Equal),
                             p.Expression(p.text.substr(valueAt), p.offset + valueAt,
                                          Expected::Number("a number" + p.For())));
}

Param OptionsParameter(const ParameterText& p) {
    host::OwnedValue value = p.context.Constant(p.line, p.text, p.offset);
    // The string test comes first so that `AsInt` is asked only of a number. The range test is
    // what lets the cast below keep the value unchanged.
    if (value.IsString() || value.AsInt() < INT16_MIN || value.AsInt() > INT16_MAX) {
        p.Fail("expected a number from -32768 to 32767");
    }
    return Param::Options(int16_t(value.AsInt()));
}

// A file name written as one string is the script's; one computed is used as it is.
Param FileNameParameter(const ParameterText& p) {
    Expr value =
        p.Expression(p.text, p.offset, Expected::String("a file name (a string)" + p.For()));
    // Only a constant, non-empty string is resolved as a path. An empty one stays empty, and a
    // computed name is not known until the script runs.
    if (value.op() == host::ExprOp::Constant && value.constantKind() == host::ValueKind::String &&
        !value.stringValue().empty()) {
        value = Expr::String(p.context.ResolvePath(value.stringValue()));
    }
    return Param::FileName(std::move(value));
}

Param StringParameter(const ParameterText& p) {
    return Param::String(p.Expression(p.text, p.offset, Expected::String("a string" + p.For())));
}
Param ColourParameter(const ParameterText& p) {
    return Param::Colour(p.Expression(p.text, p.offset, Expected::Number("a colour" + p.For())));
}
Param NumberParameter(const ParameterText& p) {
    return Param::Number(p.Expression(p.text, p.offset, Expected::Number("a number" + p.For())));
}

// Ties a type code to the function that reads it. `ReadParameter` takes the first row whose code
// matches, so a code should appear in one row only.
struct ParameterKind {
    uint16_t type;  // the vocabulary's code
    Param (*read)(const ParameterText& text);
};

// Any other code reads as a number.
const ParameterKind kParameterKinds[] = {
    {host::kTypeObject, ObjectParameter},   {host::kTypeComparison, ComparisonParameter},
    {host::kTypeOptions, OptionsParameter}, {host::kTypeFileName, FileNameParameter},
    {host::kTypeString, StringParameter},   {host::kTypeColour, ColourParameter},
    {host::kTypeNumber, NumberParameter},
};

Param ReadParameter(const ParameterText& p) {
    const uint16_t type = p.info.paramTypes[size_t(p.index)];
    for (const ParameterKind& kind : kParameterKinds) {
        if (kind.type == type) return kind.read(p);
    }
    return NumberParameter(p);
}

// One successful reading of the line: the entry, which stays owned by the vocabulary, and its
// parameters in the entry's own order.
struct Candidate {
    const AceInfo* info;
    std::vector<Param> params;
};

// Anything but a condition is called an action, which suits the two kinds that `Entry` is called
// with here.
const char* KindName(AceKind kind) {
    return kind == AceKind::Condition ? "condition" : "action";
}

// A line quoted back in a message: its start, when it is long.
std::string Shortened(std::string_view text) {
    constexpr size_t kShown = 100;
    if (text.size() <= kShown) return std::string(text);
    return std::string(text.substr(0, kShown)) + "...";
}

// The words of a display text or line, lower case, without placeholders.
std::vector<std::string> Words(std::string_view text) {
    std::vector<std::string> words;
    std::string word;
    // Runs one step past the end with a blank in place of a character, so that a word ending the
    // text is stored too.
    for (size_t i = 0; i <= text.size(); ++i) {
        const char c = i < text.size() ? text[i] : ' ';
        if (std::isalpha(static_cast<unsigned char>(c))) {
            word.push_back(char(std::tolower(static_cast<unsigned char>(c))));
        } else if (!word.empty()) {
            // Drops the letter of a placeholder such as %A. In "Set %A to" the word "a" ends at i
            // = 6, and index 6 - 1 - 1 = 4 holds the '%'. The first half of the test keeps the
            // index from going below zero for a word that opens the text.
            if (!(i >= word.size() + 1 && text[i - word.size() - 1] == '%')) words.push_back(word);
            word.clear();
        }
    }
    return words;
}

// A hint: the display text sharing the most words with the line.
std::string Closest(const host::Vocabulary& vocabulary, AceKind kind, std::string_view text) {
    const std::vector<std::string> lineWords = Words(text);
    const AceInfo* best = nullptr;
    int bestScore = 0;
    for (const AceInfo& info : vocabulary.Of(kind)) {
        int score = 0;
        for (const std::string& word : Words(WithoutObject(info.text))) {
            const bool found =
                std::find(lineWords.begin(), lineWords.end(), word) != lineWords.end();
            // A missing word costs a point so that long texts don't win by sheer length. For the
            // line "set blit mod to 1", the text "Set blit mode to %0" scores 2 + 2 - 1 + 2 = 5.
            score += found ? 2 : -1;
        }
        // Starting from 0, a text needs a positive score to be suggested, and the earlier entry
        // wins a tie.
        if (score > bestScore) {
            bestScore = score;
            best = &info;
        }
    }
    if (!best) return "; 'kanvo vocabulary' lists them all";
    return "; the closest is \"" + std::string(WithoutObject(best->text)) + "\"";
}

// The line read as `info`'s text; with `required`, a mismatch is an error.
std::optional<Candidate> TryText(CompileContext& context, const Line& line, const AceInfo& info,
                                 size_t at, bool required) {
    // `required` governs only a mismatch of the words. A parameter that cannot be read raises its
    // error either way, and `Entry` depends on that to collect them.
    std::string_view text = line.text.substr(at);
    std::optional<std::vector<Placeholder>> slots =
        MatchDisplayText(WithoutObject(info.text), text);
    if (!slots) {
        if (!required) return std::nullopt;
        Fail(line, at, "this does not read \"" + std::string(WithoutObject(info.text)) + "\"");
    }
    Candidate candidate{&info, {}};
    for (int32_t k = 0; k < info.ParamCount(); ++k) {
        const Placeholder& slot = (*slots)[size_t(k)];
        // Guards against a display text that leaves out one of the entry's parameters, for which
        // there would be nothing to read.
        if (!slot.present) Fail(line, at, info.text + " shows no parameter %" + std::to_string(k));
        std::string_view piece = text.substr(slot.begin, slot.end - slot.begin);
        candidate.params.push_back(ReadParameter({context, line, info, k, piece, at + slot.begin}));
    }
    return candidate;
}

// "(a, b, c)" up to the closing bracket, which ends the line.
Candidate Positional(CompileContext& context, const Line& line, const AceInfo& info, size_t open) {
    std::string_view text = line.text.substr(open);
    // The length test also rejects a lone "(", for which the `size() - 2` below would wrap round.
    if (text.size() < 2 || text.back() != ')') Fail(line, open, "expected '(parameters)'");
    std::string_view inside = text.substr(1, text.size() - 2);
    std::vector<std::pair<size_t, size_t>> parts = SplitTopLevel(inside);
    // `SplitTopLevel` returns one piece even for empty text, so "()" would otherwise count as one
    // parameter instead of none.
    if (Trimmed(inside).empty()) parts.clear();
    // Has to come before the loop, which indexes `parts` by the entry's parameter count.
    if (int32_t(parts.size()) != info.ParamCount()) {
        Fail(line, open,
             info.text + " takes " + std::to_string(info.ParamCount()) + " parameters, not " +
                 std::to_string(parts.size()));
    }
    Candidate candidate{&info, {}};
    for (int32_t k = 0; k < info.ParamCount(); ++k) {
        auto [begin, end] = parts[size_t(k)];
        std::string_view piece = inside.substr(begin, end - begin);
        if (Trimmed(piece).empty()) Fail(line, open + 1 + begin, "expected a parameter");
        // Skips the piece's leading blanks so that the offset fits the trimmed text. With `open`
        // at 10 in "(1, 2)", the second piece begins at 2, giving 10 + 1 + 2 + 1 = 14, where the 2
        // stands.
        const size_t offset =
            open + 1 + begin +
            (piece.size() - Trimmed(piece).size() > 0 ? size_t(piece.find_first_not_of(" \t")) : 0);
        candidate.params.push_back(ReadParameter({context, line, info, k, Trimmed(piece), offset}));
    }
    return candidate;
}

// Finds the one entry the line means. A leading '#' picks it by number; otherwise every described
// text of the kind is tried, and exactly one has to read the line with all its parameters.
Candidate Entry(CompileContext& context, const Line& line, AceKind kind, size_t at) {
    const host::Vocabulary& vocabulary = context.vocabulary;
    std::string_view text = line.text.substr(at);
    if (text.empty()) Fail(line, at, std::string("expected the ") + KindName(kind) + "'s text");
    // By number: "#40 Set blit mode to 1" or "#40(1)".
    if (text[0] == '#') {
        size_t end = 1;
        while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
        constexpr size_t kMostDigits = 5;
        // The limit on digits keeps `std::stoi` below from throwing for a number too large for an
        // int.
        if (end == 1 || end > 1 + kMostDigits) Fail(line, at, "expected a number after '#'");
        const int32_t number = std::stoi(std::string(text.substr(1, end - 1)));
        const AceInfo* info = vocabulary.Find(kind, number);
        if (!info || !info->described) {
            Fail(line, at,
                 std::string("there is no ") + KindName(kind) + " " + std::to_string(number));
        }
        const size_t restAt = SkipBlanks(line.text, at + end);
        // A bracket straight after the number, blanks aside, selects the positional form; anything
        // else must read as the entry's display text.
        if (restAt < line.text.size() && line.text[restAt] == '(') {
            return Positional(context, line, *info, restAt);
        }
        // Dereferencing needs no test: with `required` set, `TryText` does not return without a
        // candidate.
        return std::move(*TryText(context, line, *info, restAt, true));
    }
    std::vector<Candidate> matches;
    // Where every text that reads the line has a parameter it cannot take,
    // the one read furthest along says best what is wrong: in "Copy image 0
    // from image 0 of Kanvo Zed", that no object Zed exists, not that
    // "image 0 of Kanvo Zed" is no number.
    std::optional<ScriptError> furthestParamError;
    for (const AceInfo& info : vocabulary.Of(kind)) {
        if (!info.described) continue;
        // Texts whose words don't fit are passed over here, so the `try` below deals with
        // parameter errors alone.
        if (!MatchDisplayText(WithoutObject(info.text), text)) continue;
        try {
            if (std::optional<Candidate> c = TryText(context, line, info, at, false)) {
                matches.push_back(std::move(*c));
            }
        } catch (const ScriptError& error) {
            // Strictly greater, so of two errors at the same offset the one from the earlier entry
            // is kept.
            if (!furthestParamError || error.offset > furthestParamError->offset) {
                furthestParamError = error;
            }
        }
    }
    // One full reading is enough: parameter errors collected from other texts are then dropped.
    if (matches.size() == 1) return std::move(matches[0]);
    if (matches.size() > 1) {
        std::string numbers;
        // Joins the numbers as a sentence would: "3 and 7", or "3, 7 and 12".
        for (size_t i = 0; i < matches.size(); ++i) {
            numbers += (i == 0                    ? ""
                        : i + 1 == matches.size() ? " and "
                                                  : ", ") +
                       std::to_string(matches[i].info->number);
        }
        Fail(line, at,
             "\"" + matches[0].info->text + "\" is the text of " + KindName(kind) + "s " + numbers +
                 ": name one by number, as in '#" + std::to_string(matches[0].info->number) + " " +
                 Shortened(text) + "'");
    }
    // Goes ahead of the general message below, because here at least one text did fit the line's
    // words.
    if (furthestParamError) throw *furthestParamError;
    Fail(line, at,
         std::string("no ") + KindName(kind) + " reads \"" + Shortened(text) + "\"" +
             Closest(vocabulary, kind, text));
}

}  // namespace

// `at` is where the entry's text begins. The object comes from the caller, which is why texts are
// matched through `WithoutObject`.
host::Condition ObjectCondition(CompileContext& context, const Line& line, ObjectId object,
                                size_t at) {
    Candidate found = Entry(context, line, AceKind::Condition, at);
    return host::Condition::OfObject(object, found.info->number, std::move(found.params));
}

host::Action ObjectAction(CompileContext& context, const Line& line, ObjectId object, size_t at) {
    Candidate found = Entry(context, line, AceKind::Action, at);
    // Only `params` is moved from, so reading `info` in the same call is fine in whatever order
    // the arguments are evaluated.
    return host::Action::OfObject(object, found.info->number, std::move(found.params));
}

}  // namespace kvs
