// Loading both plug-ins by file path and what the host learns from them
// before any object exists: the info record, GetInfos, the resources.
#include <algorithm>

#include "host_test_support.h"

namespace {

using host::AceKind;
using host::Plugin;
using host_test::Loaded;
using host_test::PluginPath;

struct PluginCase {
    const char* file;
    bool editor;
};

class EveryPlugin : public ::testing::TestWithParam<PluginCase> {
protected:
    const Plugin& plugin() {
        Plugin* p = GetParam().editor ? Loaded().editor.get() : Loaded().runtime.get();
        EXPECT_NE(p, nullptr);
        return *p;
    }
};

TEST_P(EveryPlugin, InfoRecordReportsTheVocabularyAndObject) {
    const host::ObjectInfos& infos = plugin().Infos();
    EXPECT_EQ(infos.conditionCount, 18);
    EXPECT_EQ(infos.actionCount, 138);
    EXPECT_EQ(infos.expressionCount, 56);
    EXPECT_EQ(infos.editDataSize, 140);
    EXPECT_EQ(infos.optionFlags, 0x314u);
    EXPECT_EQ(infos.byte24, 100);
    EXPECT_EQ(infos.word26, 1419);
    EXPECT_EQ(infos.identifier,
              uint32_t('K') << 24 | uint32_t('N') << 16 | uint32_t('V') << 8 | uint32_t('O'));
    EXPECT_EQ(infos.word32, 1);
    // Byte 25 is the host's: the library leaves what the host put there.
    EXPECT_EQ(infos.byte25, host::kInfoRecordFill);
    EXPECT_EQ(plugin().RawInfos()[25], host::kInfoRecordFill);
}

TEST_P(EveryPlugin, GetInfosAnswersEachQuery) {
    const struct {
        int32_t query;
        int32_t answer;
    } cases[] = {{0, 0x300}, {1, 0},   {2, 0x100}, {3, 0},   {4, 0}, {5, 0},
                 {6, 2},     {7, 249}, {8, 0},     {100, 0}, {-1, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(plugin().GetInfos(c.query), c.answer) << "query " << c.query;
    }
}

TEST_P(EveryPlugin, CarriesItsResources) {
    EXPECT_EQ(plugin().String(1), "MF2");
    EXPECT_EQ(plugin().String(2), "Kanvo");
    std::span<const uint8_t> raw = plugin().Resource(RT_RCDATA, 200);
    ASSERT_EQ(raw.size(), 4u);
    const uint32_t value =
        uint32_t(raw[0]) | uint32_t(raw[1]) << 8 | uint32_t(raw[2]) << 16 | uint32_t(raw[3]) << 24;
    EXPECT_EQ(value, 0x59082516u);
    std::optional<host::VersionInfo> version = plugin().Version();
    ASSERT_TRUE(version.has_value());
    EXPECT_EQ(version->file, (host::VersionNumber{1, 0, 0, 0}));
    EXPECT_EQ(version->product, (host::VersionNumber{1, 0, 0, 0}));
}

TEST_P(EveryPlugin, JumpTablesEndWithNullAndShareRoutinesAsRegistered) {
    const Plugin& p = plugin();
    for (AceKind kind : {AceKind::Condition, AceKind::Action, AceKind::Expression}) {
        for (int32_t n = 0; n < p.Count(kind); ++n) {
            EXPECT_NE(p.JumpTableEntry(kind, n), nullptr) << int(kind) << " entry " << n;
        }
        EXPECT_EQ(p.JumpTableEntry(kind, p.Count(kind)), nullptr);
    }
    EXPECT_EQ(p.JumpTableEntry(AceKind::Action, 105), p.JumpTableEntry(AceKind::Action, 108));
    for (int32_t n = 3; n <= 5; ++n) {
        EXPECT_EQ(p.JumpTableEntry(AceKind::Condition, n), p.JumpTableEntry(AceKind::Condition, 2));
    }
    for (int32_t n = 20; n <= 22; ++n) {
        EXPECT_EQ(p.JumpTableEntry(AceKind::Expression, n),
                  p.JumpTableEntry(AceKind::Expression, 19));
    }
    // Entries that are not shared have routines of their own.
    EXPECT_NE(p.JumpTableEntry(AceKind::Condition, 8), p.JumpTableEntry(AceKind::Condition, 2));
    EXPECT_NE(p.JumpTableEntry(AceKind::Action, 104), p.JumpTableEntry(AceKind::Action, 105));
}

TEST_P(EveryPlugin, RecordSizeIsTheRunData) {
    EXPECT_EQ(plugin().RunDataSize(), 876);
}

INSTANTIATE_TEST_SUITE_P(BothPlugins, EveryPlugin,
                         ::testing::Values(PluginCase{"kanvo-runtime", false},
                                           PluginCase{"kanvo-editor", true}),
                         [](const auto& info) {
                             return std::string(info.param.editor ? "Editor" : "Runtime");
                         });

TEST(PluginDifferences, OnlyTheEditorDescribesItsVocabulary) {
    EXPECT_FALSE(Loaded().runtime->DescribesVocabulary());
    EXPECT_TRUE(Loaded().editor->DescribesVocabulary());
    EXPECT_FALSE(Loaded().runtime->Info(AceKind::Condition, 6).has_value());
    EXPECT_EQ(Loaded().runtime->Text(AceKind::Action, 9), "");
    EXPECT_NE(Loaded().runtime->Proc("GetHelpFileName"), nullptr);
}

// Bitmaps 400 and 401 are the editor's: 32 x 32, 24 bits, each a packed DIB
// (header, then the bits) with magenta where it is transparent.
TEST(PluginDifferences, OnlyTheEditorCarriesItsBitmaps) {
    for (uint32_t id : {400u, 401u}) {
        EXPECT_TRUE(Loaded().runtime->Resource(RT_BITMAP, id).empty()) << id;
        std::span<const uint8_t> dib = Loaded().editor->Resource(RT_BITMAP, id);
        ASSERT_EQ(dib.size(), 40u + 32 * 32 * 3) << id;
        auto field = [&](size_t offset, size_t bytes) {
            uint32_t value = 0;
            for (size_t i = 0; i < bytes; ++i) value |= uint32_t(dib[offset + i]) << (8 * i);
            return value;
        };
        EXPECT_EQ(field(0, 4), 40u);   // BITMAPINFOHEADER
        EXPECT_EQ(field(4, 4), 32u);   // width
        EXPECT_EQ(field(8, 4), 32u);   // height, rows bottom-up
        EXPECT_EQ(field(14, 2), 24u);  // bits per pixel
        EXPECT_EQ(field(16, 4), 0u);   // BI_RGB
        size_t magenta = 0, other = 0;
        for (size_t at = 40; at < dib.size(); at += 3) {
            const bool key = dib[at] == 0xFF && dib[at + 1] == 0 && dib[at + 2] == 0xFF;
            (key ? magenta : other) += 1;
        }
        // A picture on a transparent ground, its corners clear.
        EXPECT_GT(magenta, 100u) << id;
        EXPECT_GT(other, 300u) << id;
        EXPECT_EQ(field(40, 3), 0xFF00FFu) << id;
        EXPECT_EQ(field(dib.size() - 3, 3), 0xFF00FFu) << id;
    }
}

// The menus are the editor's menu resources, three forms of each (every
// entry, several images with the editing image shown, one image): menu
// templates whose one item is the popup the host is given.
TEST(PluginDifferences, OnlyTheEditorCarriesItsMenus) {
    for (uint32_t id : {100u, 101u, 102u, 110u, 111u, 112u, 120u, 121u, 122u}) {
        EXPECT_TRUE(Loaded().runtime->Resource(RT_MENU, id).empty()) << id;
        std::span<const uint8_t> menu = Loaded().editor->Resource(RT_MENU, id);
        ASSERT_GT(menu.size(), 10u) << id;
        const uint8_t start[] = {0, 0, 0, 0, 0x90, 0, 0, 0};  // version 0; popup "", last
        EXPECT_TRUE(std::equal(std::begin(start), std::end(start), menu.begin())) << id;
    }
    EXPECT_TRUE(Loaded().editor->Resource(RT_MENU, 103).empty());
}

TEST(PluginLoading, RefusesWhatIsNotAnExtension) {
    std::string error;
    // A shared library without the "MF2" string: the image library itself.
    EXPECT_EQ(Plugin::Load(PluginPath("mmfs2"), &error), nullptr);
    EXPECT_NE(error.find("MF2"), std::string::npos) << error;
    error.clear();
    EXPECT_EQ(Plugin::Load(PluginPath("no-such-plugin"), &error), nullptr);
    EXPECT_NE(error.find("cannot load"), std::string::npos) << error;
}

TEST(PluginLoading, LoadsTheSameLibraryTwiceIndependently) {
    std::string error;
    auto again = Plugin::Load(PluginPath("kanvo-runtime"), &error);
    ASSERT_TRUE(again) << error;
    // One library in the process: the tables the host was handed stay put.
    EXPECT_EQ(again->Infos().actionJumps, Loaded().runtime->Infos().actionJumps);
    again.reset();
    EXPECT_NE(Loaded().runtime->JumpTableEntry(AceKind::Action, 0), nullptr);
}

}  // namespace
