// The game-services client of a real scores service in the browser (fetch), behind the same
// seam as the desktop's libcurl client (platform/curl/online_game_services.h), and the same to
// the game: sign-in and score reports are answered on the engine's clock as the simulated client
// would answer them (a run's replay, on the service, has no network); reportScore() never
// reaches the network; a run's recording is sent at its end when it beats the player's best of
// all time or of this week, kept in a file beside the save while the service cannot be reached,
// and sent again with back-off (2, 4, 8 … s up to 10 minutes, or Retry-After). The same log
// lines as the desktop's.
//
// The page has one thread: the requests are fetch() calls answered later by the page's event
// loop (platform/web/scores_fetch.js). What talks to the service (the account, the run waiting
// to be sent, the last boards) lives as long as the page, not the engine: a run ends with the
// engine's end, and its sending goes on after it.
//
// With no `services_url` in the settings, the page's own origin is used when it serves the
// service under /api/ (scripts/web --serve); a page of plain files keeps the simulated client.
#pragma once

// ---- Includes -------------------------------------------------------------------------------
#include <deque>
#include <memory>
#include <random>
#include <string>

#include "platform/curl/online_leaderboard.h"
#include "platform/game_services.h"

namespace sk {

class SimServices;
struct ScoresLink;

class WebGameServices final : public GameServices, public LocalPlayer, public RunSubmitter {
  public:
    // `baseUrl`: "http://127.0.0.1:8080"; `filesBase`: the save's path, beside which the account
    // and the waiting run are kept (empty: memory only).
    WebGameServices(SimServices& services, const std::string& baseUrl,
                    const std::string& filesBase);
    ~WebGameServices() override;

    // ---- GameServices ----
    void initialize(const GameServicesConfig& config) override;
    void setDebugLogging(bool on) override { debug_ = on; }
    LocalPlayer& localPlayer() override { return *this; }
    void reportScore(int64_t score, const std::string& leaderboardId,
                     SuccessCallback done) override;
    void showLeaderboardUI() override;
    Engine& engine() override;

    // ---- LocalPlayer ----
    bool authenticated() const override { return gameSignedIn_; }
    void authenticate(SuccessCallback done) override;
    std::string userName() const override;
    std::string email() const override { return {}; }

    // ---- RunSubmitter ----
    void submitRun(std::string recording, int64_t tiles) override;
    bool waitUntilIdle(double) override { return false; }  // the page cannot wait

    // Changes the player's name; `done` gets whether the service took it, and the reason when
    // not (the service's, or "offline").
    void rename(const std::string& name, OnlineLeaderboard::RenameDone done);
    // "" (none), "offline", "verifying", "sent", or "refused: <the service's reason>".
    std::string submissionState() const;
    void update(double now);
    OnlineLeaderboard& screen() { return screen_; }

  private:
    struct GameAnswer {
        double due;
        uint64_t seq;
        bool signIn;
        SuccessCallback done;
    };
    void line(const std::string& text);

    SimServices& services_;
    ScoresLink& link_;
    bool gameSignedIn_ = false;
    bool initialized_ = false;
    bool debug_ = false;
    uint64_t seq_ = 0;
    std::deque<GameAnswer> answers_;
    std::mt19937_64 rng_;
    uint64_t boardsSeen_ = 0;
    std::string shownState_, shownName_;
    OnlineLeaderboard screen_;
};

// Registers the browser's client with SimServices, and the page's origin as the service's
// default place (the app calls it at start).
void registerWebGameServices();

}  // namespace sk
