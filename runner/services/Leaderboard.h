// Leaderboard: connects the runner game to the game-services client and its one leaderboard.
//
// Constructed: builds the client configuration, with the e-mail request on. Created: sets the
// client up with it, switches its debug logging on, makes it the active social platform, and
// starts the routine SignIn. SignIn waits zero seconds (so it goes on in a later frame), then
// logs "BrivoAlreadyAuthenticated" if the player is signed in, else starts the sign-in; its
// answer logs "BrivoNOT AUthenticated", or "Brivoauthenticating" and then the e-mail address,
// the user name and "BrivoAuthenticationDone" (each after "Brivo"). The address is personal
// data, so it is logged masked: its first character, "***" and its domain.
//
// `AddScoreToLeaderboard(score)` is a class-level operation (no instance needed): it logs "Veltra
// score uploading" and reports the score to the leaderboard of the settings through the active
// social platform, with one completion callback for every report that logs "Add score: True" or
// "Add score: False". It submits on every call, signed in or not: the runner calls it in every
// physics step while dead. `ShowLeaderboardUI()` logs "Show LB UI" and opens the client's
// leaderboard screen. Every line goes to the engine's error log.
//
// `lastScore` and `submissions` count the calls (tests and the report read them).
#pragma once

// ---- Includes -------------------------------------------------------------------------------
#include <cstdint>
#include <string>

#include "platform/engine.h"
#include "platform/game_services.h"

namespace sk {

class Leaderboard : public ComponentOf<Leaderboard> {
  public:
    SK_COMPONENT(Leaderboard)

    // ---- Fields, in declaration order ----
    std::string userName;  // the signed-in player's display name
    std::string email;     // the signed-in player's e-mail address
    GameServicesConfig config = GameServicesConfig::defaults().withEmailRequest();

    // ---- Hooks ----
    void created() override;
    void declareOperations() override;

    // ---- Operations ----
    // Submits `score` to the leaderboard.
    static void AddScoreToLeaderboard(int score);
    // Opens the client's leaderboard screen.
    void ShowLeaderboardUI();

    // The last score submitted and the number of submissions so far.
    static int lastScore;
    static int64_t submissions;

    // An e-mail address as the log may show it: "p***@example.com".
    static std::string maskEmail(const std::string& address);

  private:
    Routine SignIn();
    void signInDone(bool success);
};

}  // namespace sk
