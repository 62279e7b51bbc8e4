// The filter manager: the record the plug-in and the host image library call,
// the choice of a codec for a file, and the files read and written whole.
//
// Reading: the file is read into memory (regular files only, so a FIFO or a
// device never blocks a worker), then decoded by the filter asked for when
// the file looks like its format; otherwise by the first filter, in index
// order, whose format it looks like, whose identifier is written back.
// Writing: the picture is encoded into memory first and then written; a
// write that fails midway (a full disk) removes the partial file.
#include <cstring>

#include "file_io.h"
#include "host/filters.h"

namespace host {

namespace {

// Offers a list of image filters both as C++ methods and as a table of plain routines. A routine
// receives only the record, finds the manager through FilterManager::Of, and answers 0 or null
// when there is none. Reads go from ReadFile to Decode, which gives the codec a RasterTarget; the
// target checks the size against the limits before it asks the caller's storage for pixels.
// Settings are shared between threads and copied under a mutex, while the filter list is read
// without a lock.
constexpr uint32_t kRecordMagic = 0x464C5452;  // 'FLTR'

char FoldCase(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

// Folds ASCII letters only and needs both texts to end together: "PNG" matches "png", but "jp"
// doesn't match "jpg".
bool SameFolded(const char* a, const std::string& b) {
    size_t i = 0;
    for (; a[i] && i < b.size(); ++i) {
        if (FoldCase(a[i]) != FoldCase(b[i])) return false;
    }
    return !a[i] && i == b.size();
}

// A pitch may be negative, for rows stored bottom up, so its size is what counts: 100 pixels need
// at least 300 bytes either way. The sums are in 64 bits because three times a large width
// overflows 32. A missing alpha plane is fine.
bool RasterUsable(const FilterRaster* raster) {
    return raster && raster->pixels && raster->width > 0 && raster->height > 0 &&
           (raster->pitchBytes >= 3 * int64_t(raster->width) ||
            -int64_t(raster->pitchBytes) >= 3 * int64_t(raster->width)) &&
           (!raster->alpha || raster->alphaPitchBytes >= raster->width ||
            -int64_t(raster->alphaPitchBytes) >= raster->width);
}

}  // namespace

// ---- RasterTarget -----------------------------------------------------------------

RasterTarget::RasterTarget(FilterRasterStorage& storage, const FilterSettings& limits)
    : storage_(storage), limits_(limits), limited_{this, AllocateThunk} {}

// The sides are tested first, so the area is multiplied out only for sides within the limit.
bool RasterTarget::SizeAllowed(int64_t width, int64_t height) const {
    return width > 0 && height > 0 && width <= limits_.maxSidePx && height <= limits_.maxSidePx &&
           width * height <= limits_.maxPixels;
}

bool RasterTarget::Allocate(int32_t width, int32_t height, bool withAlpha) {
    // A target allocates once; a second request fails and leaves the first raster in place.
    if (allocated() || !SizeAllowed(width, height) || !storage_.allocate) return false;
    FilterRaster raster{};
    if (!storage_.allocate(storage_.context, width, height, withAlpha ? 1 : 0, &raster)) {
        return false;
    }
    // Decoders fill the raster by the size they asked for, so a storage that answers with another
    // size is refused.
    if (raster.width != width || raster.height != height || !raster.pixels) return false;
    // A storage may supply an alpha plane unasked; dropping it keeps the decoder from taking the
    // picture for one with alpha.
    if (!withAlpha) raster.alpha = nullptr;
    raster_ = raster;
    return true;
}

// Lets code that knows only a FilterRasterStorage, such as the DIB reader, allocate under the same
// limits; the context is the target itself, as set in the constructor.
int32_t KANVO_STDCALL RasterTarget::AllocateThunk(void* context, int32_t width, int32_t height,
                                                  int32_t withAlpha, FilterRaster* raster) {
    auto target = static_cast<RasterTarget*>(context);
    if (!raster || !target->Allocate(width, height, withAlpha != 0)) return 0;
    *raster = target->raster_;
    return 1;
}

// ---- The record -------------------------------------------------------------------

struct FilterManager::Record {
    ImageFilterManager record;  // first: its address is the record's
    uint32_t magic;
    FilterManager* owner;
};

namespace {

FilterManager* OwnerOf(ImageFilterManager* record) {
    return FilterManager::Of(record);
}

int32_t KANVO_STDCALL FilterCount(ImageFilterManager* record) {
    FilterManager* manager = OwnerOf(record);
    return manager ? int32_t(manager->filters().size()) : 0;
}

const char* KANVO_STDCALL FilterName(ImageFilterManager* record, int32_t index) {
    FilterManager* manager = OwnerOf(record);
    const ImageFilter* filter = manager ? manager->FilterAt(index) : nullptr;
    return filter ? filter->name : nullptr;
}

uint32_t KANVO_STDCALL FilterIdentifierAt(ImageFilterManager* record, int32_t index) {
    FilterManager* manager = OwnerOf(record);
    const ImageFilter* filter = manager ? manager->FilterAt(index) : nullptr;
    return filter ? filter->identifier : 0;
}

const char* const* KANVO_STDCALL FilterExtensions(ImageFilterManager* record, int32_t index) {
    FilterManager* manager = OwnerOf(record);
    const ImageFilter* filter = manager ? manager->FilterAt(index) : nullptr;
    return filter ? filter->extensions : nullptr;
}

int32_t KANVO_STDCALL FilterCanSave(ImageFilterManager* record, int32_t index) {
    FilterManager* manager = OwnerOf(record);
    const ImageFilter* filter = manager ? manager->FilterAt(index) : nullptr;
    // A filter that can only read has no encode function and answers 0.
    return filter && filter->codec && filter->codec->encode ? 1 : 0;
}

int32_t KANVO_STDCALL ReadFileRoutine(ImageFilterManager* record, const char* fileName,
                                      uint32_t* filterIdentifier, FilterRasterStorage* storage) {
    FilterManager* manager = OwnerOf(record);
    if (!manager || !storage) return 0;
    try {
        return manager->ReadFile(fileName, filterIdentifier, *storage) ? 1 : 0;
    } catch (...) {
        // The caller enters through a plain routine pointer, so an exception, such as a failed
        // allocation, becomes an ordinary failure here.
        return 0;
    }
}

int32_t KANVO_STDCALL WriteFileRoutine(ImageFilterManager* record, const char* fileName,
                                       uint32_t filterIdentifier, const FilterRaster* raster) {
    FilterManager* manager = OwnerOf(record);
    if (!manager || !raster) return 0;
    try {
        return manager->WriteFile(fileName, filterIdentifier, *raster) ? 1 : 0;
    } catch (...) {
        return 0;
    }
}

// The order must follow the fields of ImageFilterManagerRoutines. The table's address also serves
// as the mark by which Of knows its own records.
const ImageFilterManagerRoutines kRoutines = {
    FilterCount,   FilterName,      FilterIdentifierAt, FilterExtensions,
    FilterCanSave, ReadFileRoutine, WriteFileRoutine,
};

}  // namespace

// The record keeps a pointer back to this manager, so the manager must not change its address.
FilterManager::FilterManager(std::vector<ImageFilter> filters, FilterSettings settings)
    : record_(new Record{{&kRoutines}, kRecordMagic, this}),
      filters_(std::move(filters)),
      settings_(settings) {}

FilterManager::~FilterManager() {
    record_->magic = 0;
}

FilterManager& FilterManager::Standard() {
    // Never destroyed: workers of objects destroyed at exit may still read.
    static FilterManager* standard = new FilterManager(StandardFilters());
    return *standard;
}

ImageFilterManager* FilterManager::record() {
    return &record_->record;
}

FilterManager* FilterManager::Of(ImageFilterManager* record) {
    // Compared before the cast: a record with other routines may be no larger than an
    // ImageFilterManager, and reading the magic would run past its end.
    if (!record || record->routines != &kRoutines) return nullptr;
    auto full = reinterpret_cast<Record*>(record);
    return full->magic == kRecordMagic ? full->owner : nullptr;
}

void FilterManager::SetSettings(const FilterSettings& settings) {
    std::lock_guard<std::mutex> lock(settingsMutex_);
    settings_ = settings;
}

// Returns a copy, so the lock is not held while a file is read, decoded or encoded.
FilterSettings FilterManager::settings() const {
    std::lock_guard<std::mutex> lock(settingsMutex_);
    return settings_;
}

const ImageFilter* FilterManager::FilterAt(int32_t index) const {
    return index >= 0 && size_t(index) < filters_.size() ? &filters_[size_t(index)] : nullptr;
}

const ImageFilter* FilterManager::FilterById(uint32_t identifier) const {
    // Zero stands for no filter, as in FilterIdentifierAt, so it must not match an entry that
    // carries it.
    if (identifier == 0) return nullptr;
    for (const ImageFilter& filter : filters_) {
        if (filter.identifier == identifier) return &filter;
    }
    return nullptr;
}

// The first filter in index order wins when two list the same extension. Each list ends with a
// null pointer, and a filter may have no list.
const ImageFilter* FilterManager::FilterForExtension(const std::string& extension) const {
    for (const ImageFilter& filter : filters_) {
        for (const char* const* e = filter.extensions; e && *e; ++e) {
            if (SameFolded(*e, extension)) return &filter;
        }
    }
    return nullptr;
}

bool FilterManager::Decode(const uint8_t* data, size_t size, uint32_t* filterIdentifier,
                           FilterRasterStorage& storage) const {
    // Taken once, so a SetSettings call during the decode doesn't change the limits halfway.
    const FilterSettings limits = settings();
    auto run = [&](const ImageFilter& filter) {
        RasterTarget target(storage, limits);
        // Success needs both: a codec that reports true without having allocated leaves the caller
        // no picture.
        return filter.codec->decode(data, size, target) && target.allocated();
    };
    const ImageFilter* chosen = filterIdentifier ? FilterById(*filterIdentifier) : nullptr;
    // A filter without a sniff function is taken on its identifier alone, since the search below
    // can't recognise its files.
    if (chosen && chosen->codec && chosen->codec->decode &&
        (!chosen->codec->sniff || chosen->codec->sniff(data, size))) {
        // Once the chosen filter accepts the data its result is final; a broken file isn't tried
        // with the others.
        return run(*chosen);
    }
    for (const ImageFilter& filter : filters_) {
        const ImageCodec* codec = filter.codec;
        // The chosen filter is skipped because it has already turned the data down or can't
        // decode.
        if (&filter == chosen || !codec || !codec->decode || !codec->sniff ||
            !codec->sniff(data, size)) {
            continue;
        }
        // The search ends at the first format that matches, even if decoding fails. The storage
        // may already have been asked for a raster, and a second codec would ask it again.
        if (!run(filter)) return false;
        // Written only after success, so a failed read leaves the caller's identifier as it was.
        if (filterIdentifier) *filterIdentifier = filter.identifier;
        return true;
    }
    return false;
}

bool FilterManager::ReadFile(const char* fileName, uint32_t* filterIdentifier,
                             FilterRasterStorage& storage) const {
    if (!fileName || !*fileName) return false;
    filters::FileBytes bytes;
    if (!filters::ReadWholeFile(fileName, settings().maxFileBytes, bytes)) return false;
    return Decode(bytes.data.get(), bytes.size, filterIdentifier, storage);
}

// Everything that can be refused is refused before the file is opened, because opening empties an
// existing file: a picture that can't be encoded leaves the old one untouched.
bool FilterManager::WriteFile(const char* fileName, uint32_t filterIdentifier,
                              const FilterRaster& raster) const {
    const ImageFilter* filter = FilterById(filterIdentifier);
    if (!fileName || !*fileName || !filter || !filter->codec || !filter->codec->encode ||
        !RasterUsable(&raster)) {
        return false;
    }
    std::vector<uint8_t> file;
    if (!filter->codec->encode(raster, settings(), file) || file.empty()) return false;
    return filters::WriteWholeFile(fileName, file);
}

}  // namespace host
