// Recordings: what a run needs to be played again to the same state (docs/recording.md).
//
// A Recording is plain data: the start (scene, seed, screen, clock, settings, stored values),
// every frame's duration, the input stamped with its frame, the per-second digests and the final
// state. parseRecording() reads the file format and refuses, with one line, a file that is
// truncated, damaged, hand-edited, of another format or with absurd lengths; it never throws and
// never reads past the bytes given. encodeRecording() writes the format; a recording it wrote
// parses back to the same data.
#pragma once

// ---- Includes -------------------------------------------------------------------------------
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/store.h"
#include "platform/time.h"

namespace sk::replay {

// ---- Constants ------------------------------------------------------------------------------

// Format 1: a recording from the start of a session. Format 2: a run's recording from the frame
// its scene was built in, with the session's state then (RunStart). A recording is written in
// the oldest format that holds it; both are read.
inline constexpr uint16_t kFormatVersion = 1;
inline constexpr uint16_t kRunFormatVersion = 2;
inline constexpr uint32_t kMaxBodyBytes = 64u << 20;    // a body longer is refused
inline constexpr uint64_t kMaxFrames = 21'600'000;      // 100 hours at 60 fps
inline constexpr size_t kMaxSettingsBytes = 64u << 10;  // the settings text
inline constexpr size_t kMaxStoredValues = 100'000;     // keys of the store at the start
inline constexpr size_t kMaxNamedPositions = 64;        // positions in the final state

// ---- Types ----------------------------------------------------------------------------------

// One input event, stamped with the frame it belongs to (queued before that frame started).
struct InputEvent {
    enum class Kind : uint8_t { Press, Move, Release, Key, Screen };
    uint64_t frame = 0;
    Kind kind = Kind::Press;
    // Press / Move / Release: the position in eighths of a pixel of the 1080×1920 reference
    // screen. Screen: unused.
    int32_t x = 0, y = 0;
    uint8_t key = 0;              // Key: 0 Escape, 1 Delete, 2 F11
    float width = 0, height = 0;  // Screen: the screen's new size, pixels
    bool operator==(const InputEvent&) const = default;
};

// A world position of a named object in the final state (the runner, the archers).
struct NamedPosition {
    std::string name;
    float x = 0, y = 0, z = 0;
    bool operator==(const NamedPosition&) const = default;
};

// The state after the last frame: the report's figures, positions and the state digest.
struct FinalState {
    int64_t tiles = 0;  // the runner's tiles of the current run (the duel: arrows shot)
    int64_t coins = 0;  // the stored coin balance
    int64_t best = 0;   // the stored best (the duel: the highest level reached)
    std::vector<NamedPosition> positions;
    uint64_t digest = 0;
    bool operator==(const FinalState&) const = default;
};

// The state of a session just before a run's scene was built, which the run can see: what a
// replay of the run alone sets up on a fresh engine before it builds the scene
// (replay/run_start.h).
struct RunStart {
    Time::Saved time;                  // clocks, counters, accumulator, time scale
    std::array<uint64_t, 4> random{};  // the engine's random generator
    double clockSeconds = 0;           // the frames' durations before the cut (the local clock
                                       // of the run's frames reads startTicks + this + ...)
    uint64_t ticks = 0;                // the local clock at the cut
    std::vector<std::string> sessionFlags;
    std::vector<std::string> kept;  // the objects kept across loads, by name, in order
    // The simulated ad network.
    int32_t adsInitializeCalls = 0;
    std::string adsAppId;
    double adsSessionStart = -1, adsLastInterstitial = -1;
    std::string adsRandom;
    bool bannerShown = false, interstitialLoaded = false, videoLoaded = false;
    // The full-screen ad on screen or due (SimAdNetwork::Saved's fields).
    uint8_t adShowing = 0;  // 0 none, 1 an interstitial, 2 the video
    std::string adShowingUnit;
    uint8_t adScreen = 0;
    double adAppearsAt = -1, adCloseAt = -1, adVideoEnds = 0;
    // The ad manager's loads on their way: when each is answered (-1: none).
    double bannerLoadDue = -1, interstitialLoadDue = -1, videoLoadDue = -1;
    std::vector<double> orphanLoadDues;  // loads of ads no one holds any more (their numbers)
    uint8_t fullScreenLast = 0;  // the full-screen ad last shown: 0 none, 1 interstitial, 2 video
    // The simulated game services and their toast.
    bool signedIn = false;
    std::string toastText;
    double toastUntil = -1;
    bool toastVisible = false;
    bool operator==(const RunStart&) const = default;
};

struct Recording {
    uint16_t formatVersion = kFormatVersion;
    uint32_t simulationVersion = 0;
    std::string scene = "0";
    uint64_t seed = 1;
    uint32_t fps = 60;
    bool window = false;    // someone was at the screen (full-screen ads wait for a close)
    bool autoplay = false;  // the input came from the autoplayer
    uint32_t autoplayMiss = 0;
    float screenWidth = 1080.f, screenHeight = 1920.f;  // pixels, when the scene was built
    uint64_t startTicks = 0;                            // the local clock at the start (tick count)
    std::string settings;                               // the settings file's text
    std::vector<StoredValue> store;                     // sorted by key
    // Each frame's duration in seconds, as the game saw it (frames.size() frames ran).
    std::vector<double> frames;
    std::vector<InputEvent> events;  // in order of frame, then of arrival
    // The frame a viewer starts showing from: the frames before it run unseen (a kept run of
    // the runner starts at that run's own start, after the session's earlier runs). 0: all.
    uint64_t watchFrom = 0;
    uint32_t checkpointInterval = 60;
    std::vector<uint32_t> checkpoints;  // low 32 bits of the digest after each interval's frame
    FinalState final;
    // A run's recording: where it starts in the session (format 2); none: the session's start.
    std::optional<RunStart> runStart;
};

struct ParseResult {
    std::optional<Recording> recording;
    std::string error;  // one line saying what is wrong; empty when the recording was read
};

// ---- Public functions -----------------------------------------------------------------------

// Reads a recording file's bytes (see the top of this file for what is refused).
ParseResult parseRecording(std::span<const uint8_t> bytes);
// Writes a recording in the file format. Frame durations that are not 1/fps are kept to whole
// microseconds (the recorder feeds the game those values).
std::vector<uint8_t> encodeRecording(const Recording& recording);
// Reads a file (at most the format's largest) and parses it; errors name the file.
ParseResult readRecordingFile(const std::string& path);
// Writes a file whole (through a temporary beside it); false with `error` when it cannot.
bool writeRecordingFile(const std::string& path, const Recording& recording, std::string& error);

// The CRC-32 (IEEE) of bytes, as the format's trailer holds it.
uint32_t crc32(std::span<const uint8_t> bytes);

}  // namespace sk::replay
