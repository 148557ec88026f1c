// Bad values on the command line and in a script, given to the real binary: one line on stderr
// naming the flag or the line, exit code 2, and nothing played or written.

// ---- Includes -------------------------------------------------------------------------------
#include <gtest/gtest.h>

#include <sys/stat.h>  // mkfifo

#include <filesystem>

#include "faults_support.h"

namespace sk {
namespace {

namespace fs = std::filesystem;
using namespace faults;

struct Case {
    std::string args;
    std::string mentions;  // what the one line must name
};

// Runs every case; each must fail before the game starts, with one line.
void expectRefused(const std::vector<Case>& cases, const std::string& save) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const RunResult r = runSkarvel(c.args + " --save " + save);
        EXPECT_EQ(r.code, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(lineCount(r.err), 1) << r.err;
        EXPECT_EQ(r.err.rfind("skarvel: ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find(c.mentions), std::string::npos) << r.err;
        EXPECT_FALSE(fs::exists(save)) << "a refused command line opened the store";
    }
}

TEST(BadInput, EveryFlagWithABadValue) {
    const std::string dir = freshDir("flags");
    // A script of comments just over the limit, and a pipe that no one writes.
    writeFile(dir + "/huge.txt", std::string((1 << 20) + 1, '#'));
    ASSERT_EQ(mkfifo((dir + "/fifo").c_str(), 0600), 0);
    const std::vector<Case> cases = {
        {"--fps 0 --headless", "--fps"},
        {"--fps 1001 --headless", "--fps"},
        {"--fps 2.5 --headless", "--fps"},
        {"--fps --headless", "--fps"},
        {"--seconds -1 --headless", "--seconds"},
        {"--seconds nan --headless", "--seconds"},
        {"--seconds inf --headless", "--seconds"},
        {"--seconds 1e999 --headless", "--seconds"},
        {"--seconds 1e-400 --headless", "--seconds"},
        {"--seconds", "--seconds"},
        {"--seed -1 --headless", "--seed"},
        {"--seed 18446744073709551616 --headless", "--seed"},
        {"--seed x --headless", "--seed"},
        {"--autoplay-miss 0 --headless", "--autoplay-miss"},
        {"--autoplay-miss many --headless", "--autoplay-miss"},
        {"--scene '' --headless", "--scene"},
        {"--scene 99 --headless", "--scene"},
        {"--scene nowhere --headless", "--scene"},
        {"--script '' --headless", "--script"},
        {"--script " + dir + "/missing.txt --headless", "--script"},
        {"--script " + dir + " --headless", "--script"},
        {"--script /dev/zero --headless", "not a regular file"},
        {"--script " + dir + "/huge.txt --headless", "larger than 1 MB"},
        {"--script " + dir + "/fifo --headless", "not a regular file"},
        {"--log '' --headless", "--log"},
        {"--log /nonexistent-dir/log.txt --headless", "log"},
        {"--log " + dir + " --headless", "log"},
        {"--log " + dir + "/fifo --headless", "--log " + dir + "/fifo is not a regular file"},
        {"--log /dev/full --headless", "--log /dev/full is not a regular file"},
        {"--screenshot '' --headless", "--screenshot"},
        {"--screenshot " + dir + "/s.png --headless", "--screenshot"},
        {"--headless --frobnicate", "--frobnicate"},
        {"--headless -x", "-x"},
    };
    expectRefused(cases, dir + "/never.db");
}

TEST(BadInput, EveryKindOfBadScriptLine) {
    const std::string dir = freshDir("script");
    const std::string good = "# start\n1 tap OnClickStartButton\n2 press 540 960\n";
    const std::vector<std::string> bad = {
        "x tap A",       "-1 tap A",      "nan tap A",      "1",
        "1 tap",         "1 press 3",     "1 press a b",    "1 drag 1",
        "1 release",     "1 key Enter",   "1 key",          "1 jump 3 4",
        "1 press 1 2 3", "inf press 1 2", "1 press 1e39 5", "1e-400 tap A",
    };
    std::vector<Case> cases;
    int i = 0;
    for (const std::string& line : bad) {
        const std::string path = dir + "/s" + std::to_string(i++) + ".txt";
        writeFile(path, good + line + "\n");
        cases.push_back({"--headless --seconds 1 --script " + path, "line 4"});
    }
    expectRefused(cases, dir + "/never.db");
}

// A script line of blanks that include a form feed or a vertical tab is a comment: the game plays.
TEST(BadInput, AScriptLineOfAnyBlanksIsAComment) {
    const std::string dir = freshDir("blanks");
    writeFile(dir + "/s.txt", "\f\n\v\n \f\v\t\r\n0.5 tap OnClickStartButton\n\f\n");
    const RunResult r =
        runSkarvel("--headless --seconds 1 --script " + dir + "/s.txt --save " + dir + "/s.db");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(linesWith(r.err, "script"), 0) << r.err;
}

// A bad --screenshot target is found at the end of a window run: the run played, then exits 2.
TEST(BadInput, AScreenshotThatCannotBeWrittenEndsWithTwo) {
    const std::string dir = freshDir("shot");
    const RunResult r = runSkarvel(
        "--seconds 0.3 --save " + dir + "/s.db --screenshot " + dir + "/no/such/folder/s.png",
        "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy");
    EXPECT_EQ(r.code, 2) << r.err;
    EXPECT_EQ(linesWith(r.err, "--screenshot"), 1) << r.err;
}

}  // namespace
}  // namespace sk
