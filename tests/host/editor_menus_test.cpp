// The event editor's menus of the vocabulary, read back item by item through
// the menu calls as the host walks them, for every combination of "Use
// multiple images" and "Display editing image" and for no EditData; and every
// command of them mapped back to its entry.
#include <set>
#include <string>

#include "editor_support.h"
#include "winapi/testing.h"

namespace {

using editor_test::Editor;
using host::AceKind;

// Commands as the trees below write them: C1, A15, E28; others as numbers.
std::string CommandName(uint32_t id) {
    // Each kind has its own block of a thousand command numbers, so 25015 reads A15. A number
    // outside the three blocks, such as 24999, stays as it is and stands out in the expected
    // trees.
    if (id >= 26000 && id < 27000) return "C" + std::to_string(id - 26000);
    if (id >= 25000 && id < 26000) return "A" + std::to_string(id - 25000);
    if (id >= 27000 && id < 28000) return "E" + std::to_string(id - 27000);
    return std::to_string(id);
}

// Turns one menu into text that can be compared whole. It keeps only a reference, so the editor
// must outlive it.
struct MenuOf {
    Editor& editor;
    std::string operator()(AceKind kind, EditData* edit) const {
        HMENU menu = editor.host.GetMenu(kind, edit);
        EXPECT_TRUE(IsMenu(menu));
        // The tree is read and formatted before DestroyMenu, since the handle is useless
        // afterwards; the returned text no longer depends on it.
        const std::string text = host::FormatMenuTree(host::ReadMenuTree(menu), CommandName);
        DestroyMenu(menu);
        return text;
    }
};

// In these trees --- is a separator, > opens a submenu and -> gives a command, with two spaces of
// indent per level. The comparison is exact, so spaces and separators count. The numbers 11, 12
// and 13 have no line here and are listed as absent in the last mapping test.
const char kConditionsAll[] = R"(---
"I/O" >
  "Image in clipboard?" -> C1
  ---
  "Loading failed?" -> C2
  "Saving failed?" -> C3
  "Loading succeeded?" -> C4
  "Saving succeeded?" -> C5
  ---
  "File I/O in progress?" -> C17
  ---
  "Buffer is locked?" -> C15
---
"Fill data" >
  "Fill data exists?" -> C14
"Image" >
  "Compare to current image" -> C9
  "Compare to editing image" -> C10
  "Set editing image" -> C7
  ---
  "Has alpha channel?" -> C0
  "Pixel is equal to color?" -> C6
  "Point is inside image?" -> C16
---
"On callback" -> C8
)";

// This is the full menu, from which the smaller variants are cut by Without and Replace; a label
// changed here must be changed in their search strings too. A73 stands under both gradients, so
// one command may have more than one place. A105 and A108 have none.
const char kActionsAll[] = R"(---
"I/O" >
  "Load from file" -> A15
  "Save to file" -> A14
  ---
  "Load from clipboard" -> A47
  "Save to clipboard" -> A48
  ---
  "Export as Overlay" -> A68
  ---
  "Lock buffer" -> A112
  "Unlock buffer" -> A113
  "Write bytes" -> A128
"Settings" >
  "Select new images" -> A110
  "Display editing image" -> A109
  ---
  "Use absolute coords" -> A42
  "Keep points after drawing" -> A134
  "Threaded file input/output" -> A135
  ---
  "Anti-aliasing" -> A81
  "Transparent" -> A111
  ---
  "Local to image" >
    "Set clipping rectangle" -> A96
    "Clear clipping rectangle" -> A97
---
"Fill data" >
  "Color" >
    "Create" -> A43
    "Set color" -> A72
  "Linear gradient" >
    "Create" -> A46
    "Set colors" -> A73
    "Set vertical" -> A74
  "Radial gradient" >
    "Create" -> A107
    "Set colors" -> A73
  "Tiled image" >
    "Create" -> A45
    "Set tiled image" -> A76
    "Set origin" -> A75
  ---
  "Delete" -> A77
"Images" >
  "Set current image" -> A1
  "Set editing image" -> A29
  ---
  "Add image" -> A17
  "Insert image" -> A12
  ---
  "Copy image" >
    "From another image" -> A28
    "From Kanvo object" -> A121
    "From binary kanvo" -> A131
  ---
  "Swap two images" -> A91
  ---
  "Delete image" -> A11
  "Delete all images" -> A18
  ---
  "References" >
    "Add reference" -> A129
    "Insert reference" -> A130
    ---
    "Set address" -> A132
    "Set reference state" -> A133
"Text" >
  "Set font face" -> A56
  "Set font size" -> A57
  "Set font weight" -> A59
  "Set font decoration" -> A60
  "Set font quality" -> A58
  ---
  "Set horizontal align" -> A53
  "Set vertical align" -> A54
  "Set angle" -> A118
  ---
  "Set add ellipsis" -> A85
  "Set clipping" -> A84
  "Set multi-line" -> A55
  "Set word break" -> A86
"Polygons" >
  "Insert point" -> A31
  "Add points from string" -> A33
  ---
  "Add star" -> A99
  "Add regular polygon" -> A103
  ---
  "Move points" -> A34
  "Rotate points" -> A35
  "Scale points" -> A100
  ---
  "Remove point" -> A36
  "Remove all points" -> A32
"Redraw" >
  "Force" -> A27
  "Skip" -> A104
---
"Adjust" >
  "Convert to grayscale" -> A106
  "Invert image" -> A98
  ---
  "Apply matrix" -> A61
  "Move color channels" -> A92
  ---
  "Perform operation" >
    "With color for RGB" -> A26
    "With value for..." -> A123
"Blit" >
  "From the kanvo" >
    "From the alpha channel" >
      "Alpha channel" -> A124
    ---
    "Image" -> A0
    "Alpha channel" -> A19
    ---
    "External" >
      "Background" -> A65
      "Overlay" -> A71
      "Kanvo" -> A89
      ---
      "Add backdrop" -> A64
    "Advanced" >
      "Binary kanvo" -> A83
      "Window handle" -> A88
  "Onto the kanvo" >
    "Onto the alpha channel" >
      "Alpha channel" -> A125
    ---
    "Image" -> A63
    "Alpha channel" -> A67
    ---
    "External" >
      "Active object" >
        "At destination" -> A49
        "At its position" -> A122
      "Background" -> A62
      "Overlay" -> A70
      "Kanvo" -> A90
    "Advanced" >
      "Binary kanvo" -> A82
      "Window handle" -> A87
  ---
  "Destination" >
    "Set position" -> A41
    "Set dimensions" -> A66
    "Set stretch mode" -> A116
  "Source" >
    "Set position" -> A114
    "Set dimensions" -> A115
    "Set region flag" -> A117
  ---
  "Settings" >
    "Mode" >
      "Set by index" -> A40
      "Set by name" -> A126
      ---
      "Set semi-transparency" -> A39
    "Transparency" >
      "Set transparent" -> A37
      "Set copy alpha" -> A38
    "Set callback" -> A136
"Callback" >
  "Loop through image" -> A95
  "Loop through area" -> A137
  ---
  "Return color" -> A94
"Transform" >
  "Resize" -> A13
  "Rotate" -> A80
  ---
  "Resize canvas" -> A78
  "Minimize" -> A23
  ---
  "Reverse X" -> A21
  "Reverse Y" -> A22
  "Scroll" -> A93
"Transparency" >
  "Set transparent color" -> A24
  "Alpha channel" >
    "Create" -> A4
    "Remove" -> A127
    ---
    "Clear" -> A6
    "Set pixel" -> A5
    "Draw line" -> A25
    "Draw rectangle" -> A7
"With color" >
  "Clear" -> A3
  "Set pixel" -> A2
  "Flood fill" -> A16
  "Replace color" -> A20
  ---
  "Draw line" -> A10
  "Draw rectangle" >
    "Via bounding box" -> A9
    "Via position and size" -> A119
  "Draw ellipse" >
    "Via bounding box" -> A8
    "Via center and size" -> A101
  "Draw polygon" -> A30
  "Draw text" -> A52
"With fill data" >
  "Clear" -> A79
  ---
  "Draw line" -> A69
  "Draw rectangle" >
    "Via bounding box" -> A44
    "Via position and size" -> A120
  "Draw ellipse" >
    "Via bounding box" -> A50
    "Via center and size" -> A102
  "Draw polygon" -> A51
---
)";

// The expression menu down to the image submenus, which differ.
const char kExpressionsHead[] = R"(---
"I/O" >
  "Files" >
    "Filter count" -> E28
    ---
    "Filter name" -> E29
    "Filter can save" -> E32
    ---
    "Filter extension count" -> E31
    "Filter extension list" -> E35
    ---
    "Filter extension name" -> E30
  ---
  "Overlay address" -> E7
  ---
  "Buffer address" -> E33
  "Buffer pitch" -> E34
---
"Fill data" >
  "Fill data from index" -> E40
  "Fill data count" -> E41
  ---
  "Color" -> E42
  "Linear gradient" >
    "Color A" -> E43
    "Color B" -> E44
  "Radial gradient" >
    "Color A" -> E43
    "Color B" -> E44
  "Tiled image" -> E45
"Callback" >
  "Source color" -> E54
  "Destination color" -> E55
  ---
  "X position" -> E17
  "Y position" -> E18
"Flood fill" >
  "Area X1" -> E36
  "Area Y1" -> E37
  "Area X2" -> E38
  "Area Y2" -> E39
"Tools" >
  "Color from HEX" -> E50
  "Color from RGB" -> E23
  ---
  "Random color" -> E51
  ---
  "Invert color" -> E25
  ---
  "Blend two colors" -> E24
  "Multiply two colors" -> E26
)";

// This part, with its own leading separator, is expected only when the object uses several images
// or when there is no EditData.
const char kImageCounts[] = R"(---
"Image count" -> E0
"Last added image" -> E6
)";

// What an image offers, under "Editing image" or alone under "Image".
const char kImageEntries[] = R"(  "Width" -> E4
  "Height" -> E5
  ---
  "RGB at" -> E3
  "Red at" -> E10
  "Green at" -> E11
  "Blue at" -> E12
  "Alpha at" -> E13
  ---
  "Transparent color" -> E27
  ---
  "Binary address" -> E52
)";

// Ends inside the "Editing image" submenu, so the shared entries, already indented by two spaces,
// continue it. The current image has its own width and height commands, E8 and E9, while the
// shared entries use E4 and E5.
const std::string kCurrentAndEditingImage = std::string(R"(---
"Current image" >
  "Index" -> E2
  ---
  "Width" -> E8
  "Height" -> E9
"Editing image" >
  "Index" -> E1
  ---
)") + kImageEntries;

// The same entries under a plain "Image" heading, for menus that do not tell the current image
// from the editing one. The index commands E1 and E2 are left out here.
const std::string kOneImage = std::string("---\n\"Image\" >\n") + kImageEntries;

// Has no leading separator because it follows directly on the image submenu before it. It appears
// only together with the image counts.
const char kAnyImage[] = R"("Any image" >
  "Width" -> E15
  "Height" -> E16
  ---
  "RGB at" -> E14
  "Red at" -> E46
  "Green at" -> E47
  "Blue at" -> E48
  "Alpha at" -> E49
  ---
  "Binary address" -> E53
)";

// `text` with the block starting at `from` up to `to` (exclusive) replaced.
std::string Replace(std::string text, const std::string& from, const std::string& to,
                    const std::string& with) {
    // A search string that is not found fails the test instead of passing unnoticed, so an
    // expectation cannot quietly stop describing a difference.
    const size_t start = text.find(from);
    EXPECT_NE(start, std::string::npos) << from;
    if (start == std::string::npos) return text;
    // The search for the end begins behind `from`, so an earlier occurrence of `to` cannot match.
    // The text found for `to` itself stays in the result.
    const size_t end = to.empty() ? text.size() : text.find(to, start + from.size());
    // This only records the failure. With no end found, the count passed to replace is cut at the
    // end of the string, so everything from `start` on is replaced.
    EXPECT_NE(end, std::string::npos) << to;
    return text.replace(start, end - start, with);
}
std::string Without(const std::string& text, const std::string& lines) {
    // Removes the first occurrence only, and it must match as one unbroken run of lines, indents
    // and separators included.
    const size_t at = text.find(lines);
    EXPECT_NE(at, std::string::npos) << lines;
    if (at == std::string::npos) return text;
    return std::string(text).erase(at, lines.size());
}

// Starts from a default object, so two menus built from these can differ only through the two
// options. A bool is stored as 0 or 1; other bytes are tried in the ownership test.
EditData Settings(bool multiple, bool displayEditing) {
    EditData edit = DefaultEditData();
    edit.useMultipleImages = multiple;
    edit.displayEditingImage = displayEditing;
    return edit;
}

TEST(EditorMenus, WithoutEditDataEveryEntryIsThere) {
    Editor editor;
    MenuOf menu{editor};
    EXPECT_EQ(menu(AceKind::Condition, nullptr), kConditionsAll);
    EXPECT_EQ(menu(AceKind::Action, nullptr), kActionsAll);
    // The expression text is put together in menu order: the fixed head, the counts, the image
    // submenus, then a closing separator that belongs to every variant.
    EXPECT_EQ(menu(AceKind::Expression, nullptr), std::string(kExpressionsHead) + kImageCounts +
                                                      kCurrentAndEditingImage + kAnyImage +
                                                      "---\n");
}

TEST(EditorMenus, SeveralImagesWithTheCurrentImageShownGiveTheFullMenus) {
    Editor editor;
    MenuOf menu{editor};
    EditData edit = Settings(true, false);
    EXPECT_EQ(menu(AceKind::Condition, &edit), kConditionsAll);
    EXPECT_EQ(menu(AceKind::Action, &edit), kActionsAll);
    // The menu without EditData serves as the expected text here; the test above pins that one
    // line by line.
    EXPECT_EQ(menu(AceKind::Expression, &edit), menu(AceKind::Expression, nullptr));
}

TEST(EditorMenus, DisplayingTheEditingImageHidesTheCurrentImage) {
    Editor editor;
    MenuOf menu{editor};
    EditData edit = Settings(true, true);
    // Only the comparison with the current image goes. The two entries for the editing image stay,
    // as several images are still in use.
    EXPECT_EQ(menu(AceKind::Condition, &edit),
              Without(kConditionsAll, "  \"Compare to current image\" -> C9\n"));
    EXPECT_EQ(menu(AceKind::Action, &edit),
              Without(kActionsAll, "  \"Set current image\" -> A1\n"));
    // The counts and "Any image" remain, but the two submenus for current and editing image merge
    // into one, which takes E1, E2, E8 and E9 out of the menu.
    EXPECT_EQ(menu(AceKind::Expression, &edit),
              std::string(kExpressionsHead) + kImageCounts + kOneImage + kAnyImage + "---\n");
}

TEST(EditorMenus, OneImageLeavesOutWhatManagesSeveral) {
    Editor editor;
    MenuOf menu{editor};
    // With one image the second option must make no difference, so both of its values are held
    // against the same expected texts.
    for (bool displayEditing : {false, true}) {
        EditData edit = Settings(false, displayEditing);
        // The separator goes along with the three entries, or the "Image" submenu would begin with
        // one.
        EXPECT_EQ(menu(AceKind::Condition, &edit), Without(kConditionsAll,
                                                           "  \"Compare to current image\" -> C9\n"
                                                           "  \"Compare to editing image\" -> C10\n"
                                                           "  \"Set editing image\" -> C7\n"
                                                           "  ---\n"));

        std::string actions = Without(kActionsAll,
                                      "  \"Select new images\" -> A110\n"
                                      "  \"Display editing image\" -> A109\n"
                                      "  ---\n");
        // Only the inside of the submenu is exchanged: the heading is written back, and the
        // separator before "Delete" is where the cut stops. Create, A76 and A75 give way to a
        // single line whose number, 24999, lies just below the actions.
        actions = Replace(actions, "  \"Tiled image\" >\n", "  ---\n  \"Delete\" -> A77\n",
                          "  \"Tiled image\" >\n    \"(Enable multiple images)\" -> 24999\n");
        // The cut runs up to the next top-level heading, so every nested submenu of "Images", the
        // references included, is replaced by the one hint.
        actions = Replace(actions, "\"Images\" >\n", "\"Text\" >\n",
                          "\"Images\" >\n  \"(Enable multiple images)\" -> 24999\n");
        // What goes is each blit between the object's own images, with the separators around them.
        // "External" then becomes the first item of its submenu.
        actions = Without(actions,
                          "    \"From the alpha channel\" >\n"
                          "      \"Alpha channel\" -> A124\n"
                          "    ---\n"
                          "    \"Image\" -> A0\n"
                          "    \"Alpha channel\" -> A19\n"
                          "    ---\n");
        // The opposite direction needs a cut of its own, because its headings and commands differ
        // from those above.
        actions = Without(actions,
                          "    \"Onto the alpha channel\" >\n"
                          "      \"Alpha channel\" -> A125\n"
                          "    ---\n"
                          "    \"Image\" -> A63\n"
                          "    \"Alpha channel\" -> A67\n"
                          "    ---\n");
        EXPECT_EQ(menu(AceKind::Action, &edit), actions) << displayEditing;

        // Both the image counts and "Any image" are missing, so the single "Image" submenu comes
        // straight after the head.
        EXPECT_EQ(menu(AceKind::Expression, &edit),
                  std::string(kExpressionsHead) + kOneImage + "---\n")
            << displayEditing;
    }
}

TEST(EditorMenus, EveryCommandMapsBackToItsEntry) {
    Editor editor;
    const struct {
        AceKind kind;
        uint32_t base;
        int32_t count;
        // Numbers below `count` that no menu offers. They are still part of the count: conditions
        // run from 0 to 17, and 11, 12 and 13 are the gaps.
        std::set<int32_t> unlisted;
    } kinds[] = {
        {AceKind::Condition, 26000, 18, {11, 12, 13}},
        {AceKind::Action, 25000, 138, {105, 108}},
        {AceKind::Expression, 27000, 56, {19, 20, 21, 22}},
    };
    for (const auto& k : kinds) {
        // Gathered over all five variants, since the smaller menus leave entries out. A set also
        // absorbs commands that stand in several places, such as A73.
        std::set<int32_t> listed;
        for (int variant = 0; variant < 5; ++variant) {
            // Bit 0 of the variant is the first option and bit 1 the second, so 0 to 3 cover every
            // combination: 3 sets both, 2 only the second. Variant 4 builds an object too, but
            // passes nullptr instead.
            EditData edit = Settings(variant & 1, variant & 2);
            HMENU menu = editor.host.GetMenu(k.kind, variant == 4 ? nullptr : &edit);
            std::vector<const host::MenuTree*> pending;
            const host::MenuTree tree = host::ReadMenuTree(menu);
            DestroyMenu(menu);
            // The stack holds pointers into `tree`, which is const and outlives the loop, so they
            // stay valid. The order of the visit does not matter, as the results go into a set.
            pending.push_back(&tree);
            while (!pending.empty()) {
                const host::MenuTree* level = pending.back();
                pending.pop_back();
                for (const host::MenuTree& item : level->items) {
                    if (item.kind == host::MenuTree::Kind::Submenu) pending.push_back(&item);
                    // Separators and submenu headings end here, so only items that carry a command
                    // are mapped.
                    if (item.kind != host::MenuTree::Kind::Command) continue;
                    const int32_t number = editor.host.CodeFromMenu(k.kind, int32_t(item.id));
                    // The hint about multiple images is a command of the menu but no entry of the
                    // vocabulary. It must map to -1 and is skipped before the check against the
                    // base and before it could enter the set.
                    if (item.id == 24999) {
                        EXPECT_EQ(number, -1);
                        continue;
                    }
                    // Action 25015 must come back as 25015 - 25000 = 15, the same number the trees
                    // show as A15.
                    EXPECT_EQ(number, int32_t(item.id - k.base)) << item.text;
                    listed.insert(number);
                }
            }
        }
        // Every entry has a place in the menus, but for the few without one.
        for (int32_t n = 0; n < k.count; ++n) {
            // Checks both ways: a listed number that is missing fails, and so does one named as
            // unlisted that has turned up in a menu.
            EXPECT_EQ(listed.count(n), k.unlisted.count(n) ? 0u : 1u) << CommandName(k.base + n);
        }
    }
}

TEST(EditorMenus, TheHostOwnsEveryMenuItIsHanded) {
    WINAPI_TEST_NEEDS_STAND_IN();
    Editor editor;
    // Counts are compared with this starting value, so menus alive before the test do not matter.
    const DWORD live = WinapiTestLiveMenus();
    EditData edit = Settings(false, false);
    for (AceKind kind : {AceKind::Condition, AceKind::Action, AceKind::Expression}) {
        HMENU menu = editor.host.GetMenu(kind, &edit);
        // Asks only for more than before, not for exactly one, because each submenu is a menu of
        // its own.
        EXPECT_GT(WinapiTestLiveMenus(), live);
        EXPECT_TRUE(DestroyMenu(menu));
        // Destroying the top menu takes its submenus with it, so a count above the start would
        // mean a menu that was created but not attached to the one handed out.
        EXPECT_EQ(WinapiTestLiveMenus(), live);
    }
    // Stored bytes other than 0 and 1 count as set.
    edit.useMultipleImages = 0x80;
    EditData full = Settings(true, false);
    MenuOf menu{editor};
    // With 0x80 stored, the menu must be the full one that a stored 1 gives. Reading the byte as
    // "equal to 1" would produce the short single-image menu instead.
    EXPECT_EQ(menu(AceKind::Action, &edit), menu(AceKind::Action, &full));
}

}  // namespace
