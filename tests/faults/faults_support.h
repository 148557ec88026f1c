// Helpers of the fault tests: running the real skarvel binary and reading what it left behind.
#pragma once

// ---- Includes -------------------------------------------------------------------------------
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace sk::faults {

struct RunResult {
    int code = -1;
    std::string out;  // stdout (the --report line)
    std::string err;  // stderr (the log)
};

inline std::string readFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

inline void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// A fresh folder of this test process under the test temp folder.
inline std::string freshDir(const std::string& name) {
    const std::string dir =
        ::testing::TempDir() + "/faults_" + std::to_string(getpid()) + "_" + name;
    std::system(("rm -rf '" + dir + "' && mkdir -p '" + dir + "'").c_str());
    return dir;
}

// Runs the skarvel binary with `args` (after `env`, e.g. "SDL_VIDEODRIVER=offscreen").
inline RunResult runSkarvel(const std::string& args, const std::string& env = "") {
    static int runs = 0;
    const std::string errFile = ::testing::TempDir() + "/faults_stderr_" +
                                std::to_string(getpid()) + "_" + std::to_string(++runs) + ".txt";
    const std::string cmd =
        (env.empty() ? "" : "env " + env + " ") + SKARVEL_BINARY + " " + args + " 2>" + errFile;
    std::unique_ptr<FILE, int (*)(FILE*)> p(popen(cmd.c_str(), "r"), pclose);
    std::string out;
    std::array<char, 4096> buf{};
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p.get())) > 0) out.append(buf.data(), n);
    const int status = pclose(p.release());
    RunResult r{WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), out,
                readFile(errFile)};
    std::remove(errFile.c_str());
    return r;
}

// Lines of `text` that contain `what`.
inline int linesWith(const std::string& text, const std::string& what) {
    std::istringstream in(text);
    std::string line;
    int n = 0;
    while (std::getline(in, line))
        if (line.find(what) != std::string::npos) ++n;
    return n;
}

// Lines of `text`.
inline int lineCount(const std::string& text) {
    std::istringstream in(text);
    std::string line;
    int n = 0;
    while (std::getline(in, line)) ++n;
    return n;
}

}  // namespace sk::faults
