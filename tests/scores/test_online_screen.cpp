// The online client in the game's scene against the service on 127.0.0.1: the Ranking button
// opens the board's screen, filled from the service (title, both boards, the player's row, the
// ten around), and says so when the service cannot be reached.
#include <gtest/gtest.h>

#include <optional>
#include <thread>

#include "platform/curl/online_game_services.h"
#include "scores/identity.h"
#include "scores/replay_verifier.h"
#include "scores/server.h"
#include "scores_fixture.h"
#include "tests/services/services_fixture.h"

namespace sk::scores {
namespace {

ServiceSettings onlineSettings(int port) {
    ServiceSettings s = test::quickSettings();
    s.games.servicesUrl = "http://127.0.0.1:" + std::to_string(port);
    return s;
}

// Runs frames until `done` holds or 10 s of real time went by (the service answers on its own
// threads).
bool pumpUntil(test::ServicesScene& scene, const std::function<bool()>& done) {
    for (int i = 0; i < 10000 && !done(); ++i) {
        scene.h.step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
}

class ScoresOnlineScreen : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        SimServices::setOnlineGameServicesMaker(&makeOnlineGameServices);
    }
    static void TearDownTestSuite() { SimServices::setOnlineGameServicesMaker(nullptr); }
};

TEST_F(ScoresOnlineScreen, RankingShowsTheBoardThePlayersRowAndTheWeek) {
    ScoresConfig config;
    config.port = 0;
    auto verifier = makeReplayVerifier(1000);
    std::ostringstream log;
    ScoresServer server(config, openDatabase(testing::freshDatabase("sqlite")), *verifier, log);
    const int port = server.start();
    Database& db = server.database();
    // 30 players of all time, of whom the first 5 played this week as well.
    const int64_t now = std::time(nullptr), week = weekStart(now);
    for (int i = 0; i < 30; ++i) {
        const int64_t id = db.createAccount(sha256Hex("t" + std::to_string(i)),
                                            i == 7 ? "Ada" : "Player " + std::to_string(i), 1)
                               .id;
        RunRecord r;
        r.accountId = id;
        r.recordingHash = r.runKey = r.digest = "run" + std::to_string(i);
        r.tiles = 300 - i * 10;
        r.simulationVersion = "1";
        r.submittedAt = i < 5 ? now : week - 86400;
        r.recording = "x";
        db.recordRun(r, weekStart(r.submittedAt));
    }

    test::ServicesScene scene(onlineSettings(port));
    auto* client = dynamic_cast<OnlineGameServices*>(&gameServices(scene.engine()));
    ASSERT_NE(client, nullptr) << "services_url did not make the online client";
    ASSERT_TRUE(pumpUntil(scene, [&] { return client->authenticated(); }));
    // The player's account (the 31st, made at sign-in) gets a best, below the 25th.
    ASSERT_TRUE(pumpUntil(scene, [&] { return client->userName().rfind("Runner ", 0) == 0; }))
        << client->userName();
    RunRecord mine;
    mine.accountId = 31;
    mine.recordingHash = mine.runKey = mine.digest = "mine";
    mine.tiles = 45;
    mine.simulationVersion = "1";
    mine.submittedAt = week - 86400;
    mine.recording = "x";
    ASSERT_EQ(db.recordRun(mine, weekStart(mine.submittedAt)), RecordOutcome::Recorded);
    // Ada has a namesake: the tags tell them apart.
    db.renameAccount(3, "ada");

    scene.tap("LeaderboardButton");
    OnlineLeaderboard& screen = client->screen();
    EXPECT_TRUE(screen.visible());
    ASSERT_TRUE(pumpUntil(scene, [&] {
        return screen.text().find("1.  Player 0   300") != std::string::npos;
    })) << screen.text();
    const std::string all = screen.text();
    EXPECT_EQ(all.rfind("Best tiles\n", 0), 0u) << all;
    EXPECT_EQ(all.find("CgkIskarvel0EAIQAQ"), std::string::npos);
    EXPECT_NE(all.find("Ada " + accountTag(8)), std::string::npos) << all;
    EXPECT_NE(all.find("ada " + accountTag(3)), std::string::npos) << all;
    // Around the player: four above, the player's row marked.
    EXPECT_NE(all.find("\n25.  Player 24   60\n"), std::string::npos) << all;
    EXPECT_NE(all.find("\n> 27.  " + client->userName() + "  (you)   45\n"), std::string::npos)
        << all;

    scene.tap("WeekTab");
    EXPECT_TRUE(screen.weekShown());
    const std::string thisWeek = screen.text();
    EXPECT_NE(thisWeek.find("5.  Player 4   260"), std::string::npos) << thisWeek;
    EXPECT_EQ(thisWeek.find("Player 5 "), std::string::npos) << thisWeek;
    EXPECT_NE(thisWeek.find("Your best run shows here"), std::string::npos) << thisWeek;
    scene.tap("LeaderboardClose");
    EXPECT_FALSE(screen.visible());
}

// The name panel takes typed text, refuses what the service would refuse with the service's
// reasons (before sending it), and a good name reaches the service and the greeting's name.
TEST_F(ScoresOnlineScreen, TheNamePanelChecksANameAsTheServiceDoesAndChangesIt) {
    ScoresConfig config;
    config.port = 0;
    auto verifier = makeReplayVerifier(1000);
    std::ostringstream log;
    ScoresServer server(config, openDatabase(testing::freshDatabase("sqlite")), *verifier, log);
    const int port = server.start();
    test::ServicesScene scene(onlineSettings(port));
    // The name the service refuses is said in the log, with the service's reason.
    scene.errors.expect("game services: the name was not changed: A name has only letters");
    auto* client = dynamic_cast<OnlineGameServices*>(&gameServices(scene.engine()));
    ASSERT_NE(client, nullptr);
    ASSERT_TRUE(pumpUntil(scene, [&] { return client->userName().rfind("Runner ", 0) == 0; }));
    scene.tap("LeaderboardButton");
    OnlineLeaderboard& screen = client->screen();
    scene.tap("NameButton");
    ASSERT_TRUE(screen.namePanelShown());
    EXPECT_EQ(screen.nameTyped(), client->userName());  // the generated name, to change

    const std::string erase(20, '\b');
    struct Case {
        std::string typed;  // then Save
        std::string shown, line;
    };
    const Case refused[] = {
        {erase + "Al", "Al", checkDisplayName("Al")},
        {erase + "<b>Ada</b>", "<b>Ada</b>", checkDisplayName("<b>")},
        {erase + std::string(17, 'x'), std::string(17, 'x'),
         checkDisplayName(std::string(17, 'x'))},
        {erase + " Ada", " Ada", checkDisplayName(" Ada")},
        {erase + "Ad\ta", "Ada", ""},  // a control character never enters the field
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.shown);
        scene.engine().input.queueText(c.typed);
        scene.h.step();
        EXPECT_EQ(screen.nameTyped(), c.shown);
        if (c.line.empty()) continue;
        scene.tap("NameSave");
        EXPECT_EQ(screen.nameLine(), c.line);
    }
    // Enter saves as Save does; the service takes the name.
    scene.engine().input.queueText(erase + "Ada Lovelace\n");
    ASSERT_TRUE(pumpUntil(scene, [&] { return screen.nameLine().rfind("Saved", 0) == 0; }))
        << screen.nameLine();
    EXPECT_EQ(client->userName(), "Ada Lovelace");
    EXPECT_TRUE(server.database().nameShared(0, "ada lovelace"));  // the service has it
    scene.tap("NameClose");
    EXPECT_FALSE(screen.namePanelShown());
    EXPECT_TRUE(screen.visible());

    // A name the service refuses (sent past the panel's own check) comes back with its reason.
    std::optional<std::pair<bool, std::string>> answer;
    client->rename("<script>", [&](bool ok, const std::string& why) { answer = {ok, why}; });
    ASSERT_TRUE(pumpUntil(scene, [&] { return answer.has_value(); }));
    EXPECT_FALSE(answer->first);
    EXPECT_EQ(answer->second, checkDisplayName("<script>"));
    EXPECT_EQ(client->userName(), "Ada Lovelace");
}

// While the name panel is shown it asks for the platform's keyboard over its name box in every
// frame, with the name it holds; a page's own text element hands its whole text, which becomes
// the name (no character added twice, control characters left out). Closed, it asks no more.
TEST_F(ScoresOnlineScreen, TheNamePanelAsksForTheKeyboardOverItsBoxWhileShown) {
    ScoresConfig config;
    config.port = 0;
    auto verifier = makeReplayVerifier(1000);
    std::ostringstream log;
    ScoresServer server(config, openDatabase(testing::freshDatabase("sqlite")), *verifier, log);
    const int port = server.start();
    test::ServicesScene scene(onlineSettings(port));
    auto* client = dynamic_cast<OnlineGameServices*>(&gameServices(scene.engine()));
    ASSERT_NE(client, nullptr);
    ASSERT_TRUE(pumpUntil(scene, [&] { return client->userName().rfind("Runner ", 0) == 0; }));
    Input& input = scene.engine().input;
    scene.tap("LeaderboardButton");
    scene.h.step();
    EXPECT_FALSE(input.textFieldAsked()) << "the board alone asks for no keyboard";
    OnlineLeaderboard& screen = client->screen();
    scene.tap("NameButton");
    scene.h.step();
    ASSERT_TRUE(input.textFieldAsked());
    const TextFieldAsk asked = *input.textFieldAsked();
    EXPECT_EQ(asked.text, client->userName());
    EXPECT_EQ(asked.maxLength, 16);
    std::optional<ScreenRect> box;
    scene.engine().forEachObject([&](SceneObject& o) {
        if (o.name == "NameBox" && o.get<UIRect>()) box = o.get<UIRect>()->screenRect();
    });
    ASSERT_TRUE(box && box->w > 0);
    EXPECT_EQ(asked.position, vec2(box->x, box->y));
    EXPECT_EQ(asked.size, vec2(box->w, box->h));

    // The page's element holds "Grace"; then "Grace H" and Enter, as the element sends them.
    input.queueFieldText("Grace");
    scene.h.step();
    EXPECT_EQ(screen.nameTyped(), "Grace");
    EXPECT_EQ(input.textFieldAsked()->text, "Grace");
    input.queueFieldText("Gr\tace H");
    input.queueText("\n");
    ASSERT_TRUE(pumpUntil(scene, [&] { return screen.nameLine().rfind("Saved", 0) == 0; }))
        << screen.nameLine();
    EXPECT_EQ(client->userName(), "Grace H");
    EXPECT_TRUE(server.database().nameShared(0, "grace h"));
    scene.h.step();
    EXPECT_TRUE(input.textFieldAsked()) << "the panel stays open after a save";

    scene.tap("NameClose");
    scene.h.step();
    EXPECT_FALSE(input.textFieldAsked());
    input.queueFieldText("Late");  // what an element sends after the panel closed goes nowhere
    scene.h.step();
    EXPECT_EQ(screen.nameTyped(), "Grace H");
}

// The board's parts where a player reads them: the scroll track is as tall as the list it
// scrolls, a long name ends at its column (its tiles stay in sight, inside the card), and the
// name panel leaves the status line above it readable.
TEST_F(ScoresOnlineScreen, TheBoardsPartsDoNotRunIntoEachOther) {
    test::ServicesScene scene(onlineSettings(1));  // nothing listens there: the board is offline
    scene.errors.expect("cannot be reached");
    auto* client = dynamic_cast<OnlineGameServices*>(&gameServices(scene.engine()));
    ASSERT_NE(client, nullptr);
    scene.tap("LeaderboardButton");
    ASSERT_TRUE(pumpUntil(
        scene, [&] { return client->screen().text().find("Offline") != std::string::npos; }));
    scene.tap("NameButton");
    ASSERT_TRUE(client->screen().namePanelShown());
    UISystem::of(scene.engine()).updateLayout();
    auto rectOf = [&](const std::string& name) {
        ScreenRect r;
        scene.engine().forEachObject([&](SceneObject& o) {
            if (o.name == name && o.get<UIRect>()) r = o.get<UIRect>()->screenRect();
        });
        EXPECT_GT(r.w * r.h, 0) << name;
        return r;
    };
    const ScreenRect card = rectOf("Card"), track = rectOf("ScoresScroll"),
                     ranks = rectOf("ScoresRanks"), names = rectOf("ScoresNames"),
                     tiles = rectOf("ScoresTiles"), note = rectOf("Note"),
                     dialog = rectOf("NameDialog");
    EXPECT_FLOAT_EQ(track.y, ranks.y);
    EXPECT_FLOAT_EQ(track.y + track.h, ranks.y + ranks.h);
    EXPECT_LE(names.x + names.w, tiles.x + tiles.w * 0.05f) << "names run under the tiles";
    EXPECT_LE(tiles.x + tiles.w, track.x) << "tiles run under the scroll track";
    EXPECT_GE(ranks.x, card.x);
    EXPECT_GE(dialog.y, note.y + note.h) << "the name panel covers the status line";
}

// Takes "tiles=N" recordings as verified runs of N tiles: what reaches the board is the client's
// business here, not the replay (one engine per process: the game's scene runs in this one).
class TilesVerifier : public RunVerifier {
  public:
    std::string simulationVersion() const override { return "test"; }
    Verdict verify(std::string_view recording, std::chrono::steady_clock::time_point) override {
        Verdict v;
        v.outcome = Verdict::Outcome::Verified;
        v.simulationVersion = "test";
        v.seed = 1;
        v.claimedDigest = std::string(recording);
        v.tiles = std::stoll(std::string(recording.substr(recording.find('=') + 1)));
        return v;
    }
};

// A run kept while the service cannot be reached goes once it is back, in the same session: the
// failed sign-in is tried again with back-off while a run waits.
TEST_F(ScoresOnlineScreen, ARunKeptWhileTheServiceIsAwayGoesOnceItIsBackWithoutARestart) {
    TilesVerifier verifier;
    std::ostringstream log;
    int port;
    {
        ScoresConfig probe;
        probe.port = 0;
        ScoresServer free(probe, openDatabase(testing::freshDatabase("sqlite")), verifier, log);
        port = free.start();  // a port that is free once it goes
    }
    test::ServicesScene scene(onlineSettings(port));
    scene.errors.expect("cannot be reached; playing offline, runs are kept");
    auto* client = dynamic_cast<OnlineGameServices*>(&gameServices(scene.engine()));
    ASSERT_NE(client, nullptr);
    ASSERT_TRUE(pumpUntil(scene, [&] { return client->authenticated(); }));
    client->submitRun("tiles=57", 57);
    ASSERT_TRUE(pumpUntil(scene, [&] { return client->submissionState() == "offline"; }))
        << client->submissionState();

    ScoresConfig config;
    config.port = port;
    ScoresServer server(config, openDatabase(testing::freshDatabase("sqlite")), verifier, log);
    ASSERT_EQ(server.start(), port);
    bool sent = false;
    for (int i = 0; i < 3 && !sent; ++i)  // the back-off: 2, 4, 8 s
        sent = pumpUntil(scene, [&] { return client->submissionState() == "sent"; });
    ASSERT_TRUE(sent) << client->submissionState() << "\n" << log.str();
    const std::vector<BoardRow> top = server.database().top(0, 100);  // all time
    ASSERT_EQ(top.size(), 1u);
    EXPECT_EQ(top[0].tiles, 57);
}

TEST_F(ScoresOnlineScreen, AServiceThatCannotBeReachedIsSaidSo) {
    test::ServicesScene scene(onlineSettings(1));  // nothing listens on port 1
    scene.errors.expect("the scores service http://127.0.0.1:1 cannot be reached");
    auto* client = dynamic_cast<OnlineGameServices*>(&gameServices(scene.engine()));
    ASSERT_NE(client, nullptr);
    scene.tap("LeaderboardButton");
    ASSERT_TRUE(pumpUntil(scene, [&] {
        return client->screen().text().find("Offline") != std::string::npos;
    })) << client->screen().text();
}

}  // namespace
}  // namespace sk::scores
