// Files read and written whole, with the system's own calls: open with
// O_NONBLOCK so a FIFO never blocks a file worker, fstat so only regular
// files are read.
#include "file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <new>

namespace host::filters {

namespace {

#if defined(_WIN32)
// Windows has no FIFO to block on and no exec to leak a descriptor into; its
// files are opened binary, or every "\n" written would become "\r\n".
constexpr int kReadFlags = O_RDONLY | O_BINARY;
constexpr int kWriteFlags = O_WRONLY | O_CREAT | O_TRUNC | O_BINARY;
#else
constexpr int kReadFlags = O_RDONLY | O_CLOEXEC | O_NONBLOCK;
constexpr int kWriteFlags = O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC;
#endif

}  // namespace

bool ReadWholeFile(const char* path, int64_t maxBytes, FileBytes& bytes) {
    const int fd = open(path, kReadFlags);
    if (fd < 0) return false;
    struct stat st {};
    bool ok =
        fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 && st.st_size <= maxBytes;
    if (ok) {
        bytes.size = size_t(st.st_size);
        bytes.data.reset(new (std::nothrow) uint8_t[bytes.size]);
        ok = bytes.data != nullptr;
    }
    size_t done = 0;
    while (ok && done < bytes.size) {
        const ssize_t n = read(fd, bytes.data.get() + done, bytes.size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) ok = false;
        if (n <= 0) break;  // the file shrank since fstat: what is there is the file
        done += size_t(n);
    }
    close(fd);
    if (!ok || done == 0) return false;
    bytes.size = done;
    return true;
}

bool WriteWholeFile(const char* path, const std::vector<uint8_t>& bytes) {
    const int fd = open(path, kWriteFlags, 0666);
    if (fd < 0) return false;
    bool ok = true;
    size_t done = 0;
    while (ok && done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) ok = false;
        if (n > 0) done += size_t(n);
    }
    struct stat st {};
    const bool regular = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (close(fd) != 0) ok = false;
    // A partial image is worse than none; a device or a pipe is not ours to
    // remove.
    if (!ok && regular) unlink(path);
    return ok;
}

}  // namespace host::filters
