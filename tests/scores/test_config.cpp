// The service's settings: the file, the flags over it, and the values refused.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "scores/config.h"

namespace sk::scores {
namespace {

// Puts a program name at index 0, the place argv[0] has, so each test lists just the arguments
// that follow it.
CommandLine parse(std::vector<std::string> args) {
    args.insert(args.begin(), "skarvel-scores");
    return parseCommandLine(args);
}

TEST(ScoresConfig, FlagsOverrideTheFileKeyByKey) {
    const std::string path = ::testing::TempDir() + "scores_config.ini";
    std::ofstream(path) << "# a comment\nport = 9000\nworkers = 3\nqueue=5\n";
    // Covers both ways to write a flag, `--key value` and `--key=value`. `workers` is set twice, 3
    // in the file and 7 here, and the flag must win; `port` and `queue` have no flag, so their
    // file values must survive.
    const CommandLine c = parse({"--settings", path, "--workers", "7", "--verify-seconds=2.5"});
    ASSERT_EQ(c.error, "");
    EXPECT_EQ(c.config.port, 9000);
    EXPECT_EQ(c.config.workers, 7);
    EXPECT_EQ(c.config.queue, 5);
    EXPECT_DOUBLE_EQ(c.config.verifySeconds, 2.5);
    std::remove(path.c_str());
}

TEST(ScoresConfig, BadValuesAreOneLineNamingTheFix) {
    struct Case {
        std::vector<std::string> args;
        std::string mentions;
    };
    // Each case pairs arguments with a fragment its message must contain, so rewording a message
    // in the parser means editing this table. 70000 is a whole number just out of range, while
    // `12x` starts with valid digits and must still be refused for its tail.
    const Case cases[] = {
        {{"--port", "70000"}, "--port wants a whole number from 0 to 65535"},
        {{"--port", "12x"}, "got `12x`"},
        {{"--workers", "0"}, "--workers wants"},
        {{"--verify-seconds", "-1"}, "--verify-seconds wants a number"},
        {{"--database", "mysql://x"}, "sqlite:PATH or postgresql://"},
        {{"--database", "sqlite:"}, "sqlite:PATH"},
        {{"--no-such-key", "1"}, "a known key"},
        {{"--port"}, "--port wants a value"},
        {{"stray"}, "unexpected argument `stray`"},
        {{"--settings", "/nonexistent/scores.ini"}, "no such settings file"},
    };
    for (const Case& c : cases) {
        const CommandLine out = parse(c.args);
        EXPECT_NE(out.error.find(c.mentions), std::string::npos) << out.error;
        // Holds for a trailing newline too: the message must contain none at all.
        EXPECT_EQ(out.error.find('\n'), std::string::npos);
    }
}

TEST(ScoresConfig, AFileErrorNamesItsLine) {
    ScoresConfig c;
    const std::string error = applySettingsText(c, "port = 1\n\nqueue = many\n", "s.ini");
    EXPECT_NE(error.find("s.ini:3"), std::string::npos) << error;
    EXPECT_NE(applySettingsText(c, "just words\n", "s.ini").find("key = value"), std::string::npos);
}

TEST(ScoresConfig, HelpListsEveryFlagWithItsDefault) {
    EXPECT_TRUE(parse({"--help"}).help);
    const std::string help = describeSettings();
    // Flags are spelled with dashes and file keys with underscores. The defaults are literals
    // here, so changing one in ScoresConfig means changing it here.
    EXPECT_NE(help.find("--verify-seconds VALUE  (verify_seconds = 15)"), std::string::npos);
    EXPECT_NE(help.find("--database VALUE  (database = sqlite:scores.db)"), std::string::npos);
}

}  // namespace
}  // namespace sk::scores

namespace sk::scores {
namespace {

TEST(ScoresConfig, TheShippedSettingsFileIsTheDefaults) {
    const CommandLine c =
        parseCommandLine({"skarvel-scores", "--settings", SKARVEL_SOURCE_DIR "/scores/scores.ini"});
    ASSERT_EQ(c.error, "");
    const ScoresConfig defaults;
    EXPECT_EQ(c.config.httpThreads, defaults.httpThreads);
    EXPECT_EQ(c.config.queue, defaults.queue);
    EXPECT_EQ(c.config.maxRunFrames, defaults.maxRunFrames);
    EXPECT_EQ(c.config.trustedProxy, "");
    // The queue is what bounds verification: fewer waiting runs than requests served at once.
    EXPECT_LT(defaults.queue + defaults.workers, defaults.httpThreads);
}

}  // namespace
}  // namespace sk::scores
