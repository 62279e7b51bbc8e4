// What the event editor reads of the vocabulary through the editor plug-in's
// entry points: display texts and parameter titles copied into the host's
// buffers within their size, nothing written for numbers and indexes that
// name no entry, and menu commands mapped back to entry numbers.
#include <string>

#include "host_test_support.h"

namespace {

using host_test::Loaded;

using StringFn = void(KANVO_STDCALL*)(void*, int16_t, char*, int16_t);
using TitleFn = void(KANVO_STDCALL*)(void*, int16_t, int16_t, char*, int16_t);
using CodeFn = int32_t(KANVO_STDCALL*)(void*, int16_t);

// Looks up the editor plug-in's entry points by name and runs them against tables of expected
// answers. Entry casts the exported address to one of the three function types above; nothing
// checks that cast, so each alias must match the real signature and calling convention. The text
// and title tests pass each call through AfterCall, which hands over a pre-filled buffer and
// reports what was written and whether bytes beyond the stated size changed. The menu test needs
// no buffer and compares return values directly.
template <typename Fn>
Fn Entry(const char* name) {
    return reinterpret_cast<Fn>(Loaded().editor->Proc(name));
}

// An expected text must not start with this byte, since a first byte still equal to it is read as
// nothing written.
constexpr char kUntouched = '\x7F';
constexpr int16_t kBufferBytes = 128;

// The buffer after the call, up to its terminator; "<untouched>" when the
// entry point wrote nothing. Bytes past `size` must stay as they were.
struct Written {
    std::string text;
    bool pastSizeKept;
};
// The size told to the entry point may be smaller than the real array, so a write past it lands in
// filler that can be inspected. With size 5, "%o: " and its terminator take bytes 0 to 4, and
// bytes 5 to 135 must still be filler.
template <typename Call>
Written AfterCall(int16_t size, Call call) {
    // Eight extra bytes leave something to check even when the full 128 are offered.
    char buffer[kBufferBytes + 8];
    memset(buffer, kUntouched, sizeof buffer);
    call(buffer, size);
    // An empty text has a zero first byte and so differs from an untouched buffer. The strnlen
    // bound keeps the read inside the array when no terminator was written.
    Written w{buffer[0] == kUntouched ? "<untouched>"
                                      : std::string(buffer, strnlen(buffer, sizeof buffer)),
              true};
    // For a size of zero or less the whole buffer must still be filler.
    const size_t from = size > 0 ? size_t(size) : 0;
    for (size_t i = from; i < sizeof buffer; ++i) w.pastSizeKept &= buffer[i] == kUntouched;
    return w;
}

// The rejected numbers 18, 138 and 56 come right after the last condition, action and expression,
// 17, 137 and 55 in the menu test below.
TEST(EditorStrings, DisplayTextsAreCopiedWithinTheBuffer) {
    const struct {
        const char* entry;
        int32_t number;
        int16_t size;
        const char* text;
    } cases[] = {
        {"GetConditionString", 8, kBufferBytes, "%o: On callback %0"},
        {"GetActionString", 61, kBufferBytes,
         "Apply convolution matrix (%3,%4,%5|%6,%7,%8|%9,%A,%B), divisor = %0, offset = %1, "
         "iterate %2 times"},
        {"GetExpressionString", 29, kBufferBytes, "Filter$("},
        {"GetConditionString", 8, 5, "%o: "},  // size - 1 characters and the terminator
        {"GetActionString", 18, 1, ""},
        {"GetActionString", 18, 0, "<untouched>"},
        {"GetConditionString", 0x8000 | 8, kBufferBytes, "<untouched>"},
        {"GetActionString", 0x8000, kBufferBytes, "<untouched>"},
        {"GetConditionString", 18, kBufferBytes, "<untouched>"},
        {"GetActionString", 138, kBufferBytes, "<untouched>"},
        {"GetExpressionString", 56, kBufferBytes, "<untouched>"},
        {"GetExpressionString", -1, kBufferBytes, "<untouched>"},
    };
    for (const auto& c : cases) {
        StringFn fn = Entry<StringFn>(c.entry);
        ASSERT_NE(fn, nullptr) << c.entry;
        const Written w = AfterCall(c.size, [&](char* buffer, int16_t size) {
            // The narrowing turns 0x8000 | 8 into -32760, which must be refused, not masked down
            // to entry 8.
            fn(nullptr, int16_t(c.number), buffer, size);
        });
        EXPECT_EQ(w.text, c.text) << c.entry << " " << c.number << " size " << c.size;
        EXPECT_TRUE(w.pastSizeKept) << c.entry << " " << c.number << " size " << c.size;
    }
}

// An index without a title leaves the buffer alone for conditions and actions, but
// GetExpressionParam writes an empty string, even for a number such as 56 or -1. A size of zero
// still writes nothing in either case. Action 18 has a display text, yet no title at index 0.
TEST(EditorStrings, ParameterTitlesComeFromTheRegisteredNames) {
    const struct {
        const char* entry;
        int32_t number, param;
        int16_t size;
        const char* text;
    } cases[] = {
        {"GetConditionTitle", 6, 2, kBufferBytes, "Color"},
        {"GetActionTitle", 61, 11, kBufferBytes, "X3Y3 (___|___|__X)"},
        // Handed over as registered: the host reads "%%" as one percent sign.
        {"GetActionTitle", 26, 0, kBufferBytes,
         "Operator (+  -  *  /  **  %%  <  >  &  |  ^  <<  >>  =)"},
        {"GetActionTitle", 9, 0, 2, "X"},
        {"GetActionTitle", 9, 0, 1, ""},
        {"GetConditionTitle", 6, 2, 0, "<untouched>"},
        {"GetConditionTitle", 6, 3, kBufferBytes, "<untouched>"},
        {"GetConditionTitle", 6, -1, kBufferBytes, "<untouched>"},
        {"GetConditionTitle", 18, 0, kBufferBytes, "<untouched>"},
        {"GetActionTitle", -1, 0, kBufferBytes, "<untouched>"},
        {"GetActionTitle", 18, 0, kBufferBytes, "<untouched>"},
        {"GetActionTitle", 138, 0, kBufferBytes, "<untouched>"},
        // Expression titles: each parameter's registered name, or empty.
        {"GetExpressionParam", 14, 0, kBufferBytes, "Image"},
        {"GetExpressionParam", 24, 2, kBufferBytes, "Blend (0-255)"},
        {"GetExpressionParam", 14, 0, 3, "Im"},
        {"GetExpressionParam", 14, 0, 1, ""},
        {"GetExpressionParam", 14, 0, 0, "<untouched>"},
        {"GetExpressionParam", 14, 3, kBufferBytes, ""},
        {"GetExpressionParam", 0, 0, kBufferBytes, ""},
        {"GetExpressionParam", 56, 0, kBufferBytes, ""},
        {"GetExpressionParam", -1, 0, kBufferBytes, ""},
    };
    for (const auto& c : cases) {
        TitleFn fn = Entry<TitleFn>(c.entry);
        ASSERT_NE(fn, nullptr) << c.entry;
        const Written w = AfterCall(c.size, [&](char* buffer, int16_t size) {
            fn(nullptr, int16_t(c.number), int16_t(c.param), buffer, size);
        });
        EXPECT_EQ(w.text, c.text) << c.entry << " " << c.number << ", " << c.param;
        EXPECT_TRUE(w.pastSizeKept) << c.entry << " " << c.number << ", " << c.param;
    }
    // Expression titles come from GetExpressionParam only.
    StringFn expressionTitle = Entry<StringFn>("GetExpressionTitle");
    // Expression 14 does have a title, "Image" at index 0, so the untouched buffer shows that this
    // entry point writes nothing even for a valid number.
    ASSERT_NE(expressionTitle, nullptr);
    const Written w = AfterCall(kBufferBytes, [&](char* buffer, int16_t size) {
        expressionTitle(nullptr, 14, buffer, size);
    });
    EXPECT_EQ(w.text, "<untouched>");
}

// An entry's number is its menu id less a base for its kind: 25000 for actions, 26000 for
// conditions, 27000 for expressions, so 25121 gives action 121. Ids outside the kind's own range
// give -1, including 25001 when asked of conditions.
TEST(EditorStrings, MenuCommandsMapBackToTheirEntries) {
    const struct {
        const char* entry;
        int32_t menuId;
        int32_t number;
    } cases[] = {
        {"GetConditionCodeFromMenu", 26000, 0},   {"GetConditionCodeFromMenu", 26017, 17},
        {"GetConditionCodeFromMenu", 26018, -1},  {"GetConditionCodeFromMenu", 25001, -1},
        {"GetActionCodeFromMenu", 25121, 121},    {"GetActionCodeFromMenu", 25137, 137},
        {"GetActionCodeFromMenu", 24999, -1},     {"GetActionCodeFromMenu", 25138, -1},
        {"GetExpressionCodeFromMenu", 27055, 55}, {"GetExpressionCodeFromMenu", 27056, -1},
        {"GetExpressionCodeFromMenu", 0, -1},     {"GetActionCodeFromMenu", -1, -1},
        {"GetConditionCodeFromMenu", 0x7FFF, -1}, {"GetActionCodeFromMenu", 0x8000 | 25001, -1},
    };
    for (const auto& c : cases) {
        CodeFn fn = Entry<CodeFn>(c.entry);
        ASSERT_NE(fn, nullptr) << c.entry;
        // As a signed 16-bit value 0x8000 | 25001 is -7767, so it must give -1 and not action 1.
        EXPECT_EQ(fn(nullptr, int16_t(c.menuId)), c.number) << c.entry << " " << c.menuId;
    }
}

}  // namespace
