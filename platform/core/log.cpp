// The engine's log: kept in memory for tests, echoed to stderr, optionally written to a file.

// ---- Includes -------------------------------------------------------------------------------
#include <algorithm>
#include <cstdio>

#include "platform/app.h"

namespace sk {

namespace {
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

bool Log::openFile(const std::string& path) {
    if (file_) std::fclose(file_);
    file_ = std::fopen(path.c_str(), "a");
    return file_ != nullptr;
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
    if (file_) {
        std::fprintf(file_, "%s%.*s\n", prefix, int(text.size()), text.data());
        std::fflush(file_);
    }
    if (entries_.size() >= capacity_)
        entries_.erase(entries_.begin(), entries_.begin() + capacity_ / 2);
    entries_.push_back({level, std::string(text)});
    if (watcher_) watcher_(level, text);
}

}  // namespace sk
