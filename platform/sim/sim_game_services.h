// The simulated game-services client: the GameServices of platform/game_services.h on this
// machine.
//
// The local player starts signed in or not (settings); a sign-in answers after its latency with
// the configured (or scripted) outcome and, on success, shows a toast. A score report answers
// after its latency: true when the player is signed in (and the configured failure rate does not
// strike), and then the score is kept in the ScoreBook when it is the player's best; false
// otherwise. showLeaderboardUI() opens the LeaderboardOverlay.
//
// Volume. Score reports are kept in a fixed ring until answered, so a client fed 50 reports a
// second holds at most latency × 50 of them (15 with the default 0.3 s) and allocates nothing
// per report. Should the ring of kMaxPending ever fill, further reports are refused at once
// with false (one error line). The scores file is written at most once a second, only when a
// best score changed, and when the client goes.
//
// All public functions are for the main thread; answers come from update() (see
// platform/sim/services.h for when it runs).
#pragma once

// ---- Includes -------------------------------------------------------------------------------
#include <deque>
#include <random>
#include <string>
#include <vector>

#include "platform/game_services.h"
#include "platform/sim/leaderboard_overlay.h"
#include "platform/sim/score_book.h"

namespace sk {

class SimServices;

class SimGameServices final : public GameServices, public LocalPlayer {
  public:
    static constexpr size_t kMaxPending = 4096;

    explicit SimGameServices(SimServices& services);
    ~SimGameServices() override;

    // ---- GameServices ----
    void initialize(const GameServicesConfig& config) override;
    void setDebugLogging(bool on) override { debug_ = on; }
    LocalPlayer& localPlayer() override { return *this; }
    void reportScore(int64_t score, const std::string& leaderboardId,
                     SuccessCallback done) override;
    void showLeaderboardUI() override;
    Engine& engine() override;

    // ---- LocalPlayer ----
    bool authenticated() const override { return signedIn_; }
    void authenticate(SuccessCallback done) override;
    std::string userName() const override;
    std::string email() const override;

    // ---- Scripting (tests) ----
    // The next sign-in succeeds or fails whatever the settings say (queued in order).
    void scriptNextSignIn(bool succeeds) { signInScript_.push_back(succeeds); }
    void setSignedIn(bool on) { signedIn_ = on; }

    // ---- What happened ----
    int initializeCalls() const { return initializeCalls_; }
    const GameServicesConfig& config() const { return config_; }
    bool debugLogging() const { return debug_; }
    int signInRequests() const { return signInRequests_; }
    uint64_t reportsReceived() const { return received_; }
    uint64_t reportsAnswered() const { return answered_; }
    size_t pendingReports() const { return count_; }
    // Capacity of the report ring (grows to kMaxPending at most).
    size_t reportCapacity() const { return ring_.size(); }
    const ScoreBook& scores() const { return book_; }
    const LeaderboardOverlay& leaderboard() const { return overlay_; }
    int leaderboardShows() const { return leaderboardShows_; }

    // Sign-ins asked and not answered yet.
    size_t pendingSignIns() const { return signIns_.size(); }
    // Main thread, every frame: answers what is due, writes the scores when they changed.
    void update(double now);
    // Writes the scores file now if a best score changed.
    void flushScores();

  private:
    struct Report {
        double due = 0;
        uint64_t seq = 0;
        int64_t score = 0;
        uint32_t board = 0;
        SuccessCallback done;
    };
    struct SignIn {
        double due;
        uint64_t seq;
        bool succeeds;
        SuccessCallback done;
    };
    uint32_t boardIndex(const std::string& id);
    void answer(SuccessCallback& done, bool ok);
    void debug(const std::string& line);

    SimServices& services_;
    GameServicesConfig config_;
    bool debug_ = false;
    bool signedIn_ = false;
    int initializeCalls_ = 0;
    int signInRequests_ = 0;
    int leaderboardShows_ = 0;
    std::deque<bool> signInScript_;
    std::vector<SignIn> signIns_;  // in request order
    std::vector<Report> ring_;     // the report ring
    size_t head_ = 0, count_ = 0;
    std::vector<std::string> boards_;  // leaderboard identifiers seen, by index
    uint64_t seq_ = 0, received_ = 0, answered_ = 0;
    bool reportedOverflow_ = false;
    std::mt19937_64 rng_;
    ScoreBook book_;
    LeaderboardOverlay overlay_;
    double lastFlush_ = 0;
};

}  // namespace sk
