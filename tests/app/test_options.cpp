// The command line: every flag, and a one-line error naming the flag for bad values.

#include <gtest/gtest.h>

#include "app/options.h"

namespace sk {
namespace {

// Each call parses its own argument list, without a program name in front, so the defaults are
// read from an empty list and the given values from one long command line.
TEST(Options, DefaultsAndEveryFlag) {
    EXPECT_EQ(parseOptions({}).options.scene, "0");
    EXPECT_EQ(parseOptions({}).options.fps, 60);
    const ParseResult r =
        parseOptions({"--scene", "gameMission", "--headless", "--fps", "30", "--seconds", "2.5",
                      "--seed", "42", "--save", "/tmp/s.db", "--script", "in.txt", "--autoplay",
                      "--log", "l.txt", "--report", "--window", "1280x720"});
    // Stops the test here on a parse error, because the checks below dereference seconds,
    // savePath, scriptPath and logPath, which hold a value only once their flags were read.
    ASSERT_EQ(r.error, "");
    const Options& o = r.options;
    EXPECT_EQ(o.scene, "gameMission");
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.fps, 30);
    EXPECT_DOUBLE_EQ(*o.seconds, 2.5);
    EXPECT_EQ(o.seed, 42u);
    EXPECT_EQ(*o.savePath, "/tmp/s.db");
    EXPECT_EQ(*o.scriptPath, "in.txt");
    EXPECT_TRUE(o.autoplay);
    EXPECT_EQ(*o.logPath, "l.txt");
    EXPECT_TRUE(o.report);
    EXPECT_EQ(o.windowWidth, 1280);
    EXPECT_EQ(o.windowHeight, 720);
    // The default size needs a fresh parse, since r already carries 1280x720.
    EXPECT_EQ(parseOptions({}).options.windowWidth, 540);
    EXPECT_EQ(parseOptions({}).options.windowHeight, 960);
}

TEST(Options, BadValuesNameTheFlag) {
    struct Case {
        std::vector<std::string> args;
        std::string mentions;
    };
    // A number must use up its whole text, so "60x" and "12a" fail although they start with
    // digits. "1e-400" is too small for a double, and "1e8" is a valid number but too long a run.
    // A flag at the end has no value, and "--script" does not take the following "--headless" as
    // its file name.
    const Case cases[] = {
        {{"--fps", "0"}, "--fps"},
        {{"--fps", "abc"}, "--fps"},
        {{"--fps", "60x"}, "--fps"},
        {{"--fps"}, "--fps"},
        {{"--seconds", "-1"}, "--seconds"},
        {{"--seconds", "nan"}, "--seconds"},
        {{"--seconds", "1e-400"}, "--seconds"},
        {{"--seconds", "1e8"}, "--seconds"},
        {{"--seed", "-3"}, "--seed"},
        {{"--seed", "12a"}, "--seed"},
        {{"--save"}, "--save"},
        {{"--script", "--headless"}, "--script"},
        {{"--frobnicate"}, "--frobnicate"},
        {{"--scene", ""}, "--scene"},
        {{"--autoplay-miss", "0"}, "--autoplay-miss"},
        {{"--window", "540"}, "--window"},
        {{"--window", "540x"}, "--window"},
        {{"--window", "0x960"}, "--window"},
        {{"--window", "540x960x2"}, "--window"},
        {{"--window", "99999x960"}, "--window"},
        {{"--msaa", "-1"}, "--msaa"},
        {{"--msaa", "17"}, "--msaa"},
        {{"--msaa", "four"}, "--msaa"},
    };
    for (const Case& c : cases) {
        const ParseResult r = parseOptions(c.args);
        EXPECT_NE(r.error.find(c.mentions), std::string::npos) << c.args[0] << ": " << r.error;
        // Not even a trailing newline may be part of the message.
        EXPECT_EQ(r.error.find('\n'), std::string::npos);
    }
}

TEST(Options, HelpListsEveryFlag) {
    const std::string help = helpText();
    // The list is kept by hand: a new flag is checked only once it is added here.
    for (const char* flag : {"--scene", "--headless", "--fps", "--seconds", "--seed", "--save",
                             "--script", "--autoplay", "--autoplay-miss", "--log", "--report",
                             "--screenshot", "--window", "--msaa", "--help"})
        EXPECT_NE(help.find(flag), std::string::npos) << flag;
}

}  // namespace
}  // namespace sk
