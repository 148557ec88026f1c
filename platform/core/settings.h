// The application's settings file: the identifiers of the outside services (ad units,
// leaderboard, store page, product name) and how the simulated services behave (latencies,
// failure rates, the simulated player).
//
// The file is read once, when the engine's services start (SimServices), from the path that
// settingsPath() gives: $SKARVEL_SETTINGS when set, else settings/skarvel.ini of the source tree.
// Its format, one setting a line:
//     # a comment            (lines starting with # or ; are skipped, as are blank lines)
//     [section]
//     key = value            (a value may be "quoted" to keep spaces or a #; otherwise a
//                             space followed by # starts a comment)
// The sections and keys are those of the shipped settings/skarvel.ini. A missing file, an
// unknown section or key, or a value of the wrong form gives ONE error line naming the file,
// the line and the fix, and then every setting takes its built-in default (a file is used whole
// or not at all, so that a typo cannot silently mix two configurations). So does a file that is
// not a regular file (a device, a pipe) or is larger than 1 MB: it is not read at all.
#pragma once

// ---- Includes -------------------------------------------------------------------------------
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/ads.h"
#include "platform/game_services.h"
#include "platform/share.h"

namespace sk {

// ---- Types ----------------------------------------------------------------------------------

// Who closes a full-screen ad that is on screen.
enum class AdAutoClose {
    Headless,  // the ad closes itself when no one is there: a run without a window, or autoplay
    Always,    // the ad always closes itself
    Never,     // the ad stays until its close button is pressed
};

// How the simulated ad network behaves. Times in seconds of real time.
struct SimAdBehaviour {
    double loadLatency = 1.0;        // from a load request to its outcome
    double bannerFailureRate = 0.0;  // probability that a load fails, 0..1
    double interstitialFailureRate = 0.1;
    double rewardFailureRate = 0.2;
    double videoSeconds = 5.0;   // the rewarded video's countdown before it pays
    Reward reward{50, "coins"};  // what a watched video reports (what the game pays for it)
    AdAutoClose autoClose = AdAutoClose::Headless;
    double closeAfter = 0.5;  // an ad that closes itself does so this long after it
                              // appeared (a video: after it paid)
    // Interstitial pacing, as ad networks cap frequency: none in the first seconds of a session
    // (from the SDK's initialisation), a least gap between two, and a short pause between the
    // game's show call and the ad covering the screen (the player sees what just happened).
    double interstitialFirstAfter = 60;
    double interstitialMinInterval = 45;
    double interstitialShowDelay = 1.5;
    uint64_t seed = 1;  // of the load outcomes
    bool operator==(const SimAdBehaviour&) const = default;
};

// How the simulated game-services client behaves. Times in seconds of real time.
struct SimGameServicesBehaviour {
    bool signedInAtStart = false;  // the player signed in on an earlier run
    double signInLatency = 0.8;
    bool signInSucceeds = true;
    double scoreLatency = 0.3;  // from a score report to its answer (at most 10)
    double scoreFailureRate = 0.0;
    std::string userName = "Player";
    std::string email = "player@example.com";
    // Where the scores are kept: "auto" (beside the save store's file, or in memory when the
    // store is in memory), "memory", or a file path.
    std::string scoresFile = "auto";
    uint64_t seed = 1;  // of the score failures
    bool operator==(const SimGameServicesBehaviour&) const = default;
};

struct ServiceSettings {
    std::string productName = "Skarvel";
    AdSettings ads;
    GameServicesSettings games;
    StorePageSettings storePage;
    SimAdBehaviour simAds;
    SimGameServicesBehaviour simGames;
    // Whole values compare field by field (a field added later is compared too).
    bool operator==(const ServiceSettings&) const = default;
};

// ---- Functions ------------------------------------------------------------------------------

// The settings file to read: $SKARVEL_SETTINGS, else <source tree>/settings/skarvel.ini.
std::string settingsPath();
// Parses settings text (`source` names it in errors). On a problem returns the defaults and
// sets `error` to one line naming the line and the fix; `error` is empty on success.
ServiceSettings parseServiceSettings(std::string_view text, std::string_view source,
                                     std::string& error);
// Reads and parses a settings file, as parseServiceSettings (a missing file is an error too).
ServiceSettings readServiceSettings(const std::string& path, std::string& error);

}  // namespace sk
