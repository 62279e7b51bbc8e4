// A window of the desktop: what another program shows on the screen, for
// the window blits to copy from and onto. The section's name becomes a
// variable holding the window's handle, for the event lines to pass. To add
// a property, add a row to kWindowProperties (see properties.h).
#include <optional>

#include "objects.h"
#include "properties.h"
#include "winapi/desktop.h"

namespace kvs {

namespace {

struct WindowBuild {
    std::optional<RECT> rect;
    uint32_t colour = 0xFFFFFF;
    HostImage picture;
    bool hasPicture = false;
};

const PropertyRule<WindowBuild> kWindowProperties[] = {
    {"rect",
     [](const PropertyValue& value, WindowBuild& window) {
         const auto values = value.Values(4, "x, y, a width and a height");
         const int32_t x = values[0].value.AsInt(), y = values[1].value.AsInt();
         const int32_t w = values[2].value.AsInt(), h = values[3].value.AsInt();
         if (w < 1 || h < 1 || w > 16384 || h > 16384) {
             value.Fail("a window is 1 to 16384 pixels wide and high");
         }
         window.rect =
             RECT{x, y, int32_t(uint32_t(x) + uint32_t(w)), int32_t(uint32_t(y) + uint32_t(h))};
     }},
    {"color",
     [](const PropertyValue& value, WindowBuild& window) {
         window.colour = uint32_t(value.Integer("a colour")) & 0xFFFFFF;
     }},
    {"picture",
     [](const PropertyValue& value, WindowBuild& window) {
         value.ReadPicture(window.picture);
         window.hasPicture = true;
     }},
};

}  // namespace

void MakeWindow(CompileContext& context, const Section& section) {
#if defined(_WIN32)
    // The real desktop's windows are other programs': none can be made here.
    (void)context;
    Fail(section.header, section.nameOffset,
         "windows of the desktop are made on the Linux build's virtual desktop only");
#else
    WindowBuild build;
    ApplyProperties(context, section, kWindowProperties, build, "unknown property of a window",
                    ListNames::Yes);
    if (!build.rect) {
        // Without a rectangle, the picture's size at the screen's corner.
        if (!build.hasPicture) Fail(section.header, section.nameOffset, "a window needs a rect");
        build.rect = RECT{0, 0, build.picture.GetWidth(), build.picture.GetHeight()};
    }
    HWND window = DesktopCreateWindow(&*build.rect, build.colour);
    if (!window) Fail(section.header, section.nameOffset, "the window's rectangle is empty");
    if (build.hasPicture) {
        const int32_t w = build.rect->right - build.rect->left;
        const int32_t h = build.rect->bottom - build.rect->top;
        for (int32_t y = 0; y < h && y < build.picture.GetHeight(); ++y) {
            for (int32_t x = 0; x < w && x < build.picture.GetWidth(); ++x) {
                DesktopSetPixel(window, x, y, build.picture.GetPixel(x, y));
            }
        }
    }
    const std::string name(section.name);
    if (context.variables.count(name)) {
        Fail(section.header, section.nameOffset, "a second window named " + name);
    }
    if (int32_t(context.variables.size()) >= host::kGlobalSlots) {
        Fail(section.header, section.nameOffset,
             "more than " + std::to_string(host::kGlobalSlots) + " variables");
    }
    Variable& variable = context.variables[name];
    variable.slot = int32_t(context.variables.size()) - 1;
    variable.type = ValueType::Number;
    variable.typedAt = std::to_string(section.header.number) + ":1";
    host::OwnedValue handle;
    handle.i = int32_t(reinterpret_cast<uintptr_t>(window));
    context.frame->SetGlobal(variable.slot, handle);
#endif
}

}  // namespace kvs
