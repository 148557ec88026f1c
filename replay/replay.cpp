// Replaying a recording headless, and the result as JSON.

// ---- Includes -------------------------------------------------------------------------------
#include <chrono>
#include <cstdio>
#include <sstream>

#include "replay/replay.h"

#include "content/scenes.h"
#include "platform/core/harness.h"
#include "replay/recorder.h"
#include "replay/run_start.h"
#include "replay/state_digest.h"

namespace sk::replay {

// ---- Internal helpers -----------------------------------------------------------------------

namespace {

// The game's simulation version: raised whenever a change would play a recording differently
// (rules, tuning, physics, maths). Recordings of another version are refused.
//   1  the first recordings
//   2  one maths library on every platform (musl's), the stroke planner's ties broken by index
constexpr uint32_t kSimulationVersion = 2;

std::string hex(uint64_t v) {
    // Sixteen digits and the terminating zero fill the 17 bytes exactly. The zero padding gives
    // every digest the same width: 255 comes out as 00000000000000ff.
    char b[17];
    std::snprintf(b, sizeof b, "%016llx", static_cast<unsigned long long>(v));
    return b;
}

// Quotes a string for JSON. Only the quote, the backslash and the bytes below 0x20 are rewritten;
// all others are copied one by one, so UTF-8 sequences stay whole.
std::string jsonText(std::string_view s) {
    std::string o = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') {
            o += '\\';
            o += c;
        } else if (uint8_t(c) < 0x20) {
            char b[8];
            std::snprintf(b, sizeof b, "\\u%04x", unsigned(uint8_t(c)));
            o += b;
        } else {
            // Bytes of 0x80 and above reach this branch because the test casts to uint8_t first.
            // Where char is signed they would otherwise be negative and pass for control
            // characters.
            o += c;
        }
    }
    return o + "\"";
}

}  // namespace

// ---- Public functions -----------------------------------------------------------------------

uint32_t simulationVersion() {
    return kSimulationVersion;
}

ReplayResult replayHeadless(const Recording& r, const ReplayLimits& limits) {
    const auto start = std::chrono::steady_clock::now();
    // The outcome starts as Refused, so each early return below only has to fill in the error.
    ReplayResult out;
    out.simulationVersion = kSimulationVersion;
    out.recorded = r.final;
    if (r.simulationVersion != kSimulationVersion) {
        out.error = "the recording is of simulation version " +
                    std::to_string(r.simulationVersion) + "; this build plays version " +
                    std::to_string(kSimulationVersion);
        return out;
    }
    // Checked before an engine is made, so a refusal costs nothing. A recording of exactly
    // maxFrames frames still runs.
    if (r.frames.size() > limits.maxFrames) {
        out.error = "the recording runs " + std::to_string(r.frames.size()) +
                    " frames, more than the cap of " + std::to_string(limits.maxFrames);
        return out;
    }
    HarnessOptions ho;
    ho.fps = int(r.fps);
    ho.seed = r.seed;
    ho.screen = vec2(r.screenWidth, r.screenHeight);
    Harness h(ho);
    Engine& e = h.engine;
    e.log.setEcho(false);
    registerContent(e);
    if (!e.scenes.findByNameOrNumber(r.scene)) {
        out.error =
            "the recording starts scene \"" + r.scene + "\", which this build does not have";
        return out;
    }
    // The order matters: restoreRunStart needs a started engine on which no scene has been built,
    // so the scene is loaded only after it.
    startEngine(e, r);
    preloadClips(e);
    // out.error carries the reason out of restoreRunStart and is then put behind the prefix.
    if (r.runStart && !restoreRunStart(e, *r.runStart, out.error)) {
        out.error = "the run's start cannot be set up: " + out.error;
        return out;
    }
    Player player(e, r);
    e.loadSceneNow(r.scene);
    // A run's recording starts in the frame its scene was built in, which ends here.
    if (r.runStart) e.time.endFrame();
    while (!player.done()) h.step(1);
    out.frames = player.framesPlayed();
    out.gameSeconds = e.time.gameTime();
    out.replayed = finalState(e);
    // A differing checkpoint takes precedence over the final digest, since it narrows down where
    // the two parted. Without an earlier match, lastMatchingFrame is 0 and matchedBefore says that
    // this 0 is no frame.
    if (const auto& d = player.difference()) {
        out.outcome = Outcome::Differs;
        out.firstDifferingFrame = d->frame;
        out.matchedBefore = d->before.has_value();
        out.lastMatchingFrame = d->before.value_or(0);
    } else if (out.replayed.digest != r.final.digest) {
        // Here no checkpoint differed, so the last one is the last match. Its frame is counted
        // from 0: three checkpoints at an interval of 60 give 3 * 60 - 1 = 179.
        out.outcome = Outcome::Differs;
        out.firstDifferingFrame = out.frames;
        out.matchedBefore = !r.checkpoints.empty();
        out.lastMatchingFrame =
            r.checkpoints.empty() ? 0 : r.checkpoints.size() * r.checkpointInterval - 1;
    } else {
        out.outcome = Outcome::Match;
    }
    out.wallSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return out;
}

ReplayResult replayBytes(std::span<const uint8_t> bytes, const ReplayLimits& limits) {
    ParseResult parsed = parseRecording(bytes);
    if (!parsed.recording) {
        ReplayResult out;
        out.simulationVersion = kSimulationVersion;
        out.error = parsed.error;
        return out;
    }
    return replayHeadless(*parsed.recording, limits);
}

std::string resultJson(const ReplayResult& r) {
    std::ostringstream o;
    // With std::fixed this means six decimals for the two durations, so 12.5 seconds prints as
    // 12.500000 and never in exponent form.
    o.precision(6);
    o << std::fixed;
    const char* outcome = r.outcome == Outcome::Match     ? "match"
                          : r.outcome == Outcome::Differs ? "differs"
                                                          : "refused";
    o << "{\"outcome\":\"" << outcome << "\"";
    if (!r.error.empty()) o << ",\"error\":" << jsonText(r.error);
    // last_matching_frame is left out when nothing matched, so a reader cannot take the default 0
    // for a match at frame 0.
    if (r.outcome == Outcome::Differs) {
        o << ",\"first_differing_frame\":" << r.firstDifferingFrame;
        if (r.matchedBefore) o << ",\"last_matching_frame\":" << r.lastMatchingFrame;
    }
    // The digests go out as strings because many JSON readers hold numbers as doubles, which
    // cannot carry all 64 bits.
    if (r.outcome != Outcome::Refused) {
        o << ",\"tiles\":" << r.replayed.tiles << ",\"coins\":" << r.replayed.coins
          << ",\"best\":" << r.replayed.best << ",\"digest\":\"" << hex(r.replayed.digest)
          << "\",\"recorded_digest\":\"" << hex(r.recorded.digest) << "\",\"frames\":" << r.frames
          << ",\"game_seconds\":" << r.gameSeconds << ",\"wall_seconds\":" << r.wallSeconds;
    }
    o << ",\"simulation_version\":" << r.simulationVersion << "}";
    return o.str();
}

}  // namespace sk::replay
