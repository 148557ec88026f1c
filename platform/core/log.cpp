// The engine's log: kept in memory for tests, echoed to stderr, optionally written to a file.

// ---- Includes -------------------------------------------------------------------------------
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/app.h"

namespace sk {

namespace {
// Sends each line to up to three places: stderr, a file, and a list in memory that can be
// searched. While the echo is held, stderr lines gather in one buffer, written out when the hold
// ends, at destruction, or once it reaches this many bytes.
constexpr size_t kHeldEchoLimit = 64 * 1024;
}  // namespace

// ---- Public functions -----------------------------------------------------------------------

Log::~Log() {
    flushEcho();
    if (file_) std::fclose(file_);
}

void Log::info(std::string_view text) {
    add(LogLevel::Info, text);
}
void Log::error(std::string_view text) {
    add(LogLevel::Error, text);
}

bool Log::contains(std::string_view text, std::optional<LogLevel> level) const {
    return std::any_of(entries_.begin(), entries_.end(), [&](const LogEntry& e) {
        // Matches the whole text of an entry, not a part of it.
        return e.text == text && (!level || e.level == *level);
    });
}

size_t Log::count(std::string_view text) const {
    return size_t(std::count_if(entries_.begin(), entries_.end(),
                                [&](const LogEntry& e) { return e.text == text; }));
}

void Log::holdEcho(bool on) {
    held_ = on;
    if (!on) flushEcho();
}

void Log::flushEcho() {
    if (heldEcho_.empty()) return;
    std::fwrite(heldEcho_.data(), 1, heldEcho_.size(), stderr);
    std::fflush(stderr);
    heldEcho_.clear();
}

void Log::setCapacity(size_t n) {
    capacity_ = n;
    if (entries_.size() > n) entries_.erase(entries_.begin(), entries_.end() - long(n));
    if (n == 0) entries_ = {};  // gives the memory back
}

bool Log::openFile(const std::string& path, std::string* why) {
    if (file_) std::fclose(file_);
    file_ = nullptr;
    fileFailed_ = false;
    const auto fail = [&](std::string reason) {
        if (why) *why = std::move(reason);
        return false;
    };
    // O_NONBLOCK: opening a pipe that no one reads would otherwise wait for a reader (it fails
    // instead, and a pipe that has one is refused below).
    const int fd =
        ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0644);
    if (fd < 0) {
        const int err = errno;
        if (err == ENXIO) return fail("is not a regular file (a pipe that no one reads)");
        if (err == EISDIR) return fail("is not a regular file (a folder)");
        return fail(std::string("cannot be opened for writing: ") + std::strerror(err));
    }
    struct stat info = {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        const bool folder = S_ISDIR(info.st_mode);
        ::close(fd);
        return fail(std::string("is not a regular file (") +
                    (folder ? "a folder" : "a device, a pipe or a socket") + ")");
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    file_ = ::fdopen(fd, "a");
    if (!file_) {
        const int err = errno;
        ::close(fd);
        return fail(std::string("cannot be opened for writing: ") + std::strerror(err));
    }
    filePath_ = path;
    return true;
}

// ---- Internal helpers -----------------------------------------------------------------------

void Log::add(LogLevel level, std::string_view text) {
    const char* prefix = level == LogLevel::Info ? "info: " : "error: ";
    if (echo_ && held_) {
        heldEcho_.append(prefix).append(text).push_back('\n');
        if (heldEcho_.size() >= kHeldEchoLimit) flushEcho();
    } else if (echo_) {
        std::fprintf(stderr, "%s%.*s\n", prefix, int(text.size()), text.data());
    }
    int refused = 0;  // errno of a write the file refused, when it is the first
    if (file_) {
        errno = 0;
        const bool written =
            std::fprintf(file_, "%s%.*s\n", prefix, int(text.size()), text.data()) >= 0 &&
            std::fflush(file_) == 0;
        if (!written) {
            if (!fileFailed_) refused = errno ? errno : EIO;
            fileFailed_ = true;
            std::clearerr(file_);
        }
    }
    if (capacity_ > 0) {
        if (entries_.size() >= capacity_)
            entries_.erase(entries_.begin(),
                           entries_.begin() + long(std::max<size_t>(capacity_ / 2, 1)));
        entries_.push_back({level, std::string(text)});
    }
    if (watcher_) watcher_(level, text);
    // Said once (this line's own write fails too, and is not reported again): the lines go on
    // to stderr and to the entries, and to the file whenever it takes them again.
    if (refused)
        add(LogLevel::Error, "the log file " + filePath_ + " cannot be written (" +
                                 std::strerror(refused) +
                                 "): lines from here on may be missing from it");
}

}  // namespace sk
