// The settings file: the shipped file, the form of values, and the one-line failure that falls
// back to every default.

#include <gtest/gtest.h>

#include <sys/stat.h>  // mkfifo
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/core/harness.h"
#include "platform/core/settings.h"
#include "platform/sim/services.h"

namespace sk {
namespace {

// The shipped file and the built-in defaults are the same configuration, so that a missing
// file changes nothing but the error line. The ad identifiers are the published test ones.
TEST(Settings, ShippedFileReadsCleanAndMatchesTheBuiltInDefaults) {
    std::string error;
    const ServiceSettings s =
        readServiceSettings(std::string(SKARVEL_SOURCE_DIR) + "/settings/skarvel.ini", error);
    EXPECT_EQ(error, "");
    EXPECT_EQ(s, ServiceSettings{});
    EXPECT_EQ(s.ads.appId, "ca-app-pub-3940256099942544~3347511713");
    EXPECT_EQ(s.ads.rewardVideoAdID, "ca-app-pub-3940256099942544/5224354917");
    EXPECT_EQ(s.games.leaderboardId.size(), 18u);
}

TEST(Settings, ValuesTakeQuotesCommentsAndTheirForms) {
    std::string error;
    const ServiceSettings s = parseServiceSettings(
        "; a comment\n"
        "[app]\n"
        "product_name = \"Skarvel # Deluxe\"   # quoted keeps the #\n"
        "[store_page]\n"
        "base = https://store.example.org  # trailing comment\n"
        "[simulated_ads]\n"
        "load_latency=2.5\r\n"
        "auto_close = never\n"
        "reward_amount = 2.5\n"
        "[simulated_game_services]\n"
        "signed_in = yes\n"
        "email = \n",
        "test", error);
    EXPECT_EQ(error, "");
    // The # between the quotes is text, while the one after the closing quote starts a comment,
    // and the spaces before it don't end up in the value.
    EXPECT_EQ(s.productName, "Skarvel # Deluxe");
    EXPECT_EQ(s.storePage.base, "https://store.example.org");
    // This line of the input has no spaces around the = and ends in \r\n, so the carriage return
    // must not reach the number.
    EXPECT_DOUBLE_EQ(s.simAds.loadLatency, 2.5);
    EXPECT_EQ(s.simAds.autoClose, AdAutoClose::Never);
    EXPECT_DOUBLE_EQ(s.simAds.reward.amount, 2.5);
    EXPECT_TRUE(s.simGames.signedInAtStart);
    // Empty is a legal value for this key, unlike app_id, which the malformed cases below refuse
    // when it is empty.
    EXPECT_EQ(s.simGames.email, "");
}

// Any problem rejects the whole file: the settings before the bad line are not kept either.
TEST(Settings, AMalformedFileGivesOneLineNamingItAndEveryDefault) {
    struct Case {
        const char* text;
        const char* mentions;
    };
    const Case cases[] = {
        {"[app]\nproduct_name = Other\nbogus = 1\n", "test:3: unknown key 'bogus' in [app]"},
        {"[app]\nproduct_name = Other\n[nowhere]\n", "test:3: unknown section [nowhere]"},
        {"[app]\nproduct_name = Other\n[simulated_ads]\nload_latency = fast\n",
         "test:4: 'load_latency' needs a number"},
        {"[app]\nproduct_name = Other\n[simulated_ads]\nreward_failure_rate = 1.5\n",
         "needs a probability from 0 to 1"},
        {"[simulated_ads]\nload_latency = nan\n", "'load_latency' needs a number of seconds"},
        {"[app]\nproduct_name = Other\n[simulated_game_services]\nscore_latency = 30\n",
         "from 0 to 10"},
        {"[app]\nproduct_name = Other\n[simulated_ads]\nauto_close = sometimes\n",
         "headless, always or never"},
        {"[simulated_ads]\ninterstitial_min_interval = -45\n",
         "test:2: 'interstitial_min_interval' needs a number of seconds from 0 to 3600"},
        {"[simulated_ads]\ninterstitial_show_delay = 30\n", "from 0 to 10"},
        {"[app]\nproduct_name = \"Other\n",
         "test:2: the quoted value of 'product_name' is not closed"},
        {"product_name = Other\n", "test:1: 'product_name' is outside any [section]"},
        {"[app]\nproduct_name Other\n", "test:2: expected key = value"},
        {"[app\n", "test:1: a section line"},
        {"[ads]\napp_id =\n", "test:2: 'app_id' needs a non-empty text"},
        {"[leaderboard]\nservices_url = ftp://x\n", "'services_url' needs empty, or an address"},
        {"[leaderboard]\nservices_url = \"http://a b\"\n", "'services_url' needs empty"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        const ServiceSettings s = parseServiceSettings(c.text, "test", error);
        EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
        EXPECT_NE(error.find("using the built-in defaults"), std::string::npos);
        EXPECT_EQ(error.find('\n'), std::string::npos);
        EXPECT_EQ(s, ServiceSettings{});
    }
}

// A settings file that is a device, a pipe, a folder or larger than 1 MB is not read (reading
// /dev/zero would never end): one line naming the path and why, and every default.
TEST(Settings, AFileThatIsNoRegularFileOrTooLargeIsNotRead) {
    const std::string dir = testing::TempDir() + "skarvel_settings_" + std::to_string(getpid());
    std::filesystem::create_directories(dir + "/folder");
    ASSERT_EQ(mkfifo((dir + "/fifo").c_str(), 0600), 0);
    std::ofstream(dir + "/huge.ini") << "[app]\nproduct_name = Other\n"
                                     << std::string(1 << 20, '#') << "\n";
    const std::pair<std::string, const char*> cases[] = {
        {"/dev/zero", "is not a regular file"},
        {dir + "/fifo", "is not a regular file"},
        {dir + "/folder", "is not a regular file (a folder)"},
        {dir + "/huge.ini", "is larger than 1 MB"},
    };
    for (const auto& [path, why] : cases) {
        SCOPED_TRACE(path);
        std::string error;
        const ServiceSettings s = readServiceSettings(path, error);
        EXPECT_NE(error.find("settings: " + path + " " + why), std::string::npos) << error;
        EXPECT_NE(error.find("using the built-in defaults"), std::string::npos);
        EXPECT_EQ(error.find('\n'), std::string::npos);
        EXPECT_EQ(s, ServiceSettings{});
    }
    std::filesystem::remove_all(dir);
}

// Starting the services from a file: a missing file is one error line in the engine's log and
// the defaults; a good file's product name becomes the application's.
TEST(Settings, ServicesStartFromTheFileAndSetTheProductName) {
    {
        Harness h;
        h.engine.log.setEcho(false);
        SimServices& s = SimServices::installFromFile(h.engine, "/nonexistent/skarvel.ini");
        EXPECT_EQ(s.settings(), ServiceSettings{});
        ASSERT_EQ(h.engine.log.entries().size(), 1u);
        EXPECT_EQ(h.engine.log.entries()[0].level, LogLevel::Error);
        EXPECT_NE(h.engine.log.entries()[0].text.find("cannot read /nonexistent/skarvel.ini"),
                  std::string::npos);
    }
    const std::string path = testing::TempDir() + "skarvel_settings_test.ini";
    std::ofstream(path) << "[app]\nproduct_name = Bouncer\n[ads]\napp_id = my-app\n";
    Harness h;
    h.engine.log.setEcho(false);
    SimServices::installFromFile(h.engine, path);
    EXPECT_TRUE(h.engine.log.entries().empty());
    EXPECT_EQ(h.engine.app.productName, "Bouncer");
    EXPECT_EQ(adSettings(h.engine).appId, "my-app");
    // Installing again once started is refused with a line, and the first settings stay.
    SimServices::install(h.engine, ServiceSettings{});
    EXPECT_EQ(h.engine.log.count(
                  "settings: the services have already started with their settings; install "
                  "them before the first scene is loaded"),
              1u);
    EXPECT_EQ(adSettings(h.engine).appId, "my-app");
    std::remove(path.c_str());
}

}  // namespace
}  // namespace sk
