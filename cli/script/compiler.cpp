// Compiling a script: its lines sorted into sections, the frame and its
// objects made the way the host makes them, then every event line matched
// against the plug-in's display texts and handed to the frame once.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "expression_parser.h"
#include "host/png_io.h"
#include "kvs/script.h"
#include "lexer.h"
#include "templates.h"

namespace kvs {

using host::AceInfo;
using host::AceKind;
using host::Expr;
using host::ObjectId;
using host::Param;

std::string Diagnostic::Format() const {
    std::ostringstream out;
    out << file << ":" << line << ":" << column << ": error: " << message;
    return out.str();
}

bool ReadScriptFile(const std::string& path, ScriptSource& source, Diagnostic& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = {path, 0, 0, "cannot read the script"};
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    source.text = text.str();
    source.fileName = path;
    source.baseDir = std::filesystem::path(path).parent_path().string();
    return true;
}

Script::~Script() = default;

namespace {

struct Line {
    int32_t number = 0;
    std::string_view text;  // without comment, trailing blanks
    size_t indent = 0;      // offset of the first non-blank character
};

// A section of the script: a header line and the lines under it.
struct Section {
    enum class Kind { Frame, Kanvo, Active, Event } kind;
    Line header;
    std::string name;        // objects
    size_t nameOffset = 0;   // objects
    std::vector<Line> body;  // properties; for events: conditions ("and") and actions
};

struct Failure {};  // thrown inside the compiler only, caught by Compile

bool StartsWithWord(std::string_view text, std::string_view word) {
    if (text.size() < word.size() || !EqualsIgnoringCase(text.substr(0, word.size()), word)) {
        return false;
    }
    return text.size() == word.size() || IsBlank(text[word.size()]) ||
           !(std::isalnum(static_cast<unsigned char>(text[word.size()])) ||
             text[word.size()] == '_');
}

size_t SkipBlanks(std::string_view text, size_t at) {
    while (at < text.size() && IsBlank(text[at])) ++at;
    return at;
}

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

bool IsName(std::string_view text) {
    if (text.empty() || !(std::isalpha(static_cast<unsigned char>(text[0])) || text[0] == '_')) {
        return false;
    }
    for (char c : text) {
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return false;
    }
    return true;
}

// Top-level commas of `text`, outside brackets and strings: the pieces between.
std::vector<std::pair<size_t, size_t>> SplitTopLevel(std::string_view text) {
    std::vector<std::pair<size_t, size_t>> parts;
    LineNesting nesting;
    size_t start = 0;
    for (size_t i = 0; i < text.size();) {
        if (text[i] == ',' && nesting.AtTopLevel()) {
            parts.push_back({start, i});
            start = i + 1;
        }
        i = nesting.Step(text, i);
    }
    parts.push_back({start, text.size()});
    return parts;
}

}  // namespace

class Compiler {
public:
    Compiler(const ScriptSource& source, const host::Plugin& plugin,
             const host::Vocabulary& vocabulary, Diagnostic& error)
        : source_(source), plugin_(plugin), vocabulary_(vocabulary), error_(error) {}

    std::unique_ptr<Script> Run() {
        try {
            if (source_.text.size() > kMaxScriptBytes) {
                Fail(Line{1, {}, 0}, 0,
                     "the script is longer than " + std::to_string(kMaxScriptBytes) + " bytes");
            }
            SplitLines();
            Sort();
            script_.reset(new Script);
            MakeFrame();
            for (const Section& section : sections_) {
                if (section.kind == Section::Kind::Kanvo) MakeKanvo(section);
                if (section.kind == Section::Kind::Active) MakeActive(section);
            }
            CollectVariables();
            for (const Section& section : sections_) {
                if (section.kind == Section::Kind::Event) MakeEvent(section);
            }
            return std::move(script_);
        } catch (const Failure&) {
            return nullptr;
        }
    }

private:
    // ---- Diagnostics ------------------------------------------------------------------

    [[noreturn]] void Fail(const Line& line, size_t offset, std::string message) {
        error_ = {source_.fileName, line.number, int32_t(offset) + 1, std::move(message)};
        throw Failure{};
    }
    // Offset of a view into the line's text.
    static size_t OffsetIn(const Line& line, std::string_view part) {
        return size_t(part.data() - line.text.data());
    }

    // ---- Lines and sections --------------------------------------------------------------

    void SplitLines() {
        std::string_view text = source_.text;
        int32_t number = 0;
        while (!text.empty()) {
            ++number;
            size_t end = text.find('\n');
            std::string_view raw = text.substr(0, end);
            text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
            if (raw.size() > kMaxLineBytes) {
                Fail(Line{number, raw, 0}, 0,
                     "a line longer than " + std::to_string(kMaxLineBytes) + " bytes");
            }
            for (size_t i = 0; i < raw.size(); ++i) {
                if (raw[i] == '\0') Fail(Line{number, raw, 0}, i, "a NUL byte in the script");
            }
            Line line{number, StripComment(raw), 0};
            line.indent = SkipBlanks(line.text, 0);
            if (line.indent < line.text.size()) lines_.push_back(line);
        }
    }

    void Sort() {
        for (const Line& line : lines_) {
            std::string_view rest = line.text.substr(line.indent);
            if (rest == "frame" || EqualsIgnoringCase(rest, "frame")) {
                if (frameSection_) Fail(line, line.indent, "a second 'frame' section");
                sections_.push_back({Section::Kind::Frame, line, {}, 0, {}});
                frameSection_ = true;
                continue;
            }
            if (StartsWithWord(rest, "kanvo") || StartsWithWord(rest, "active")) {
                const bool kanvo = StartsWithWord(rest, "kanvo");
                const size_t at = SkipBlanks(line.text, line.indent + (kanvo ? 5 : 6));
                std::string_view name = Trimmed(line.text.substr(at));
                if (!IsName(name)) {
                    Fail(line, at, "expected an object name (letters, digits and '_')");
                }
                for (const Section& s : sections_) {
                    if ((s.kind == Section::Kind::Kanvo || s.kind == Section::Kind::Active) &&
                        EqualsIgnoringCase(s.name, name)) {
                        Fail(line, at, "a second object named '" + std::string(name) + "'");
                    }
                }
                sections_.push_back({kanvo ? Section::Kind::Kanvo : Section::Kind::Active,
                                     line,
                                     std::string(name),
                                     at,
                                     {}});
                continue;
            }
            if (StartsWithWord(rest, "when")) {
                sections_.push_back({Section::Kind::Event, line, {}, 0, {}});
                continue;
            }
            if (sections_.empty()) {
                Fail(line, line.indent,
                     "expected 'frame', 'kanvo NAME', 'active NAME' or 'when CONDITION'");
            }
            Section& current = sections_.back();
            if (StartsWithWord(rest, "and") && current.kind != Section::Kind::Event) {
                Fail(line, line.indent,
                     "'and' adds a condition to an event: start one with 'when'");
            }
            if (StartsWithWord(rest, "and") && !current.body.empty() &&
                !StartsWithWord(current.body.back().text.substr(current.body.back().indent),
                                "and")) {
                Fail(line, line.indent, "conditions come before the event's actions");
            }
            current.body.push_back(line);
        }
    }

    // ---- Properties --------------------------------------------------------------------------

    // A property line: its name, then an optional ':' and its value.
    struct Property {
        std::string_view value;
        size_t valueOffset;
    };

    std::optional<Property> PropertyNamed(const Line& line, std::string_view name) {
        std::string_view text = line.text.substr(line.indent);
        // Words of the name match with any blanks between them.
        size_t at = 0, i = 0;
        while (i < name.size()) {
            if (name[i] == ' ') {
                if (at >= text.size() || !IsBlank(text[at])) return std::nullopt;
                at = SkipBlanks(text, at);
                ++i;
                continue;
            }
            if (at >= text.size() || std::tolower(static_cast<unsigned char>(text[at])) !=
                                         std::tolower(static_cast<unsigned char>(name[i]))) {
                return std::nullopt;
            }
            ++at;
            ++i;
        }
        if (at < text.size() && !IsBlank(text[at]) && text[at] != ':') return std::nullopt;
        at = SkipBlanks(text, at);
        if (at < text.size() && text[at] == ':') at = SkipBlanks(text, at + 1);
        return Property{text.substr(at), line.indent + at};
    }

    host::OwnedValue Constant(const Line& line, std::string_view text, size_t offset) {
        ParseError error;
        NameScope scope = Scope();
        std::optional<Expr> expr = ParseWholeExpression(text, offset, scope, error);
        if (!expr) Fail(line, error.offset, error.message);
        host::Frame& evaluator = frame_ ? *frame_ : Scratch();
        return evaluator.Evaluate(*expr);
    }

    host::Frame& Scratch() {
        if (!scratch_)
            scratch_ =
                std::make_unique<host::Frame>(plugin_, &vocabulary_, host::FrameSettings{1, 1, 0});
        return *scratch_;
    }

    std::vector<host::OwnedValue> Constants(const Line& line, const Property& p, size_t count,
                                            const char* what) {
        std::vector<std::pair<size_t, size_t>> parts = SplitTopLevel(p.value);
        if (parts.size() != count || Trimmed(p.value).empty()) {
            Fail(line, p.valueOffset, std::string("expected ") + what);
        }
        std::vector<host::OwnedValue> values;
        for (auto [begin, end] : parts) {
            std::string_view piece = p.value.substr(begin, end - begin);
            if (Trimmed(piece).empty())
                Fail(line, p.valueOffset + begin, std::string("expected ") + what);
            values.push_back(Constant(line, piece, p.valueOffset + begin));
        }
        return values;
    }

    int32_t Integer(const Line& line, const Property& p, const char* what) {
        host::OwnedValue v = Constants(line, p, 1, what)[0];
        if (v.IsString()) Fail(line, p.valueOffset, std::string("expected ") + what);
        return v.AsInt();
    }

    bool Switch(const Line& line, const Property& p) {
        std::string_view v = Trimmed(p.value);
        for (const char* yes : {"yes", "on", "true", "1"}) {
            if (EqualsIgnoringCase(v, yes)) return true;
        }
        for (const char* no : {"no", "off", "false", "0"}) {
            if (EqualsIgnoringCase(v, no)) return false;
        }
        Fail(line, p.valueOffset, "expected yes or no");
    }

    std::string FileText(const Line& line, const Property& p) {
        host::OwnedValue v = Constants(line, p, 1, "a file name in quotes")[0];
        if (!v.IsString() || v.s.empty())
            Fail(line, p.valueOffset, "expected a file name in quotes");
        return ResolvePath(v.s);
    }

    std::string ResolvePath(const std::string& path) const {
        std::filesystem::path file(path);
        if (file.is_absolute() || source_.baseDir.empty()) return path;
        return (std::filesystem::path(source_.baseDir) / file).string();
    }

    void LoadPicture(const Line& line, const Property& p, HostImage& image) {
        const std::string path = FileText(line, p);
        std::string why;
        if (!host::ReadPng(path, image, &why)) Fail(line, p.valueOffset, why);
    }

    void MakeFrame() {
        host::FrameSettings settings;
        std::string backgroundFile;
        Line backgroundLine;
        size_t backgroundOffset = 0;
        int32_t scrollX = 0, scrollY = 0;
        for (const Section& section : sections_) {
            if (section.kind != Section::Kind::Frame) continue;
            for (const Line& line : section.body) {
                if (auto p = PropertyNamed(line, "size")) {
                    auto v = Constants(line, *p, 2, "a width and a height");
                    settings.width = v[0].AsInt();
                    settings.height = v[1].AsInt();
                    if (settings.width < 1 || settings.height < 1 || settings.width > 8192 ||
                        settings.height > 8192) {
                        Fail(line, p->valueOffset, "a frame is 1 to 8192 pixels wide and high");
                    }
                } else if (auto p = PropertyNamed(line, "background image")) {
                    backgroundFile = FileText(line, *p);
                    backgroundLine = line;
                    backgroundOffset = p->valueOffset;
                } else if (auto p = PropertyNamed(line, "background")) {
                    settings.backgroundColour = uint32_t(Integer(line, *p, "a colour")) & 0xFFFFFF;
                } else if (auto p = PropertyNamed(line, "scroll")) {
                    auto v = Constants(line, *p, 2, "x and y");
                    scrollX = v[0].AsInt();
                    scrollY = v[1].AsInt();
                } else if (auto p = PropertyNamed(line, "frames")) {
                    script_->frames_ = Integer(line, *p, "a number of frames");
                    if (script_->frames_ < 0 || script_->frames_ > kMaxFrames) {
                        Fail(line, p->valueOffset,
                             "a number of frames from 0 to " + std::to_string(kMaxFrames));
                    }
                } else if (auto p = PropertyNamed(line, "seed")) {
                    settings.randomSeed = uint32_t(Integer(line, *p, "a number"));
                } else {
                    Fail(line, line.indent,
                         "unknown frame property: expected size, background, background image, "
                         "scroll, frames or seed");
                }
            }
        }
        script_->frame_ = std::make_unique<host::Frame>(plugin_, &vocabulary_, settings);
        frame_ = script_->frame_.get();
        frame_->SetScroll(scrollX, scrollY);
        if (!backgroundFile.empty()) {
            HostImage picture;
            std::string why;
            if (!host::ReadPng(backgroundFile, picture, &why)) {
                Fail(backgroundLine, backgroundOffset, why);
            }
            frame_->SetBackgroundImage(picture);
        }
    }

    struct CheckBox {
        const char* name;
        uint8_t EditData::*field;
    };

    void MakeKanvo(const Section& section) {
        host::KanvoPlacement placement;
        placement.name = section.name;
        EditData& edit = placement.edit;
        bool sized = false, blankSized = false;
        int16_t firstImageWidth = 0, firstImageHeight = 0;
        static const CheckBox kCheckBoxes[] = {
            {"Use multiple images", &EditData::useMultipleImages},
            {"Load first image on start", &EditData::loadFirstImageOnStart},
            {"Select new images", &EditData::selectNewImages},
            {"Display editing image", &EditData::displayEditingImage},
            {"Use absolute coordinates", &EditData::useAbsoluteCoords},
            {"Keep points after drawing", &EditData::keepPoints},
            {"Threaded file input/output", &EditData::threadedFileIo},
        };
        static const struct {
            const char* name;
            uint32_t flag;
            bool inverted;
        } kTextFlags[] = {{"Multi-line", kDrawTextSingleLine, true},
                          {"No text clipping", kDrawTextNoClip, false},
                          {"Add ellipsis", kDrawTextWordEllipsis, false},
                          {"Break words", kDrawTextWordBreak, false}};
        for (const Line& line : section.body) {
            bool done = false;
            for (const CheckBox& box : kCheckBoxes) {
                if (auto p = PropertyNamed(line, box.name)) {
                    edit.*box.field = Switch(line, *p) ? 1 : 0;
                    done = true;
                    break;
                }
            }
            for (const auto& flag : kTextFlags) {
                if (done) break;
                if (auto p = PropertyNamed(line, flag.name)) {
                    const bool on = Switch(line, *p) != flag.inverted;
                    edit.drawTextFlags =
                        on ? (edit.drawTextFlags | flag.flag) : (edit.drawTextFlags & ~flag.flag);
                    done = true;
                }
            }
            if (done) continue;
            if (auto p = PropertyNamed(line, "position")) {
                auto v = Constants(line, *p, 2, "x and y");
                placement.x = v[0].AsInt();
                placement.y = v[1].AsInt();
            } else if (auto p = PropertyNamed(line, "blank size")) {
                auto v = Constants(line, *p, 2, "a width and a height");
                edit.blankWidth = Size16(line, *p, v[0].AsInt());
                edit.blankHeight = Size16(line, *p, v[1].AsInt());
                blankSized = true;
            } else if (auto p = PropertyNamed(line, "size")) {
                auto v = Constants(line, *p, 2, "a width and a height");
                edit.objectWidth = Size16(line, *p, v[0].AsInt());
                edit.objectHeight = Size16(line, *p, v[1].AsInt());
                sized = true;
            } else if (auto p = PropertyNamed(line, "image")) {
                if (edit.imageCount >= kEditDataImageSlots) {
                    Fail(line, line.indent, "an object stores at most 16 images");
                }
                HostImage picture;
                LoadPicture(line, *p, picture);
                const uint16_t handle = frame_->AddBankImage(picture);
                if (handle == 0) Fail(line, p->valueOffset, "the image bank is full");
                edit.imageHandles[edit.imageCount++] = handle;
                if (edit.imageCount == 1) {
                    firstImageWidth = int16_t(picture.GetWidth());
                    firstImageHeight = int16_t(picture.GetHeight());
                }
            } else if (auto p = PropertyNamed(line, "font weight")) {
                edit.textFont.lfWeight = Integer(line, *p, "a weight from 0 to 1000");
            } else if (auto p = PropertyNamed(line, "font quality")) {
                edit.textFont.lfQuality = uint8_t(Integer(line, *p, "a quality from 0 to 5"));
            } else if (auto p = PropertyNamed(line, "font")) {
                Font(line, *p, edit.textFont);
            } else if (auto p = PropertyNamed(line, "italic")) {
                edit.textFont.lfItalic = Switch(line, *p) ? 1 : 0;
            } else if (auto p = PropertyNamed(line, "underline")) {
                edit.textFont.lfUnderline = Switch(line, *p) ? 1 : 0;
            } else if (auto p = PropertyNamed(line, "strike-out")) {
                edit.textFont.lfStrikeOut = Switch(line, *p) ? 1 : 0;
            } else if (auto p = PropertyNamed(line, "text color")) {
                edit.textColor = uint32_t(Integer(line, *p, "a colour"));
            } else if (auto p = PropertyNamed(line, "horizontal align")) {
                edit.drawTextFlags = Align(line, *p, edit.drawTextFlags, true);
            } else if (auto p = PropertyNamed(line, "vertical align")) {
                edit.drawTextFlags = Align(line, *p, edit.drawTextFlags, false);
            } else if (auto p = PropertyNamed(line, "transparent")) {
                placement.transparent = Switch(line, *p);
            } else if (auto p = PropertyNamed(line, "anti-aliasing")) {
                placement.antiAliasing = Switch(line, *p);
            } else {
                Fail(line, line.indent, "unknown property of a Kanvo object");
            }
        }
        // As the editor does: without a size of its own, the object takes the
        // size of image 0, wherever the lines stand.
        if (!sized && edit.imageCount > 0) {
            edit.objectWidth = firstImageWidth;
            edit.objectHeight = firstImageHeight;
            sized = true;
        }
        // The editor writes the blank size and the object size together.
        if (sized && !blankSized) {
            edit.blankWidth = edit.objectWidth;
            edit.blankHeight = edit.objectHeight;
        }
        std::string why;
        if (frame_->AddKanvo(placement, &why) == host::kNoObject) {
            Fail(section.header, section.nameOffset, why);
        }
    }

    int16_t Size16(const Line& line, const Property& p, int32_t value) {
        if (value < 0 || value > 32767) Fail(line, p.valueOffset, "a size from 0 to 32767");
        return int16_t(value);
    }

    uint32_t Align(const Line& line, const Property& p, uint32_t flags, bool horizontal) {
        std::string_view v = Trimmed(p.value);
        if (horizontal) {
            flags &= ~(kDrawTextCenter | kDrawTextRight);
            if (EqualsIgnoringCase(v, "center")) return flags | kDrawTextCenter;
            if (EqualsIgnoringCase(v, "right")) return flags | kDrawTextRight;
            if (EqualsIgnoringCase(v, "left")) return flags;
            Fail(line, p.valueOffset, "expected left, center or right");
        }
        flags &= ~(kDrawTextVerticalCenter | kDrawTextBottom);
        if (EqualsIgnoringCase(v, "center")) return flags | kDrawTextVerticalCenter;
        if (EqualsIgnoringCase(v, "bottom")) return flags | kDrawTextBottom;
        if (EqualsIgnoringCase(v, "top")) return flags;
        Fail(line, p.valueOffset, "expected top, center or bottom");
    }

    // font "Face", points
    void Font(const Line& line, const Property& p, LOGFONTA& font) {
        auto v = Constants(line, p, 2, "a face in quotes and a size in points");
        if (!v[0].IsString() || v[0].s.empty() || v[0].s.size() >= size_t(LF_FACESIZE)) {
            Fail(line, p.valueOffset, "expected a face name of 1 to 31 characters in quotes");
        }
        const int32_t points = v[1].AsInt();
        if (points < 1 || points > 1000) Fail(line, p.valueOffset, "a size from 1 to 1000 points");
        memset(font.lfFaceName, 0, sizeof font.lfFaceName);
        memcpy(font.lfFaceName, v[0].s.data(), v[0].s.size());
        // As the font dialog stores it: the character height in pixels, negative.
        font.lfHeight = -MulDiv(points, GetDeviceCaps(nullptr, LOGPIXELSY), 72);
    }

    void MakeActive(const Section& section) {
        host::ActivePlacement placement;
        placement.name = section.name;
        HostImage picture;
        bool hasPicture = false;
        std::optional<uint32_t> key;
        for (const Line& line : section.body) {
            if (auto p = PropertyNamed(line, "picture")) {
                LoadPicture(line, *p, picture);
                hasPicture = true;
            } else if (auto p = PropertyNamed(line, "position")) {
                auto v = Constants(line, *p, 2, "x and y");
                placement.x = v[0].AsInt();
                placement.y = v[1].AsInt();
            } else if (auto p = PropertyNamed(line, "hot spot")) {
                auto v = Constants(line, *p, 2, "x and y");
                placement.hotSpotX = v[0].AsInt();
                placement.hotSpotY = v[1].AsInt();
            } else if (auto p = PropertyNamed(line, "transparent color")) {
                key = uint32_t(Integer(line, *p, "a colour"));
            } else {
                Fail(line, line.indent,
                     "unknown property of an Active object: expected picture, position, hot spot "
                     "or transparent color");
            }
        }
        if (!hasPicture)
            Fail(section.header, section.nameOffset, "an Active object needs a picture");
        if (key) picture.SetTransparentColor(*key);
        placement.image = frame_->AddBankImage(picture);
        std::string why;
        if (placement.image == 0 || frame_->AddActive(placement, &why) == host::kNoObject) {
            Fail(section.header, section.nameOffset, why.empty() ? "the image bank is full" : why);
        }
    }

    // ---- Events -------------------------------------------------------------------------------

    NameScope Scope() const { return NameScope{frame_, &vocabulary_, &variables_}; }

    void CollectVariables() {
        for (const Section& section : sections_) {
            if (section.kind != Section::Kind::Event) continue;
            for (const Line& line : section.body) {
                std::string_view text = line.text.substr(line.indent);
                if (!StartsWithWord(text, "set")) continue;
                const size_t at = SkipBlanks(text, 3);
                size_t end = at;
                while (end < text.size() &&
                       (std::isalnum(static_cast<unsigned char>(text[end])) || text[end] == '_')) {
                    ++end;
                }
                std::string name(text.substr(at, end - at));
                if (!IsName(name))
                    Fail(line, line.indent + at, "expected a variable name after 'set'");
                if (Scope().Object(name)) {
                    Fail(line, line.indent + at, "'" + name + "' is an object's name");
                }
                if (variables_.count(name)) continue;
                if (int32_t(variables_.size()) >= host::kGlobalSlots) {
                    Fail(line, line.indent + at,
                         "more than " + std::to_string(host::kGlobalSlots) + " variables");
                }
                const int32_t slot = int32_t(variables_.size());
                variables_[name] = slot;
            }
        }
    }

    void MakeEvent(const Section& section) {
        host::Event event;
        const Line& header = section.header;
        event.conditions.push_back(
            ParseCondition(header, SkipBlanks(header.text, header.indent + 4)));
        for (const Line& line : section.body) {
            std::string_view text = line.text.substr(line.indent);
            if (StartsWithWord(text, "and")) {
                const size_t at = SkipBlanks(line.text, line.indent + 3);
                event.conditions.push_back(ParseCondition(line, at));
                const host::Condition& added = event.conditions.back();
                const AceInfo* info = added.kind == host::Condition::Kind::Object
                                          ? vocabulary_.Find(AceKind::Condition, added.number)
                                          : nullptr;
                if (info && info->RaisedByObject()) {
                    Fail(line, at,
                         "condition " + std::to_string(added.number) +
                             " is raised by the object and must start its event");
                }
            } else {
                event.actions.push_back(ParseAction(line));
            }
        }
        std::string why;
        if (!frame_->AddEvent(std::move(event), &why)) Fail(header, header.indent, why);
    }

    std::optional<ObjectId> ObjectPrefix(const Line& line, size_t at, size_t& after) {
        size_t end = at;
        while (
            end < line.text.size() &&
            (std::isalnum(static_cast<unsigned char>(line.text[end])) || line.text[end] == '_')) {
            ++end;
        }
        const size_t colon = SkipBlanks(line.text, end);
        if (end == at || colon >= line.text.size() || line.text[colon] != ':') return std::nullopt;
        std::optional<ObjectId> object = Scope().Object(line.text.substr(at, end - at));
        if (!object) {
            Fail(line, at, "no object named '" + std::string(line.text.substr(at, end - at)) + "'");
        }
        if (frame_->KindOf(*object) != host::ObjectKind::Kanvo) {
            Fail(line, at, "'" + frame_->NameOf(*object) + "' has no conditions or actions");
        }
        after = SkipBlanks(line.text, colon + 1);
        return object;
    }

    host::Condition ParseCondition(const Line& line, size_t at) {
        std::string_view text = line.text.substr(at);
        if (text.empty()) Fail(line, at, "expected a condition");
        bool negated = false;
        if (StartsWithWord(text, "not")) {
            negated = true;
            at = SkipBlanks(line.text, at + 3);
            text = line.text.substr(at);
        }
        host::Condition condition = ConditionBody(line, at, text);
        condition.negated = negated;
        return condition;
    }

    host::Condition ConditionBody(const Line& line, size_t at, std::string_view text) {
        if (EqualsIgnoringCase(Trimmed(text), "start of frame"))
            return host::Condition::StartOfFrame();
        if (EqualsIgnoringCase(Trimmed(text), "always")) return host::Condition::Always();
        if (EqualsIgnoringCase(Trimmed(text), "every frame")) {
            return host::Condition::EveryFrames(Expr::Int(1));
        }
        if (StartsWithWord(text, "every")) {
            std::string_view rest = Trimmed(text.substr(5));
            if (rest.size() < 6 || !EqualsIgnoringCase(rest.substr(rest.size() - 6), "frames")) {
                Fail(line, at, "expected 'every N frames'");
            }
            std::string_view count = rest.substr(0, rest.size() - 6);
            return host::Condition::EveryFrames(Expression(line, count, OffsetIn(line, count)));
        }
        if (StartsWithWord(text, "frame")) {
            const size_t opAt = SkipBlanks(line.text, at + 5);
            std::vector<Token> tokens = Tokenize(line.text.substr(opAt));
            std::optional<host::CompareOp> op = ComparisonAt(tokens, 0);
            if (!op) Fail(line, opAt, "expected a comparison after 'frame', as in 'frame >= 10'");
            const size_t valueAt = opAt + tokens[0].text.size();
            return host::Condition::FrameNumber(
                *op, Expression(line, line.text.substr(valueAt), valueAt));
        }
        size_t after = 0;
        if (std::optional<ObjectId> object = ObjectPrefix(line, at, after)) {
            return ObjectCondition(line, *object, after);
        }
        // Any other condition compares two values.
        Expr value = Expression(line, text, at);
        if (value.op() >= host::ExprOp::Equal && value.op() <= host::ExprOp::GreaterEqual) {
            static const host::CompareOp kOps[] = {
                host::CompareOp::Equal,   host::CompareOp::Different,
                host::CompareOp::Less,    host::CompareOp::LessEqual,
                host::CompareOp::Greater, host::CompareOp::GreaterEqual};
            const host::CompareOp op = kOps[int(value.op()) - int(host::ExprOp::Equal)];
            std::vector<Expr>& sides = value.args();
            return host::Condition::CompareValues(std::move(sides[0]), op, std::move(sides[1]));
        }
        return host::Condition::CompareValues(std::move(value), host::CompareOp::Different,
                                              Expr::Int(0));
    }

    host::Action ParseAction(const Line& line) {
        const size_t at = line.indent;
        std::string_view text = line.text.substr(at);
        if (StartsWithWord(text, "set")) {
            const size_t nameAt = SkipBlanks(line.text, at + 3);
            size_t end = nameAt;
            while (end < line.text.size() &&
                   (std::isalnum(static_cast<unsigned char>(line.text[end])) ||
                    line.text[end] == '_')) {
                ++end;
            }
            const size_t equals = SkipBlanks(line.text, end);
            if (equals >= line.text.size() || line.text[equals] != '=') {
                Fail(line, equals, "expected '=' after the variable name");
            }
            const int32_t slot = variables_.at(std::string(line.text.substr(nameAt, end - nameAt)));
            return host::Action::SetGlobal(
                slot, Expression(line, line.text.substr(equals + 1), equals + 1));
        }
        if (StartsWithWord(text, "print")) {
            const size_t valueAt = at + 5;
            return host::Action::Print(Expression(line, line.text.substr(valueAt), valueAt));
        }
        if (StartsWithWord(text, "scroll")) {
            const size_t toAt = SkipBlanks(line.text, at + 6);
            if (!StartsWithWord(line.text.substr(toAt), "to"))
                Fail(line, toAt, "expected 'scroll to X, Y'");
            auto [x, y] = Pair(line, toAt + 2);
            return host::Action::SetScroll(std::move(x), std::move(y));
        }
        if (StartsWithWord(text, "move")) {
            const size_t nameAt = SkipBlanks(line.text, at + 4);
            size_t end = nameAt;
            while (end < line.text.size() &&
                   (std::isalnum(static_cast<unsigned char>(line.text[end])) ||
                    line.text[end] == '_')) {
                ++end;
            }
            std::optional<ObjectId> object = Scope().Object(line.text.substr(nameAt, end - nameAt));
            if (!object) Fail(line, nameAt, "expected an object's name after 'move'");
            const size_t toAt = SkipBlanks(line.text, end);
            if (!StartsWithWord(line.text.substr(toAt), "to"))
                Fail(line, toAt, "expected 'to X, Y'");
            auto [x, y] = Pair(line, toAt + 2);
            return host::Action::SetPosition(*object, std::move(x), std::move(y));
        }
        size_t after = 0;
        if (std::optional<ObjectId> object = ObjectPrefix(line, at, after)) {
            return ObjectAction(line, *object, after);
        }
        Fail(line, at,
             "expected an action: 'OBJECT: action text', 'set NAME = value', 'print value', "
             "'scroll to X, Y' or 'move OBJECT to X, Y'");
    }

    std::pair<Expr, Expr> Pair(const Line& line, size_t at) {
        std::string_view text = line.text.substr(at);
        std::vector<std::pair<size_t, size_t>> parts = SplitTopLevel(text);
        if (parts.size() != 2) Fail(line, SkipBlanks(line.text, at), "expected x and y");
        return {Expression(line, text.substr(parts[0].first, parts[0].second - parts[0].first),
                           at + parts[0].first),
                Expression(line, text.substr(parts[1].first, parts[1].second - parts[1].first),
                           at + parts[1].first)};
    }

    Expr Expression(const Line& line, std::string_view text, size_t offset) {
        if (Trimmed(text).empty()) Fail(line, offset, "expected a value");
        ParseError error;
        std::optional<Expr> expr = ParseWholeExpression(text, offset, Scope(), error);
        if (!expr) Fail(line, error.offset, error.message);
        return std::move(*expr);
    }

    // ---- Conditions and actions by their display texts ---------------------------------------

    struct Candidate {
        const AceInfo* info;
        std::vector<Param> params;
    };

    host::Condition ObjectCondition(const Line& line, ObjectId object, size_t at) {
        Candidate found = Entry(line, AceKind::Condition, at);
        return host::Condition::OfObject(object, found.info->number, std::move(found.params));
    }

    host::Action ObjectAction(const Line& line, ObjectId object, size_t at) {
        Candidate found = Entry(line, AceKind::Action, at);
        return host::Action::OfObject(object, found.info->number, std::move(found.params));
    }

    static const char* KindName(AceKind kind) {
        return kind == AceKind::Condition ? "condition" : "action";
    }

    Candidate Entry(const Line& line, AceKind kind, size_t at) {
        std::string_view text = line.text.substr(at);
        if (text.empty()) Fail(line, at, std::string("expected the ") + KindName(kind) + "'s text");
        // By number: "#40 Set blit mode to 1" or "#40(1)".
        if (text[0] == '#') {
            size_t end = 1;
            while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
            if (end == 1 || end > 6) Fail(line, at, "expected a number after '#'");
            const int32_t number = std::stoi(std::string(text.substr(1, end - 1)));
            const AceInfo* info = vocabulary_.Find(kind, number);
            if (!info || !info->described) {
                Fail(line, at,
                     std::string("there is no ") + KindName(kind) + " " + std::to_string(number));
            }
            const size_t restAt = SkipBlanks(line.text, at + end);
            if (restAt < line.text.size() && line.text[restAt] == '(')
                return Positional(line, *info, restAt);
            std::optional<Candidate> c = TryText(line, *info, restAt, true);
            return std::move(*c);
        }
        std::vector<Candidate> matches;
        std::optional<Diagnostic> firstParamError;
        for (const AceInfo& info : vocabulary_.Of(kind)) {
            if (!info.described) continue;
            if (!MatchDisplayText(WithoutObject(info.text), text)) continue;
            try {
                if (std::optional<Candidate> c = TryText(line, info, at, false)) {
                    matches.push_back(std::move(*c));
                }
            } catch (const Failure&) {
                if (!firstParamError) firstParamError = error_;
            }
        }
        if (matches.size() == 1) return std::move(matches[0]);
        if (matches.size() > 1) {
            std::string numbers;
            for (size_t i = 0; i < matches.size(); ++i) {
                numbers += (i == 0                    ? ""
                            : i + 1 == matches.size() ? " and "
                                                      : ", ") +
                           std::to_string(matches[i].info->number);
            }
            Fail(line, at,
                 "\"" + matches[0].info->text + "\" is the text of " + KindName(kind) + "s " +
                     numbers + ": name one by number, as in '#" +
                     std::to_string(matches[0].info->number) + " " + Shortened(text) + "'");
        }
        if (firstParamError) {
            error_ = *firstParamError;
            throw Failure{};
        }
        Fail(line, at,
             std::string("no ") + KindName(kind) + " reads \"" + Shortened(text) + "\"" +
                 Closest(kind, text));
    }

    // A line quoted back in a message: its start, when it is long.
    static std::string Shortened(std::string_view text) {
        constexpr size_t kShown = 100;
        if (text.size() <= kShown) return std::string(text);
        return std::string(text.substr(0, kShown)) + "...";
    }

    // A hint: the display text sharing the most words with the line.
    static std::vector<std::string> Words(std::string_view text) {
        std::vector<std::string> words;
        std::string word;
        for (size_t i = 0; i <= text.size(); ++i) {
            const char c = i < text.size() ? text[i] : ' ';
            if (std::isalpha(static_cast<unsigned char>(c))) {
                word.push_back(char(std::tolower(static_cast<unsigned char>(c))));
            } else if (!word.empty()) {
                if (!(i >= word.size() + 1 && text[i - word.size() - 1] == '%'))
                    words.push_back(word);
                word.clear();
            }
        }
        return words;
    }

    std::string Closest(AceKind kind, std::string_view text) const {
        const std::vector<std::string> lineWords = Words(text);
        const AceInfo* best = nullptr;
        int bestScore = 0;
        for (const AceInfo& info : vocabulary_.Of(kind)) {
            int score = 0;
            for (const std::string& word : Words(WithoutObject(info.text))) {
                const bool found =
                    std::find(lineWords.begin(), lineWords.end(), word) != lineWords.end();
                score += found ? 2 : -1;
            }
            if (score > bestScore) {
                bestScore = score;
                best = &info;
            }
        }
        if (!best) return "; 'kanvo vocabulary' lists them all";
        return "; the closest is \"" + std::string(WithoutObject(best->text)) + "\"";
    }

    // The line read as `info`'s text; with `required`, a mismatch is an error.
    std::optional<Candidate> TryText(const Line& line, const AceInfo& info, size_t at,
                                     bool required) {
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
            if (!slot.present)
                Fail(line, at, info.text + " shows no parameter %" + std::to_string(k));
            std::string_view piece = text.substr(slot.begin, slot.end - slot.begin);
            candidate.params.push_back(MakeParam(line, info, k, piece, at + slot.begin));
        }
        return candidate;
    }

    Candidate Positional(const Line& line, const AceInfo& info, size_t open) {
        // "(a, b, c)" up to the closing bracket, which ends the line.
        std::string_view text = line.text.substr(open);
        if (text.size() < 2 || text.back() != ')') Fail(line, open, "expected '(parameters)'");
        std::string_view inside = text.substr(1, text.size() - 2);
        std::vector<std::pair<size_t, size_t>> parts = SplitTopLevel(inside);
        if (Trimmed(inside).empty()) parts.clear();
        if (int32_t(parts.size()) != info.ParamCount()) {
            Fail(line, open,
                 info.text + " takes " + std::to_string(info.ParamCount()) + " parameters, not " +
                     std::to_string(parts.size()));
        }
        Candidate candidate{&info, {}};
        for (int32_t k = 0; k < info.ParamCount(); ++k) {
            auto [begin, end] = parts[size_t(k)];
            std::string_view piece = inside.substr(begin, end - begin);
            const size_t offset =
                open + 1 + begin +
                (piece.size() - Trimmed(piece).size() > 0 ? size_t(piece.find_first_not_of(" \t"))
                                                          : 0);
            if (Trimmed(piece).empty()) Fail(line, open + 1 + begin, "expected a parameter");
            candidate.params.push_back(MakeParam(line, info, k, Trimmed(piece), offset));
        }
        return candidate;
    }

    Param MakeParam(const Line& line, const AceInfo& info, int32_t k, std::string_view text,
                    size_t offset) {
        const uint16_t type = info.paramTypes[size_t(k)];
        switch (type) {
            case host::kTypeObject: {
                std::optional<ObjectId> object = Scope().Object(Trimmed(text));
                if (!IsName(Trimmed(text)) || !object) {
                    Fail(line, offset,
                         "expected an object's name for \"" + info.paramTitles[size_t(k)] + "\"");
                }
                return Param::Object(*object);
            }
            case host::kTypeComparison: {
                std::vector<Token> tokens = Tokenize(text);
                std::optional<host::CompareOp> op = ComparisonAt(tokens, 0);
                size_t valueAt = 0;
                if (op) valueAt = tokens[0].text.size();
                return Param::Comparison(op.value_or(host::CompareOp::Equal),
                                         Expression(line, text.substr(valueAt), offset + valueAt));
            }
            case host::kTypeOptions: {
                host::OwnedValue v = Constant(line, text, offset);
                if (v.IsString() || v.AsInt() < INT16_MIN || v.AsInt() > INT16_MAX) {
                    Fail(line, offset, "expected a number from -32768 to 32767");
                }
                return Param::Options(int16_t(v.AsInt()));
            }
            case host::kTypeFileName: {
                Expr value = Expression(line, text, offset);
                if (value.op() == host::ExprOp::Constant &&
                    value.constantKind() == host::ValueKind::String &&
                    !value.stringValue().empty()) {
                    value = Expr::String(ResolvePath(value.stringValue()));
                }
                return Param::FileName(std::move(value));
            }
            case host::kTypeString:
                return Param::String(Expression(line, text, offset));
            case host::kTypeColour:
                return Param::Colour(Expression(line, text, offset));
            default:
                return Param::Number(Expression(line, text, offset));
        }
    }

    const ScriptSource& source_;
    const host::Plugin& plugin_;
    const host::Vocabulary& vocabulary_;
    Diagnostic& error_;
    std::vector<Line> lines_;
    std::vector<Section> sections_;
    bool frameSection_ = false;
    std::unique_ptr<Script> script_;
    host::Frame* frame_ = nullptr;
    std::unique_ptr<host::Frame> scratch_;
    std::map<std::string, int32_t, CaseInsensitiveLess> variables_;
};

std::unique_ptr<Script> Script::Compile(const ScriptSource& source, const host::Plugin& plugin,
                                        const host::Vocabulary& vocabulary, Diagnostic& error) {
    try {
        Compiler compiler(source, plugin, vocabulary, error);
        return compiler.Run();
    } catch (const std::bad_alloc&) {
        error = {source.fileName, 0, 0, "out of memory"};
        return nullptr;
    }
}

}  // namespace kvs
