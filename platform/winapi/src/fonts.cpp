// Font objects: a font handle owns a copy of the LOGFONTA it was made from.
// Glyph rendering is the host image library's; this side only keeps the
// description, as GDI would hand it back through GetObjectA.
#include <cstdint>
#include <cstring>

#include "winapi/windows.h"

namespace {

constexpr uint32_t kFontMagic = 0x544E4F46;  // 'FONT'

struct FontObject {
    uint32_t magic;
    LOGFONTA description;
};

FontObject* AsFont(HGDIOBJ object) {
    auto font = static_cast<FontObject*>(object);
    return font && font->magic == kFontMagic ? font : nullptr;
}

}  // namespace

WINAPI_EXPORT HFONT WINAPI CreateFontIndirectA(const LOGFONTA* description) {
    if (!description) return nullptr;
    auto font = new FontObject{kFontMagic, *description};
    font->description.lfFaceName[LF_FACESIZE - 1] = '\0';
    return font;
}

WINAPI_EXPORT BOOL WINAPI DeleteObject(HGDIOBJ object) {
    FontObject* font = AsFont(object);
    if (!font) return FALSE;
    font->magic = 0;
    delete font;
    return TRUE;
}

WINAPI_EXPORT int WINAPI GetObjectA(HGDIOBJ object, int sizeBytes, LPVOID out) {
    FontObject* font = AsFont(object);
    if (!font) return 0;
    if (!out) return int(sizeof(LOGFONTA));
    int copied = sizeBytes < int(sizeof(LOGFONTA)) ? sizeBytes : int(sizeof(LOGFONTA));
    if (copied <= 0) return 0;
    memcpy(out, &font->description, size_t(copied));
    return copied;
}

WINAPI_EXPORT int WINAPI GetDeviceCaps(HDC, int index) {
    return index == LOGPIXELSY ? 96 : 0;  // the usual desktop: 96 pixels per logical inch
}

WINAPI_EXPORT int WINAPI MulDiv(int number, int numerator, int denominator) {
    if (denominator == 0) return -1;
    // Rounded half away from zero, in 64 bits as Windows does; -1 on overflow.
    int64_t product = int64_t(number) * numerator;
    bool negative = (product < 0) != (denominator < 0);
    uint64_t magnitude = uint64_t(product < 0 ? -product : product);
    uint64_t divisor = uint64_t(denominator < 0 ? -int64_t(denominator) : int64_t(denominator));
    uint64_t quotient = (magnitude + divisor / 2) / divisor;
    if (quotient > uint64_t(INT32_MAX)) return -1;
    return negative ? -int(quotient) : int(quotient);
}
