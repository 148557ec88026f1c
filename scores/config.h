// The scores service's settings: where it listens, where it keeps its data, how many runs it
// verifies at once and the limits it holds every request to.
//
// Read once at start from a settings file (the `--settings FILE` flag, else
// $SKARVEL_SCORES_SETTINGS, else scores/scores.ini of the source tree when it exists, else built-in
// defaults), then every flag on the command line overrides the key of the same name:
// `--verify-seconds 5` sets `verify_seconds = 5`. The file has one `key = value` a line, `#` starts
// a comment line. A bad value, an unknown key or flag is one error line naming the fix, and the
// program exits 2: a service must not start on half a configuration.
#pragma once

// ---- Includes -------------------------------------------------------------------------------
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sk::scores {

// ---- Types ----------------------------------------------------------------------------------

struct ScoresConfig {
    std::string listen = "127.0.0.1";  // address to listen on (a reverse proxy adds TLS)
    int port = 8470;                   // 0 picks a free port (printed at start)
    // "sqlite:PATH" (WAL, one machine) or a PostgreSQL connection string ("postgresql://...").
    std::string database = "sqlite:scores.db";
    int httpThreads = 32;                // requests served at once
    int workers = 2;                     // verification workers (replays run at once)
    int queue = 16;                      // runs waiting for a worker; past it a submission gets 429
    double verifySeconds = 15;           // a replay running longer is cut off and refused
    int64_t maxRunFrames = 1296000;      // a run of more frames is refused unplayed (6 h at 60 fps)
    int64_t maxBodyBytes = 8 << 20;      // largest request body (a session's recording of 6 h)
    double requestTimeoutSeconds = 10;   // reading or writing one request
    int accountRequestsPerMinute = 120;  // every request carrying one account's token
    int addressRequestsPerMinute = 600;  // every request from one address
    int accountsPerAddressPerHour = 20;  // new accounts made from one address
    int submissionsPerAccountPerHour = 60;
    // The address of a reverse proxy whose X-Forwarded-For header names the client; empty
    // trusts no header (the peer's address is the client's).
    std::string trustedProxy;
    // What a finger cannot do (see docs/scores-service.md).
    double maxPressesPerSecond = 12;  // presses within any one second
    double minPressJitterMs = 4;      // spread of the gaps between presses below this: a machine
    int steadyRunPresses = 40;        // ...over this many presses in a row
};

// ---- Functions ------------------------------------------------------------------------------

// The settings text of every key with its default and what it means (for --help).
std::string describeSettings();
// Applies `key = value` lines of a settings file's text. Returns "" or one error line.
std::string applySettingsText(ScoresConfig& config, std::string_view text, std::string_view source);
// Applies one setting by key ("verify_seconds"). Returns "" or what the value should look like.
std::string applySetting(ScoresConfig& config, std::string_view key, std::string_view value);

// The outcome of reading the command line.
struct CommandLine {
    ScoresConfig config;
    bool help = false;
    std::string error;  // one line; the program prints it and exits 2
};
// Reads the settings file and the flags (argv[0] is skipped).
CommandLine parseCommandLine(const std::vector<std::string>& args);

}  // namespace sk::scores
