// The host's image filter manager: the list of image filters (one per file
// type) through which the host image library reads and writes image files.
// The plug-in finds it in the services record (+0x28) at run time and through
// the edit environment in the editor; both give the same manager.
//
// The manager is the host's: the plug-in and the host image library only call
// the routines of its table, every one with the manager first. Filters are
// indexed from 0 to the count minus 1; an index outside gives null, 0 or
// false. A filter identifier of 0 never selects a filter.
//
// Threads: every routine may be called from any thread, several at once (a
// file worker reads or writes while the host's thread lists the filters).
#pragma once

#include "sdk/calling.h"

// A picture as a filter hands it over: rows of three bytes per pixel (blue,
// green, red), the top row at `pixels` and each next row `pitchBytes`
// further (negative when the rows lie bottom-up in memory); an optional
// alpha plane of one byte per pixel (0 transparent, 255 opaque), its top row
// at `alpha`, rows `alphaPitchBytes` apart.
struct FilterRaster {
    int32_t width;
    int32_t height;
    uint8_t* pixels;
    int32_t pitchBytes;
    uint8_t* alpha;  // null: the picture is opaque
    int32_t alphaPitchBytes;
};

// Where a filter puts the picture it reads: once it knows the size, it asks
// for storage and then writes every pixel (and every alpha value) of it.
struct FilterRasterStorage {
    void* context;
    // Fills `raster` with storage of width × height; `withAlpha` non-zero says
    // the picture has an alpha plane, which the storage may keep (`alpha` set)
    // or not (`alpha` null: the filter writes only the pixels). 0, and
    // `raster` untouched, when the storage is refused: a size not positive, a
    // picture larger than the host takes, no memory. Asked for once per read.
    int32_t(KANVO_STDCALL* allocate)(void* context, int32_t width, int32_t height,
                                     int32_t withAlpha, FilterRaster* raster);
};

struct ImageFilterManager;

struct ImageFilterManagerRoutines {
    int32_t(KANVO_STDCALL* filterCount)(ImageFilterManager* manager);
    // The display name, zero-terminated.
    const char*(KANVO_STDCALL* filterName)(ImageFilterManager* manager, int32_t index);
    uint32_t(KANVO_STDCALL* filterIdentifier)(ImageFilterManager* manager, int32_t index);
    // A null-terminated array of zero-terminated extensions without their
    // dot ("png"), in the filter's order.
    const char* const*(KANVO_STDCALL* filterExtensions)(ImageFilterManager* manager, int32_t index);
    // Non-zero when the filter can write files.
    int32_t(KANVO_STDCALL* filterCanSave)(ImageFilterManager* manager, int32_t index);
    // Reads the image file `fileName` into storage asked of `storage`.
    // `*filterIdentifier` names the filter to read with; when the file is not
    // of that filter's format (or the identifier is 0) the manager may read
    // it with the filter whose format it is, and then writes that filter's
    // identifier back. Non-zero when the whole picture was read.
    int32_t(KANVO_STDCALL* readFile)(ImageFilterManager* manager, const char* fileName,
                                     uint32_t* filterIdentifier, FilterRasterStorage* storage);
    // Writes `raster` to the file `fileName` with the filter `filterIdentifier`,
    // its alpha plane too where the format holds one. Non-zero when the whole
    // file was written; on failure no partly written file is left behind.
    int32_t(KANVO_STDCALL* writeFile)(ImageFilterManager* manager, const char* fileName,
                                      uint32_t filterIdentifier, const FilterRaster* raster);
};

struct ImageFilterManager {
    const ImageFilterManagerRoutines* routines;
};
