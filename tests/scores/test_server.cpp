// The HTTP API on 127.0.0.1: accounts, names, submissions and their refusals, boards, limits.
// The replays here come from a verifier that reads its verdict from the "recording" (the
// service's own logic is under test; real recordings are replayed in test_replay_service).
#include <gtest/gtest.h>

#include <httplib.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "scores/identity.h"
#include "scores/server.h"
#include "scores_fixture.h"

namespace sk::scores {
namespace {

using nlohmann::json;

// "tiles=57 digest=ab seed=3 version=test presses=40x0.5 wait" → a verdict.
class ScriptedVerifier : public RunVerifier {
  public:
    std::string simulationVersion() const override { return "test"; }
    // The verdict begins as Verified and the words change it from left to right, so the last word
    // that sets an outcome wins. The deadline has no name because it is ignored: a recording with
    // "wait" blocks until release() is called, however long that takes.
    Verdict verify(std::string_view recording, std::chrono::steady_clock::time_point) override {
        std::istringstream in{std::string(recording)};
        Verdict v;
        v.outcome = Verdict::Outcome::Verified;
        v.simulationVersion = "test";
        std::string word;
        while (in >> word) {
            // A word without "=" gives npos, so the key is the whole word. npos + 1 wraps to 0,
            // which makes the value the whole word too; "edited", "wait" and the like never read
            // it.
            const auto eq = word.find('=');
            const std::string key = word.substr(0, eq), value = word.substr(eq + 1);
            if (key == "tiles") v.tiles = std::stoll(value);
            if (key == "digest") v.claimedDigest = value;
            if (key == "seed") v.seed = std::stoull(value);
            if (key == "version" && value != "test") v.outcome = Verdict::Outcome::OtherVersion;
            if (key == "edited") v.outcome = Verdict::Outcome::Mismatch;
            if (key == "truncated") v.outcome = Verdict::Outcome::Damaged;
            if (key == "autoplay") v.outcome = Verdict::Outcome::Autoplay;
            if (key == "wait") {
                std::unique_lock lock(mutex);
                // The condition is tested before sleeping and after every wake-up, so a release
                // that came first is not missed. The gate never closes again, and later waits pass
                // straight through.
                gate.wait(lock, [&] { return open; });
            }
            if (key == "presses") {
                const int n = std::stoi(value.substr(0, value.find('x')));
                const double gap = std::stod(value.substr(value.find('x') + 1));
                // "40x0.5" gives 40 presses half a second apart, at 1, 1.5 and so on up to 20.5
                // seconds, with the last field running from 0 to 1170. Such perfectly even gaps
                // are what the metronome case needs.
                for (int i = 0; i < n; ++i)
                    v.inputs.push_back(
                        {RunInput::Kind::Press, 1 + i * gap, 0, 0, uint64_t(i * 30)});
            }
        }
        return v;
    }
    void release() {
        // Setting the flag under the mutex keeps it from changing between a waiter's test and its
        // sleep, which would lose the wake-up.
        std::lock_guard lock(mutex);
        open = true;
        gate.notify_all();
    }
    std::mutex mutex;
    std::condition_variable gate;
    bool open = false;
};

// The parameter names a database backend, so every test here runs once against each of them.
class ScoresServerTest : public ::testing::TestWithParam<std::string> {
  protected:
    void SetUp() override {
        // Port 0 lets the system pick a free port, which start() then reports, so servers in
        // parallel tests do not collide.
        config.port = 0;
        // One worker and one queue place are the smallest pool, which lets the full-queue test
        // fill it with just two runs.
        config.workers = 1;
        config.queue = 1;
        // The limit is 1 MiB, well under the 10 MB body that the refusal test sends.
        config.maxBodyBytes = 1 << 20;
        // All test accounts come from the same address, so the limit is set too high to matter.
        // The rate-limit test lowers it.
        config.accountsPerAddressPerHour = 1000;
        start();
    }
    void TearDown() override {
        // The gate opens before the server goes. If a test stopped early, a worker could still be
        // blocked in the verifier, which has no timeout of its own.
        verifier.release();
        server.reset();
    }
    // Reads config afresh and begins with a fresh database, so a test can change the limits and
    // call this again. A failed assertion here leaves only this function, not the test that called
    // it.
    void start() {
        server = std::make_unique<ScoresServer>(
            config, openDatabase(testing::freshDatabase(GetParam())), verifier, log, clock());
        port = server->start();
        ASSERT_GT(port, 0);
    }
    ServerClock clock() {
        // Both clocks read the same counter, so a test moves the calendar and the rate limits
        // together by adding to `now`, with no sleeping.
        return {[this] { return now.load(); }, [this] { return double(now.load()); }};
    }
    httplib::Client client() {
        httplib::Client c("127.0.0.1", port);
        // A server that never answers fails the test after 20 seconds instead of hanging it. Runs
        // held at the gate must be released within that time too.
        c.set_read_timeout(std::chrono::seconds(20));
        return c;
    }
    httplib::Headers auth(const std::string& token) {
        return {{"Authorization", "Bearer " + token}};
    }
    // Makes an account; its token.
    std::string signUp(const std::string& name = "") {
        auto c = client();
        // A default json value would be sent as "null"; this makes the body "{}" when no name is
        // given.
        json body = json::object();
        if (!name.empty()) body["name"] = name;
        auto r = c.Post("/api/v1/accounts", body.dump(), "application/json");
        EXPECT_TRUE(r);
        if (!r) return "";
        EXPECT_EQ(r->status, 201) << r->body;
        return json::parse(r->body).value("token", "");
    }
    httplib::Result submit(const std::string& token, const std::string& recording, int64_t tiles) {
        auto c = client();
        // The recording is raw bytes, which JSON text cannot carry, hence base64. The tiles are
        // the client's claim, kept apart from what the verifier finds so that a test can make them
        // disagree.
        return c.Post("/api/v1/runs", auth(token),
                      json{{"recording", encodeBase64(recording)}, {"tiles", tiles}}.dump(),
                      "application/json");
    }
    json board(const std::string& token, const std::string& period = "all") {
        auto c = client();
        // With an empty token no Authorization header is sent at all, which is different from
        // sending a wrong one.
        auto r = token.empty() ? c.Get("/api/v1/boards/runner?period=" + period)
                               : c.Get("/api/v1/boards/runner?period=" + period, auth(token));
        EXPECT_TRUE(r);
        if (!r) return {};
        EXPECT_EQ(r->status, 200) << r->body;
        return json::parse(r->body);
    }

    // The server is given the verifier, the log and clocks that read `now`, so it is declared
    // after them and destroyed before them.
    ScoresConfig config;
    ScriptedVerifier verifier;
    std::ostringstream log;
    // Atomic because the server's threads may read it while a test moves it.
    std::atomic<int64_t> now{1798416000 + 3600};  // Monday 2026-12-28 01:00 UTC
    std::unique_ptr<ScoresServer> server;
    int port = 0;
};

TEST_P(ScoresServerTest, AVerifiedRunReachesBothBoardsWithTheRankAndNeighbours) {
    const std::string ada = signUp("Ada");
    const std::string bo = signUp();
    auto r = submit(ada, "tiles=57 digest=d1 seed=1", 57);
    ASSERT_TRUE(r);
    ASSERT_EQ(r->status, 200) << r->body;
    const json accepted = json::parse(r->body);
    EXPECT_EQ(accepted["all"]["rank"], 1);
    EXPECT_EQ(accepted["this_week"]["best"], 57);
    // A week is named by its first second: the clock stands at 01:00 on Monday, and taking off
    // those 3600 seconds gives this value.
    EXPECT_EQ(accepted["week"], 1798416000);
    ASSERT_EQ(submit(bo, "tiles=80 digest=d2 seed=2", 80)->status, 200);

    const json all = board(ada);
    EXPECT_EQ(all["title"], "Best tiles");
    ASSERT_EQ(all["top"].size(), 2u);
    EXPECT_EQ(all["top"][0]["tiles"], 80);
    EXPECT_EQ(all["me"]["rank"], 2);
    EXPECT_EQ(all["me"]["name"], "Ada");
    EXPECT_EQ(all["around"].size(), 2u);
    EXPECT_EQ(board("")["me"], nullptr);  // no token: the board alone

    // Next Monday the week's board starts empty; all time keeps both.
    now += 7 * 86400;
    EXPECT_EQ(board(ada, "week")["top"].size(), 0u);
    EXPECT_EQ(board(ada, "all")["top"].size(), 2u);
    // The 12 tiles lead the new week, where nobody else has played, but do not replace the better
    // 57 on the all-time board.
    ASSERT_EQ(submit(ada, "tiles=12 digest=d3 seed=3", 12)->status, 200);
    EXPECT_EQ(board(ada, "week")["me"]["rank"], 1);
    EXPECT_EQ(board(ada, "all")["me"]["tiles"], 57);
}

TEST_P(ScoresServerTest, RefusalsCarryAReasonTheGameCanShow) {
    const std::string ada = signUp("Ada");
    const std::string bo = signUp("Bob");
    // The duplicate and not_yours cases below need this accepted run in the store: both send its
    // digest and seed again.
    ASSERT_EQ(submit(ada, "tiles=57 digest=d1 seed=1", 57)->status, 200);
    struct Case {
        const char* what;
        std::function<httplib::Result()> send;
        int status;
        const char* code;
    };
    auto post = [this](std::string path, std::string token, std::string body) {
        // Nothing is sent until the returned function is called. It copies path, token and body
        // because the parameters of `post` are gone by then.
        return [=, this]() {
            auto c = client();
            return c.Post(path, auth(token), body, "application/json");
        };
    };
    // Some refusals are the server's own, after the verifier has said Verified: the claim of 11
    // against a replay of 10, the metronome and the repeated runs. The re-encoded run has one more
    // space, so its bytes differ while digest and seed do not, and a comparison of the bytes alone
    // would let it through.
    const Case cases[] = {
        {"a forged digest", [&] { return submit(ada, "tiles=99 digest=x edited", 99); }, 422,
         "forged"},
        {"a claim above the replay", [&] { return submit(ada, "tiles=10 digest=c seed=9", 11); },
         422, "forged"},
        {"a truncated recording", [&] { return submit(ada, "tiles=9 truncated", 9); }, 422,
         "damaged"},
        {"another version", [&] { return submit(ada, "tiles=9 version=old", 9); }, 422, "version"},
        {"autoplay", [&] { return submit(ada, "tiles=399377 autoplay", 399377); }, 422, "autoplay"},
        {"a metronome", [&] { return submit(ada, "tiles=9 digest=m presses=60x0.5", 9); }, 422,
         "implausible"},
        {"the same run twice", [&] { return submit(ada, "tiles=57 digest=d1 seed=1", 57); }, 409,
         "duplicate"},
        {"another account's run", [&] { return submit(bo, "tiles=57 digest=d1 seed=1", 57); }, 409,
         "not_yours"},
        {"the same run re-encoded", [&] { return submit(bo, "tiles=57  digest=d1 seed=1", 57); },
         409, "not_yours"},
        {"a wrong token", [&] { return submit(std::string(64, 'a'), "tiles=5 digest=w", 5); }, 401,
         "no_account"},
        {"no token", post("/api/v1/runs", "", "{}"), 401, "no_account"},
        {"malformed JSON", post("/api/v1/runs", ada, "{\"recording\": "), 400, "malformed"},
        {"a recording not in base64", post("/api/v1/runs", ada, R"({"recording":"<>","tiles":1})"),
         400, "malformed"},
        {"no tiles", post("/api/v1/runs", ada, R"({"recording":"AAAA"})"), 400, "malformed"},
        {"a body of 10 MB", post("/api/v1/runs", ada, std::string(10 << 20, 'a')), 413,
         "too_large"},
        {"a name with markup", post("/api/v1/accounts", "", R"({"name":"<script>"})"), 400,
         "bad_name"},
        {"a name of 400 characters",
         post("/api/v1/accounts", "", json{{"name", std::string(400, 'a')}}.dump()), 400,
         "bad_name"},
    };
    for (const Case& c : cases) {
        auto r = c.send();
        if (c.status == 413 && !r) continue;  // the server may close before the client's write ends
        ASSERT_TRUE(r) << c.what;
        EXPECT_EQ(r->status, c.status) << c.what << ": " << r->body;
        const json body = json::parse(r->body, nullptr, false);
        EXPECT_EQ(body.value("error", ""), c.code) << c.what;
        EXPECT_FALSE(body.value("reason", "").empty()) << c.what;
    }
    // Only the first run counts; every refusal was logged, no token ever.
    EXPECT_EQ(board(ada)["me"]["tiles"], 57);
    const std::string lines = log.str();
    // The test looks for the tokens themselves, so they may not appear anywhere in the log,
    // whatever the wording around them.
    EXPECT_EQ(lines.find(ada), std::string::npos);
    EXPECT_EQ(lines.find(bo), std::string::npos);
    EXPECT_NE(lines.find("refused run (409 not_yours)"), std::string::npos) << lines;
    EXPECT_NE(lines.find("refused request (413 too_large)"), std::string::npos) << lines;
    EXPECT_NE(lines.find("refused account (400 bad_name)"), std::string::npos) << lines;
}

TEST_P(ScoresServerTest, NamesChangeAndCollidingOnesAreTagged) {
    const std::string ada = signUp("Ada");
    const std::string other = signUp();
    auto c = client();
    auto me = c.Get("/api/v1/me", auth(other));
    ASSERT_EQ(me->status, 200);
    // An account made without a name is given one, and that name has to pass the same check as a
    // chosen name.
    EXPECT_EQ(checkDisplayName(json::parse(me->body)["name"].get<std::string>()), "");
    auto renamed = c.Put("/api/v1/me/name", auth(other), R"({"name":"ada"})", "application/json");
    ASSERT_EQ(renamed->status, 200) << renamed->body;
    // "ada" differs from "Ada" only in case and still counts as shared. The rename is accepted all
    // the same and only reported.
    EXPECT_TRUE(json::parse(renamed->body)["shared"].get<bool>());
    EXPECT_EQ(
        c.Put("/api/v1/me/name", auth(other), R"({"name":"a<b>"})", "application/json")->status,
        400);
    ASSERT_EQ(submit(ada, "tiles=5 digest=a", 5)->status, 200);
    ASSERT_EQ(submit(other, "tiles=6 digest=b", 6)->status, 200);
    const json top = board("")["top"];
    // The renamed account leads with 6 tiles to 5. Both names are shown with a tag, not just the
    // later one, and the tags must differ or the board could not tell them apart.
    EXPECT_EQ(top[0]["shown"], "ada " + top[0]["tag"].get<std::string>());
    EXPECT_EQ(top[1]["shown"], "Ada " + top[1]["tag"].get<std::string>());
    EXPECT_NE(top[0]["tag"], top[1]["tag"]);
}

TEST_P(ScoresServerTest, AFullQueueIsAnswered429WithARetryTime) {
    const std::string ada = signUp("Ada");
    // One worker, a queue of one: two runs wait for the gate, the third is refused at once.
    std::thread first([&] { submit(ada, "tiles=1 digest=q1 wait", 1); });
    std::thread second([&] { submit(ada, "tiles=2 digest=q2 wait", 2); });
    // Wait until both are in the pool (the health answer counts them).
    for (int i = 0; i < 2000; ++i) {
        // The loop tries up to 2000 times with 5 ms pauses, so it gives the two runs at least ten
        // seconds to arrive. It moves on as soon as queued and verifying add up to 2.
        auto h = client().Get("/api/v1/health");
        const json j = json::parse(h->body);
        if (j["queued"].get<int>() + j["verifying"].get<int>() == 2) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    auto refused = submit(ada, "tiles=3 digest=q3", 3);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 429);
    EXPECT_EQ(json::parse(refused->body)["error"], "busy");
    EXPECT_GE(std::stoi(refused->get_header_value("Retry-After")), 1);
    // The gate has to open before the joins, because each thread is waiting for the answer to its
    // own run.
    verifier.release();
    first.join();
    second.join();
    // The two held runs were finished and counted. A best of 3 would mean that the refused run got
    // in as well.
    EXPECT_EQ(board(ada)["me"]["tiles"], 2);
}

TEST_P(ScoresServerTest, RateLimitsPerAccountAndAddress) {
    // The old server goes first, before its limits are changed and a fresh database is made for
    // the new one.
    server.reset();
    config.accountRequestsPerMinute = 3;
    config.accountsPerAddressPerHour = 2;
    start();
    const std::string ada = signUp("Ada");
    signUp("Bob");
    auto c = client();
    // The two sign-ups above used up the address's allowance of 2 an hour, so the third is
    // refused.
    EXPECT_EQ(c.Post("/api/v1/accounts", "{}", "application/json")->status, 429);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(c.Get("/api/v1/me", auth(ada))->status, 200);
    auto limited = c.Get("/api/v1/me", auth(ada));
    EXPECT_EQ(limited->status, 429);
    // Three requests a minute means one every 60 / 3 = 20 seconds. After that wait a single
    // request passes again, with no need to sit out the whole minute.
    EXPECT_EQ(limited->get_header_value("Retry-After"), "20");
    now += 20;
    EXPECT_EQ(c.Get("/api/v1/me", auth(ada))->status, 200);
}

// The backend's name becomes the end of each test's name, so it has to be unique and made only of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Backends, ScoresServerTest, ::testing::ValuesIn(testing::backends()),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace sk::scores
