// The layout's view of a font, read through the Windows font calls on a
// memory device context: the same code measures with GDI on Windows and with
// the stand-in's fonts on Linux.
#pragma once

#include <string_view>

#include "text/text_layout.h"
#include "winapi/windows.h"

namespace mmfs2::text {

// A memory device context with `font` selected (when it is null or no font,
// a new object's font: Arial at 13 pixels), released with its selection at
// the end of the scope.
class FontContext {
public:
    explicit FontContext(HFONT font);
    ~FontContext();
    FontContext(const FontContext&) = delete;
    FontContext& operator=(const FontContext&) = delete;

    HDC Dc() const { return dc_; }
    bool Ok() const { return dc_ != nullptr; }

private:
    HDC dc_ = nullptr;
    HGDIOBJ previous_ = nullptr;
    HFONT ownFont_ = nullptr;
};

// The cell and the advances of the characters `text` uses (the others stay
// 0). False when the context can't measure.
bool MeasureFont(const FontContext& context, std::string_view text, FontMetrics& metrics);

}  // namespace mmfs2::text
