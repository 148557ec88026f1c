// Leaderboard on the simulated game-services client: sign-in, submissions and their answers,
// the volume of the runner's submissions while dead, the leaderboard screen and stored scores.

#include <sys/stat.h>  // mkfifo
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "runner/play/BallBehavior.h"
#include "runner/services/Leaderboard.h"
#include "tests/services/services_fixture.h"

namespace sk {
namespace {

using test::ServicesScene;

TEST(LeaderboardSignIn, AlreadySignedInOrSigningInOrFailing) {
    struct Case {
        bool signedInAtStart, succeeds;
        std::vector<std::string> lines;
        int requests;
    };
    const Case cases[] = {
        {true, true, {"error: BrivoAlreadyAuthenticated"}, 0},
        {false,
         true,
         {"error: Brivoauthenticating", "error: Brivop***@example.com", "error: BrivoPlayer",
          "error: BrivoAuthenticationDone"},
         1},
        {false, false, {"error: BrivoNOT AUthenticated"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.signedInAtStart << c.succeeds);
        ServiceSettings settings = test::quickSettings();
        settings.simGames.signedInAtStart = c.signedInAtStart;
        settings.simGames.signInSucceeds = c.succeeds;
        ServicesScene s(settings);
        // Set up and activated when created; the sign-in waits for a later frame.
        EXPECT_EQ(s.games().initializeCalls(), 1);
        EXPECT_TRUE(s.games().config().requestEmail);
        EXPECT_TRUE(s.games().debugLogging());
        EXPECT_EQ(activeSocialPlatform(), &s.games());
        EXPECT_EQ(s.games().signInRequests(), 0);
        s.h.runSeconds(2);
        EXPECT_EQ(s.games().signInRequests(), c.requests);  // never retried
        EXPECT_EQ(s.log(0, {"Brivo"}), c.lines);
        Leaderboard& board = *s.engine().findByName("Leaderboard")->get<Leaderboard>();
        EXPECT_EQ(board.email, c.succeeds && c.requests ? "player@example.com" : "");
        EXPECT_EQ(board.userName, c.succeeds && c.requests ? "Player" : "");
    }
    for (auto [address, masked] : {std::pair{"player@example.com", "p***@example.com"},
                                   {"x@y.z", "x***@y.z"},
                                   {"nobody", "n***"},
                                   {"@host", "***@host"},
                                   {"", ""}})
        EXPECT_EQ(Leaderboard::maskEmail(address), masked);
}

TEST(LeaderboardScores, EverySubmissionReachesTheClientAndIsAnsweredInOrder) {
    ServicesScene s;
    s.h.runSeconds(1);  // signed in
    const size_t mark = s.logMark();
    const uint64_t received = s.games().reportsReceived();
    Leaderboard::AddScoreToLeaderboard(7);
    Leaderboard::AddScoreToLeaderboard(5);
    EXPECT_EQ(s.games().reportsReceived(), received + 2);
    EXPECT_EQ(s.log(mark), (std::vector<std::string>{"error: Veltra score uploading",
                                                     "error: Veltra score uploading"}));
    s.h.runSeconds(0.2);
    EXPECT_EQ(s.log(mark, {"Add score"}),
              (std::vector<std::string>{"error: Add score: True", "error: Add score: True"}));
    EXPECT_EQ(s.games().scores().best(gameServicesSettings(s.engine()).leaderboardId, "Player"), 7);

    // Signed out, a submission still goes to the client, which answers False and keeps nothing.
    s.games().setSignedIn(false);
    const size_t later = s.logMark();
    Leaderboard::AddScoreToLeaderboard(99);
    s.h.runSeconds(0.2);
    EXPECT_EQ(s.log(later), (std::vector<std::string>{"error: Veltra score uploading",
                                                      "error: Add score: False"}));
    EXPECT_EQ(s.games().scores().best(gameServicesSettings(s.engine()).leaderboardId, "Player"), 7);
}

// The dead runner submits in every physics step: 50 a second. The client keeps up, holds only
// the reports in flight, and the scores stay one entry.
TEST(LeaderboardScores, FiftySubmissionsASecondStayBounded) {
    ServiceSettings settings = test::quickSettings();
    settings.simGames.scoreLatency = 0.3;
    ServicesScene s(settings);
    s.h.step();
    s.tap("StartButton");
    s.h.runSeconds(3.1);  // the countdown lets the runner go
    BallBehavior::BB->isDead = true;
    const int64_t before = Leaderboard::submissions;
    size_t mostPending = 0;
    s.h.afterEachFrame = [&] { mostPending = std::max(mostPending, s.games().pendingReports()); };
    s.h.runSeconds(60);
    s.h.afterEachFrame = nullptr;
    const int64_t made = Leaderboard::submissions - before;
    EXPECT_NEAR(double(made), 3000, 5);
    EXPECT_LE(mostPending, 16u);
    EXPECT_LE(s.games().reportCapacity(), 64u);
    EXPECT_EQ(s.games().reportsAnswered() + s.games().pendingReports(),
              s.games().reportsReceived());
    EXPECT_EQ(s.games().scores().boards().size(), 1u);
    EXPECT_EQ(s.games().scores().boards().begin()->second.size(), 1u);
}

TEST(LeaderboardScreen, ListsTheStoredScoresUntilClosed) {
    ServicesScene s;
    s.h.runSeconds(1);
    Leaderboard::AddScoreToLeaderboard(42);
    s.h.runSeconds(0.2);
    s.tap("LeaderboardButton");
    EXPECT_TRUE(s.engine().log.contains("Show LB UI", LogLevel::Error));
    EXPECT_EQ(s.games().leaderboardShows(), 1);
    ASSERT_TRUE(s.games().leaderboard().visible());
    const std::string& listing = s.games().leaderboard().listing();
    EXPECT_NE(listing.find(gameServicesSettings(s.engine()).leaderboardId), std::string::npos);
    EXPECT_NE(listing.find("1.  Player (you)   42"), std::string::npos);
    EXPECT_FALSE(s.reachable("StartButton"));
    // The title's text keeps clear of the close button.
    UISystem::of(s.engine()).updateLayout();
    const Label& title =
        *s.engine().findByName("LeaderboardScreen")->find("Card/Title")->get<Label>();
    const ScreenRect t = title.object().get<UIRect>()->screenRect();
    const float textW = title.textSize().x;
    ASSERT_GT(textW, 0.f);
    const ScreenRect text{t.x + (t.w - textW) / 2, t.y, textW, t.h};
    const ScreenRect close = s.engine().findByName("LeaderboardClose")->get<UIRect>()->screenRect();
    EXPECT_TRUE(text.intersect(close).empty());
    // On a landscape window the card keeps its size in the middle rather than filling it.
    s.engine().setScreenSize({1280, 720});
    UISystem::of(s.engine()).updateLayout();
    const ScreenRect card =
        s.engine().findByName("LeaderboardScreen")->find("Card")->get<UIRect>()->screenRect();
    EXPECT_LT(card.w, 1280 * 0.5f);
    EXPECT_GE(card.y, 0);
    EXPECT_LE(card.y + card.h, 720);
    s.engine().setScreenSize({1080, 1920});
    s.tap("LeaderboardClose");
    EXPECT_FALSE(s.games().leaderboard().visible());
    EXPECT_TRUE(s.reachable("StartButton"));
}

// Scores are kept in a file and read back by the next run; a best is never lowered.
TEST(LeaderboardScreen, ScoresOutliveTheRunInTheirFile) {
    const std::string path = testing::TempDir() + "skarvel_scores_test.txt";
    std::remove(path.c_str());
    ServiceSettings settings = test::quickSettings();
    settings.simGames.scoresFile = path;
    {
        ServicesScene s(settings);
        s.h.runSeconds(1);
        Leaderboard::AddScoreToLeaderboard(30);
        Leaderboard::AddScoreToLeaderboard(12);
        s.h.runSeconds(0.3);
    }
    ServicesScene again(settings);
    EXPECT_EQ(
        again.games().scores().best(gameServicesSettings(again.engine()).leaderboardId, "Player"),
        30);
    std::remove(path.c_str());
}

// A scores file that is the save file, by any name, or one of the files beside it that belong
// to the store, is refused with one line: the scores stay in memory and the progress stays.
TEST(LeaderboardScreen, AScoresFileThatIsTheSaveFileIsRefused) {
    namespace fs = std::filesystem;
    const std::string dir = testing::TempDir() + "skarvel_scores_save_" + std::to_string(getpid());
    fs::remove_all(dir);
    fs::create_directories(dir + "/sub");
    const std::string save = dir + "/save.db";
    {
        Log log;
        log.setEcho(false);
        SaveStore store(save, log);
        store.setInt("coinsAmount", 1250);
    }
    fs::create_symlink(save, dir + "/link.db");
    fs::create_hard_link(save, dir + "/hard.db");
    for (const std::string& scores :
         {save, save + "-wal", save + "-shm", save + ".lock", dir + "/link.db", dir + "/hard.db",
          dir + "/sub/../save.db"}) {
        SCOPED_TRACE(scores);
        ServiceSettings settings = test::quickSettings();
        settings.simGames.scoresFile = scores;
        {
            ServicesScene s(settings, 0, nullptr, save);
            s.errors.expect("the scores file " + scores + " is the save file");
            ASSERT_TRUE(s.store().persistent()) << s.store().problem();
            EXPECT_EQ(s.log(0, {"is the save file"}).size(), 1u);
            EXPECT_EQ(s.games().scores().path(), "");
            s.h.runSeconds(1);
            Leaderboard::AddScoreToLeaderboard(30);
            s.h.runSeconds(0.3);
        }
        Log log;
        log.setEcho(false);
        SaveStore reopened(save, log);
        EXPECT_TRUE(reopened.persistent()) << reopened.problem();
        EXPECT_EQ(reopened.getInt("coinsAmount"), 1250);
        EXPECT_FALSE(log.contains("corrupt"));
    }
    // The scores kept beside the save file by default are refused too when the save file
    // itself is called so.
    ServiceSettings settings = test::quickSettings();
    settings.simGames.scoresFile = "auto";
    ServicesScene s(settings, 0, nullptr, dir + "/leaderboards.txt");
    s.errors.expect("leaderboards.txt is the save file");
    EXPECT_EQ(s.log(0, {"is the save file"}).size(), 1u);
    EXPECT_EQ(s.games().scores().path(), "");
    fs::remove_all(dir);
}

// A scores file that is a device, a pipe, too large to be a score book or cannot be read is
// neither read nor written (reading /dev/zero never ends; replacing it would destroy it, or the
// scores it holds): one line, and the scores stay in memory.
TEST(LeaderboardScreen, AScoresFileThatIsNoScoreBookIsLeftAlone) {
    namespace fs = std::filesystem;
    const std::string dir = testing::TempDir() + "skarvel_scores_odd_" + std::to_string(getpid());
    fs::remove_all(dir);
    fs::create_directories(dir);
    ASSERT_EQ(mkfifo((dir + "/fifo").c_str(), 0600), 0);
    const std::string huge(2 << 20, 'x');
    std::ofstream(dir + "/huge.txt") << huge;
    // A link to itself: opening it fails, as an unreadable file's opening does (the tests may
    // run as root, who reads any file).
    fs::create_symlink("loop", dir + "/loop");
    const std::pair<std::string, const char*> cases[] = {
        {"/dev/zero", "is not a regular file"},
        {dir + "/fifo", "is not a regular file"},
        {dir + "/huge.txt", "is larger than 1 MB"},
        {dir + "/loop", "cannot be read"},
    };
    for (const auto& [scores, why] : cases) {
        SCOPED_TRACE(scores);
        ServiceSettings settings = test::quickSettings();
        settings.simGames.scoresFile = scores;
        {
            ServicesScene s(settings);
            s.errors.expect("the scores file " + scores + " " + why);
            EXPECT_EQ(s.log(0, {"the scores file " + scores + " " + why}).size(), 1u);
            EXPECT_EQ(s.games().scores().path(), "");
            s.h.runSeconds(1);
            Leaderboard::AddScoreToLeaderboard(30);
            s.h.runSeconds(0.3);
        }
    }
    EXPECT_TRUE(fs::is_character_file("/dev/zero"));
    EXPECT_TRUE(fs::is_fifo(dir + "/fifo"));
    EXPECT_EQ(fs::file_size(dir + "/huge.txt"), huge.size());
    EXPECT_TRUE(fs::is_symlink(dir + "/loop"));
    fs::remove_all(dir);
}

}  // namespace
}  // namespace sk
