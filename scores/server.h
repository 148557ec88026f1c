// The scores service's HTTP + JSON API.
//
//   POST /api/v1/accounts          {"name"?}            → 201 {"token","id","name","tag"}
//   GET  /api/v1/me                                     → {"id","name","tag","shared"}
//   PUT  /api/v1/me/name           {"name"}             → {"id","name","tag","shared"}
//   POST /api/v1/runs              {"recording","tiles"} → 200 {"status":"recorded",...}
//   GET  /api/v1/boards/runner?period=all|week          → {"title","top","me","around",...}
//   GET  /api/v1/health                                 → {"status":"ok",...}
//
// Requests carrying an account name it in `Authorization: Bearer TOKEN`. Every refusal is an
// answer {"error": CODE, "reason": TEXT}, where TEXT is a sentence the game shows as it stands,
// and one line in the log (never the token, never a header). A submission is answered only after
// its replay: 200 once the run is committed to the database, 409 for a run submitted before,
// 422 for a run the replay refused, 429 with Retry-After when the verification queue is full or a
// rate limit is reached, 503 when the database fails.
//
// The server runs on threads of its own (start() returns at once); stop() ends it.
#pragma once

// ---- Includes -------------------------------------------------------------------------------
#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "scores/config.h"
#include "scores/database.h"
#include "scores/verifier.h"

namespace sk::scores {

// Where the server's time comes from; tests step both.
struct ServerClock {
    std::function<int64_t()> wallSeconds;   // Unix seconds: weeks, stamps
    std::function<double()> steadySeconds;  // rate limits
    static ServerClock system();
};

class ScoresServer {
  public:
    // `log` gets one line per event worth keeping (start, refusals, failures); it must outlive
    // the server. Throws DatabaseError when the database cannot be opened.
    ScoresServer(const ScoresConfig& config, std::unique_ptr<Database> database,
                 RunVerifier& verifier, std::ostream& log,
                 ServerClock clock = ServerClock::system());
    ~ScoresServer();
    ScoresServer(const ScoresServer&) = delete;
    ScoresServer& operator=(const ScoresServer&) = delete;

    // Binds and starts serving on threads of its own; returns the port, or -1 (and a log line)
    // when the address cannot be bound.
    int start();
    // Serves on the calling thread until stop() (from a signal's thread, say).
    void wait();
    void stop();
    Database& database();

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Decodes base64 (standard alphabet, padding optional); false on any other character.
bool decodeBase64(std::string_view text, std::string& out);
std::string encodeBase64(std::string_view bytes);

}  // namespace sk::scores
