// The game-services client of a real scores service (scores/, docs/scores-service.md), over
// HTTP with libcurl: the GameServices of platform/game_services.h on the desktop when the
// settings name a service (`services_url`).
//
// The account: the first sign-in makes an anonymous account (a generated name the player may
// change later); its token is kept in a file of its own beside the save (`<save>.account`, mode
// 0600), never in the save store: the store's values are part of every recording, which goes to
// the service and would carry the token with it, and a write to it would change the state a
// replay must reach. A later sign-in checks the token (GET /me); a token the service no longer
// knows is replaced by a new account.
//
// Scores: reportScore() is answered on the main thread at the next frame (true when signed in)
// and never reaches the network: the game calls it at every physics step while the runner is
// dead. What reaches the network is submitRun(), at a run's end, with the run's recording: sent
// only when the tiles beat the player's best of all time or of this week as the service last
// said, kept in a file beside the save (`<save>.outbox`, the best unsent run) until the service
// answers, and sent again with back-off (2, 4, 8 … s, at most 10 minutes, or the service's
// Retry-After) while the service cannot be reached or is busy. A refused run is dropped, its
// reason kept for the leaderboard screen.
//
// What the game sees is what the simulated client would show it. A run's recording is replayed
// by the service with the simulated client (the replay has no network), so the answers the game
// code gets, and when, must not depend on the network: sign-in and score reports are answered
// after the settings' latencies, with the settings' outcomes (sign-in succeeds as
// `sign_in_succeeds` says; a report is true when signed in, with `score_failure_rate`'s seeded
// failures), in the order they were asked, on the engine's real clock, which a recording keeps.
// The account behind it is made or checked with the service in the background; a player who is
// offline plays signed in on this device's account, and the runs wait in the outbox.
//
// Threads: the network runs on a worker thread of the client; toasts and log lines of its
// answers are handed to the main thread (SimServices' queue) and run in the frame pass.
#pragma once

// ---- Includes -------------------------------------------------------------------------------
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>

#include "platform/curl/online_leaderboard.h"
#include "platform/game_services.h"

namespace sk {

class SimServices;

class OnlineGameServices final : public GameServices, public LocalPlayer, public RunSubmitter {
  public:
    // `baseUrl`: "http://127.0.0.1:8470"; `filesBase`: the save's path, beside which the account
    // and the outbox are kept (empty: memory only).
    OnlineGameServices(SimServices& services, std::string baseUrl, std::string filesBase);
    ~OnlineGameServices() override;

    // ---- GameServices ----
    void initialize(const GameServicesConfig& config) override;
    void setDebugLogging(bool on) override { debug_ = on; }
    LocalPlayer& localPlayer() override { return *this; }
    void reportScore(int64_t score, const std::string& leaderboardId,
                     SuccessCallback done) override;
    void showLeaderboardUI() override;
    Engine& engine() override;

    // ---- LocalPlayer ----
    bool authenticated() const override;
    void authenticate(SuccessCallback done) override;
    std::string userName() const override;
    std::string email() const override { return {}; }  // the service asks for none

    // ---- The service ----
    void submitRun(std::string recording, int64_t tiles) override;
    // Changes the player's name; `done` gets whether the service took it, and the reason when
    // not (the service's, or "offline").
    void rename(const std::string& name, OnlineLeaderboard::RenameDone done);
    // What the last submission came to: "" (none), "offline", "verifying", "sent", or
    // "refused: <the service's reason>". For the leaderboard screen.
    std::string submissionState() const;
    bool waitUntilIdle(double seconds) override;
    // The frame pass: answers the game's requests that are due (`now`: the real clock).
    void update(double now);
    // The leaderboard screen (tests look at it).
    OnlineLeaderboard& screen() { return screen_; }

  private:
    struct Answer {
        long status = 0;  // 0: the service could not be reached
        std::string body;
        double retryAfter = 0;
    };
    Answer call(const std::string& method, const std::string& path, const std::string& body,
                bool withToken);
    void work();
    bool signInNow();
    void signedInNowLocked();  // under mutex_
    void backOffSignIn();
    void sendOutbox();
    void saveAccount();
    void post(std::function<void()> fn);
    void guarded(const std::function<void()>& fn);
    void line(const std::string& text);

    // A request of the game, answered at `due` (seconds of the engine's real clock).
    struct GameAnswer {
        double due;
        uint64_t seq;
        bool signIn;
        SuccessCallback done;
    };

    SimServices& services_;
    // The game's side (main thread only).
    bool gameSignedIn_ = false;
    bool initialized_ = false;
    uint64_t seq_ = 0;
    std::deque<GameAnswer> answers_;
    std::mt19937_64 rng_;
    const std::string baseUrl_;
    const std::string accountPath_, outboxPath_;
    bool debug_ = false;
    void* curl_ = nullptr;  // the worker's handle (CURL*), reused for keep-alive

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;  // run on the worker
    bool stopping_ = false;
    bool busy_ = false;
    // What the worker knows; under mutex_.
    std::string token_, name_;
    bool signedIn_ = false;
    bool signInFailed_ = false;  // the last sign-in failed: tried again with back-off
    int64_t allBest_ = 0, week_ = 0, weekBest_ = 0;
    std::string outbox_;  // the recording waiting to be sent ("" none)
    int64_t outboxTiles_ = 0;
    int attempts_ = 0;
    double nextAttempt_ = 0;  // steady seconds
    std::string state_;
    BoardView allBoard_, weekBoard_;  // the last answers
    bool boardsChanged_ = false;
    std::string shownState_;  // the submission state the screen shows
    std::string shownName_;   // and the player's name
    OnlineLeaderboard screen_;
    std::thread worker_;
};

// Makes the client when the settings name a service (SimServices' maker).
std::unique_ptr<GameServices> makeOnlineGameServices(SimServices& services);
// Registers makeOnlineGameServices with SimServices (the app calls it at start).
void registerOnlineGameServices();

}  // namespace sk
