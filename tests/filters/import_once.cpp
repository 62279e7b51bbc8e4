#include "import_once.h"

#if defined(_WIN32)
#include <filesystem>
#include <fstream>

#include "winapi/windows.h"
#else
#include <sys/mman.h>
#include <unistd.h>
#endif

#include <cstdio>
#include <cstdlib>
#include <string>

#include "filter_test_support.h"

namespace filters_test {

namespace {

// Small limits: the fuzzer's inputs reach them easily, and the fuzzer's own
// memory limit must never be what refuses a picture.
host::FilterManager& FuzzManager() {
    static host::FilterManager* manager = [] {
        host::FilterSettings settings;
        settings.maxSidePx = 4096;
        settings.maxPixels = int64_t(1) << 20;
        settings.maxFileBytes = int64_t(1) << 24;
        return new host::FilterManager(host::StandardFilters(), settings);
    }();
    return *manager;
}

[[noreturn]] void Fail(const char* what, uint32_t filter) {
    fprintf(stderr, "import_once: %s (filter %08x)\n", what, filter);
    abort();
}

// Saves the picture with the filter that read it, when that one saves and
// keeps every value, and reads it back: the same picture must come out.
void CheckRoundTrip(const std::string& path, uint32_t filter, Picture& picture) {
    if (filter != host::kPngFilter && filter != host::kBmpFilter && filter != host::kQoiFilter) {
        return;
    }
    host::FilterManager& manager = FuzzManager();
    if (!WritePicture(manager, path, filter, picture))
        Fail("a picture read could not be saved", filter);
    uint32_t again = filter;
    Picture reread;
    if (!ReadPicture(manager, path, again, reread))
        Fail("a saved picture could not be read", filter);
    if (again != filter || reread.width != picture.width || reread.height != picture.height ||
        reread.hasAlpha != picture.hasAlpha || reread.bgr != picture.bgr ||
        reread.alpha != picture.alpha) {
        Fail("a saved picture came back changed", filter);
    }
}

}  // namespace

namespace {

#if defined(_WIN32)
// A file of this process's own in the temporary folder.
struct BytesFile {
    explicit BytesFile(const char* what)
        : path((std::filesystem::temp_directory_path() /
                (std::string(what) + "-" + std::to_string(GetCurrentProcessId())))
                   .string()) {}
    ~BytesFile() {
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
    }
    bool Write(const uint8_t* data, size_t size) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
        return bool(out);
    }
    std::string path;
};
#else
// A file of its own, in memory, named by its descriptor.
struct BytesFile {
    explicit BytesFile(const char* what)
        : fd(memfd_create(what, MFD_CLOEXEC)), path("/proc/self/fd/" + std::to_string(fd)) {}
    ~BytesFile() {
        if (fd >= 0) close(fd);
    }
    bool Write(const uint8_t* data, size_t size) {
        size_t done = 0;
        while (fd >= 0 && done < size) {
            const ssize_t n = write(fd, data + done, size - done);
            if (n <= 0) break;
            done += size_t(n);
        }
        return fd >= 0 && done == size;
    }
    int fd;
    std::string path;
};
#endif

}  // namespace

bool ImportOnce(const uint8_t* data, size_t size) {
    BytesFile file("import-once");
    const bool written = file.Write(data, size);
    bool anyRead = false;
    for (uint32_t asked : {host::kTgaFilter, 0u}) {
        uint32_t filter = asked;
        Picture picture;
        if (written && ReadPicture(FuzzManager(), file.path, filter, picture)) {
            anyRead = true;
            BytesFile copy("import-once-copy");
            CheckRoundTrip(copy.path, filter, picture);
        }
    }
    return anyRead;
}

}  // namespace filters_test
