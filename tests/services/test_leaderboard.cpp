// Leaderboard on the simulated game-services client: sign-in, submissions and their answers,
// the volume of the runner's submissions while dead, the leaderboard screen and stored scores.

#include <cstdio>
#include <filesystem>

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

}  // namespace
}  // namespace sk
