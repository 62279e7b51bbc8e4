// The host's image filter manager: one table of image filters (display name,
// identifier, extensions, codec), reached by the plug-in and the host image
// library through the record of sdk/image_filters.h. Each codec is a file of
// host/filters/ behind the small interface below; adding a format is one
// codec file and one row of the table (host/filters/filter_table.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "sdk/image_filters.h"

namespace host {

// How hard the PNG encoder works: libpng's defaults; a preview written fast
// (one row filter, the quickest deflate level); the smallest file (every row
// filter tried, the highest level), several times as long. The demo's 48
// frames: 330 KB in 0.09 s as previews, 181 KB in 0.8 s at the smallest.
enum class PngCompression : uint8_t { kDefault, kPreview, kSmallest };

// What the filters are allowed and asked to do. Sizes bound what a file may
// make the host allocate: a header that claims more is refused before any
// pixel storage is asked for.
struct FilterSettings {
    int32_t jpegQuality = 90;  // 1 to 100
    int32_t webpQuality = -1;  // -1: lossless; 0 to 100: lossy at that quality
    PngCompression pngCompression = PngCompression::kDefault;
    int32_t maxSidePx = 32767;
    int64_t maxPixels = int64_t(64) << 20;  // 8192 × 8192
    int64_t maxFileBytes = int64_t(256) << 20;
};

// Where a codec puts the picture it decodes. Allocate once the size is known,
// then write every pixel row, and every alpha row when AlphaRow is not null.
// The limits are checked here, once for every codec.
class RasterTarget {
public:
    RasterTarget(FilterRasterStorage& storage, const FilterSettings& limits);
    RasterTarget(const RasterTarget&) = delete;
    RasterTarget& operator=(const RasterTarget&) = delete;

    // Whether a picture of that size is within the limits: codecs ask before
    // they allocate anything in proportion to it themselves.
    bool SizeAllowed(int64_t width, int64_t height) const;
    // Asks for the storage, once; false when the size is outside the limits
    // or the storage is refused.
    bool Allocate(int32_t width, int32_t height, bool withAlpha);
    bool allocated() const { return raster_.pixels != nullptr; }

    int32_t width() const { return raster_.width; }
    int32_t height() const { return raster_.height; }
    // Bytes from one row to the next (negative when the rows lie bottom-up).
    int32_t pitchBytes() const { return raster_.pitchBytes; }
    // Three bytes per pixel, blue, green, red; row 0 is the top row.
    uint8_t* PixelRow(int32_t y) const {
        return raster_.pixels + ptrdiff_t(y) * raster_.pitchBytes;
    }
    // Null when the picture keeps no alpha plane.
    uint8_t* AlphaRow(int32_t y) const {
        return raster_.alpha ? raster_.alpha + ptrdiff_t(y) * raster_.alphaPitchBytes : nullptr;
    }
    // The same storage for code that asks through the contract (the host
    // image library's DIB reader), limits included.
    FilterRasterStorage& storage() { return limited_; }

private:
    static int32_t KANVO_STDCALL AllocateThunk(void* context, int32_t width, int32_t height,
                                               int32_t withAlpha, FilterRaster* raster);

    FilterRasterStorage& storage_;
    const FilterSettings& limits_;
    FilterRasterStorage limited_;
    FilterRaster raster_{};
};

// One file format. Every function is called on any thread, several at once:
// a codec keeps no state between calls.
struct ImageCodec {
    // Whether the first `size` bytes of a file start as this format's files
    // do. Null for a format without a signature: read only when its filter
    // is chosen by identifier.
    bool (*sniff)(const uint8_t* data, size_t size);
    // Decodes a whole file; false for a file it cannot read entirely.
    bool (*decode)(const uint8_t* data, size_t size, RasterTarget& target);
    // Encodes the picture as a whole file into `file`; null for a format
    // that is only read.
    bool (*encode)(const FilterRaster& raster, const FilterSettings& settings,
                   std::vector<uint8_t>& file);
};

struct ImageFilter {
    const char* name;
    uint32_t identifier;
    const char* const* extensions;  // null-terminated
    const ImageCodec* codec;
};

// Four characters as one identifier, the first in the most significant byte.
constexpr uint32_t FilterIdentifier(const char (&code)[5]) {
    return (uint32_t(uint8_t(code[0])) << 24) | (uint32_t(uint8_t(code[1])) << 16) |
           (uint32_t(uint8_t(code[2])) << 8) | uint32_t(uint8_t(code[3]));
}
constexpr uint32_t kPngFilter = FilterIdentifier("PNG ");
constexpr uint32_t kJpegFilter = FilterIdentifier("JPEG");
constexpr uint32_t kBmpFilter = FilterIdentifier("BMP ");
constexpr uint32_t kGifFilter = FilterIdentifier("GIF ");
constexpr uint32_t kTgaFilter = FilterIdentifier("TGA ");
constexpr uint32_t kWebpFilter = FilterIdentifier("WEBP");
constexpr uint32_t kQoiFilter = FilterIdentifier("QOI ");

// The host's filters in their order: PNG, JPEG, BMP, GIF, Targa (read only),
// WebP, QOI.
const std::vector<ImageFilter>& StandardFilters();

class FilterManager {
public:
    explicit FilterManager(std::vector<ImageFilter> filters, FilterSettings settings = {});
    ~FilterManager();
    FilterManager(const FilterManager&) = delete;
    FilterManager& operator=(const FilterManager&) = delete;

    // The host's own manager, over StandardFilters(); lives as long as the
    // process.
    static FilterManager& Standard();

    // What the plug-in and the host image library are handed.
    ImageFilterManager* record();
    const std::vector<ImageFilter>& filters() const { return filters_; }

    // Changed on the host's thread while no file operation runs.
    void SetSettings(const FilterSettings& settings);
    FilterSettings settings() const;

    // The manager that owns `record`, or null for another host's record.
    static FilterManager* Of(ImageFilterManager* record);

    // ---- What the record's routines do ----------------------------------------
    const ImageFilter* FilterAt(int32_t index) const;
    const ImageFilter* FilterById(uint32_t identifier) const;
    // The first filter, in index order, listing `extension` (ASCII case
    // folded); null for none.
    const ImageFilter* FilterForExtension(const std::string& extension) const;
    bool ReadFile(const char* fileName, uint32_t* filterIdentifier,
                  FilterRasterStorage& storage) const;
    bool WriteFile(const char* fileName, uint32_t filterIdentifier,
                   const FilterRaster& raster) const;
    // Decodes bytes already in memory as ReadFile decodes a file's.
    bool Decode(const uint8_t* data, size_t size, uint32_t* filterIdentifier,
                FilterRasterStorage& storage) const;

private:
    struct Record;
    std::unique_ptr<Record> record_;
    std::vector<ImageFilter> filters_;
    mutable std::mutex settingsMutex_;  // workers read the settings while the host sets them
    FilterSettings settings_;
};

// An animation written frame by frame into one file: looping GIF or WebP.
class AnimationWriter {
public:
    virtual ~AnimationWriter() = default;
    // For the GIF and WebP filters; null for a filter that cannot animate
    // or a size it cannot hold. WebP frames follow the settings' webpQuality.
    static std::unique_ptr<AnimationWriter> Create(uint32_t filter, int32_t width, int32_t height,
                                                   const FilterSettings& settings = {});
    // Frames of the size given, each shown for `durationMs` (GIF keeps
    // hundredths of a second, at least 2).
    virtual bool AddFrame(const FilterRaster& frame, int32_t durationMs) = 0;
    // Writes the file; on failure no partly written file is left.
    virtual bool Finish(const std::string& path) = 0;
};

}  // namespace host
