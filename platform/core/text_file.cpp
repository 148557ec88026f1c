// Reading a small text file whole, bounded.

// ---- Includes -------------------------------------------------------------------------------
#include "platform/core/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace sk {

// ---- Internal helpers -----------------------------------------------------------------------

namespace {

// "1 MB" for 1 MiB, "64 KB" for 64 KiB: limits as a player reads them.
std::string sizeText(size_t bytes) {
    if (bytes >= (1u << 20) && bytes % (1u << 20) == 0) return std::to_string(bytes >> 20) + " MB";
    if (bytes >= 1024 && bytes % 1024 == 0) return std::to_string(bytes >> 10) + " KB";
    return std::to_string(bytes) + " bytes";
}

TextFileRead failed(int err) {
    return {false, err, std::string("cannot be read: ") + std::strerror(err)};
}

}  // namespace

// ---- Public functions -----------------------------------------------------------------------

TextFileRead readTextFile(const std::string& path, size_t maxBytes, std::string& text) {
    text.clear();
    // O_NONBLOCK: opening a pipe that no one writes would otherwise wait for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return failed(errno);
    struct stat info = {};
    if (::fstat(fd, &info) != 0) {
        const int err = errno;
        ::close(fd);
        return failed(err);
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        return {false, 0,
                std::string("is not a regular file (") +
                    (S_ISDIR(info.st_mode) ? "a folder" : "a device, a pipe or a socket") + ")"};
    }
    const auto tooLarge = [&] {
        return TextFileRead{false, 0, "is larger than " + sizeText(maxBytes)};
    };
    if (size_t(info.st_size) > maxBytes) {
        ::close(fd);
        return tooLarge();
    }
    // Read to the end, not to the size seen: the file may change meanwhile. One byte past the
    // limit is enough to know it is too large. The buffer starts at the size seen and grows as
    // the reading needs: filling the whole limit first would touch megabytes for a small file.
    const size_t cap = maxBytes + 1;
    text.resize(std::min(cap, std::max(size_t(info.st_size) + 1, size_t(4096))));
    size_t got = 0;
    while (got < cap) {
        if (got == text.size()) text.resize(std::min(cap, text.size() * 2));
        const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int err = errno;
            ::close(fd);
            text.clear();
            return failed(err);
        }
        if (n == 0) break;
        got += size_t(n);
    }
    ::close(fd);
    if (got > maxBytes) {
        text.clear();
        return tooLarge();
    }
    text.resize(got);
    return {true, 0, ""};
}

}  // namespace sk
