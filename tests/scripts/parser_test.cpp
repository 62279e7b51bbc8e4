// Direct tests of the script's pure parts: display-text matching, the
// tokenizer and comments, expression parsing and its diagnostics.
#include <gtest/gtest.h>

#include "expression_parser.h"
#include "lexer.h"
#include "line_scanner.h"
#include "templates.h"

namespace {

using kvs::MatchDisplayText;

// Gives the pieces of `line` that the placeholders took, in the order of their numbers and not of
// their places. The slots hold begin and end positions in `line`, and those not present are
// skipped. A failed match gives "<no match>", which keeps it apart from a match without
// placeholders, an empty list.
std::vector<std::string> Matched(std::string_view text, std::string_view line) {
    auto slots = MatchDisplayText(text, line);
    std::vector<std::string> parts;
    if (!slots) return {"<no match>"};
    for (const kvs::Placeholder& p : *slots) {
        if (p.present) parts.emplace_back(line.substr(p.begin, p.end - p.begin));
    }
    return parts;
}

TEST(DisplayText, PlaceholdersTakeWholeExpressions) {
    const char* rectangle = "Draw rectangle (%0,%1,%2,%3) with color %4, outline %5 color %6";
    EXPECT_EQ(Matched(rectangle,
                      "Draw rectangle (10, 10, 50, 40) with color RGB(255,0,0), outline 1 color 0"),
              (std::vector<std::string>{"10", "10", "50", "40", "RGB(255,0,0)", "1", "0"}));
    // Blanks and letter case are free; commas inside brackets and strings stay.
    EXPECT_EQ(
        Matched(rectangle, "draw RECTANGLE(f(1,2),\"a,b\",3 ,4)with color 5,outline 6 color 7"),
        (std::vector<std::string>{"f(1,2)", "\"a,b\"", "3", "4", "5", "6", "7"}));
    // Parameters numbered out of order.
    EXPECT_EQ(Matched("Insert point (%1,%2) at %0", "Insert point (3, 4) at -1"),
              (std::vector<std::string>{"-1", "3", "4"}));
}

TEST(DisplayText, LaterPlacesAreTriedWhenTheFirstFails) {
    // The first " color " belongs to the expression's string.
    EXPECT_EQ(Matched("Replace %0 with %1", "Replace \" with \" + x with 5"),
              (std::vector<std::string>{"\" with \" + x", "5"}));
    // Literal text follows the placeholder without a blank, so %0 has to end at the bracket and
    // leave the apostrophe to the display text.
    EXPECT_EQ(Matched("Blit image %0's alpha channel", "Blit image (1)'s alpha channel"),
              (std::vector<std::string>{"(1)"}));
}

TEST(DisplayText, MismatchesAreRefused) {
    // Each line fails for its own reason: another word, words left over, a missing value, a value
    // of blanks only, a bracket left open and a bracket closed twice.
    const struct {
        const char* text;
        const char* line;
    } cases[] = {
        {"Reverse X", "Reverse Y"},
        {"Reverse X", "Reverse X now"},
        {"Clear with color %0", "Clear with color"},
        {"Clear with color %0", "Clear with color   "},
        {"Set pixel at (%0,%1) to %2", "Set pixel at (1,2 to 3"},
        {"Set pixel at (%0,%1) to %2", "Set pixel at (1,2)) to 3"},
    };
    for (const auto& c : cases) EXPECT_FALSE(MatchDisplayText(c.text, c.line)) << c.line;
}

TEST(DisplayText, ObjectPrefixIsDropped) {
    // The colon and the blank after "%o" go too. A text without the prefix comes back unchanged.
    EXPECT_EQ(kvs::WithoutObject("%o: Current image %0"), "Current image %0");
    EXPECT_EQ(kvs::WithoutObject("Image available in clipboard"), "Image available in clipboard");
}

TEST(Lexer, CommentsEndLinesButNotNumbersOrStrings) {
    // The blank before the '#' is removed along with the comment.
    EXPECT_EQ(kvs::StripComment("print 1 # a note"), "print 1");
    EXPECT_EQ(kvs::StripComment("# all of it"), "");
    // Here '#' stands directly before the number 40 and starts no comment, unlike the '#' followed
    // by a blank above.
    EXPECT_EQ(kvs::StripComment("Canvas: #40 Set blit mode to 1"),
              "Canvas: #40 Set blit mode to 1");
    EXPECT_EQ(kvs::StripComment("print \"# not\" # yes"), "print \"# not\"");
    // The escaped quote does not close the string, so the '#' after it is still inside.
    EXPECT_EQ(kvs::StripComment("print \"a\\\"#\""), "print \"a\\\"#\"");
}

TEST(Lexer, NumbersAndStrings) {
    std::vector<kvs::Token> t = kvs::Tokenize("0xFF 12 1.5 .25 2e3 \"a\\\"b\\n\" Str$");
    // Seven items are written, so one more token follows the last of them.
    ASSERT_EQ(t.size(), 8u);
    EXPECT_EQ(t[0].integer, 255);
    EXPECT_EQ(t[1].integer, 12);
    EXPECT_TRUE(t[2].isFloat);
    EXPECT_DOUBLE_EQ(t[3].real, 0.25);
    EXPECT_DOUBLE_EQ(t[4].real, 2000);
    EXPECT_EQ(t[5].value, "a\"b\n");
    EXPECT_EQ(t[6].text, "Str$");
    // Hex literals fill 32 bits and are read as signed, so all bits set gives -1. One digit more
    // needs 33 bits and becomes an Error token.
    EXPECT_EQ(kvs::Tokenize("0xFFFFFFFF")[0].integer, -1);
    EXPECT_EQ(kvs::Tokenize("0x100000000")[0].kind, kvs::TokenKind::Error);
    // The Error token takes its place in the list, here index 1, after the tokens already read.
    EXPECT_EQ(kvs::Tokenize("1 @ 2")[1].kind, kvs::TokenKind::Error);
}

TEST(LineScanner, KeywordsAreWholeWordsInAnyCase) {
    const kvs::Line line{1, "  WHEN   whenever: x", 2};
    kvs::LineScanner scan(line);
    // A keyword that does not match must leave the position alone, or the next check could not
    // find "WHEN" at the same place.
    EXPECT_FALSE(scan.Keyword("whe"));
    EXPECT_TRUE(scan.Keyword(kvs::keyword::kWhen));
    // "WHEN" fills positions 2 to 5 and three blanks follow, so the scanner stands at 9.
    EXPECT_EQ(scan.at(), 9u);                      // past the blanks after it
    // Sees must not move the scanner either, as Name reads "whenever" from the same place next.
    EXPECT_FALSE(scan.Sees(kvs::keyword::kWhen));  // "whenever" is a longer name
    EXPECT_EQ(scan.Name(), "whenever");
    EXPECT_TRUE(scan.Symbol(':'));
    EXPECT_EQ(scan.Rest(), "x");
}

TEST(LineScanner, NamesStartWithALetterOrUnderscore) {
    // Name stops at '$', so "Str$(1)" gives "Str", whereas the tokenizer above keeps "Str$" in one
    // piece.
    const struct {
        const char* text;
        const char* name;
    } cases[] = {{"Canvas2: x", "Canvas2"},
                 {"_a_1 = 3", "_a_1"},
                 {"2abc", ""},
                 {": x", ""},
                 {"Str$(1)", "Str"}};
    for (const auto& c : cases) {
        const kvs::Line line{1, c.text, 0};
        kvs::LineScanner scan(line);
        EXPECT_EQ(scan.Name(), c.name) << c.text;
        if (!*c.name) {
            EXPECT_EQ(scan.at(), 0u) << c.text;  // nothing read, nothing moved
        }
    }
}

// Parse leaves its outcome in the fixture: `type` after a success, `error` after a failure. gtest
// builds a new fixture for each test, but cases in a loop share one, so the loops that check
// errors clear `error` before each case.
class Expressions : public ::testing::Test {
protected:
    std::optional<host::Expr> Parse(std::string_view text) {
        // The 0 is the offset at which the text starts, so error offsets count from its first
        // character.
        std::optional<kvs::TypedExpr> typed = kvs::ParseWholeExpression(text, 0, scope, error);
        if (!typed) return std::nullopt;
        // Reached only on success. After a failed parse `type` still holds the kind of an earlier
        // expression.
        type = typed->type;
        return std::move(typed->expr);
    }
    kvs::NameScope scope;  // no objects, no variables
    kvs::ParseError error;
    kvs::ValueType type = kvs::ValueType::Unknown;
};

TEST_F(Expressions, PrecedenceShapesTheTree) {
    // The root is the addition and its second argument the multiplication, the shape of 1 + (2 *
    // 3).
    std::optional<host::Expr> e = Parse("1 + 2 * 3");
    ASSERT_TRUE(e);
    EXPECT_EQ(e->op(), host::ExprOp::Add);
    EXPECT_EQ(e->args()[1].op(), host::ExprOp::Multiply);
    e = Parse("1 < 2 & 3");  // comparison binds tighter than &
    ASSERT_TRUE(e);
    EXPECT_EQ(e->op(), host::ExprOp::BitAnd);
    // 2147483648 alone does not fit a signed 32-bit integer, so the minus has to be taken together
    // with the digits. The result is one constant and not a negation.
    e = Parse("-2147483648");
    ASSERT_TRUE(e);
    EXPECT_EQ(e->op(), host::ExprOp::Constant);
    EXPECT_EQ(e->intValue(), INT32_MIN);
    // The second argument is itself a power, so this is 2 ** 9 = 512 and not 8 ** 2 = 64.
    e = Parse("2 ** 3 ** 2");  // right to left
    ASSERT_TRUE(e);
    EXPECT_EQ(e->args()[1].op(), host::ExprOp::Power);
}

TEST_F(Expressions, ErrorsSayWhereAndWhat) {
    // For "1 +" the offset 3 is the length of the text, the place where a value is missing. A
    // wrong number of arguments is reported at the function's name, offset 0, and not at an
    // argument.
    const struct {
        const char* text;
        size_t offset;
        const char* says;
    } cases[] = {
        {"1 +", 3, "expected a value but found the end of the line"},
        {"(1", 2, "expected ')'"},
        {"RGB(1, 2)", 0, "RGB takes 3 arguments, not 2"},
        {"Nope(1)", 0, "unknown function 'Nope'"},
        {"score", 0, "unknown name 'score'"},
        {"1 2", 2, "unexpected '2' after the expression"},
        {"\"open", 0, "a string without its closing quote"},
        {"Canvas.ImageCount()", 0, "no object named 'Canvas'"},
    };
    for (const auto& c : cases) {
        error = {};
        EXPECT_FALSE(Parse(c.text)) << c.text;
        EXPECT_EQ(error.offset, c.offset) << c.text;
        EXPECT_NE(error.message.find(c.says), std::string::npos) << error.message;
    }
}

TEST_F(Expressions, EveryValueHasItsKind) {
    using kvs::ValueType;
    // Only the kind is checked here, not the value. One string operand makes a whole '+' a string,
    // so Str(3) + Len("abc") is text although Len gives a number.
    const struct {
        const char* text;
        ValueType type;
    } cases[] = {
        {"1 + 2.5", ValueType::Number},
        {"\"n=\" + 5", ValueType::String},  // '+' with a string joins as text
        {"5 + \"\"", ValueType::String},
        {"\"a\" < \"b\"", ValueType::Number},  // comparisons give 1 or 0
        {"Str(3) + Len(\"abc\")", ValueType::String},
        {"Val(\"7\") * 2", ValueType::Number},
        {"Min(\"a\", \"b\")", ValueType::String},
        {"Max(1, 2.5)", ValueType::Number},
        {"-(3) ** 2", ValueType::Number},
    };
    for (const auto& c : cases) {
        // An ASSERT, because after a failed parse the next line would compare the kind left by the
        // case before.
        ASSERT_TRUE(Parse(c.text)) << c.text << ": " << error.message;
        EXPECT_EQ(type, c.type) << c.text;
    }
}

TEST_F(Expressions, StringsInNumericPlacesAreRefusedWhereTheyStand) {
    // The offset points at the operand at fault, not at the operator. When a string meets a number
    // in a comparison or in Min, the second one is named: in "a" = 1 that is the 1 at offset 6, in
    // Min(1, "a") the string at offset 7.
    const struct {
        const char* text;
        size_t offset;
        const char* says;
    } cases[] = {
        {"\"7\" * 2", 0, "a string where a number is expected: '*' works on numbers"},
        {"2 - \"7\"", 4, "'-' works on numbers"},
        {"1 + (\"a\" & 1)", 5, "'&' works on numbers"},
        {"-\"a\"", 1, "'-' works on numbers"},
        {"~\"a\"", 1, "'~' works on numbers"},
        {"\"a\" ** 2", 0, "'**' works on numbers"},
        {"\"a\" = 1", 6, "'=' compares a string with a number"},
        {"1 < \"b\"", 4, "'<' compares a number with a string"},
        {"RGB(1, \"2\", 3)", 7, "RGB takes a number, not a string"},
        {"Sin(\"90\")", 4, "Sin takes a number, not a string"},
        {"Val(7)", 4, "Val takes a string, not a number"},
        {"Len(7)", 4, "Len takes a string, not a number"},
        {"Str(\"7\")", 4, "Str takes a number, not a string"},
        {"Min(1, \"a\")", 7, "Min takes two numbers or two strings, not a number and a string"},
    };
    for (const auto& c : cases) {
        error = {};
        EXPECT_FALSE(Parse(c.text)) << c.text;
        EXPECT_EQ(error.offset, c.offset) << c.text;
        EXPECT_NE(error.message.find(c.says), std::string::npos) << c.text << ": " << error.message;
    }
}

TEST_F(Expressions, NestingIsBounded) {
    // Sixty-four levels is the deepest nesting accepted, and the next line adds a single bracket
    // to cross the limit.
    EXPECT_TRUE(Parse(std::string(64, '(') + "1" + std::string(64, ')')));
    EXPECT_FALSE(Parse(std::string(65, '(') + "1" + std::string(65, ')')));
    EXPECT_EQ(error.offset, 65u);  // at the value one level too deep
    EXPECT_FALSE(Parse(std::string(100, '(') + "1" + std::string(100, ')')));
    EXPECT_NE(error.message.find("nested too deeply"), std::string::npos);
}

}  // namespace
