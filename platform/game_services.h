// The game-services client: the local player's sign-in, leaderboard scores, the leaderboard
// screen.
//
// What game code sees of a game-services SDK. An Android build implements it on the real client;
// this machine runs the simulated client of platform/sim/ (sign-in and submissions answer after
// a latency, scores are kept in a local file, the leaderboard screen is an overlay of the
// engine's UI). Reach the engine's client with gameServices(engine).
//
// The active social platform. A client made active with activate() becomes the process's social
// platform, reached with activeSocialPlatform() by code that holds no engine (class-level
// operations); it stays active until another is activated or the client goes away.
//
// Callbacks (sign-in, score reports) run later, on the engine's main thread, in the frame pass
// of the systems (step 4 of a frame), in the order the requests were made; only a request the
// client refuses at once (overloaded) is answered inside the call. Each request gets exactly one
// answer. A callback may start new requests.
#pragma once

// ---- Includes -------------------------------------------------------------------------------
#include <cstdint>
#include <functional>
#include <string>

namespace sk {

class Engine;

// ---- Plain types ----------------------------------------------------------------------------

// How the client is set up. Every option off is the client's default.
struct GameServicesConfig {
    bool requestEmail = false;      // the player's e-mail address is asked for at sign-in
    bool requestIdToken = false;    // an identity token is asked for at sign-in
    bool enableSavedGames = false;  // cloud saves (unused by the games)

    // A configuration with every option at its default, then switched on one by one.
    static GameServicesConfig defaults() { return {}; }
    GameServicesConfig& withEmailRequest() {
        requestEmail = true;
        return *this;
    }
};

// Called once with the outcome of a request.
using SuccessCallback = std::function<void(bool success)>;

// ---- The client -----------------------------------------------------------------------------

// The signed-in (or not) player of this device.
class LocalPlayer {
  public:
    virtual ~LocalPlayer() = default;
    virtual bool authenticated() const = 0;
    // Starts signing in; `done` gets the outcome.
    virtual void authenticate(SuccessCallback done) = 0;
    // The player's display name and e-mail address (empty until signed in; the address also
    // stays empty unless the configuration asked for it).
    virtual std::string userName() const = 0;
    virtual std::string email() const = 0;
};

class GameServices {
  public:
    virtual ~GameServices();
    // Sets the client up with a configuration (before signing in).
    virtual void initialize(const GameServicesConfig& config) = 0;
    // Switches the client's own diagnostic lines in the engine's log on or off.
    virtual void setDebugLogging(bool on) = 0;
    // Makes this client the active social platform.
    void activate();
    virtual LocalPlayer& localPlayer() = 0;
    // Submits `score` to the leaderboard `leaderboardId`; `done` gets whether it was recorded.
    virtual void reportScore(int64_t score, const std::string& leaderboardId,
                             SuccessCallback done) = 0;
    // Opens the client's own leaderboard screen (an overview of every leaderboard).
    virtual void showLeaderboardUI() = 0;
    // The engine this client serves (its log, its settings).
    virtual Engine& engine() = 0;
};

// A client of a scores service takes the recordings of runs too (the app hands each one over at
// the run's end); the simulated client does not.
class RunSubmitter {
  public:
    virtual ~RunSubmitter() = default;
    // A run has ended: its recording and the tiles it reached. Kept and sent when worth it.
    virtual void submitRun(std::string recording, int64_t tiles) = 0;
    // Waits (at most `seconds` of real time) until nothing is waiting to be sent or in flight;
    // false when it could not (a browser page cannot wait: its sending goes on after the run).
    virtual bool waitUntilIdle(double seconds) = 0;
};

// The active social platform, or nullptr when none is active.
GameServices* activeSocialPlatform();

// The game-services identifiers of this application, from the settings file.
struct GameServicesSettings {
    std::string leaderboardId = "CgkIskarvel0EAIQAQ";  // 18 characters
    // The scores service ("http://127.0.0.1:8470"); empty: the simulated client of this machine.
    std::string servicesUrl;
    bool operator==(const GameServicesSettings&) const = default;
};

// The engine's client (made on first use, with the settings read at start).
GameServices& gameServices(Engine& engine);
const GameServicesSettings& gameServicesSettings(Engine& engine);
// The scores service a client talks to: the settings' `services_url`, or when that is empty,
// the platform's default (a browser page served beside the service: its own origin); empty for
// none (the simulated client).
std::string servicesUrlOf(const GameServicesSettings& settings);

}  // namespace sk
