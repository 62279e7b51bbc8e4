// A font matched to a face and sized: the stand-in's realisation of a
// LOGFONTA, with its metrics and its glyph cache. Callers hold the font lock
// (FontLock) for every call.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "winapi/windows.h"

namespace winapi_fonts {

// One lock for every font: FreeType faces are shared between fonts, and a
// face is not to be used from two threads at once.
std::mutex& FontLock();

// The Unicode character of a Windows-1252 byte.
uint32_t UnicodeOfAnsi(uint8_t byte);
// A Windows-1252 string as UTF-8.
std::string Utf8OfAnsi(const char* text, size_t length);

class RealisedFont {
public:
    // Never null: a font whose face can't be had measures 0 and draws nothing.
    static std::unique_ptr<RealisedFont> Realise(const LOGFONTA& description);
    ~RealisedFont();

    const TEXTMETRICA& TextMetrics() const { return textMetrics_; }
    // GetOutlineTextMetricsA's record with its names behind it; empty without a face.
    const std::vector<uint8_t>& OutlineMetrics() const { return outlineMetrics_; }
    const std::string& FamilyName() const { return family_; }
    const std::string& FilePath() const { return path_; }
    // The advance width of an ANSI character, in pixels.
    int Advance(uint8_t character);
    DWORD Glyph(uint8_t character, UINT format, GLYPHMETRICS* metrics, DWORD sizeBytes,
                void* buffer);

private:
    struct CachedGlyph {
        GLYPHMETRICS metrics;
        std::vector<uint8_t> bits;
    };

    RealisedFont() = default;
    bool LoadOutline(uint8_t character);
    bool Render(uint8_t character, UINT format, CachedGlyph& glyph);
    void FillMetrics(const LOGFONTA& description);

    struct FaceHandle* face_ = nullptr;  // shared FreeType face, or null
    void* size_ = nullptr;               // this font's FT_Size on it
    std::string path_, family_;
    bool fakeBold_ = false, fakeItalic_ = false;
    double angleRadians_ = 0;
    TEXTMETRICA textMetrics_{};
    std::vector<uint8_t> outlineMetrics_;
    int advances_[256];
    std::unordered_map<uint32_t, CachedGlyph> glyphs_;
    size_t cachedBytes_ = 0;
};

}  // namespace winapi_fonts
