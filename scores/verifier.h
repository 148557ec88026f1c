// What the service needs of a replay: a recording in, the verdict of playing it again out.
//
// The service never trusts a recording's own figures: a verifier plays the recording with the
// game's headless simulation and reports the state the replay reached, the digest the recording
// claims, and the input it fed. verify() runs on a verification worker's thread, one recording
// per call; it may be called from several workers at once, each with its own recording. It must
// give up (Outcome::TooLong) once `deadline` has passed.
#pragma once

// ---- Includes -------------------------------------------------------------------------------
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sk::scores {

// ---- Types ----------------------------------------------------------------------------------

// One input event of a run, at the game time of the frame it arrived in.
struct RunInput {
    enum class Kind { Press, Drag, Release, Key };
    Kind kind = Kind::Press;
    double seconds = 0;  // game time of its frame, from the start of the run
    float x = 0, y = 0;  // position in the reference screen
    uint64_t frame = 0;  // the frame it arrived in
};

struct Verdict {
    enum class Outcome {
        Verified,      // the replay reached the digest the recording claims
        Mismatch,      // it reached another state: the recording was edited or forged
        Damaged,       // not a recording, truncated, or inconsistent
        OtherVersion,  // recorded by another version of the simulation
        NotRunner,     // a recording of another game or scene
        Autoplay,      // played by the game's own autoplay
        TooLong,       // the replay ran past its deadline
    };
    Outcome outcome = Outcome::Damaged;
    std::string detail;         // for the log: what the replay saw
    int64_t tiles = 0;          // the replay's final tiles (Verified only)
    std::string claimedDigest;  // the digest the recording ends with, as text
    std::string simulationVersion;
    uint64_t seed = 0;
    double seconds = 0;  // game time the run lasted
    std::vector<RunInput> inputs;
};

class RunVerifier {
  public:
    virtual ~RunVerifier() = default;
    // The simulation version this verifier replays.
    virtual std::string simulationVersion() const = 0;
    // Plays `recording` again headless and says what it reached.
    virtual Verdict verify(std::string_view recording,
                           std::chrono::steady_clock::time_point deadline) = 0;
};

}  // namespace sk::scores
