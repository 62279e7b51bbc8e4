// The `kanvo editor` commands: the property sheet, the three menus, the icon
// and the frame editor's view of a script's object, and an object made from
// a dropped image file, each through the editor plug-in's entry points in
// the host stand-in's frame editor.
#include "editor/editor_commands.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "host/editor.h"
#include "host/png_io.h"
#include "kvs/script.h"

namespace kvs {

// Turns the words after `kanvo editor` into calls on the editor plug-in and prints or draws what
// comes back. RunEditorCommand parses the arguments, loads the plug-ins and hands both to Run,
// which branches on the subcommand. create, and menus without a script, work on an image bank of
// their own; the other paths compile the script first and use its frame's bank, so the objects'
// image handles can be looked up there. Text goes to stdout, errors to stderr, and pictures leave
// through WriteScaled. Helpers print their own errors, so callers only pass an exit code on.
const char kEditorSynopsis[] =
    "       kanvo editor properties SCRIPT [--object NAME]\n"
    "       kanvo editor menus [SCRIPT] [--object NAME]\n"
    "       kanvo editor icon SCRIPT [--object NAME] --out FILE.png [--scale N]\n"
    "       kanvo editor display SCRIPT [--object NAME] --out FILE.png [--scale N]\n"
    "       kanvo editor create IMAGE [--out FILE.png] [--scale N]\n";
const char kEditorDetails[] =
    "editor properties  prints the object's property sheet: each entry with its value,\n"
    "            check and enabled state\n"
    "editor menus  prints the condition, action and expression menus as trees, for the\n"
    "            object's settings, or as the host asks without an object\n"
    "editor icon  writes the object's 32 x 32 icon\n"
    "editor display  writes the frame editor's view: the script's frame with its Kanvo\n"
    "            objects (or only NAME) as the frame editor draws them\n"
    "editor create  makes an object from IMAGE as dropping the file on the frame does,\n"
    "            prints its property sheet and writes its frame editor view\n"
    "--object NAME  the script's Kanvo object (default: the first one)\n"
    "--scale N   writes the picture N times larger (1 to 16), for looking at\n";

namespace {

// The numbers are the exit codes promised in editor_commands.h, and main.cpp has its own constants
// with the same values; change them together.
constexpr int kExitScript = 1;
constexpr int kExitUsage = 2;
constexpr int kExitSystem = 3;

struct EditorOptions {
    std::string subcommand;
    std::string input;  // the script, or for create the image
    std::string object;
    std::string out;
    // 1 doubles as "not given": Parse compares with it to refuse --scale where no picture is
    // written.
    int32_t scale = 1;
    std::string plugins;
};

// What is wrong with the command line, or "" when nothing is.
std::string Parse(int argc, char** argv, EditorOptions& options) {
    // argv[0] is already the subcommand here, so a bare `kanvo editor` arrives with argc 0.
    if (argc < 1) return "editor needs a command: properties, menus, icon, display or create";
    options.subcommand = argv[0];
    const std::string& s = options.subcommand;
    if (s != "properties" && s != "menus" && s != "icon" && s != "display" && s != "create") {
        return "unknown editor command '" + s +
               "': expected properties, menus, icon, display or create";
    }
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&](std::string& into, const char* what) -> std::string {
            // Advancing the loop's own i consumes the value, so the loop doesn't read it again as
            // an option or a script. The next word is taken whatever it looks like, and a repeated
            // option overwrites the earlier value.
            if (i + 1 >= argc) return arg + " needs " + what;
            into = argv[++i];
            return "";
        };
        std::string wrong;
        if (arg == "--object") {
            wrong = value(options.object, "an object's name");
        } else if (arg == "--out") {
            wrong = value(options.out, "a file name");
        } else if (arg == "--plugins") {
            wrong = value(options.plugins, "a folder");
        } else if (arg == "--scale") {
            std::string text;
            wrong = value(text, "a number");
            char* end = nullptr;
            const long scale = strtol(text.c_str(), &end, 10);
            // *end rejects trailing text such as "4x", and an overflowing number comes back from
            // strtol as LONG_MAX or LONG_MIN, outside 1 to 16. Testing wrong first keeps the
            // "needs a number" message when the value is missing.
            if (wrong.empty() && (!end || *end || text.empty() || scale < 1 || scale > 16)) {
                wrong = "--scale needs a number from 1 to 16";
            }
            // This also runs after a failed check, but the return at the end of the loop body then
            // ends the parse, so the bad scale goes unused.
            options.scale = int32_t(scale);
        } else if (!arg.empty() && arg[0] != '-' && options.input.empty()) {
            options.input = arg;
        } else if (!arg.empty() && arg[0] != '-') {
            wrong = "one " + std::string(s == "create" ? "image" : "script") + " at a time: " + arg;
        } else {
            // A lone "-" and an empty argument end up here too, since the two branches above want
            // a first character other than a dash.
            wrong = "unknown option " + arg;
        }
        if (!wrong.empty()) return wrong;
    }
    // Checks that combine options wait until the loop is done, because options and the input may
    // come in any order.
    const bool draws = s == "icon" || s == "display" || s == "create";
    if (!draws && !options.out.empty()) return "editor " + s + " writes no picture: no --out";
    if (!draws && options.scale != 1) return "editor " + s + " writes no picture: no --scale";
    if (s == "create") {
        if (options.input.empty()) return "editor create needs an image file";
        if (!options.object.empty()) return "editor create makes its object: no --object";
    } else if (s != "menus" && options.input.empty()) {
        return "editor " + s + " needs a script";
    }
    // create is left out because its picture is optional: Run stops after the property sheet when
    // --out is empty.
    if ((s == "icon" || s == "display") && options.out.empty()) {
        return "editor " + s + " needs --out FILE.png";
    }
    if (s == "menus" && options.input.empty() && !options.object.empty()) {
        return "--object needs a script";
    }
    return "";
}

// RunEditorCommand keeps this alive around Run, because a compiled Script needs its plug-in and
// vocabulary to outlive it.
struct Plugins {
    std::unique_ptr<host::Plugin> runtime, editor;
    host::Vocabulary vocabulary;
};

bool LoadPlugins(const std::string& dir, Plugins& plugins) {
    std::string error;
    plugins.runtime = host::Plugin::Load(dir + "/kanvo-runtime", &error);
    // A failed runtime load skips this one, which leaves editor null and the first message in
    // error, so the single test below reports either failure.
    if (plugins.runtime) plugins.editor = host::Plugin::Load(dir + "/kanvo-editor", &error);
    if (!plugins.editor) {
        fprintf(stderr, "kanvo: %s\n", error.c_str());
        return false;
    }
    plugins.vocabulary = host::Vocabulary::Read(*plugins.editor);
    return true;
}

// A script compiled into its frame, and the Kanvo objects it places.
struct LoadedScript {
    // Owns the frame that the ids in objects index, so the ids mean something only while this
    // script lives.
    std::unique_ptr<Script> script;
    std::vector<host::ObjectId> objects;  // the chosen one, or every Kanvo object
};

// Returns 0, or the exit code after printing why. On 0, objects holds at least one id, and Run
// relies on that when it takes objects[0].
int LoadScript(const EditorOptions& options, const Plugins& plugins, LoadedScript& loaded) {
    ScriptSource source;
    Diagnostic diagnostic;
    if (!ReadScriptFile(options.input, source, diagnostic)) {
        // No line of the script is at fault when the file can't be read, so the path and message
        // are printed instead of Diagnostic::Format.
        fprintf(stderr, "kanvo: %s: %s\n", options.input.c_str(), diagnostic.message.c_str());
        return kExitScript;
    }
    loaded.script = Script::Compile(source, *plugins.runtime, plugins.vocabulary, diagnostic);
    if (!loaded.script) {
        fprintf(stderr, "%s\n", diagnostic.Format().c_str());
        return kExitScript;
    }
    host::Frame& frame = loaded.script->frame();
    if (!options.object.empty()) {
        std::optional<host::ObjectId> found = frame.Find(options.object);
        // A name may belong to an object of another kind, whose record the editor plug-in must not
        // be given, so that counts as not found. found is tested before it is dereferenced.
        if (!found || frame.KindOf(*found) != host::ObjectKind::Kanvo) {
            fprintf(stderr, "kanvo: %s places no Kanvo object named %s\n", options.input.c_str(),
                    options.object.c_str());
            return kExitUsage;
        }
        loaded.objects.push_back(*found);
        return 0;
    }
    // Going up by id makes the first entry the Kanvo object with the lowest id, which is the
    // default when --object is absent.
    for (host::ObjectId id = 0; id < frame.ObjectCount(); ++id) {
        if (frame.KindOf(id) == host::ObjectKind::Kanvo) loaded.objects.push_back(id);
    }
    if (loaded.objects.empty()) {
        fprintf(stderr, "kanvo: %s places no Kanvo object\n", options.input.c_str());
        return kExitUsage;
    }
    return 0;
}

std::string Colour(uint32_t colour) {
    char text[40];
    // Red sits in the lowest byte and the top byte is ignored: 0x00FF8000 prints as RGB(0, 128,
    // 255).
    snprintf(text, sizeof text, "RGB(%u, %u, %u)", colour & 0xFF, (colour >> 8) & 0xFF,
             (colour >> 16) & 0xFF);
    return text;
}

std::string Alignment(uint32_t bits) {
    // The center bit wins over right or bottom, and no bit means left or top: 0 gives "left, top",
    // 0x24 gives "right, bottom" and 0x12 gives "center, center".
    std::string horizontal = (bits & 0x02) ? "center" : (bits & 0x04) ? "right" : "left";
    std::string vertical = (bits & 0x10) ? "center" : (bits & 0x20) ? "bottom" : "top";
    return horizontal + ", " + vertical;
}

// The rows come as one flat list. The anchor of the previous row and whether a heading has been
// seen are the state that turns it into tabs, headings and indented entries.
void PrintSheet(host::EditorHost& editor, EditData& edit) {
    const std::vector<host::SheetRow> rows = editor.ReadSheet(edit);
    const host::TextOptions text = editor.ReadTextOptions(edit);
    // No tab has been printed yet at -1, so the first row with another anchor prints its title.
    // Rows of one tab must follow each other, or its title is printed again.
    int32_t anchor = -1;
    bool underHeading = false;
    for (const host::SheetRow& row : rows) {
        if (row.anchor != anchor) {
            anchor = row.anchor;
            underHeading = false;
            printf("%s\n", anchor == kAnchorGeneral       ? "General"
                           : anchor == kAnchorTextOptions ? "Text options"
                                                          : "Tab");
            // Font, colour and alignment come from the text options and not from rows, so they are
            // printed once, with the tab's title, and only if some row has this anchor.
            if (anchor == kAnchorTextOptions) {
                const LOGFONTA& f = text.font;
                // The face name is a fixed array; the precision stops printf at its end even if no
                // null byte ends the name.
                printf("  Font: %.*s, height %d, weight %d%s%s%s\n", int(LF_FACESIZE), f.lfFaceName,
                       int(f.lfHeight), int(f.lfWeight), f.lfItalic ? ", italic" : "",
                       f.lfUnderline ? ", underline" : "", f.lfStrikeOut ? ", strike-out" : "");
                printf("  Color: %s\n", Colour(text.colour).c_str());
                printf("  Alignment: %s\n", Alignment(text.alignment).c_str());
            }
        }
        const host::SheetEntry& e = row.entry;
        const char* indent = underHeading ? "    " : "  ";
        std::string line;
        switch (e.type) {
            case kPropertyHeading:
                underHeading = true;
                printf("  %s\n", e.name.c_str());
                // Goes on to the next row, not just out of the switch: the heading is already
                // printed and must not reach the shared printf below. Entries after it are
                // indented by four spaces until the tab changes.
                continue;
            case kPropertyCheckBox:
                line = std::string(row.check ? "[x] " : "[ ] ") + e.name;
                break;
            case kPropertyButton:
                line = "<" + e.createParam + ">";
                break;
            case kPropertyImageList: {
                line = e.name + ":";
                const std::vector<uint16_t> none;
                // A null list is treated as an empty one, so both print "none".
                const std::vector<uint16_t>& images = row.images ? *row.images : none;
                if (images.empty()) line += " none";
                for (uint16_t handle : images) {
                    // The lookup uses the bank this EditorHost was built on, so it must be the one
                    // holding the object's images. Handle 3 of a 32 x 32 image adds " 3 (32 x
                    // 32)"; a handle the bank lacks is still listed, and marked.
                    const HostImage* image = editor.Bank().Find(handle);
                    line += " " + std::to_string(handle);
                    if (image) {
                        line += " (" + std::to_string(image->GetWidth()) + " x " +
                                std::to_string(image->GetHeight()) + ")";
                    } else {
                        line += " (not in the bank)";
                    }
                }
                break;
            }
            default:
                line = e.name + " (property type " + std::to_string(e.type) + ")";
                break;
        }
        if (!row.enabled) line += " (greyed)";
        printf("%s%s\n", indent, line.c_str());
    }
}

// A null edit asks for the menus without an object. The menus are fetched one at a time, turned to
// text and destroyed before the next.
void PrintMenus(host::EditorHost& editor, EditData* edit) {
    const struct {
        host::AceKind kind;
        const char* title;
        char prefix;
    } kinds[] = {
        {host::AceKind::Condition, "Conditions", 'C'},
        {host::AceKind::Action, "Actions", 'A'},
        {host::AceKind::Expression, "Expressions", 'E'},
    };
    for (const auto& k : kinds) {
        HMENU menu = editor.GetMenu(k.kind, edit);
        printf("%s\n", k.title);
        if (!menu) {
            printf("  (no menu)\n");
            // A kind without a menu doesn't keep the remaining kinds from being printed.
            continue;
        }
        const std::string tree = host::FormatMenuTree(host::ReadMenuTree(menu), [&](uint32_t id) {
            // Menu ids are translated to the entry's number, so condition 5 shows as C5. A
            // negative number means that the id belongs to no entry, and the raw id is shown
            // instead.
            const int32_t number = editor.CodeFromMenu(k.kind, int32_t(id));
            return number < 0 ? std::to_string(id) + " (no entry)"
                              : k.prefix + std::to_string(number);
        });
        // The tree is plain text by now and no longer needs the menu; without this call the handle
        // would leak once per kind.
        DestroyMenu(menu);
        // One level deeper than the title.
        size_t start = 0;
        while (start < tree.size()) {
            const size_t end = tree.find('\n', start);
            printf("  %s\n", tree.substr(start, end - start).c_str());
            // A final newline leaves start at the size, so no blank line follows. Without one, end
            // is npos, substr clips the huge count to what is left, and the loop ends here.
            start = end == std::string::npos ? tree.size() : end + 1;
        }
    }
}

// `image` made `scale` times larger, each pixel a square.
bool WriteScaled(const HostImage& image, int32_t scale, const std::string& path) {
    // Declared outside the if, because written may point to it until WritePng is done. At scale 1
    // the image is written directly, with no copy.
    HostImage out;
    const HostImage* written = &image;
    if (scale > 1) {
        if (!out.Create(image.GetWidth() * scale, image.GetHeight() * scale,
                        HostImage::GetPrototype(24))) {
            fprintf(stderr, "kanvo: no memory for a picture of that scale\n");
            return false;
        }
        for (int32_t y = 0; y < image.GetHeight(); ++y) {
            for (int32_t x = 0; x < image.GetWidth(); ++x) {
                // Pixel (2, 1) at scale 4 fills columns 8 to 11 and rows 4 to 7.
                out.FillRect(x * scale, y * scale, scale, scale, image.GetPixel(x, y));
            }
        }
        written = &out;
    }
    std::string error;
    if (host::WritePng(*written, path, &error)) return true;
    fprintf(stderr, "kanvo: %s\n", error.c_str());
    return false;
}

// Draws the objects as the frame editor shows them, each in its rectangle.
void DrawFrameEditor(host::EditorHost& editor, host::Frame& frame,
                     const std::vector<host::ObjectId>& objects) {
    editor.FrameImage().Delete();
    // The objects are drawn over a copy of the frame's background, so the frame's own picture
    // stays as it was.
    editor.FrameImage().CopyFrom(frame.Background());
    for (host::ObjectId id : objects) {
        // Works on a copy, so changes the plug-in makes to the structure don't reach the frame's
        // own. The dereference counts on the ids being Kanvo objects, as LoadScript ensures.
        EditData edit = *frame.EditDataOf(id);
        const auto header = static_cast<const HostObjectHeader*>(frame.Record(id));
        // The object's frame position: its screen position plus the scroll.
        const int32_t x = header->objectLeft + frame.runHeader().scrollX;
        const int32_t y = header->objectTop + frame.runHeader().scrollY;
        ObjectInfo info{};
        if (header->displayFlags & kDisplayTransparent) info.inkEffect = kInkEffectTransparent;
        editor.EditorDisplay(&edit, editor.GetObjectRect(&edit, x, y), info);
    }
}

int Run(const EditorOptions& options, const Plugins& plugins) {
    if (options.subcommand == "create") {
        host::ImageBank bank;
        host::EditorHost editor(*plugins.editor, bank);
        EditData edit{};
        editor.CreateFromFile(options.input.c_str(), &edit);
        // A file that yields no image is only a warning: the object exists without one, and its
        // sheet and view are still produced.
        if (edit.imageCount == 0) {
            fprintf(stderr, "kanvo: %s could not be read as an image; the object has none\n",
                    options.input.c_str());
        }
        printf("Object of %d x %d\n", int(edit.objectWidth), int(edit.objectHeight));
        PrintSheet(editor, edit);
        if (options.out.empty()) return 0;
        const RECT rect = editor.GetObjectRect(&edit, 0, 0);
        host::EditorSettings settings;
        // The view is a second host because its frame is sized to the object, which is known only
        // after the first host has made it. Both share the bank, so the handles in edit stay
        // valid. At least 1 x 1 keeps the frame from having no area.
        settings.frameWidth = rect.right > 0 ? rect.right : 1;
        settings.frameHeight = rect.bottom > 0 ? rect.bottom : 1;
        host::EditorHost view(*plugins.editor, bank, settings);
        view.EditorDisplay(&edit, rect);
        return WriteScaled(view.FrameImage(), options.scale, options.out) ? 0 : kExitSystem;
    }

    if (options.subcommand == "menus" && options.input.empty()) {
        host::ImageBank bank;
        host::EditorHost editor(*plugins.editor, bank);
        PrintMenus(editor, nullptr);
        return 0;
    }

    LoadedScript loaded;
    // A nonzero result is the exit code, already explained on stderr.
    if (int failed = LoadScript(options, plugins, loaded)) return failed;
    host::Frame& frame = loaded.script->frame();
    host::EditorSettings settings;
    settings.frameWidth = frame.settings().width;
    settings.frameHeight = frame.settings().height;
    settings.frameColour = frame.settings().backgroundColour;
    host::EditorHost editor(*plugins.editor, frame.Bank(), settings);
    // properties, menus and icon use just this object; display draws the whole list.
    const host::ObjectId first = loaded.objects[0];
    EditData edit = *frame.EditDataOf(first);

    if (options.subcommand == "properties") {
        printf("%s\n", frame.NameOf(first).c_str());
        PrintSheet(editor, edit);
        return 0;
    }
    if (options.subcommand == "menus") {
        PrintMenus(editor, &edit);
        return 0;
    }
    if (options.subcommand == "icon") {
        HostImage icon;
        if (!icon.Create(32, 32, HostImage::GetPrototype(24))) return kExitSystem;
        if (editor.MakeIconEx(icon, &edit, frame.NameOf(first).c_str()) != 0) {
            fprintf(stderr, "kanvo: the plug-in made no icon\n");
            return kExitSystem;
        }
        return WriteScaled(icon, options.scale, options.out) ? 0 : kExitSystem;
    }
    DrawFrameEditor(editor, frame, loaded.objects);
    return WriteScaled(editor.FrameImage(), options.scale, options.out) ? 0 : kExitSystem;
}

}  // namespace

int RunEditorCommand(int argc, char** argv, const std::string& pluginDir) {
    EditorOptions options;
    // Set before parsing so that --plugins can replace it.
    options.plugins = pluginDir;
    const std::string wrong = Parse(argc, argv, options);
    if (!wrong.empty()) {
        fprintf(stderr, "kanvo: %s\n", wrong.c_str());
        fputs(kEditorSynopsis, stderr);
        return kExitUsage;
    }
    Plugins plugins;
    if (!LoadPlugins(options.plugins, plugins)) return kExitSystem;
    return Run(options, plugins);
}

}  // namespace kvs
