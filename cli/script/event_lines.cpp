// Event lines. The host's own conditions and actions are tables: to add one,
// add a row to kHostConditions or kHostActions with the words that start it
// and the function that reads the rest of the line.
#include "event_lines.h"

#include <deque>

#include "line_scanner.h"
#include "object_entries.h"

namespace kvs {

using host::Expr;
using host::ObjectId;

namespace {

// "OBJECT:" at the scanner's place: the object, the scanner moved past the
// colon. Nullopt, without moving, when the line does not start so.
std::optional<ObjectId> ObjectPrefix(CompileContext& context, LineScanner& scan) {
    LineScanner ahead = scan;
    const size_t at = ahead.at();
    std::string_view name = ahead.Name();
    if (name.empty() || !ahead.Symbol(':')) return std::nullopt;
    std::optional<ObjectId> object = context.Scope().Object(name);
    if (!object) scan.Fail("no object named '" + std::string(name) + "'");
    if (context.frame->KindOf(*object) != host::ObjectKind::Kanvo) {
        Fail(scan.line(), at,
             "'" + context.frame->NameOf(*object) + "' has no conditions or actions");
    }
    scan = ahead;
    return object;
}

// "X, Y" from the scanner's place to the end of the line.
std::pair<Expr, Expr> Pair(CompileContext& context, const LineScanner& scan) {
    const Line& line = scan.line();
    std::string_view text = scan.Rest();
    const std::vector<std::pair<size_t, size_t>> parts = SplitTopLevel(text);
    if (parts.size() != 2) scan.Fail("expected x and y");
    auto part = [&](size_t k) {
        return context.Expression(line,
                                  text.substr(parts[k].first, parts[k].second - parts[k].first),
                                  scan.at() + parts[k].first,
                                  Expected::Number(k == 0 ? "a number for x" : "a number for y"));
    };
    Expr x = part(0);
    return {std::move(x), part(1)};
}

TypedExpr RestAsExpression(CompileContext& context, const LineScanner& scan,
                           const Expected& expected = {}) {
    return context.TypedExpression(scan.line(), scan.Rest(), scan.at(), expected);
}

// ---- Host conditions ---------------------------------------------------------------------

struct HostConditionRule {
    std::string_view words;
    // Whole: the condition is these words and nothing else; otherwise they
    // start it and `read` takes the rest. `start` is where the words stand.
    bool whole;
    host::Condition (*read)(CompileContext& context, LineScanner& rest, size_t start);
};

// every N frames
host::Condition EveryFrames(CompileContext& context, LineScanner& scan, size_t start) {
    std::string_view rest = scan.Rest();
    const size_t suffix = keyword::kFrames.size();
    if (rest.size() < suffix ||
        !EqualsIgnoringCase(rest.substr(rest.size() - suffix), keyword::kFrames)) {
        Fail(scan.line(), start, "expected 'every N frames'");
    }
    std::string_view count = rest.substr(0, rest.size() - suffix);
    return host::Condition::EveryFrames(context.Expression(
        scan.line(), count, OffsetIn(scan.line(), count), Expected::Number("a number of frames")));
}

// frame OP value
host::Condition FrameNumber(CompileContext& context, LineScanner& scan, size_t) {
    std::vector<Token> tokens = Tokenize(scan.Rest());
    std::optional<host::CompareOp> op = ComparisonAt(tokens, 0);
    if (!op) scan.Fail("expected a comparison after 'frame', as in 'frame >= 10'");
    const size_t valueAt = scan.at() + tokens[0].text.size();
    return host::Condition::FrameNumber(
        *op, context.Expression(scan.line(), scan.line().text.substr(valueAt), valueAt,
                                Expected::Number("a frame number")));
}

const HostConditionRule kHostConditions[] = {
    {"start of frame", true,
     [](CompileContext&, LineScanner&, size_t) { return host::Condition::StartOfFrame(); }},
    {"always", true,
     [](CompileContext&, LineScanner&, size_t) { return host::Condition::Always(); }},
    {"every frame", true,
     [](CompileContext&, LineScanner&, size_t) {
         return host::Condition::EveryFrames(Expr::Int(1));
     }},
    {keyword::kEvery, false, EveryFrames},
    {keyword::kFrame, false, FrameNumber},
};

// OBJECT is overlapping OBJECT: nullopt, without moving, when the line does
// not start with an object's name and those words.
std::optional<host::Condition> Overlapping(CompileContext& context, LineScanner& scan) {
    LineScanner ahead = scan;
    std::optional<ObjectId> object = context.Scope().Object(ahead.Name());
    if (!object || !ahead.Keyword(keyword::kIs) || !ahead.Keyword(keyword::kOverlapping)) {
        return std::nullopt;
    }
    const size_t otherAt = ahead.at();
    std::string_view name = ahead.Name();
    std::optional<ObjectId> other = context.Scope().Object(name);
    if (name.empty()) ahead.Fail("expected an object's name after 'is overlapping'");
    if (!other) Fail(scan.line(), otherAt, "no object named '" + std::string(name) + "'");
    if (!ahead.AtEnd()) ahead.Fail("expected the end of the condition");
    if (*other == *object) Fail(scan.line(), otherAt, "an object never overlaps itself");
    scan = ahead;
    return host::Condition::Overlapping(*object, *other);
}

// Any condition that is not the host's or an object's compares two values,
// or tests one for being other than 0.
host::Condition ValueCondition(CompileContext& context, const LineScanner& scan) {
    // A comparison is a number, 1 or 0; a string is neither true nor false.
    Expr value = RestAsExpression(context, scan,
                                  Expected::Number("a condition (a comparison, or a number that "
                                                   "holds when it is not 0)"))
                     .expr;
    if (value.op() >= host::ExprOp::Equal && value.op() <= host::ExprOp::GreaterEqual) {
        static const host::CompareOp kOps[] = {
            host::CompareOp::Equal,     host::CompareOp::Different, host::CompareOp::Less,
            host::CompareOp::LessEqual, host::CompareOp::Greater,   host::CompareOp::GreaterEqual};
        const host::CompareOp op = kOps[int(value.op()) - int(host::ExprOp::Equal)];
        std::vector<Expr>& sides = value.args();
        return host::Condition::CompareValues(std::move(sides[0]), op, std::move(sides[1]));
    }
    return host::Condition::CompareValues(std::move(value), host::CompareOp::Different,
                                          Expr::Int(0));
}

host::Condition ParseCondition(CompileContext& context, const Line& line, size_t at) {
    LineScanner scan(line, at);
    if (scan.AtEnd()) scan.Fail("expected a condition");
    const bool negated = scan.Keyword(keyword::kNot);
    host::Condition condition = [&] {
        const size_t start = scan.at();
        for (const HostConditionRule& rule : kHostConditions) {
            if (rule.whole ? EqualsIgnoringCase(Trimmed(scan.Rest()), rule.words)
                           : scan.Keyword(rule.words)) {
                return rule.read(context, scan, start);
            }
        }
        if (std::optional<host::Condition> overlap = Overlapping(context, scan)) return *overlap;
        if (std::optional<ObjectId> object = ObjectPrefix(context, scan)) {
            return ObjectCondition(context, line, *object, scan.at());
        }
        return ValueCondition(context, scan);
    }();
    condition.negated = negated;
    return condition;
}

// ---- Host actions -------------------------------------------------------------------------

struct HostActionRule {
    std::string_view keyword;
    const char* form;  // as the message of an unknown action lists it
    host::Action (*read)(CompileContext& context, LineScanner& rest);
};

// set NAME = value
host::Action SetVariable(CompileContext& context, LineScanner& scan) {
    const std::string name(scan.Name());  // CollectVariables checked it
    if (!scan.Symbol('=')) scan.Fail("expected '=' after the variable name");
    const Variable& variable = context.variables.at(name);
    const Expected expected{variable.type, std::string(Describe(variable.type)) + " for '" + name +
                                               "', set to one at " + variable.typedAt +
                                               " (a variable keeps one kind of value)"};
    return host::Action::SetGlobal(variable.slot, RestAsExpression(context, scan, expected).expr);
}

host::Action Print(CompileContext& context, LineScanner& scan) {
    return host::Action::Print(RestAsExpression(context, scan).expr);
}

// scroll to X, Y
host::Action ScrollTo(CompileContext& context, LineScanner& scan) {
    if (!scan.Keyword(keyword::kTo)) scan.Fail("expected 'scroll to X, Y'");
    auto [x, y] = Pair(context, scan);
    return host::Action::SetScroll(std::move(x), std::move(y));
}

// move OBJECT to X, Y
host::Action Move(CompileContext& context, LineScanner& scan) {
    const size_t nameAt = scan.at();
    std::optional<ObjectId> object = context.Scope().Object(scan.Name());
    if (!object) Fail(scan.line(), nameAt, "expected an object's name after 'move'");
    if (!scan.Keyword(keyword::kTo)) scan.Fail("expected 'to X, Y'");
    auto [x, y] = Pair(context, scan);
    return host::Action::SetPosition(*object, std::move(x), std::move(y));
}

const HostActionRule kHostActions[] = {
    {keyword::kSet, "set NAME = value", SetVariable},
    {keyword::kPrint, "print value", Print},
    {keyword::kScroll, "scroll to X, Y", ScrollTo},
    {keyword::kMove, "move OBJECT to X, Y", Move},
};

host::Action ParseAction(CompileContext& context, const Line& line) {
    LineScanner scan(line);
    for (const HostActionRule& rule : kHostActions) {
        if (scan.Keyword(rule.keyword)) return rule.read(context, scan);
    }
    if (std::optional<ObjectId> object = ObjectPrefix(context, scan)) {
        return ObjectAction(context, line, *object, scan.at());
    }
    std::string forms = "expected an action: 'OBJECT: action text'";
    for (size_t i = 0; i < std::size(kHostActions); ++i) {
        forms += std::string(i + 1 == std::size(kHostActions) ? " or '" : ", '") +
                 kHostActions[i].form + "'";
    }
    scan.Fail(forms);
}

// A `set` line: the variable and where its value stands.
struct Assignment {
    const Line* line;
    std::string name;
    size_t valueAt;
};

// Gives each variable the kind of the values its `set` lines give it, as far
// as they tell. A value may read variables whose kind is not known yet; its
// line is read again each time one of those becomes known, so the order of
// the lines does not matter and no line is read more often than the number
// of variables it names. A line that does not parse, or that gives a
// variable another kind, is reported when its event is made.
void InferKinds(CompileContext& context, const std::vector<Assignment>& assignments) {
    std::map<std::string, std::vector<size_t>, CaseInsensitiveLess> readers;
    for (size_t i = 0; i < assignments.size(); ++i) {
        const Assignment& a = assignments[i];
        for (const Token& token : Tokenize(a.line->text.substr(a.valueAt))) {
            if (token.kind == TokenKind::Name && context.variables.count(std::string(token.text))) {
                std::vector<size_t>& lines = readers[std::string(token.text)];
                if (lines.empty() || lines.back() != i) lines.push_back(i);
            }
        }
    }
    std::deque<size_t> waiting;
    for (size_t i = 0; i < assignments.size(); ++i) waiting.push_back(i);
    std::vector<bool> queued(assignments.size(), true);
    while (!waiting.empty()) {
        const size_t i = waiting.front();
        waiting.pop_front();
        queued[i] = false;
        const Assignment& a = assignments[i];
        ParseError ignored;
        std::optional<TypedExpr> value = ParseWholeExpression(a.line->text.substr(a.valueAt),
                                                              a.valueAt, context.Scope(), ignored);
        Variable& variable = context.variables.at(a.name);
        if (!value || value->type == ValueType::Unknown || variable.type != ValueType::Unknown) {
            continue;
        }
        variable.type = value->type;
        variable.typedAt = std::to_string(a.line->number) + ":" + std::to_string(a.valueAt + 1);
        for (size_t reader : readers[a.name]) {
            if (!queued[reader]) waiting.push_back(reader);
            queued[reader] = true;
        }
    }
    for (auto& [name, variable] : context.variables) {
        // Set only from values of unknown kind, or from one another: numbers,
        // as a variable starts at 0.
        if (variable.type == ValueType::Unknown) variable.type = ValueType::Number;
        if (variable.type == ValueType::String) {
            host::OwnedValue empty;
            empty.kind = host::ValueKind::String;
            context.frame->SetGlobal(variable.slot, empty);
        }
    }
}

}  // namespace

void CollectVariables(CompileContext& context, const std::vector<Section>& sections) {
    std::vector<Assignment> assignments;
    for (const Section& section : sections) {
        if (section.kind != Section::Kind::Event) continue;
        for (const Line& line : section.body) {
            LineScanner scan(line);
            if (!scan.Keyword(keyword::kSet)) continue;
            const size_t nameAt = scan.at();
            const std::string name(scan.Name());
            if (name.empty()) scan.Fail("expected a variable name after 'set'");
            if (context.Scope().Object(name)) {
                Fail(line, nameAt, "'" + name + "' is an object's name");
            }
            if (scan.Symbol('=')) assignments.push_back({&line, name, scan.at()});
            if (context.variables.count(name)) continue;
            if (int32_t(context.variables.size()) >= host::kGlobalSlots) {
                Fail(line, nameAt,
                     "more than " + std::to_string(host::kGlobalSlots) + " variables");
            }
            const int32_t slot = int32_t(context.variables.size());
            context.variables[name].slot = slot;
        }
    }
    InferKinds(context, assignments);
}

void MakeEvent(CompileContext& context, const Section& section) {
    host::Event event;
    const Line& header = section.header;
    LineScanner when(header);
    when.Keyword(keyword::kWhen);
    event.conditions.push_back(ParseCondition(context, header, when.at()));
    for (const Line& line : section.body) {
        LineScanner scan(line);
        if (!scan.Keyword(keyword::kAnd)) {
            event.actions.push_back(ParseAction(context, line));
            continue;
        }
        event.conditions.push_back(ParseCondition(context, line, scan.at()));
        const host::Condition& added = event.conditions.back();
        const host::AceInfo* info =
            added.kind == host::Condition::Kind::Object
                ? context.vocabulary.Find(host::AceKind::Condition, added.number)
                : nullptr;
        if (info && info->RaisedByObject()) {
            scan.Fail("condition " + std::to_string(added.number) +
                      " is raised by the object and must start its event");
        }
    }
    std::string why;
    if (!context.frame->AddEvent(std::move(event), &why)) Fail(header, header.indent, why);
}

}  // namespace kvs
