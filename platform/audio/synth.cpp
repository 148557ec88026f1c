// The synthesiser's catalogue: clip names and the recipe each one renders with.

// ---- Includes -------------------------------------------------------------------------------
#include "platform/audio/synth.h"

namespace sk::synth {

// ---- Public functions -----------------------------------------------------------------------

const std::vector<std::string>& clipNames() {
    // clang-format off
    static const std::vector<std::string> names = {
        // The runner's effects and music.
        "coin", "land", "bonus", "death", "music", "hop", "tick", "go", "best", "purchase",
        "reward", "bonus1", "bonus2", "bonus3", "bonus4", "bonus5",
        // The archery duel's cues.
        "bow", "arrow_hit", "heart", "win", "lose", "jump", "happy", "angry", "hurt", "dead",
        "click", "duel_music",
    };
    // clang-format on
    return names;
}

std::vector<int16_t> render(std::string_view name) {
    if (name == "music") return renderMusic();
    if (name == "duel_music") return renderDuelMusic();
    return renderEffect(name);
}

bool loops(std::string_view name) {
    return name == "music" || name == "duel_music";
}

}  // namespace sk::synth
