// The program cache: the file, the binaries, the fall back to compiling.
//
// The file: the line "skarvel programs 1", the driver's line, then for each program its
// sources' hash (8 bytes), the binary's format (4) and length (4), and the binary, in this
// machine's byte order (the file never leaves the machine).

// ---- Includes -------------------------------------------------------------------------------
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include <unistd.h>

#include "platform/app.h"
#include "platform/core/base_dirs.h"
#include "platform/core/text_file.h"
#include "platform/gl/gl_util.h"
#include "platform/gl/program_cache.h"

namespace sk {

// ---- Internal helpers -----------------------------------------------------------------------

namespace {

constexpr const char* kMagic = "skarvel programs 1\n";
constexpr size_t kFileLimit = 8 << 20;  // a few dozen KB in practice

// FNV-1a over both sources, with a separator between them.
uint64_t sourcesHash(const char* vertexSource, const char* fragmentSource) {
    uint64_t h = 0xcbf29ce484222325ull;
    auto add = [&h](const char* s) {
        for (; *s; ++s) h = (h ^ uint8_t(*s)) * 0x100000001b3ull;
        h = (h ^ 0xffu) * 0x100000001b3ull;
    };
    add(vertexSource);
    add(fragmentSource);
    return h;
}

std::string glString(GLenum name) {
    const auto* s = reinterpret_cast<const char*>(glGetString(name));
    return s ? s : "";
}

template <typename T>
bool take(const std::string& data, size_t& at, T& out) {
    if (data.size() - at < sizeof(T)) return false;
    std::memcpy(&out, data.data() + at, sizeof(T));
    at += sizeof(T);
    return true;
}

template <typename T>
void put(std::string& data, T v) {
    data.append(reinterpret_cast<const char*>(&v), sizeof(T));
}

}  // namespace

// ---- Public functions -----------------------------------------------------------------------

ProgramCache::ProgramCache(std::string path) : path_(std::move(path)) {}

std::string ProgramCache::defaultPath() {
    const std::optional<std::string> cache = baseDirectory("XDG_CACHE_HOME", ".cache");
    return cache ? *cache + "/skarvel/programs.bin" : "";
}

GLuint ProgramCache::build(const char* label, const char* vertexSource, const char* fragmentSource,
                           Log& log) {
    if (path_.empty()) {
        ++compiled_;
        return gl::buildProgram(label, vertexSource, fragmentSource, log);
    }
    read();
    const uint64_t key = sourcesHash(vertexSource, fragmentSource);
    if (auto it = binaries_.find(key); it != binaries_.end()) {
        const GLuint p = glCreateProgram();
        glProgramBinary(p, it->second.format, it->second.bytes.data(),
                        GLsizei(it->second.bytes.size()));
        GLint ok = GL_FALSE;
        glGetProgramiv(p, GL_LINK_STATUS, &ok);
        if (ok == GL_TRUE) {
            ++loaded_;
            used_.insert(key);
            return p;
        }
        glDeleteProgram(p);  // refused (a driver updated under the same strings): compiled below
        binaries_.erase(it);
    }
    ++compiled_;
    const GLuint p = gl::buildProgram(label, vertexSource, fragmentSource, log, true);
    if (!p) return 0;
    GLint length = 0;
    glGetProgramiv(p, GL_PROGRAM_BINARY_LENGTH, &length);
    if (length > 0) {
        Binary b;
        b.bytes.resize(size_t(length));
        GLsizei got = 0;
        glGetProgramBinary(p, length, &got, &b.format, b.bytes.data());
        if (got > 0) {
            b.bytes.resize(size_t(got));
            binaries_[key] = std::move(b);
            used_.insert(key);
        }
    }
    // Errors left by a driver that gives no binaries are not the frame's to report.
    while (glGetError() != GL_NO_ERROR) {
    }
    return p;
}

void ProgramCache::save(Log& log) {
    if (path_.empty() || compiled_ == 0 || binaries_.empty()) return;
    std::string data = kMagic + driver_ + "\n";
    for (const auto& [key, b] : binaries_) {
        if (!used_.count(key)) continue;  // programs of older sources are dropped
        put<uint64_t>(data, key);
        put<uint32_t>(data, uint32_t(b.format));
        put<uint32_t>(data, uint32_t(b.bytes.size()));
        data += b.bytes;
    }
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path target(path_);
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
    const std::string temp = path_ + ".tmp-" + std::to_string(getpid());
    std::FILE* f = std::fopen(temp.c_str(), "wb");
    bool ok = f && std::fwrite(data.data(), 1, data.size(), f) == data.size();
    if (f) ok = std::fclose(f) == 0 && ok;
    if (ok) ok = std::rename(temp.c_str(), path_.c_str()) == 0;
    if (!ok) {
        const int err = errno;
        std::remove(temp.c_str());
        log.info("renderer: cannot keep the compiled programs in " + path_ + " (" +
                 std::strerror(err) + "); the next start compiles them again");
    }
}

// ---- Internal functions ---------------------------------------------------------------------

void ProgramCache::read() {
    if (read_) return;
    read_ = true;
    driver_ = glString(GL_VENDOR) + " | " + glString(GL_RENDERER) + " | " + glString(GL_VERSION);
    GLint formats = 0;
    glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
    if (formats <= 0) {
        path_.clear();  // nothing to keep: compiled every time
        return;
    }
    std::string data;
    if (!readTextFile(path_, kFileLimit, data).ok) return;  // missing or unreadable: compiled
    const std::string head = kMagic + driver_ + "\n";
    if (data.compare(0, head.size(), head) != 0) return;  // another driver, or another format
    size_t at = head.size();
    std::unordered_map<uint64_t, Binary> found;
    while (at < data.size()) {
        uint64_t key = 0;
        uint32_t format = 0, length = 0;
        if (!take(data, at, key) || !take(data, at, format) || !take(data, at, length) ||
            data.size() - at < length)
            return;  // cut short: none of it is trusted
        found[key] = Binary{GLenum(format), data.substr(at, length)};
        at += length;
    }
    binaries_ = std::move(found);
}

}  // namespace sk
