// The entry points as the host calls them: found by name in both plug-ins,
// each popping exactly the arguments the host pushes (32-bit stdcall), and
// the fixed answers a built game's plug-in gives to the editor's questions.
// Every entry point is called here with null or zero arguments, which each
// one refuses or ignores.
#include <cstring>

#include "host_test_support.h"
#include "sdk/edit_data.h"

namespace {

using host::Plugin;
using host_test::Loaded;

struct StdcallResult {
    int32_t value;   // eax
    int32_t popped;  // bytes of arguments the callee took off the stack
};

// Calls `entry` with `count` zero arguments pushed the stdcall way, from a
// 16-byte aligned stack, and measures what it popped.
StdcallResult CallWithZeros(void* entry, int32_t count) {
    int32_t value, popped;
    int32_t remaining = count;
    asm volatile(
        "mov %%esp, %%esi\n\t"
        "lea (,%%ecx,4), %%edx\n\t"
        "neg %%edx\n\t"
        "add %%esp, %%edx\n\t"
        "and $15, %%edx\n\t"
        "sub %%edx, %%esp\n\t"
        "1:\n\t"
        "test %%ecx, %%ecx\n\t"
        "jz 2f\n\t"
        "pushl $0\n\t"
        "dec %%ecx\n\t"
        "jmp 1b\n\t"
        "2:\n\t"
        "mov %%esp, %%edi\n\t"
        "call *%%eax\n\t"
        "mov %%esp, %%edx\n\t"
        "sub %%edi, %%edx\n\t"
        "mov %%esi, %%esp\n\t"
        : "=a"(value), "=d"(popped), "+c"(remaining)
        : "0"(entry)
        : "esi", "edi", "memory", "cc", "xmm0", "xmm1", "xmm2", "xmm3", "xmm4", "xmm5", "xmm6",
          "xmm7", "st", "st(1)", "st(2)", "st(3)", "st(4)", "st(5)", "st(6)", "st(7)");
    return {value, popped};
}

struct EntryPoint {
    const char* name;
    int32_t arguments;
};

// Every entry point the host calls, with the number of 32-bit arguments it
// pushes.
constexpr EntryPoint kEntryPoints[] = {
#include "entry_point_list.inc"
};

class EntryPoints : public ::testing::TestWithParam<bool> {
protected:
    const Plugin& plugin() const { return GetParam() ? *Loaded().editor : *Loaded().runtime; }
    StdcallResult Call(const char* name, int32_t arguments) const {
        void* entry = plugin().Proc(name);
        EXPECT_NE(entry, nullptr) << name;
        return entry ? CallWithZeros(entry, arguments) : StdcallResult{0, -1};
    }
};

TEST_P(EntryPoints, EachPopsTheArgumentsTheHostPushes) {
    for (const EntryPoint& e : kEntryPoints) {
        EXPECT_EQ(Call(e.name, e.arguments).popped, 4 * e.arguments) << e.name;
    }
}

TEST_P(EntryPoints, LibraryWideAnswersAreFixed) {
    const struct {
        const char* name;
        int32_t arguments;
        int32_t answer;
    } cases[] = {
        {"GetDependencies", 0, 0},        {"LoadObject", 4, 0},     {"Initialize", 2, 0},
        {"UpdateEditStructure", 2, 0},    {"Free", 1, 0},           {"EnumElts", 6, 0},
        {"GetRunObjectDataSize", 2, 876}, {"PauseRunObject", 1, 0}, {"ContinueRunObject", 1, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(Call(c.name, c.arguments).value, c.answer) << c.name;
}

INSTANTIATE_TEST_SUITE_P(BothPlugins, EntryPoints, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Editor" : "Runtime"; });

// A built game has no editor: its plug-in answers the editor's entry points
// with fixed values.
TEST(RuntimeEditorStubs, AnswerWithTheirFixedValues) {
    const Plugin& runtime = *Loaded().runtime;
    const struct {
        const char* name;
        int32_t arguments;
        int32_t answer;
    } cases[] = {
        {"GetProperties", 3, 1},
        {"IsPropEnabled", 3, 1},
        {"GetTextCaps", 2, 0x1003F},
        {"GetTextFont", 5, 1},
        {"SetTextFont", 4, 1},
        {"SetEditSize", 4, 1},
        {"MakeIconEx", 5, -1},
        {"CreateObject", 3, -1},
        {"GetConditionCodeFromMenu", 2, -1},
        {"GetActionCodeFromMenu", 2, -1},
        {"GetExpressionCodeFromMenu", 2, -1},
        {"IsTransparent", 5, 0},
        {"EditObject", 4, 0},
        {"GetFilters", 4, 0},
        {"GetConditionInfos", 2, 0},
        {"GetActionInfos", 2, 0},
        {"GetExpressionInfos", 2, 0},
        {"GetTextAlignment", 2, 0},
        {"UsesFile", 2, 0},
        {"EditProp", 3, 0},
        {"GetPropValue", 3, 0},
        {"GetPropCheck", 3, 0},
        {"GetPropCreateParam", 3, 0},
        {"GetConditionMenu", 3, 0},
        {"GetActionMenu", 3, 0},
        {"GetExpressionMenu", 3, 0},
        {"GetHelpFileName", 0, 0},
        {"GetDebugTree", 1, 0},
    };
    for (const auto& c : cases) {
        void* entry = runtime.Proc(c.name);
        ASSERT_NE(entry, nullptr) << c.name;
        EXPECT_EQ(CallWithZeros(entry, c.arguments).value, c.answer) << c.name;
    }
}

TEST(RuntimeEditorStubs, TextColourIsReadAndWrittenAsInTheEditor) {
    for (const Plugin* plugin : {Loaded().runtime.get(), Loaded().editor.get()}) {
        using SetTextClr = uint32_t(KANVO_STDCALL*)(void*, EditData*, uint32_t);
        using GetTextClr = uint32_t(KANVO_STDCALL*)(void*, EditData*);
        auto set = reinterpret_cast<SetTextClr>(plugin->Proc("SetTextClr"));
        auto get = reinterpret_cast<GetTextClr>(plugin->Proc("GetTextClr"));
        ASSERT_TRUE(set && get) << plugin->Path();
        EditData edit = DefaultEditData();
        EXPECT_EQ(set(nullptr, &edit, 0x123456), 0x123456u) << plugin->Path();
        EXPECT_EQ(edit.textColor, 0x123456u);
        EXPECT_EQ(get(nullptr, &edit), 0x123456u);
    }
}

TEST(EditorOnly, HelpFileAndEmptyDebuggerList) {
    const Plugin& editor = *Loaded().editor;
    auto help = reinterpret_cast<const char*(KANVO_STDCALL*)()>(editor.Proc("GetHelpFileName"));
    auto tree =
        reinterpret_cast<const uint16_t*(KANVO_STDCALL*)(void*)>(editor.Proc("GetDebugTree"));
    ASSERT_TRUE(help && tree);
    ASSERT_NE(help(), nullptr);
    EXPECT_STREQ(help(), "Help\\Kanvo.chm");
    ASSERT_NE(tree(nullptr), nullptr);
    EXPECT_EQ(tree(nullptr)[0], 0xFFFF);
}

}  // namespace
