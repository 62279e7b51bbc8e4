#include "import_once.h"

#include <sys/mman.h>
#include <unistd.h>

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

bool ImportOnce(const uint8_t* data, size_t size) {
    // The bytes as a file of their own, in memory, named by its descriptor.
    const int fd = memfd_create("import-once", MFD_CLOEXEC);
    if (fd < 0) return false;
    size_t done = 0;
    while (done < size) {
        const ssize_t n = write(fd, data + done, size - done);
        if (n <= 0) break;
        done += size_t(n);
    }
    const std::string path = "/proc/self/fd/" + std::to_string(fd);
    bool anyRead = false;
    for (uint32_t asked : {host::kTgaFilter, 0u}) {
        uint32_t filter = asked;
        Picture picture;
        if (done == size && ReadPicture(FuzzManager(), path, filter, picture)) {
            anyRead = true;
            const int copy = memfd_create("import-once-copy", MFD_CLOEXEC);
            if (copy >= 0) {
                CheckRoundTrip("/proc/self/fd/" + std::to_string(copy), filter, picture);
                close(copy);
            }
        }
    }
    close(fd);
    return anyRead;
}

}  // namespace filters_test
