// Text: the one action that writes a string on the editing image, and the
// twelve that change how text is written. The settings are the DrawText
// format flags in `drawTextFlags` and the font in `font`; the setting actions
// need no image and make no guard test. The flag actions store without
// masking or range checks, as stored games expect; the font actions change
// one part of the font's LOGFONTA and make a new font of it.
#include <cstring>

#include "ace/params.h"
#include "ace/routines.h"
#include "draw/float_to_int.h"
#include "sdk/edit_data.h"

namespace {

// The description a font action starts from when the object has no font
// (its creation failed): a new object's text font.
LOGFONTA DefaultDescription() {
    LOGFONTA lf{};
    lf.lfHeight = 13;
    strcpy(lf.lfFaceName, "Arial");
    return lf;
}

LOGFONTA DescriptionOf(HFONT font) {
    LOGFONTA lf;
    if (font && GetObjectA(font, sizeof lf, &lf) == int(sizeof lf)) return lf;
    return DefaultDescription();
}

// Reads the font's LOGFONTA, lets `change` alter it and replaces the font by
// one made from the result. Should the new font not be made, the object keeps
// the one it had: a failed font action changes nothing.
template <typename Change>
void ChangeFont(RunData* rd, Change change) {
    LOGFONTA lf = DescriptionOf(rd->font);
    change(lf);
    HFONT made = CreateFontIndirectA(&lf);
    if (!made) return;
    if (rd->font) DeleteObject(rd->font);
    rd->font = made;
}

void SetFlag(RunData* rd, uint32_t flag, bool on) {
    rd->drawTextFlags = on ? (rd->drawTextFlags | flag) : (rd->drawTextFlags & ~flag);
}

}  // namespace

KANVO_ACTION(ActDrawText) {
    (void)param1, (void)param2;
    // Every parameter is read before the guard: a game relies on none of
    // them being left unread.
    const Corners corners = ReadCorners(rd);
    const char* text = ReadString(rd);
    const uint32_t colour = ReadColour(rd);
    if (!EditingImageUsable(rd)) return 0;
    // Only an anti-aliased font (quality 4) draws anti-aliased; ClearType too
    // is drawn without.
    const bool antiAliasing = rd->font && DescriptionOf(rd->font).lfQuality == 4;
    ImageRect rect{corners.x1, corners.y1, corners.x2, corners.y2};
    rd->editImage->DrawText(text, -1, &rect, rd->drawTextFlags, colour, rd->font,
                            rd->blit.transparent, rd->blit.mode, rd->blit.modeParam,
                            antiAliasing ? 1 : 0, 0, 0, 8);
    RedrawIfEditingDisplayed(rd);
    return 0;
}

KANVO_ACTION(ActSetTextHorizontalAlign) {
    (void)param2;
    rd->drawTextFlags =
        (rd->drawTextFlags & ~(kDrawTextCenter | kDrawTextRight)) | uint32_t(param1);
    return 0;
}

KANVO_ACTION(ActSetTextVerticalAlign) {
    (void)param2;
    rd->drawTextFlags = (rd->drawTextFlags & ~(kDrawTextVerticalCenter | kDrawTextBottom)) |
                        (uint32_t(param1) * 4u);
    return 0;
}

KANVO_ACTION(ActSetTextMultiLine) {
    (void)param2;
    SetFlag(rd, kDrawTextSingleLine, param1 == 0);
    return 0;
}

KANVO_ACTION(ActSetTextClipping) {
    (void)param2;
    SetFlag(rd, kDrawTextNoClip, param1 == 0);
    return 0;
}

KANVO_ACTION(ActSetTextEllipsis) {
    (void)param2;
    SetFlag(rd, kDrawTextWordEllipsis, param1 != 0);
    return 0;
}

KANVO_ACTION(ActSetTextWordBreak) {
    (void)param2;
    SetFlag(rd, kDrawTextWordBreak, param1 != 0);
    return 0;
}

KANVO_ACTION(ActSetTextFontFace) {
    (void)param2;
    const char* name = reinterpret_cast<const char*>(intptr_t(param1));
    ChangeFont(rd, [name](LOGFONTA& lf) {
        // Cut to 31 characters: the field's 32 bytes keep their terminator.
        memset(lf.lfFaceName, 0, sizeof lf.lfFaceName);
        if (name) strncpy(lf.lfFaceName, name, LF_FACESIZE - 1);
    });
    return 0;
}

KANVO_ACTION(ActSetTextFontSize) {
    (void)param2;
    // Points at the screen's logical pixels per inch, asked as a character
    // height (negative); MulDiv's -1 on overflow gives a height of 1.
    HDC screen = CreateCompatibleDC(nullptr);
    const int pixelsPerInch = GetDeviceCaps(screen, LOGPIXELSY);
    if (screen) DeleteDC(screen);
    const LONG height = -MulDiv(param1, pixelsPerInch, 72);
    ChangeFont(rd, [height](LOGFONTA& lf) { lf.lfHeight = height; });
    return 0;
}

KANVO_ACTION(ActSetTextFontQuality) {
    (void)param2;
    ChangeFont(rd, [param1](LOGFONTA& lf) { lf.lfQuality = BYTE(param1); });
    return 0;
}

KANVO_ACTION(ActSetTextFontWeight) {
    (void)param2;
    const int32_t weight = param1 < 0 ? 0 : param1 > 9 ? 9 : param1;
    ChangeFont(rd, [weight](LOGFONTA& lf) { lf.lfWeight = weight * 100; });
    return 0;
}

KANVO_ACTION(ActSetTextFontDecoration) {
    (void)param2;
    ChangeFont(rd, [param1](LOGFONTA& lf) {
        lf.lfItalic = (param1 & 1) ? 1 : 0;
        lf.lfUnderline = (param1 & 2) ? 1 : 0;
        lf.lfStrikeOut = (param1 & 4) ? 1 : 0;
    });
    return 0;
}

KANVO_ACTION(ActSetTextAngle) {
    (void)param1, (void)param2;
    // Tenths of a degree: the angle times 10 rounded to a float (the object's
    // arithmetic is single precision after each step, so 0.7 gives 7 where a
    // double product, 6.9999999, would give 6), then truncated toward zero;
    // NaN gives 0, and angles beyond the 32-bit range stop at its ends.
    const float tenthsAsFloat = ReadFloat(rd) * 10.0f;
    const LONG tenths = TruncateToInt32(tenthsAsFloat);
    ChangeFont(rd, [tenths](LOGFONTA& lf) { lf.lfEscapement = lf.lfOrientation = tenths; });
    return 0;
}
