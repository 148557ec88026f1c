// The renderer's linked programs kept in a file between runs, so that a start after the first
// skips compiling and linking the shaders (on a software renderer that is a tenth of the time
// to the first frame; a phone's driver compiles more slowly still).
//
// One file holds every program, each under a hash of its two sources, for one driver (its
// vendor, renderer and version strings). The driver's own binaries (glGetProgramBinary) are kept
// as they come. A file that is missing, made by another driver or by other sources, cut short, or
// a binary the driver refuses, means compiling as usual; the file is then written again,
// whole, through a temporary file renamed over it (games started at once never see half a file).
// Without program binaries (WebGL) nothing is kept. GL context current on the calling thread.
#pragma once

// ---- Includes -------------------------------------------------------------------------------
#include <GLES3/gl3.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace sk {

class Log;

// ---- Types ----------------------------------------------------------------------------------

class ProgramCache {
  public:
    // `path` empty: every program is compiled, nothing is read or kept.
    explicit ProgramCache(std::string path = {});

    // The program of these sources, from the file when it holds one the driver takes, else
    // compiled (gl::buildProgram: 0 and an error line when it does not build).
    GLuint build(const char* label, const char* vertexSource, const char* fragmentSource, Log& log);
    // Writes the file when a program had to be compiled; a file that cannot be written gives
    // one info line (the next start compiles again).
    void save(Log& log);

    int loaded() const { return loaded_; }      // programs taken from the file
    int compiled() const { return compiled_; }  // programs compiled

    // Where the game keeps it: $XDG_CACHE_HOME/skarvel/programs.bin, else
    // ~/.cache/skarvel/programs.bin; empty when there is no home.
    static std::string defaultPath();

  private:
    struct Binary {
        GLenum format = 0;
        std::string bytes;
    };
    void read();

    std::string path_;
    bool read_ = false;
    std::string driver_;                             // the driver's strings, one line
    std::unordered_map<uint64_t, Binary> binaries_;  // by the sources' hash
    std::unordered_set<uint64_t> used_;              // built in this run: what save() keeps
    int loaded_ = 0, compiled_ = 0;
};

}  // namespace sk
