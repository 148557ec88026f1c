// The mix levels of the game's clips.

// ---- Includes -------------------------------------------------------------------------------
#include "platform/audio/mix.h"

namespace sk::mix {

// ---- Internal helpers -----------------------------------------------------------------------

namespace {

struct Level {
    std::string_view name;  // under "sounds/"
    float level;
};

// Peak at full level × level × the source's volume gives the clip's share of the ceiling:
// the music 0.15 (a steady bed under everything), a landing 0.25 (the beat of the runner), the
// coin and bonus 0.11 each over it, the bounce's hop 0.07 and a new best's fanfare 0.15 with
// them, a death 0.11 (about as loud as a landing with its hop, a few dB over the music), the
// countdown 0.2-0.35, coins spent or paid 0.2, the archery cues 0.34-0.36, the win and lose
// screens 0.28, a click 0.05.
constexpr Level kLevels[] = {
    {"music", 0.5f},      {"land", 0.278f},    {"coin", 0.1375f},    {"bonus", 0.1375f},
    {"bonus1", 0.1375f},  {"bonus2", 0.1375f}, {"bonus3", 0.1375f},  {"bonus4", 0.1375f},
    {"bonus5", 0.1375f},  {"death", 0.14f},    {"hop", 0.1f},        {"tick", 0.4f},
    {"go", 0.25f},        {"best", 0.1875f},   {"purchase", 0.25f},  {"reward", 0.2f},
    {"duel_music", 0.6f}, {"bow", 0.44f},      {"arrow_hit", 0.38f}, {"heart", 0.46f},
    {"jump", 0.5f},       {"happy", 0.46f},    {"angry", 0.44f},     {"hurt", 0.44f},
    {"dead", 0.41f},      {"win", 0.35f},      {"lose", 0.35f},      {"click", 0.08f},
};

}  // namespace

// ---- Public functions -----------------------------------------------------------------------

float level(std::string_view path) {
    constexpr std::string_view kFolder = "sounds/";
    if (!path.starts_with(kFolder)) return 1.f;
    path.remove_prefix(kFolder.size());
    if (path.ends_with(".wav")) path.remove_suffix(4);
    for (const Level& l : kLevels)
        if (l.name == path) return l.level;
    return 1.f;
}

}  // namespace sk::mix
