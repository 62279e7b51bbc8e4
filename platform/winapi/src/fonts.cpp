// GDI's font objects and memory device contexts. A font handle owns a copy of
// its LOGFONTA, as GDI hands it back through GetObjectA; the font is matched
// to a face and sized the first time it is measured or drawn (font_face.h).
#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <unordered_set>

#include "font_face.h"
#include "winapi/font_stand_in.h"
#include "winapi/windows.h"

using winapi_fonts::FontLock;
using winapi_fonts::RealisedFont;

namespace {

// Implements the GDI calls that create fonts and memory contexts, select one into the other and
// measure or draw text with the result. A handle is the address of a FontObject or DcObject;
// AsFont and AsDc turn it back into a pointer, or into null if it isn't a live object of that
// kind. Measuring goes from the context to its font, or to the default one, and through Realised
// to the RealisedFont that has the figures. Live objects, selection counts and realised fonts are
// shared under FontLock, which isn't recursive: code holding it must not call an exported function
// that takes it.
constexpr uint32_t kFontMagic = 0x544E4F46;  // 'FONT'
constexpr uint32_t kDcMagic = 0x20204344;    // 'DC  '

struct FontObject {
    uint32_t magic = kFontMagic;
    LOGFONTA description;
    int selections = 0;  // device contexts that hold it
    // Null until Realised first needs it, then kept until the font is deleted.
    std::unique_ptr<RealisedFont> realised;
};

struct DcObject {
    uint32_t magic = kDcMagic;
    FontObject* font = nullptr;  // null: the default font
};

// Every live object, so a stale or foreign handle is refused instead of read.
std::unordered_set<void*>& LiveObjects() {
    // Fonts and contexts share this set, so membership alone doesn't tell them apart; the magic
    // does. The caller must hold FontLock.
    static std::unordered_set<void*> live;
    return live;
}

// How many of the coming CreateFontIndirectA calls are to fail; each failure takes one off.
int failCreations = 0;

FontObject* AsFont(HGDIOBJ object) {
    // Membership comes first, because the magic may be read only from memory known to be a live
    // object.
    if (!object || !LiveObjects().count(object)) return nullptr;
    auto font = static_cast<FontObject*>(object);
    return font->magic == kFontMagic ? font : nullptr;
}

DcObject* AsDc(HDC dc) {
    if (!dc || !LiveObjects().count(dc)) return nullptr;
    auto d = static_cast<DcObject*>(dc);
    return d->magic == kDcMagic ? d : nullptr;
}

// The font a context without a selected font draws with: the face and height
// of a new object's text font.
FontObject& DefaultFont() {
    // Kept out of LiveObjects, so AsFont returns null for it: DeleteObject refuses it,
    // GetGuiResources doesn't count it, and SelectObject has to recognise it by address.
    static FontObject* font = [] {
        auto made = new FontObject;
        made->description = LOGFONTA{};
        made->description.lfHeight = 13;
        strcpy(made->description.lfFaceName, "Arial");
        return made;
    }();
    return *font;
}

RealisedFont& Realised(DcObject& dc) {
    FontObject& font = dc.font ? *dc.font : DefaultFont();
    // Contexts that select the same font share one realisation. The description must stay
    // unchanged from here on, or the cached metrics would no longer match it.
    if (!font.realised) font.realised = RealisedFont::Realise(font.description);
    return *font.realised;
}

}  // namespace

WINAPI_EXPORT HFONT WINAPI CreateFontIndirectA(const LOGFONTA* description) {
    if (!description) return nullptr;
    std::lock_guard<std::mutex> lock(FontLock());
    if (failCreations > 0) {
        --failCreations;
        return nullptr;
    }
    auto font = new FontObject;
    font->description = *description;
    // The caller may have filled the whole array, so the copy is cut to LF_FACESIZE - 1 characters
    // to keep it a terminated string.
    font->description.lfFaceName[LF_FACESIZE - 1] = '\0';
    LiveObjects().insert(font);
    return font;
}

WINAPI_EXPORT BOOL WINAPI DeleteObject(HGDIOBJ object) {
    std::lock_guard<std::mutex> lock(FontLock());
    FontObject* font = AsFont(object);
    // A selected font must outlive its selection, since the DcObject keeps a plain pointer to it.
    if (!font || font->selections > 0) return FALSE;
    LiveObjects().erase(font);
    font->magic = 0;
    delete font;
    return TRUE;
}

WINAPI_EXPORT int WINAPI GetObjectA(HGDIOBJ object, int sizeBytes, LPVOID out) {
    std::lock_guard<std::mutex> lock(FontLock());
    FontObject* font = AsFont(object);
    if (!font) return 0;
    if (!out) return int(sizeof(LOGFONTA));
    // A short buffer gets only the leading bytes of the record, and the result says how many.
    int copied = sizeBytes < int(sizeof(LOGFONTA)) ? sizeBytes : int(sizeof(LOGFONTA));
    if (copied <= 0) return 0;
    memcpy(out, &font->description, size_t(copied));
    return copied;
}

WINAPI_EXPORT int WINAPI GetDeviceCaps(HDC dc, int index) {
    std::lock_guard<std::mutex> lock(FontLock());
    if (!AsDc(dc)) return 0;              // as GDI: a context to ask, not null
    return index == LOGPIXELSY ? 96 : 0;  // the usual desktop: 96 pixels per logical inch
}

WINAPI_EXPORT int WINAPI MulDiv(int number, int numerator, int denominator) {
    if (denominator == 0) return -1;
    // Rounded half away from zero, in 64 bits as Windows does; -1 on overflow.
    int64_t product = int64_t(number) * numerator;
    // The sign is kept apart so that adding half the divisor rounds by magnitude: MulDiv(-7, 1, 2)
    // gives (7 + 1) / 2 = 4 and returns -4.
    bool negative = (product < 0) != (denominator < 0);
    uint64_t magnitude = product < 0 ? uint64_t(0) - uint64_t(product) : uint64_t(product);
    // Widened before negating, because the negative of INT32_MIN doesn't fit in an int.
    uint64_t divisor = uint64_t(denominator < 0 ? -int64_t(denominator) : int64_t(denominator));
    uint64_t quotient = (magnitude + divisor / 2) / divisor;
    // A result of -2147483648 is refused too, as its magnitude is one above INT32_MAX.
    if (quotient > uint64_t(INT32_MAX)) return -1;
    return negative ? -int(quotient) : int(quotient);
}

WINAPI_EXPORT HDC WINAPI CreateCompatibleDC(HDC dc) {
    if (dc) return nullptr;  // only the screen's kind of context exists here
    std::lock_guard<std::mutex> lock(FontLock());
    auto made = new DcObject;
    LiveObjects().insert(made);
    return made;
}

WINAPI_EXPORT BOOL WINAPI DeleteDC(HDC dc) {
    std::lock_guard<std::mutex> lock(FontLock());
    DcObject* d = AsDc(dc);
    if (!d) return FALSE;
    // Gives up the context's hold, without which DeleteObject would go on refusing the font.
    if (d->font) --d->font->selections;
    LiveObjects().erase(d);
    d->magic = 0;
    delete d;
    return TRUE;
}

WINAPI_EXPORT HGDIOBJ WINAPI SelectObject(HDC dc, HGDIOBJ object) {
    std::lock_guard<std::mutex> lock(FontLock());
    DcObject* d = AsDc(dc);
    FontObject* font = AsFont(object);
    // Refused before any count changes. The default font's handle gets through with `font` null,
    // so a caller can put back what an earlier SelectObject returned.
    if (!d || (!font && object != &DefaultFont())) return nullptr;
    HGDIOBJ previous = d->font ? static_cast<HGDIOBJ>(d->font) : &DefaultFont();
    // The old hold goes before the new one is taken, so selecting the same font again leaves its
    // count as it was.
    if (d->font) --d->font->selections;
    d->font = font;
    if (font) ++font->selections;
    return previous;
}

WINAPI_EXPORT BOOL WINAPI GetTextMetricsA(HDC dc, TEXTMETRICA* metrics) {
    std::lock_guard<std::mutex> lock(FontLock());
    DcObject* d = AsDc(dc);
    if (!d || !metrics) return FALSE;
    *metrics = Realised(*d).TextMetrics();
    return TRUE;
}

WINAPI_EXPORT UINT WINAPI GetOutlineTextMetricsA(HDC dc, UINT sizeBytes,
                                                 OUTLINETEXTMETRICA* metrics) {
    std::lock_guard<std::mutex> lock(FontLock());
    DcObject* d = AsDc(dc);
    if (!d) return 0;
    const std::vector<uint8_t>& record = Realised(*d).OutlineMetrics();
    if (record.empty()) return 0;
    // A missing or short buffer is left untouched and the caller learns the size to allocate.
    if (!metrics || sizeBytes < record.size()) return UINT(record.size());
    memcpy(metrics, record.data(), record.size());
    return UINT(record.size());
}

WINAPI_EXPORT BOOL WINAPI GetCharWidth32A(HDC dc, UINT first, UINT last, int* widths) {
    std::lock_guard<std::mutex> lock(FontLock());
    DcObject* d = AsDc(dc);
    if (!d || !widths || first > last || last > 0xFF) return FALSE;
    RealisedFont& font = Realised(*d);
    // `widths` needs last - first + 1 entries: 65 to 67 fills widths[0] to widths[2]. The 0xFF
    // limit above keeps the cast from wrapping.
    for (UINT c = first; c <= last; ++c) widths[c - first] = font.Advance(uint8_t(c));
    return TRUE;
}

WINAPI_EXPORT BOOL WINAPI GetTextExtentPoint32A(HDC dc, LPCSTR text, int length, SIZE* size) {
    std::lock_guard<std::mutex> lock(FontLock());
    DcObject* d = AsDc(dc);
    if (!d || !size || length < 0 || (length > 0 && !text)) return FALSE;
    RealisedFont& font = Realised(*d);
    // Summed in 64 bits so that a very long text is clamped below instead of overflowing. An empty
    // text has width 0 but still the font's height.
    int64_t width = 0;
    for (int i = 0; i < length; ++i) width += font.Advance(uint8_t(text[i]));
    size->cx = LONG(width > INT32_MAX ? INT32_MAX : width);
    size->cy = font.TextMetrics().tmHeight;
    return TRUE;
}

WINAPI_EXPORT int WINAPI GetTextFaceA(HDC dc, int sizeBytes, LPSTR name) {
    std::lock_guard<std::mutex> lock(FontLock());
    DcObject* d = AsDc(dc);
    if (!d) return 0;
    const std::string& family = Realised(*d).FamilyName();
    if (!name) return int(family.size()) + 1;
    if (sizeBytes <= 0) return 0;
    // One byte is kept for the terminator: "Arial" with sizeBytes 4 copies "Ari" and returns 3.
    // The null-name answer above does count the terminator, giving 6.
    size_t copied = family.size() < size_t(sizeBytes - 1) ? family.size() : size_t(sizeBytes - 1);
    memcpy(name, family.data(), copied);
    name[copied] = '\0';
    return int(copied);
}

WINAPI_EXPORT DWORD WINAPI GetGlyphOutlineA(HDC dc, UINT character, UINT format,
                                            GLYPHMETRICS* metrics, DWORD sizeBytes, LPVOID buffer,
                                            const MAT2* transform) {
    static const MAT2 kIdentity = {{0, 1}, {0, 0}, {0, 0}, {0, 1}};
    // Each pair is a fraction and a whole part, so this is 1, 0, 0, 1; any other matrix is
    // refused, as Glyph takes no transform.
    if (!transform || memcmp(transform, &kIdentity, sizeof kIdentity) != 0) return GDI_ERROR;
    if (character > 0xFF) return GDI_ERROR;
    std::lock_guard<std::mutex> lock(FontLock());
    DcObject* d = AsDc(dc);
    if (!d || !metrics) return GDI_ERROR;
    return Realised(*d).Glyph(uint8_t(character), format, metrics, sizeBytes, buffer);
}

WINAPI_EXPORT HANDLE WINAPI GetCurrentProcess() {
    return reinterpret_cast<HANDLE>(intptr_t(-1));
}

WINAPI_EXPORT DWORD WINAPI GetGuiResources(HANDLE process, DWORD flags) {
    // Compared before locking, which is fine because GetCurrentProcess only returns a constant.
    if (process != GetCurrentProcess() || flags != GR_GDIOBJECTS) return 0;
    std::lock_guard<std::mutex> lock(FontLock());
    return DWORD(LiveObjects().size());
}

WINAPI_EXPORT int WINAPI StandInFontFile(HDC dc, LPSTR path, int sizeBytes) {
    std::lock_guard<std::mutex> lock(FontLock());
    DcObject* d = AsDc(dc);
    if (!d || !path || sizeBytes <= 0) return 0;
    const std::string& file = Realised(*d).FilePath();
    // Cut to fit like the name in GetTextFaceA, with the terminator left out of the returned
    // length.
    size_t copied = file.size() < size_t(sizeBytes - 1) ? file.size() : size_t(sizeBytes - 1);
    memcpy(path, file.data(), copied);
    path[copied] = '\0';
    return int(copied);
}

WINAPI_EXPORT void WINAPI StandInFailFontCreations(int count) {
    std::lock_guard<std::mutex> lock(FontLock());
    // Replaces the remaining count instead of adding to it, so 0 or less cancels failures still to
    // come.
    failCreations = count < 0 ? 0 : count;
}
