// skarvel --record and --replay: exit codes and lines, and that recording a run changes nothing
// of it.

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>

#include <unistd.h>

#include "replay/recording.h"
#include "replay/replay.h"

namespace sk {
namespace {

// What one finished run of the binary left behind: its exit status and the full text of each
// stream, kept apart so that a test can require one of them to be empty.
struct RunResult {
    int code;
    std::string out;
    std::string err;
};

// The process id keeps test processes running at the same time out of each other's files. Within
// one process the same name gives the same path, so a later use of a name meets the earlier file.
std::string tempPath(const std::string& name) {
    return ::testing::TempDir() + "/replay_cli_" + std::to_string(getpid()) + "_" + name;
}

// A file that can't be opened reads as an empty string, not as an error.
std::string readText(const std::string& path) {
    std::ifstream f(path);
    return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

std::vector<uint8_t> readBytes(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(f)),
                                std::istreambuf_iterator<char>());
}

// Truncating matters because the same path is written again and again: a shorter file must not
// keep the tail of a longer one.
void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Runs the binary; `env` goes before it ("NAME=value ...").
RunResult runSkarvel(const std::string& args, const std::string& env = "") {
    // Counts up over the whole process, so each run has a stderr file of its own.
    static int runs = 0;
    const std::string errFile = tempPath("stderr_" + std::to_string(++runs) + ".txt");
    // popen gives back stdout only, so stderr goes to a file. The line passes through a shell,
    // which applies the assignments in `env`, splits `args` at spaces and expands variables in
    // both.
    const std::string cmd = env + " " + std::string(SKARVEL_BINARY) + " " + args + " 2>" + errFile;
    std::unique_ptr<FILE, int (*)(FILE*)> p(popen(cmd.c_str(), "r"), pclose);
    std::string out;
    std::array<char, 4096> buf{};
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p.get())) > 0) out.append(buf.data(), n);
    // The pipe has been read to its end by now. release() takes it from the pointer, so that it is
    // closed once, here, where the status is kept; pclose also waits for the process, so the
    // stderr file is complete when it is read below.
    const int status = pclose(p.release());
    return {WEXITSTATUS(status), out, readText(errFile)};
}

// Counts newlines, so a last line without one is not counted.
size_t lines(const std::string& s) {
    return size_t(std::count(s.begin(), s.end(), '\n'));
}

// The report without the fields of wall time, which differ from run to run.
std::string playFields(const std::string& report) {
    std::string out;
    for (const char* k : {"\"frames\"", "\"physics_steps\"", "\"game_seconds\"", "\"best\"",
                          "\"coins\"", "\"tiles\"", "\"runs\"", "\"wins\"", "\"level\""}) {
        const size_t at = report.find(k);
        if (at == std::string::npos) continue;
        // Copies from the key up to the next comma or brace: a report holding "frames":1800, adds
        // "frames":1800; to the result. A key the report lacks adds nothing.
        out += report.substr(at, report.find_first_of(",}", at) - at) + ";";
    }
    return out;
}

TEST(ReplayCli, ARecordedRunIsTheSameRunAndReplaysToItsState) {
    for (const char* game : {"", "--scene gameMission"}) {
        SCOPED_TRACE(game);
        const std::string common =
            std::string("--headless --autoplay --seconds 30 --report ") + game;
        // The two runs save to different files, so the recorded one doesn't start from what the
        // plain one stored.
        const RunResult plain = runSkarvel(common + " --save " + tempPath("plain.db"));
        const std::string rec = tempPath("run.rec");
        const RunResult recorded =
            runSkarvel(common + " --save " + tempPath("recorded.db") + " --record " + rec);
        ASSERT_EQ(plain.code, 0) << plain.err;
        ASSERT_EQ(recorded.code, 0) << recorded.err;
        EXPECT_EQ(playFields(recorded.out), playFields(plain.out));
        // 30 seconds at 60 frames each. This also shows that the fields were found: two reports
        // without any would compare equal above.
        EXPECT_NE(playFields(plain.out).find("frames\":1800"), std::string::npos) << plain.out;
        const RunResult replayed = runSkarvel("--headless --replay " + rec);
        EXPECT_EQ(replayed.code, 0) << replayed.err;
        EXPECT_EQ(lines(replayed.out), 1u);
        EXPECT_NE(replayed.out.find("\"outcome\":\"match\""), std::string::npos) << replayed.out;
        EXPECT_EQ(replayed.err, "");
    }
}

// A run played in a window shows the app's own notices over the game, which a headless replay
// has none of: the window's recording still replays headless to its state, in both games.
TEST(ReplayCli, AWindowRunReplaysHeadlessToItsState) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (scripts/test gives one)";
    for (const char* game : {"", "--scene gameMission"}) {
        SCOPED_TRACE(game);
        const std::string rec = tempPath("window.rec");
        // The shell expands the ASAN_OPTIONS part: options already set are kept, with a colon
        // before detect_leaks=0; when unset or empty, detect_leaks=0 stands alone.
        const RunResult played = runSkarvel(
            std::string("--window 540x960 --autoplay --seconds 2 --save ") + tempPath("window.db") +
                " --record " + rec + " " + game,
            // Mesa's and SDL's video libraries leak at exit: a sanitizer build of the
            // window run would end with their report.
            "SDL_AUDIODRIVER=dummy ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0");
        ASSERT_EQ(played.code, 0) << played.err;
        const RunResult replayed = runSkarvel("--headless --replay " + rec);
        EXPECT_EQ(replayed.code, 0) << replayed.err;
        EXPECT_NE(replayed.out.find("\"outcome\":\"match\""), std::string::npos) << replayed.out;
    }
}

TEST(ReplayCli, AReplayThatPartsExitsOneNamingTheFrame) {
    const std::string rec = tempPath("parts.rec");
    ASSERT_EQ(runSkarvel("--headless --autoplay --seconds 20 --save " + tempPath("parts.db") +
                         " --record " + rec)
                  .code,
              0);
    replay::ParseResult p = replay::readRecordingFile(rec);
    ASSERT_TRUE(p.recording) << p.error;
    // The checkpoints named below are 60 frames apart, at 479 and 539. Frame 500 lies between
    // them, so 479 still matches and 539 is the first that can show the change.
    p.recording->frames[500] = 0.1;  // one long frame at frame 500
    // Encoding it anew gives a well-formed file, so the replay runs and ends with 1, not with the
    // 2 of a file that cannot be played.
    writeBytes(rec, replay::encodeRecording(*p.recording));
    const RunResult r = runSkarvel("--headless --replay " + rec);
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(lines(r.err), 1u) << r.err;
    EXPECT_NE(r.err.find("at frame 539 (it matched at frame 479)"), std::string::npos) << r.err;
    EXPECT_NE(r.out.find("\"first_differing_frame\":539"), std::string::npos) << r.out;
}

// Every file that cannot be played: exit 2, nothing on stdout, one line on stderr. The small
// recording has a settings file of one line, so that it is small enough to cut at every byte.
TEST(ReplayCli, DamagedFilesExitTwoWithOneLine) {
    const std::string settings = tempPath("small.ini");
    {
        // The inner block closes the stream, so the settings are on disk before the binary starts.
        std::ofstream f(settings);
        f << "[app]\nproduct_name = Skarvel\n";
    }
    const std::string good = tempPath("small.rec");
    ASSERT_EQ(runSkarvel("--headless --autoplay --seconds 0.5 --save " + tempPath("small.db") +
                             " --record " + good,
                         "SKARVEL_SETTINGS=" + settings)
                  .code,
              0);
    const std::vector<uint8_t> bytes = readBytes(good);
    ASSERT_GT(bytes.size(), 50u);
    // The loops below start the binary twice for each byte, so this bound keeps them under 800
    // runs.
    ASSERT_LT(bytes.size(), 400u);
    // The undamaged file plays, so the refusals below come from the damage.
    ASSERT_EQ(runSkarvel("--headless --replay " + good).code, 0);
    const std::string bad = tempPath("bad.rec");
    // Returns the stderr text, so that a caller can also check which reason was given.
    auto refused = [&](const std::vector<uint8_t>& file, const std::string& what) {
        writeBytes(bad, file);
        const RunResult r = runSkarvel("--headless --replay " + bad);
        EXPECT_EQ(r.code, 2) << what;
        EXPECT_EQ(r.out, "") << what;
        EXPECT_EQ(lines(r.err), 1u) << what << ": " << r.err;
        return r.err;
    };
    // Stops one byte short of the whole file, which would be accepted.
    for (size_t n = 0; n < bytes.size(); ++n)
        refused(std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(n)),
                "truncated to " + std::to_string(n) + " bytes");
    // One flipped bit per byte, its position moving along: bit 0 of byte 0, bit 7 of byte 7, bit 0
    // again of byte 8.
    for (size_t i = 0; i < bytes.size(); ++i) {
        std::vector<uint8_t> flipped = bytes;
        flipped[i] ^= uint8_t(1 << (i % 8));
        refused(flipped, "bit " + std::to_string(i % 8) + " of byte " + std::to_string(i));
    }
    replay::Recording other = *replay::parseRecording(bytes).recording;
    // Changed in the parsed recording and encoded again, so that the refusal is for the version
    // and not for damaged bytes.
    other.simulationVersion += 1;
    EXPECT_NE(refused(replay::encodeRecording(other), "another version").find("simulation version"),
              std::string::npos);
    std::vector<uint8_t> huge = bytes;
    huge[6] = huge[7] = huge[8] = huge[9] = 0xFF;  // a body of 4 GiB
    EXPECT_NE(refused(huge, "an absurd length").find("more than any recording"), std::string::npos);
    EXPECT_NE(refused({}, "an empty file").find("truncated"), std::string::npos);
    const RunResult missing = runSkarvel("--headless --replay " + tempPath("none.rec"));
    EXPECT_EQ(missing.code, 2);
    EXPECT_EQ(lines(missing.err), 1u);
}

TEST(ReplayCli, FlagsThatCannotGoWithAReplayOrARecordingAreRefused) {
    struct Case {
        std::string args;
        const char* says;
    };
    // Each row pairs arguments with a piece of the expected message. The exit code alone would not
    // do: a missing recording also ends with 2, and this test creates none of the files named
    // here.
    const std::vector<Case> table = {
        {"--headless --replay x.rec --autoplay", "drop --autoplay"},
        {"--headless --replay x.rec --record y.rec", "drop --record"},
        {"--headless --replay x.rec --script s.txt", "drop --script"},
        {"--headless --seconds 1 --record " + ::testing::TempDir(), "is a folder"},
        {"--headless --replay", "needs a value"},
        {"--headless --watch first", "takes last or best"},
        {"--headless --watch last --replay x.rec", "drop --replay"},
        {"--headless --watch best --autoplay", "drop --autoplay"},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.args);
        // The added --save follows the row's last argument, so the bare --replay row also checks
        // that a flag is not taken as its value.
        const RunResult r = runSkarvel(c.args + " --save " + tempPath("flags.db"));
        EXPECT_EQ(r.code, 2);
        EXPECT_EQ(lines(r.err), 1u) << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }
}

}  // namespace
}  // namespace sk
