// Headless runs: the binary's exit codes and report, scripts, determinism.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <memory>

#include <unistd.h>

#include "platform/core/harness.h"
#include "platform/store.h"

namespace sk {
namespace {

struct RunResult {
    int code;
    std::string out;
    std::string err;
};

std::string readFile(const std::string& path);

// Runs the skarvel binary with arguments; captures stdout (stderr goes to a file).
RunResult runSkarvel(const std::string& args) {
    // Tests run in parallel processes: every run gets its own stderr file.
    static int runs = 0;
    const std::string errFile = ::testing::TempDir() + "/skarvel_stderr_" +
                                std::to_string(getpid()) + "_" + std::to_string(++runs) + ".txt";
    const std::string cmd = std::string(SKARVEL_BINARY) + " " + args + " 2>" + errFile;
    std::unique_ptr<FILE, int (*)(FILE*)> p(popen(cmd.c_str(), "r"), pclose);
    std::string out;
    std::array<char, 4096> buf{};
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p.get())) > 0) out.append(buf.data(), n);
    const int status = pclose(p.release());
    return {WEXITSTATUS(status), out, readFile(errFile)};
}

std::string readFile(const std::string& path) {
    std::ifstream f(path);
    return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

std::string tempPath(const std::string& name) {
    return ::testing::TempDir() + "/" + name;
}

TEST(HeadlessRun, ReportCountsFramesAndSteps) {
    const std::string save = tempPath("hr_report.db");
    const RunResult r = runSkarvel("--headless --fps 30 --seconds 2 --report --save " + save);
    ASSERT_EQ(r.code, 0);
    EXPECT_NE(r.out.find("\"scene\":\"runner\""), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\"frames\":60,"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\"physics_steps\":100,"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\"game_seconds\":2.0"), std::string::npos) << r.out;
    for (const char* k : {"wall_seconds", "frame_ms_p50", "frame_ms_p99"})
        EXPECT_NE(r.out.find(k), std::string::npos) << k;
}

TEST(HeadlessRun, BadInputExitsWithTwoAndOneLine) {
    const std::string script = tempPath("hr_bad_script.txt");
    std::ofstream(script) << "# comment\n\n0.5 press 10 20\n1.0 wiggle 3 4\n";
    struct Case {
        std::string args;
        std::string mentions;
    };
    const Case cases[] = {
        {"--headless --script " + script, "line 4"},
        {"--headless --script /nonexistent/script.txt", "cannot read"},
        {"--headless --fps -5", "--fps"},
        {"--headless --scene nowhere", "--scene"},
        {"--headless --log /nonexistent-dir/log.txt", "log"},
    };
    for (const Case& c : cases) {
        const RunResult r = runSkarvel(c.args + " --seconds 0.1 --save " + tempPath("hr_bad.db"));
        EXPECT_EQ(r.code, 2) << c.args;
        EXPECT_NE(r.err.find(c.mentions), std::string::npos) << c.args << " → " << r.err;
    }
    EXPECT_EQ(runSkarvel("--help").code, 0);
}

// Three app starts on one save, each claiming "Play your first game", "Rate us" and "Share with
// friends" (claimable again at every start while the best score is 0): they pay 100 each, once.
TEST(HeadlessRun, StarterChallengesPayOnceOverThreeAppStarts) {
    const std::string save = tempPath("hr_starters.db");
    const std::string script = tempPath("hr_starters.txt");
    std::remove(save.c_str());
    std::ofstream(script) << "0.5 tap ChallengesButton\n1.0 tap Claim_PlayFirstgame\n"
                             "1.3 tap Claim_RateUs\n1.6 tap Claim_ShareFriends\n";
    for (int start = 1; start <= 3; ++start) {
        const RunResult r =
            runSkarvel("--headless --seconds 2.5 --script " + script + " --save " + save);
        ASSERT_EQ(r.code, 0) << r.err;
        Log log;
        log.setEcho(false);
        SaveStore store(save, log);
        EXPECT_EQ(store.getInt("PlayFirstgame"), 0) << start;
        EXPECT_EQ(store.getInt("coinsAmount"), 300) << start;
    }
}

// The file gets each line as it is logged, stderr the same lines in batches: over a minute of
// autoplay, many batches, both end up the same, line for line.
TEST(HeadlessRun, LogFileAndStderrHaveEveryEntryInOrder) {
    const std::string log = tempPath("hr_log.txt");
    const std::string save = tempPath("hr_log.db");
    for (const char* suffix : {"", "-wal", "-shm"}) std::remove((save + suffix).c_str());
    std::remove(log.c_str());
    const RunResult r =
        runSkarvel("--headless --autoplay --seconds 60 --log " + log + " --save " + save);
    ASSERT_EQ(r.code, 0);
    const std::string text = readFile(log);
    EXPECT_NE(text.find("info: scene loaded: runner"), std::string::npos) << text;
    EXPECT_GT(std::count(text.begin(), text.end(), '\n'), 100);
    EXPECT_EQ(r.err, text);
}

TEST(Script, ParsesActionsAndRejectsMalformedLines) {
    InputScript s;
    std::string err;
    ASSERT_TRUE(
        s.parse("# start\n\n1 tap StartButton\n0.5 press 540 960\n0.6 drag 600 960\n"
                "0.7 release 600 960\n2 key Escape\n2 key Delete\n",
                err))
        << err;
    ASSERT_EQ(s.actions().size(), 6u);
    EXPECT_EQ(s.actions()[0].kind, ScriptAction::Kind::Press);  // ordered by time
    EXPECT_EQ(s.actions()[3].name, "StartButton");
    EXPECT_EQ(s.actions()[5].key, Key::Delete);
    const char* bad[] = {"x tap A",           "1",           "1 tap",          "1 press 3",
                         "1 press a b",       "1 key Enter", "1 jump",         "-1 tap A",
                         "1e-400 tap A",      "1e400 tap A", "1 press 1e39 5", "1 drag 5 -3.5e38",
                         "1 release 1e-400 5"};
    for (const char* line : bad) {
        InputScript t;
        EXPECT_FALSE(t.parse(std::string("0 tap ok\n") + line + "\n", err)) << line;
        EXPECT_EQ(err.rfind("line 2:", 0), 0u) << err;
    }
}

// A line of blanks is a comment whatever the blanks are (a form feed or a vertical tab once
// passed for an action without a word to read), and so is a comment after any blank.
TEST(Script, EveryBlankLineIsACommentWhateverTheBlank) {
    const char* blankLines[] = {"\f", "\v", " \f\t", "\r", "\f# a comment", "\v \t# x", ""};
    for (const char* line : blankLines) {
        InputScript s;
        std::string err;
        EXPECT_TRUE(s.parse(std::string(line) + "\n1 tap A\n" + line, err)) << err;
        ASSERT_EQ(s.actions().size(), 1u);
        EXPECT_EQ(s.actions()[0].line, 2);
    }
    // Words may be parted by any blank, too.
    InputScript s;
    std::string err;
    ASSERT_TRUE(s.parse("1\fpress\v540\t960\r\n", err)) << err;
    ASSERT_EQ(s.actions().size(), 1u);
    EXPECT_EQ(s.actions()[0].pos, vec2(540, 960));
}

// A script saved by an editor that starts its files with a UTF-8 byte-order mark is read as if
// the mark were not there, whatever its first line holds; elsewhere the mark is no blank.
TEST(Script, AByteOrderMarkAtTheStartIsSkipped) {
    const std::string mark = "\xEF\xBB\xBF";
    struct Case {
        std::string text;
        size_t actions;
        int firstLine;
    };
    const Case cases[] = {
        {mark + "1 tap A\n2 press 540 960\n", 2, 1},
        {mark + "# recorded\r\n1 tap A\r\n", 1, 2},
        {mark + "\n\n3 key Escape", 1, 3},
    };
    for (const Case& c : cases) {
        InputScript s;
        std::string err;
        EXPECT_TRUE(s.parse(c.text, err)) << err;
        ASSERT_EQ(s.actions().size(), c.actions);
        EXPECT_EQ(s.actions()[0].line, c.firstLine);
    }
    InputScript s;
    std::string err;
    EXPECT_FALSE(s.parse("1 tap A\n" + mark + "2 tap B\n", err));
    EXPECT_EQ(err.rfind("line 2:", 0), 0u) << err;
}

// A fixture scene whose state depends on the seed and on the pointer.
class Wanderer : public ComponentOf<Wanderer> {
  public:
    SK_COMPONENT(Wanderer)
    void physicsStep() override {
        Engine& e = engine();
        vec3 p = object().position();
        p.x += e.random.range(-1.f, 1.f);
        p.z += float(e.random.range(0, 3));
        if (e.input.pointerHeld()) p.y = e.input.pointerPosition().x;
        object().setPosition(p);
    }
};

vec3 playWanderer(uint64_t seed) {
    Harness h({.fps = 60, .seed = seed});
    h.engine.scenes.add(0, "fixture", [](Engine& e) { e.createObject("w").add<Wanderer>(); });
    h.engine.loadSceneNow("0");
    std::string err;
    EXPECT_TRUE(h.script.parse("0.5 press 100 100\n0.7 drag 300 100\n1.2 release 300 100\n", err));
    h.runSeconds(3);
    return h.engine.findByName("w")->position();
}

TEST(Determinism, SameSeedAndScriptGiveTheSameGame) {
    const vec3 a = playWanderer(7), b = playWanderer(7), c = playWanderer(8);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    EXPECT_FLOAT_EQ(a.y, 300.f);
}

}  // namespace
}  // namespace sk
