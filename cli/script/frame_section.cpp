// The frame's properties. To add one, add a row to kFrameProperties (see
// properties.h).
#include "host/png_io.h"
#include "objects.h"
#include "properties.h"
#include "winapi/desktop.h"

namespace kvs {

namespace {

// Gathers the properties before there is a frame, because the frame's constructor needs its
// settings complete. The values given here hold for each property the script leaves out, and for
// all of them when it has no frame section.
struct FrameBuild {
    host::FrameSettings settings;
    int32_t scrollX = 0, scrollY = 0;
    int32_t frames = 1;
    // The desktop's screen, for the window blits.
    int32_t screenWidth = 1024, screenHeight = 768;
    uint32_t screenColour = 0x808080;
    // Read once the frame exists, which draws it.
    std::string backgroundFile;
    // Copies of where the file was named, so that a failure to read it, noticed only after all
    // properties are applied, can still point at its line.
    Line backgroundLine;
    size_t backgroundOffset = 0;
};

constexpr int32_t kMaxFrameSide = 8192;

// The rows only check values and fill FrameBuild; MakeFrame applies the result. They count on Fail
// not returning, since the assignments after a check do not test again.
const PropertyRule<FrameBuild> kFrameProperties[] = {
    {"size",
     [](const PropertyValue& value, FrameBuild& frame) {
         auto [width, height] = value.Pair("a width and a height");
         // Both limits are included: 1 and 8192 pass, 0 and 8193 do not.
         if (width < 1 || height < 1 || width > kMaxFrameSide || height > kMaxFrameSide) {
             value.Fail("a frame is 1 to " + std::to_string(kMaxFrameSide) +
                        " pixels wide and high");
         }
         frame.settings.width = width;
         frame.settings.height = height;
     }},
    {"background",
     [](const PropertyValue& value, FrameBuild& frame) {
         // Keeps the low 24 bits: 0xFF102030 is stored as 0x102030.
         frame.settings.backgroundColour = uint32_t(value.Integer("a colour")) & 0xFFFFFF;
     }},
    {"background image",
     [](const PropertyValue& value, FrameBuild& frame) {
         frame.backgroundFile = value.FileName();
         frame.backgroundLine = value.line;
         frame.backgroundOffset = value.offset;
     }},
    {"scroll",
     [](const PropertyValue& value, FrameBuild& frame) {
         std::tie(frame.scrollX, frame.scrollY) = value.Pair("x and y");
     }},
    {"frames",
     [](const PropertyValue& value, FrameBuild& frame) {
         frame.frames = value.Integer("a number of frames");
         // 0 is accepted as well as kMaxFrames itself.
         if (frame.frames < 0 || frame.frames > kMaxFrames) {
             value.Fail("a number of frames from 0 to " + std::to_string(kMaxFrames));
         }
     }},
    {"screen size",
     [](const PropertyValue& value, FrameBuild& frame) {
         auto [width, height] = value.Pair("a width and a height");
         if (width < 1 || height < 1 || width > 16384 || height > 16384) {
             value.Fail("a screen is 1 to 16384 pixels wide and high");
         }
         frame.screenWidth = width;
         frame.screenHeight = height;
     }},
    {"screen color",
     [](const PropertyValue& value, FrameBuild& frame) {
         frame.screenColour = uint32_t(value.Integer("a colour")) & 0xFFFFFF;
     }},
    {"seed",
     [](const PropertyValue& value, FrameBuild& frame) {
         // A negative seed wraps around: -1 becomes 4294967295.
         frame.settings.randomSeed = uint32_t(value.Integer("a number"));
     }},
};

}  // namespace

// Sets context.frame, which MakeKanvo uses, so this must run before any object is made. A null
// section means defaults throughout.
void MakeFrame(CompileContext& context, const Section* section) {
    FrameBuild build;
    if (section) {
        ApplyProperties(context, *section, kFrameProperties, build, "unknown frame property",
                        ListNames::Yes);
    }
    context.frames = build.frames;
    // Every run starts from the same desktop: the screen, no window but the
    // script's own.
    DesktopReset(build.screenWidth, build.screenHeight, build.screenColour);
    context.frame =
        std::make_unique<host::Frame>(context.plugin, &context.vocabulary, build.settings);
    context.frame->SetScroll(build.scrollX, build.scrollY);
    // Empty means that no background image was named.
    if (!build.backgroundFile.empty()) {
        HostImage picture;
        std::string why;
        if (!host::ReadImageFile(build.backgroundFile, picture, &why)) {
            Fail(build.backgroundLine, build.backgroundOffset, why);
        }
        context.frame->SetBackgroundImage(picture);
    }
}

}  // namespace kvs
