// Reading a small text file whole (an input script, the settings, the simulated scores), with a
// bound: a file named by a player or a setting may be a device (/dev/zero never ends), a pipe
// (it may never be written) or simply huge, and none of those may grow memory without limit or
// block the game. Only a regular file of at most the given size is read.
#pragma once

// ---- Includes -------------------------------------------------------------------------------
#include <cstddef>
#include <string>

namespace sk {

// 1 MiB: the limit of a script or settings file (a script of a long session is a few KB).
inline constexpr size_t kTextFileLimit = 1 << 20;

struct TextFileRead {
    bool ok = false;
    int error = 0;    // errno when the file could not be opened or read (ENOENT: it is missing)
    std::string why;  // what is wrong, completing "<path> ...": "is not a regular file (...)"
};

// Reads the file at `path` into `text` when it is a regular file of at most `maxBytes`.
TextFileRead readTextFile(const std::string& path, size_t maxBytes, std::string& text);

}  // namespace sk
