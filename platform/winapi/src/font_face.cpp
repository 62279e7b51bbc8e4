// Fonts of the Linux stand-in: a LOGFONTA matched to a face through
// fontconfig, sized and measured as GDI sizes and measures TrueType fonts, and
// its glyphs rasterised by FreeType once each and then served from the font's
// cache. The rules are in docs/platform.md ("Fonts").
#include "font_face.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H
#include FT_SIZES_H

#include <strings.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <map>
#include <tuple>

#include "winapi/font_stand_in.h"

namespace winapi_fonts {

std::atomic<DWORD> glyphsRasterised{0};

std::mutex& FontLock() {
    static std::mutex lock;
    return lock;
}

// ---- Windows-1252 -------------------------------------------------------------
// 0x80-0x9F as the code page defines them; the five bytes it leaves undefined
// map to the C1 controls of the same value, as MultiByteToWideChar maps them.
uint32_t UnicodeOfAnsi(uint8_t byte) {
    static const uint16_t kHigh[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    return byte >= 0x80 && byte < 0xA0 ? kHigh[byte - 0x80] : byte;
}

std::string Utf8OfAnsi(const char* text, size_t length) {
    std::string out;
    for (size_t i = 0; i < length; ++i) {
        uint32_t c = UnicodeOfAnsi(uint8_t(text[i]));
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// ---- Faces --------------------------------------------------------------------

struct FaceHandle {
    FT_Face face;
};

namespace {

// FreeType and fontconfig, started on first use and closed when the process
// ends: the faces are opened once per file and kept, fonts of every size
// share them.
class FontSystem {
public:
    static FontSystem& Get() {
        static FontSystem system;
        return system;
    }
    FT_Library Library() const { return library_; }
    bool FontconfigReady() const { return fontconfig_; }

    FaceHandle* OpenFace(const std::string& path, int index) {
        auto key = std::make_pair(path, index);
        auto found = faces_.find(key);
        if (found != faces_.end()) return found->second.get();
        std::unique_ptr<FaceHandle> handle;
        FT_Face face = nullptr;
        if (library_ && FT_New_Face(library_, path.c_str(), index, &face) == 0) {
            if (FT_IS_SCALABLE(face))
                handle.reset(new FaceHandle{face});
            else
                FT_Done_Face(face);
        }
        return (faces_[key] = std::move(handle)).get();
    }

private:
    FontSystem() {
        if (FT_Init_FreeType(&library_) != 0) library_ = nullptr;
        fontconfig_ = FcInit() == FcTrue;
    }
    ~FontSystem() {
        faces_.clear();
        if (library_) FT_Done_FreeType(library_);  // and every face and size with it
        if (fontconfig_) FcFini();
    }
    FT_Library library_ = nullptr;
    bool fontconfig_ = false;
    std::map<std::pair<std::string, int>, std::unique_ptr<FaceHandle>> faces_;
};

FaceHandle* OpenFace(const std::string& path, int index) {
    return FontSystem::Get().OpenFace(path, index);
}

// The Windows faces a Windows user expects, by the families that have their
// metrics; and the face a family of pitch and family falls back to when the
// face asked for does not exist.
const char* LiberationFamilyOf(const std::string& face) {
    static const struct {
        const char* windows;
        const char* family;
    } kFaces[] = {{"Arial", "Liberation Sans"},
                  {"Times New Roman", "Liberation Serif"},
                  {"Courier New", "Liberation Mono"}};
    for (const auto& f : kFaces)
        if (strcasecmp(face.c_str(), f.windows) == 0) return f.family;
    return nullptr;
}

const char* FallbackFamily(BYTE pitchAndFamily) {
    if ((pitchAndFamily & 0xF0) == FF_ROMAN) return "Liberation Serif";
    if ((pitchAndFamily & 0xF0) == FF_MODERN || (pitchAndFamily & 0x3) == FIXED_PITCH)
        return "Liberation Mono";
    return "Liberation Sans";
}

struct Match {
    std::string path, family;
    int index = 0;
    bool bold = false, italic = false;
};

// The best face of `family` for the weight and slant; false when fontconfig
// offers only a face of another family (unless `anyFamily`).
bool MatchFamily(const std::string& family, int weight, bool italic, bool anyFamily, Match& match) {
    if (!FontSystem::Get().FontconfigReady()) return false;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    // Up to 550 a weight asks for no bold face: a family of regular and bold
    // only must not answer 550 with its bold.
    FcPatternAddInteger(pattern, FC_WEIGHT,
                        FcWeightFromOpenType(weight <= 550 && weight > 500 ? 500 : weight));
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* found = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!found) return false;
    bool ok = false;
    FcChar8* file = nullptr;
    if (FcPatternGetString(found, FC_FILE, 0, &file) == FcResultMatch) {
        FcChar8* name = nullptr;
        for (int i = 0; FcPatternGetString(found, FC_FAMILY, i, &name) == FcResultMatch; ++i) {
            if (anyFamily || strcasecmp(reinterpret_cast<const char*>(name), family.c_str()) == 0) {
                ok = true;
                break;
            }
        }
        if (ok) {
            int index = 0, matchedWeight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
            FcPatternGetInteger(found, FC_INDEX, 0, &index);
            FcPatternGetInteger(found, FC_WEIGHT, 0, &matchedWeight);
            FcPatternGetInteger(found, FC_SLANT, 0, &slant);
            FcPatternGetString(found, FC_FAMILY, 0, &name);
            match.path = reinterpret_cast<const char*>(file);
            match.family = name ? reinterpret_cast<const char*>(name) : "";
            match.index = index;
            match.bold = matchedWeight >= FC_WEIGHT_DEMIBOLD;
            match.italic = slant != FC_SLANT_ROMAN;
        }
    }
    FcPatternDestroy(found);
    return ok;
}

// GDI's weights: 0 is normal; a weight above 550 asks for a bold face.
int WeightOf(const LOGFONTA& d) {
    if (d.lfWeight <= 0) return FW_NORMAL;
    return d.lfWeight > 1000 ? 1000 : int(d.lfWeight);
}

bool FindFace(const LOGFONTA& d, Match& match) {
    char name[LF_FACESIZE + 1] = {};
    memcpy(name, d.lfFaceName, LF_FACESIZE);
    name[strnlen(name, LF_FACESIZE - 1)] = '\0';
    std::string face = Utf8OfAnsi(name, strlen(name));
    const int weight = WeightOf(d);
    const bool italic = d.lfItalic != 0;

    using Key = std::tuple<std::string, int, bool, BYTE>;
    static std::map<Key, Match> matches;
    Key key{face, weight, italic, d.lfPitchAndFamily};
    auto known = matches.find(key);
    if (known != matches.end()) {
        match = known->second;
        return !match.path.empty();
    }
    bool found = false;
    if (const char* liberation = LiberationFamilyOf(face))
        found = MatchFamily(liberation, weight, italic, false, match);
    else if (!face.empty())
        found = MatchFamily(face, weight, italic, false, match);
    if (!found)
        found = MatchFamily(FallbackFamily(d.lfPitchAndFamily), weight, italic, false, match);
    // Without the Liberation faces, whatever face the system has.
    if (!found) found = MatchFamily("sans-serif", weight, italic, true, match);
    if (!found) match = Match{};
    matches[key] = match;
    return found;
}

constexpr int kMaxEmPixels = 4096;
// A font's cache is emptied when its bitmaps pass this size.
constexpr size_t kMaxCachedBytes = size_t(64) << 20;

int RoundScaled(FT_Long designUnits, FT_Fixed scale) {
    return int((FT_MulFix(designUnits, scale) + 32) >> 6);
}

}  // namespace

// ---- Sizing and metrics ---------------------------------------------------------

std::unique_ptr<RealisedFont> RealisedFont::Realise(const LOGFONTA& d) {
    std::unique_ptr<RealisedFont> font(new RealisedFont);
    for (int& a : font->advances_) a = -1;
    Match match;
    if (FindFace(d, match)) {
        font->face_ = OpenFace(match.path, match.index);
        font->path_ = match.path;
        font->family_ = match.family;
        font->fakeBold_ = WeightOf(d) > 550 && !match.bold;
        font->fakeItalic_ = d.lfItalic && !match.italic;
    }
    if (!font->face_) {
        font->path_.clear();
        font->family_.clear();
        for (int& a : font->advances_) a = 0;
        return font;
    }
    // Escapement in tenths of a degree, counter-clockwise.
    font->angleRadians_ = std::fmod(double(d.lfEscapement), 3600.0) * M_PI / 1800.0;
    font->FillMetrics(d);
    return font;
}

RealisedFont::~RealisedFont() {
    if (size_) FT_Done_Size(static_cast<FT_Size>(size_));
}

// The em in pixels, as GDI takes a height: a negative height is the
// character height (the em), a positive one the cell height (ascent plus
// descent of the OS/2 table's Windows metrics), 0 a cell of 16; the em is
// rounded, then made one smaller if its cell came out above the height asked.
static int EmPixelsOf(FT_Face face, LONG height) {
    if (height == 0) height = 16;
    if (height < 0) return height < -kMaxEmPixels ? kMaxEmPixels : int(-height);
    auto os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    long units = os2 ? long(os2->usWinAscent) + os2->usWinDescent : 0;
    if (units == 0) units = face->ascender - face->descender;
    if (units <= 0) units = face->units_per_EM;
    long em = MulDiv(face->units_per_EM, height > 0x7FFF ? 0x7FFF : int(height), int(units));
    if (em > 1 && std::lround(double(em) * units / face->units_per_EM) > height) --em;
    if (em < 1) em = 1;
    return em > kMaxEmPixels ? kMaxEmPixels : int(em);
}

void RealisedFont::FillMetrics(const LOGFONTA& d) {
    FT_Face face = face_->face;
    FT_Size size = nullptr;
    if (FT_New_Size(face, &size) != 0) {
        face_ = nullptr;
        for (int& a : advances_) a = 0;
        return;
    }
    size_ = size;
    FT_Activate_Size(size);
    const int em = EmPixelsOf(face, d.lfHeight);
    auto os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    auto hhea = static_cast<TT_HoriHeader*>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA));
    auto post = static_cast<TT_Postscript*>(FT_Get_Sfnt_Table(face, FT_SFNT_POST));
    int emWide = em;
    if (d.lfWidth != 0 && os2 && os2->xAvgCharWidth > 0) {
        // A width asks for that average character width, the em scaled to it.
        long wide =
            MulDiv(d.lfWidth < 0 ? -d.lfWidth : d.lfWidth, face->units_per_EM, os2->xAvgCharWidth);
        emWide = wide < 1 ? 1 : wide > kMaxEmPixels ? kMaxEmPixels : int(wide);
    }
    FT_Set_Pixel_Sizes(face, FT_UInt(emWide), FT_UInt(em));
    const FT_Fixed yScale = size->metrics.y_scale, xScale = size->metrics.x_scale;

    long ascent = os2 ? os2->usWinAscent : 0, descent = os2 ? os2->usWinDescent : 0;
    if (ascent + descent == 0 && hhea) {
        ascent = hhea->Ascender;
        descent = -hhea->Descender;
    }
    TEXTMETRICA& tm = textMetrics_;
    tm.tmAscent = RoundScaled(ascent, yScale);
    tm.tmDescent = RoundScaled(descent, yScale);
    tm.tmHeight = tm.tmAscent + tm.tmDescent;
    tm.tmInternalLeading = RoundScaled(ascent + descent - face->units_per_EM, yScale);
    long gap =
        hhea ? hhea->Line_Gap - ((ascent + descent) - (hhea->Ascender - hhea->Descender)) : 0;
    tm.tmExternalLeading = gap > 0 ? RoundScaled(gap, yScale) : 0;
    tm.tmAveCharWidth = os2 ? RoundScaled(os2->xAvgCharWidth, xScale) : 0;
    if (tm.tmAveCharWidth == 0) tm.tmAveCharWidth = 1;
    tm.tmMaxCharWidth = RoundScaled(face->bbox.xMax - face->bbox.xMin, xScale);
    tm.tmWeight = WeightOf(d);
    tm.tmOverhang = 0;
    tm.tmDigitizedAspectX = tm.tmDigitizedAspectY = 96;
    tm.tmFirstChar = 0x1E;
    tm.tmLastChar = 0xFF;
    tm.tmDefaultChar = 0x1F;
    tm.tmBreakChar = 0x20;
    tm.tmItalic = d.lfItalic ? 255 : 0;
    tm.tmUnderlined = d.lfUnderline ? 255 : 0;
    tm.tmStruckOut = d.lfStrikeOut ? 255 : 0;
    // TrueType, variable pitch unless the face is fixed (the bit is inverted in GDI).
    tm.tmPitchAndFamily =
        BYTE((FT_IS_FIXED_WIDTH(face) ? 0 : 1) | 0x4 | (d.lfPitchAndFamily & 0xF0));
    tm.tmCharSet = 0;

    const std::string style = face->style_name ? face->style_name : "";
    const std::string full = family_ + (style.empty() ? "" : " " + style);
    OUTLINETEXTMETRICA otm{};
    otm.otmTextMetrics = tm;
    otm.otmEMSquare = face->units_per_EM;
    otm.otmAscent = RoundScaled(hhea ? hhea->Ascender : ascent, yScale);
    otm.otmDescent = -RoundScaled(hhea ? -hhea->Descender : descent, yScale);
    otm.otmLineGap = hhea ? UINT(RoundScaled(hhea->Line_Gap, yScale)) : 0;
    otm.otmsCapEmHeight = os2 ? UINT(RoundScaled(os2->sCapHeight, yScale)) : 0;
    otm.otmsXHeight = os2 ? UINT(RoundScaled(os2->sxHeight, yScale)) : 0;
    otm.otmrcFontBox = {RoundScaled(face->bbox.xMin, xScale), RoundScaled(face->bbox.yMax, yScale),
                        RoundScaled(face->bbox.xMax, xScale), RoundScaled(face->bbox.yMin, yScale)};
    otm.otmusMinimumPPEM = 0;
    otm.otmsStrikeoutSize = os2 ? UINT(RoundScaled(os2->yStrikeoutSize, yScale)) : 1;
    otm.otmsStrikeoutPosition = os2 ? RoundScaled(os2->yStrikeoutPosition, yScale) : em / 3;
    otm.otmsUnderscoreSize = post ? RoundScaled(post->underlineThickness, yScale) : 1;
    otm.otmsUnderscorePosition = post ? RoundScaled(post->underlinePosition, yScale) : -1;
    if (otm.otmsStrikeoutSize < 1) otm.otmsStrikeoutSize = 1;
    if (otm.otmsUnderscoreSize < 1) otm.otmsUnderscoreSize = 1;
    otm.otmItalicAngle = post ? int(post->italicAngle >> 16) * 10 : 0;
    otm.otmsCharSlopeRise = 1;
    otm.otmsCharSlopeRun = 0;
    // The four names follow the record, as GDI lays them out.
    const std::string names[4] = {family_, family_, style, full};
    std::vector<uint8_t> record(sizeof otm);
    LPSTR* offsets[4] = {&otm.otmpFamilyName, &otm.otmpFaceName, &otm.otmpStyleName,
                         &otm.otmpFullName};
    for (int i = 0; i < 4; ++i) {
        *offsets[i] = reinterpret_cast<LPSTR>(uintptr_t(record.size()));
        record.insert(record.end(), names[i].begin(), names[i].end());
        record.push_back(0);
    }
    otm.otmSize = UINT(record.size());
    memcpy(record.data(), &otm, sizeof otm);
    outlineMetrics_ = std::move(record);
}

// ---- Glyphs ---------------------------------------------------------------------

// Loads the glyph hinted, upright, in the font's size; bold and italic made
// from the outline when the face has neither.
bool RealisedFont::LoadOutline(uint8_t character) {
    FT_Face face = face_->face;
    FT_Activate_Size(static_cast<FT_Size>(size_));
    FT_Set_Transform(face, nullptr, nullptr);
    FT_UInt index = FT_Get_Char_Index(face, UnicodeOfAnsi(character));
    if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) != 0) return false;
    if (face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) return false;
    if (fakeBold_) FT_GlyphSlot_Embolden(face->glyph);
    if (fakeItalic_) FT_GlyphSlot_Oblique(face->glyph);
    return true;
}

int RealisedFont::Advance(uint8_t character) {
    if (advances_[character] >= 0) return advances_[character];
    int advance = 0;
    if (LoadOutline(character)) advance = int((face_->face->glyph->advance.x + 32) >> 6);
    advances_[character] = advance;
    return advance;
}

bool RealisedFont::Render(uint8_t character, UINT format, CachedGlyph& glyph) {
    glyph = CachedGlyph{};
    glyph.metrics.gmBlackBoxX = glyph.metrics.gmBlackBoxY = 1;
    if (!LoadOutline(character)) return format == GGO_METRICS;
    FT_GlyphSlot slot = face_->face->glyph;
    const double c = std::cos(angleRadians_), s = std::sin(angleRadians_);
    FT_Vector advance{slot->advance.x, 0};
    if (angleRadians_ != 0) {
        FT_Matrix rotation{FT_Fixed(std::lround(c * 65536)), FT_Fixed(std::lround(-s * 65536)),
                           FT_Fixed(std::lround(s * 65536)), FT_Fixed(std::lround(c * 65536))};
        FT_Outline_Transform(&slot->outline, &rotation);
        FT_Vector_Transform(&advance, &rotation);
    }
    glyph.metrics.gmCellIncX = int16_t((advance.x + 32) >> 6);
    glyph.metrics.gmCellIncY = int16_t(-((advance.y + 32) >> 6));
    FT_BBox box;
    FT_Outline_Get_CBox(&slot->outline, &box);
    glyph.metrics.gmptGlyphOrigin = {LONG(box.xMin >> 6), LONG((box.yMax + 63) >> 6)};
    if (format == GGO_METRICS) {
        LONG w = LONG(((box.xMax + 63) >> 6) - (box.xMin >> 6));
        LONG h = LONG(((box.yMax + 63) >> 6) - (box.yMin >> 6));
        glyph.metrics.gmBlackBoxX = w > 0 ? UINT(w) : 1;
        glyph.metrics.gmBlackBoxY = h > 0 ? UINT(h) : 1;
        return true;
    }
    const bool mono = format == GGO_BITMAP;
    if (FT_Render_Glyph(slot, mono ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL) != 0)
        return false;
    glyphsRasterised.fetch_add(1, std::memory_order_relaxed);
    const FT_Bitmap& bitmap = slot->bitmap;
    glyph.metrics.gmptGlyphOrigin = {slot->bitmap_left, slot->bitmap_top};
    if (bitmap.width == 0 || bitmap.rows == 0) return true;  // a blank: 1 x 1, no bits
    glyph.metrics.gmBlackBoxX = bitmap.width;
    glyph.metrics.gmBlackBoxY = bitmap.rows;
    const size_t rowBytes = mono ? (bitmap.width + 31) / 32 * 4 : (bitmap.width + 3) / 4 * 4;
    glyph.bits.assign(rowBytes * bitmap.rows, 0);
    for (unsigned y = 0; y < bitmap.rows; ++y) {
        const uint8_t* from = bitmap.buffer + ptrdiff_t(y) * bitmap.pitch;
        uint8_t* to = glyph.bits.data() + y * rowBytes;
        if (mono) {
            memcpy(to, from, (bitmap.width + 7) / 8);
        } else {
            // FreeType's 256 levels as GDI's 65.
            for (unsigned x = 0; x < bitmap.width; ++x) to[x] = uint8_t((from[x] * 64 + 127) / 255);
        }
    }
    return true;
}

DWORD RealisedFont::Glyph(uint8_t character, UINT format, GLYPHMETRICS* metrics, DWORD sizeBytes,
                          void* buffer) {
    if (format != GGO_METRICS && format != GGO_BITMAP && format != GGO_GRAY8_BITMAP)
        return GDI_ERROR;
    if (!face_) return GDI_ERROR;
    const uint32_t key = (format << 8) | character;
    auto found = glyphs_.find(key);
    if (found == glyphs_.end()) {
        CachedGlyph glyph;
        if (!Render(character, format, glyph)) return GDI_ERROR;
        if (cachedBytes_ + glyph.bits.size() > kMaxCachedBytes) {
            glyphs_.clear();
            cachedBytes_ = 0;
        }
        cachedBytes_ += glyph.bits.size();
        found = glyphs_.emplace(key, std::move(glyph)).first;
    }
    const CachedGlyph& glyph = found->second;
    if (metrics) *metrics = glyph.metrics;
    if (format == GGO_METRICS) return 0;
    const DWORD needed = DWORD(glyph.bits.size());
    if (buffer && sizeBytes >= needed && needed) memcpy(buffer, glyph.bits.data(), needed);
    return needed;
}

}  // namespace winapi_fonts

WINAPI_EXPORT DWORD WINAPI StandInGlyphsRasterised() {
    return winapi_fonts::glyphsRasterised.load();
}
