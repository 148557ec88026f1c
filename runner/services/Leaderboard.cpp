// Leaderboard: sign-in, score submission and the leaderboard screen.

// ---- Includes -------------------------------------------------------------------------------
#include "runner/services/Leaderboard.h"

namespace sk {

int Leaderboard::lastScore = 0;
int64_t Leaderboard::submissions = 0;

// ---- Internal helpers -----------------------------------------------------------------------

namespace {

// The one completion callback of every score report.
void scoreReported(bool success) {
    // A plain function holding no state, so it looks the active client up again when the answer
    // arrives; if there is none by then, the result is not logged.
    if (GameServices* client = activeSocialPlatform())
        client->engine().log.error(std::string("Add score: ") + (success ? "True" : "False"));
}

}  // namespace

// ---- Public functions -----------------------------------------------------------------------

std::string Leaderboard::maskEmail(const std::string& address) {
    // Splits at the first '@'. A text "name" without one gives "n***"; with '@' at index 0 there
    // is no first character to show, so the result is "***" followed by the whole text.
    if (address.empty()) return "";
    const auto at = address.find('@');
    if (at == std::string::npos) return address.substr(0, 1) + "***";
    return address.substr(0, at == 0 ? 0 : 1) + "***" + address.substr(at);
}

void Leaderboard::declareOperations() {
    addOperation("ShowLeaderboardUI", [this] { ShowLeaderboardUI(); });
    addRoutineOperation("SignIn", [this] { return SignIn(); });
}

// The configuration goes in before activation. Until activate() has run, AddScoreToLeaderboard may
// find no active platform and submit nothing.
void Leaderboard::created() {
    GameServices& client = gameServices(engine());
    client.initialize(config);
    client.setDebugLogging(true);
    client.activate();
    startRoutine("SignIn", SignIn());
}

Routine Leaderboard::SignIn() {
    co_await waitSeconds(0);
    LocalPlayer& player = gameServices(engine()).localPlayer();
    if (player.authenticated()) {
        engine().log.error("BrivoAlreadyAuthenticated");
        co_return;
    }
    // The answer may come after this component is gone; the Ref then yields null and the answer is
    // dropped.
    player.authenticate([self = Ref<Leaderboard>(this)](bool success) {
        if (Leaderboard* l = self.get()) l->signInDone(success);
    });
}

// On failure userName and email keep the values they had.
void Leaderboard::signInDone(bool success) {
    Log& log = engine().log;
    if (!success) {
        log.error("BrivoNOT AUthenticated");
        return;
    }
    log.error("Brivoauthenticating");
    LocalPlayer& player = gameServices(engine()).localPlayer();
    userName = player.userName();
    email = player.email();
    // Only the masked form goes to the log; the field holds the full address.
    log.error("Brivo" + maskEmail(email));
    log.error("Brivo" + userName);
    log.error("BrivoAuthenticationDone");
}

// Both counters change before the client check, so calls made without a client are counted too.
void Leaderboard::AddScoreToLeaderboard(int score) {
    lastScore = score;
    ++submissions;
    GameServices* client = activeSocialPlatform();
    if (!client) return;  // no client set up: nothing to submit to
    Engine& e = client->engine();
    e.log.error("Veltra score uploading");
    client->reportScore(score, gameServicesSettings(e).leaderboardId, &scoreReported);
}

void Leaderboard::ShowLeaderboardUI() {
    engine().log.error("Show LB UI");
    gameServices(engine()).showLeaderboardUI();
}

}  // namespace sk
