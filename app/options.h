// The command line of `skarvel`. The flags are kept stable: tests and tools use them.
#pragma once

// ---- Includes -------------------------------------------------------------------------------
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sk {

struct Options {
    std::string scene = "0";  // name or number
    bool headless = false;
    int fps = 60;
    std::optional<double> seconds;  // run this long, then quit
    uint64_t seed = 1;
    std::optional<std::string> savePath;
    std::optional<std::string> scriptPath;
    bool autoplay = false;
    int autoplayMiss = 0;  // the runner's autoplay misses about one landing in this many (0: never)
    std::optional<std::string> logPath;
    std::optional<std::string> screenshotPath;  // a PNG of the window's last frame (window runs)
    int windowWidth = 540;  // the window's starting size in points (--window WxH)
    int windowHeight = 960;
    bool report = false;
    std::optional<std::string> recordPath;  // write a recording of the run here (--record)
    std::optional<std::string> replayPath;  // play this recording (--replay)
    bool help = false;
};

struct ParseResult {
    Options options;
    std::string error;  // one line naming the flag; empty when the command line is good
};

// Parses argv (without the program name).
ParseResult parseOptions(const std::vector<std::string>& args);
// The text of --help.
std::string helpText();

}  // namespace sk
