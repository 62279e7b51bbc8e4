// The `kanvo` command: runs event scripts in the host stand-in and writes what
// the frame shows; lists the vocabulary the plug-in registers.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "editor/editor_commands.h"
#include "host/png_io.h"
#include "kvs/script.h"
#include "winapi/windows.h"

namespace {

// Runs a script frame by frame and writes its display as a picture, a folder of PNG files or an
// animation, or lists the plug-in's vocabulary. main answers help, passes `editor` on to
// RunEditorCommand, and sends the rest through ParseOptions, whose Options drive everything after.
// Run loads the plug-ins, compiles the script and prepares the outputs before the first frame,
// then writes as the frames go by. The first failure ends the command with a message and one of
// these exit codes.
constexpr int kExitScript = 1;  // the script is malformed, or its run stopped on it
constexpr int kExitUsage = 2;   // the command line is
constexpr int kExitSystem = 3;  // a plug-in or an output file failed

// Kept apart from the details because a wrong command line prints only this part, on stderr.
const char kSynopsis[] =
    "usage: kanvo run SCRIPT [--frames N] [--out FILE] [--out-dir DIR] [--smallest-png]\n"
    "                        [--quality Q] [--plugins DIR]\n"
    "       kanvo vocabulary [--plugins DIR]\n"
    "       kanvo editor COMMAND ... (below)\n";
const char kDetails[] =
    "\n"
    "run         runs SCRIPT (a .kvs event script) and writes the frame display after\n"
    "            the last frame to FILE (.png, .bmp, .jpg, .webp, .qoi or .gif), or\n"
    "            every frame into DIR as PNG; a .gif or .webp FILE of a run of more\n"
    "            than one frame holds every frame, as an animation of 50 frames a second\n"
    "vocabulary  lists every condition, action and expression with its number,\n"
    "            display text and parameters\n"
    "--frames N  frames to run instead of the number the script gives\n"
    "--smallest-png  compresses the pictures as far as it can (slower); by default\n"
    "            they are written fast, as previews\n"
    "--quality Q JPEG quality, and lossy WebP at that quality (1 to 100; WebP is\n"
    "            lossless without it)\n"
    "--plugins   the folder of the kanvo-runtime and kanvo-editor plug-ins (default:\n"
    "            beside this program)\n";

std::string ProgramDir() {
    char self[4096];
    const DWORD length = GetModuleFileNameA(nullptr, self, sizeof self);
    // A path too long for the buffer is cut and reported with the buffer's size, so a length that
    // close to it can't be relied on. The fallback is the current folder.
    if (length == 0 || length >= sizeof self - 1) return ".";
    return std::filesystem::path(self).parent_path().string();
}

// Pictures are written fast by default: the run's output is for looking at.
host::FilterSettings PreviewSettings() {
    host::FilterSettings settings;
    settings.pngCompression = host::PngCompression::kPreview;
    return settings;
}

// An animation's frames are shown 1/50 s each: the shortest delay GIF
// viewers keep to.
constexpr int32_t kAnimationFrameMs = 20;

struct Options {
    std::string command;
    std::string script;
    // Negative means not given, so that --frames 0 remains a real request.
    int32_t frames = -1;
    std::string out;
    std::string outDir;
    host::FilterSettings pictures = PreviewSettings();
    std::string plugins = ProgramDir();
};

// What is wrong with the command line, or "" when nothing is.
std::string ParseOptions(int argc, char** argv, Options& options) {
    if (argc < 2) return "no command given";
    options.command = argv[1];
    const bool run = options.command == "run";
    if (!run && options.command != "vocabulary") {
        return "unknown command '" + options.command + "': expected run, vocabulary or editor";
    }
    std::vector<std::string> given;
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        if (!arg.empty() && arg[0] == '-') {
            // Only words in option position get into the list, since value() skips past the
            // values: in `--out --out` the second word is a file name, not a repeat.
            if (std::find(given.begin(), given.end(), arg) != given.end()) {
                return arg + " is given twice";
            }
            given.push_back(arg);
        }
        // The option's value, or what is wrong.
        auto value = [&](std::string& into, const char* what) -> std::string {
            if (i + 1 >= argc) return arg + " needs " + what;
            into = argv[++i];
            return "";
        };
        std::string wrong;
        if (arg == "--plugins") {
            wrong = value(options.plugins, "a folder");
        } else if (!run && !arg.empty() && arg[0] == '-') {
            // The --plugins branch has to stay above this one, or vocabulary would refuse the one
            // option it takes.
            return "vocabulary takes no option but --plugins, not '" + arg + "'";
        } else if (arg == "--frames") {
            std::string text;
            wrong = value(text, "a number of frames");
            char* end = nullptr;
            // strtol sets errno on overflow but doesn't clear it on success, so an older error
            // would make a good number look bad.
            errno = 0;
            const long frames = wrong.empty() ? strtol(text.c_str(), &end, 10) : 0;
            // end is still null when the value was missing, so wrong.empty() must come before
            // *end. An empty text needs its own test, because strtol then stops at the terminating
            // null, just as it does after a good number.
            if (wrong.empty() &&
                (text.empty() || *end || errno || frames < 0 || frames > kvs::kMaxFrames)) {
                wrong = "--frames takes a number of frames from 0 to " +
                        std::to_string(kvs::kMaxFrames) + ", not '" + text + "'";
            }
            options.frames = int32_t(frames);
        } else if (arg == "--out") {
            wrong = value(options.out, "a file name");
            // Tested while parsing, so a file ending that can't be written is reported before the
            // run and not after its last frame.
            if (wrong.empty() && host::WritingFilterFor(options.out) == 0) {
                wrong = "--out names no kind of picture that can be written: '" + options.out +
                        "' (end it in .png, .bmp, .jpg, .webp, .qoi or .gif)";
            }
        } else if (arg == "--quality") {
            std::string text;
            wrong = value(text, "a quality from 1 to 100");
            char* end = nullptr;
            errno = 0;
            const long quality = wrong.empty() ? strtol(text.c_str(), &end, 10) : 0;
            if (wrong.empty() && (text.empty() || *end || errno || quality < 1 || quality > 100)) {
                wrong = "--quality takes a number from 1 to 100, not '" + text + "'";
            }
            // Both are set because the kind of file may not be known yet: --out can come later on
            // the line.
            options.pictures.jpegQuality = options.pictures.webpQuality = int32_t(quality);
        } else if (arg == "--out-dir") {
            wrong = value(options.outDir, "a folder");
        } else if (arg == "--smallest-png") {
            options.pictures.pngCompression = host::PngCompression::kSmallest;
        } else if (!arg.empty() && arg[0] == '-') {
            return "unknown option '" + arg + "'";
        } else if (!run) {
            return "vocabulary takes no script, not '" + arg + "'";
        } else if (!options.script.empty()) {
            return "one script at a time, not both '" + options.script + "' and '" + arg + "'";
        } else {
            // An empty argument also lands here and leaves script empty, so it ends in "run needs
            // a script".
            options.script = arg;
        }
        if (!wrong.empty()) return wrong;
    }
    if (run && options.script.empty()) return "run needs a script";
    return "";
}

// Must outlive the script compiled from it; Run declares it first, so it is destroyed last.
struct Loaded {
    std::unique_ptr<host::Plugin> runtime;
    std::unique_ptr<host::Plugin> editor;
    host::Vocabulary vocabulary;
};

// Both plug-ins are loaded for either command, so vocabulary fails too when the runtime plug-in
// can't be loaded.
bool LoadPlugins(const std::string& dir, Loaded& loaded) {
    std::string error;
    loaded.runtime = host::Plugin::Load(dir + "/kanvo-runtime", &error);
    if (!loaded.runtime) {
        fprintf(stderr, "kanvo: %s\n", error.c_str());
        return false;
    }
    // The vocabulary a built game carries comes from the editor plug-in.
    loaded.editor = host::Plugin::Load(dir + "/kanvo-editor", &error);
    if (!loaded.editor) {
        fprintf(stderr, "kanvo: %s\n", error.c_str());
        return false;
    }
    loaded.vocabulary = host::Vocabulary::Read(*loaded.editor);
    return true;
}

bool WriteFrame(const host::Frame& frame, const std::string& path,
                const host::FilterSettings& settings) {
    std::string error;
    if (host::WriteImageFile(frame.Display(), path, settings, &error)) return true;
    fprintf(stderr, "kanvo: %s\n", error.c_str());
    return false;
}

// The run's frames as one animated file, when --out names a GIF or WebP
// file and more than one frame runs; null otherwise.
std::unique_ptr<host::AnimationWriter> AnimationFor(const Options& options,
                                                    const host::Frame& frame, int32_t frames) {
    const uint32_t filter = options.out.empty() ? 0 : host::WritingFilterFor(options.out);
    // A run of one frame, or of none, gets no writer, and its GIF or WebP file is then written as
    // a still picture at the end of Run.
    if (frames <= 1 || (filter != host::kGifFilter && filter != host::kWebpFilter)) return nullptr;
    return host::AnimationWriter::Create(filter, frame.Display().GetWidth(),
                                         frame.Display().GetHeight(), options.pictures);
}

int Run(const Options& options) {
    Loaded loaded;
    if (!LoadPlugins(options.plugins, loaded)) return kExitSystem;
    kvs::ScriptSource source;
    kvs::Diagnostic diagnostic;
    if (!kvs::ReadScriptFile(options.script, source, diagnostic)) {
        fprintf(stderr, "kanvo: %s: %s\n", options.script.c_str(), diagnostic.message.c_str());
        return kExitScript;
    }
    std::unique_ptr<kvs::Script> script =
        kvs::Script::Compile(source, *loaded.runtime, loaded.vocabulary, diagnostic);
    if (!script) {
        fprintf(stderr, "%s\n", diagnostic.Format().c_str());
        return kExitScript;
    }
    if (!options.outDir.empty()) {
        std::error_code error;
        // With an error_code this call reports failure instead of throwing, and a folder that
        // already exists is no error. It comes after compiling, so a malformed script leaves no
        // new folder behind.
        std::filesystem::create_directories(options.outDir, error);
        if (error) {
            fprintf(stderr, "kanvo: cannot make %s: %s\n", options.outDir.c_str(),
                    error.message().c_str());
            return kExitSystem;
        }
    }
    host::Frame& frame = script->frame();
    // The command line wins over the script. With 0 the loop is skipped, and --out still writes
    // the display as it stands.
    const int32_t frames = options.frames >= 0 ? options.frames : script->frames();
    // Without a terminal on stderr the carriage returns would only clutter a log, and a short run
    // needs no progress.
    const bool progress = isatty(STDERR_FILENO) && frames >= 10;
    // The progress line shares the terminal with what the script prints: it
    // is wiped before a printed line and drawn again after the frame.
    int progressWidth = 0;
    if (progress) {
        frame.SetOutput([&progressWidth](std::string_view line) {
            // Pads an empty string to the width of the progress line, overwriting it with spaces.
            // Setting the width to 0 afterwards stops a second wipe and tells the frame loop to
            // draw the line again.
            if (progressWidth > 0) fprintf(stderr, "\r%*s\r", progressWidth, "");
            progressWidth = 0;
            fwrite(line.data(), 1, line.size(), stdout);
            fputc('\n', stdout);
            // stdout and stderr are buffered separately; flushing here puts the line on the
            // terminal before the progress line is redrawn.
            fflush(stdout);
        });
    }
    std::unique_ptr<host::AnimationWriter> animation = AnimationFor(options, frame, frames);
    for (int32_t i = 0; i < frames; ++i) {
        frame.RunFrame();
        fflush(stdout);
        if (animation && !host::AddAnimationFrame(*animation, frame.Display(), kAnimationFrameMs)) {
            fprintf(stderr, "kanvo: cannot add frame %d to %s\n", int(i), options.out.c_str());
            return kExitSystem;
        }
        // A value of the wrong kind reached a parameter: the host never hands
        // it to the plug-in, and the run ends here.
        if (frame.Stopped()) {
            // Ends the progress line so that the message starts on a line of its own.
            if (progress) fputc('\n', stderr);
            // Frames count from 0 in messages and in file names, but from 1 in the progress line.
            fprintf(stderr, "kanvo: %s: the run stopped in frame %d: %s\n", options.script.c_str(),
                    int(i), frame.StopReason().c_str());
            return kExitScript;
        }
        if (!options.outDir.empty()) {
            char name[32];
            // Five digits are a minimum, not a limit: frame 0 gives frame_00000.png, and the
            // highest index, 9999999, gives 17 characters, which fit the buffer.
            snprintf(name, sizeof name, "frame_%05d.png", int(i));
            if (!WriteFrame(frame, options.outDir + "/" + name, options.pictures)) {
                return kExitSystem;
            }
        }
        // Drawn for every fifth frame and the last, and also whenever a printed line has wiped it.
        if (progress && (i % 5 == 0 || i + 1 == frames || progressWidth == 0)) {
            // fprintf counts the carriage return, which takes no column: "\rframe 6/100" returns
            // 12 for 11 visible characters.
            progressWidth = fprintf(stderr, "\rframe %d/%d", int(i + 1), int(frames)) - 1;
        }
    }
    if (progress) fputc('\n', stderr);
    if (animation) {
        if (!animation->Finish(options.out)) {
            fprintf(stderr, "kanvo: cannot write %s\n", options.out.c_str());
            return kExitSystem;
        }
        // The animation already is the --out file; going on would replace it with a still of the
        // last frame.
        return 0;
    }
    if (!options.out.empty() && !WriteFrame(frame, options.out, options.pictures)) {
        return kExitSystem;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    // Help is recognised only as the first word and answered before parsing, which would call it
    // an unknown command.
    if (argc >= 2 && (!strcmp(argv[1], "--help") || !strcmp(argv[1], "-h"))) {
        fputs(kSynopsis, stdout);
        fputs(kvs::kEditorSynopsis, stdout);
        fputs(kDetails, stdout);
        fputs(kvs::kEditorDetails, stdout);
        return 0;
    }
    if (argc >= 2 && !strcmp(argv[1], "editor")) {
        // Skips the program's name and the word editor, so the subcommand becomes argv[0].
        // ParseOptions must not see this command, as it accepts only run and vocabulary.
        return kvs::RunEditorCommand(argc - 2, argv + 2, ProgramDir());
    }
    const std::string wrong = ParseOptions(argc, argv, options);
    if (!wrong.empty()) {
        fprintf(stderr, "kanvo: %s\n", wrong.c_str());
        fputs(kSynopsis, stderr);
        return kExitUsage;
    }
    if (options.command == "vocabulary") {
        Loaded loaded;
        if (!LoadPlugins(options.plugins, loaded)) return kExitSystem;
        fputs(kvs::VocabularyListing(loaded.vocabulary).c_str(), stdout);
        return 0;
    }
    // The engine gives up quietly where memory runs out (an empty string,
    // a refused image); what still throws ends the run with a message, not
    // an abort.
    try {
        // Leaving Run by an exception destroys its script and plug-ins first, so their memory is
        // released before the message below is printed.
        return Run(options);
    } catch (const std::bad_alloc&) {
        fputs("kanvo: out of memory while running the script\n", stderr);
        return kExitSystem;
    }
}
