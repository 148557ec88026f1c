// Real recordings for the scores tests, made by the game itself (`skarvel --record`): runner
// runs steered by a seeded, hand-like script (presses and drags at wavering gaps), and runs of
// the game's autoplay.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

namespace sk::scores::testing {

inline std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A script of `seconds` of play: start, then a press, a few drags and a release at a time,
// at gaps a hand would leave (seeded).
inline std::string handScript(uint32_t seed, double seconds) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> step(0.05, 0.08), rest(0.2, 0.9);
    std::uniform_int_distribution<int> move(-120, 120);
    std::ostringstream s;
    s << "0.5 tap StartButton\n";
    double t = 1.2;
    int x = 540;
    char line[64];
    while (t < seconds) {
        std::snprintf(line, sizeof line, "%.3f press %d 1400\n", t, x);
        s << line;
        for (int k = 0; k < 6; ++k) {
            t += step(rng);
            x = std::clamp(x + move(rng), 100, 980);
            std::snprintf(line, sizeof line, "%.3f drag %d 1400\n", t, x);
            s << line;
        }
        t += 0.05;
        std::snprintf(line, sizeof line, "%.3f release %d 1400\n", t, x);
        s << line;
        t += rest(rng);
    }
    return s.str();
}

// Records a run with the game's binary; the recording's bytes ("" and a test failure if the
// run failed). `flags` are skarvel's ("--autoplay", "--seconds 20").
inline std::string recordRun(const std::string& name, const std::string& flags,
                             const std::string& script = "") {
    // Apart per process: CTest runs each test case as a process of its own, several at once.
    const std::string dir = ::testing::TempDir() + std::to_string(::getpid()) + "_";
    const std::string out = dir + name + ".skrv";
    const std::string save = dir + name + ".save.db";
    std::remove(out.c_str());
    std::remove(save.c_str());
    std::string cmd = std::string(SKARVEL_BINARY) + " --headless --save " + save + " --record " +
                      out + " " + flags;
    if (!script.empty()) {
        const std::string scriptPath = dir + name + ".script";
        std::ofstream(scriptPath) << script;
        cmd += " --script " + scriptPath;
    }
    cmd += " > /dev/null 2>&1";
    const int rc = std::system(cmd.c_str());
    EXPECT_EQ(rc, 0) << cmd;
    return readBytes(out);
}

}  // namespace sk::scores::testing
