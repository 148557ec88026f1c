// The sound synthesiser: every clip the two games play, made by our own code.
//
// Each clip is rendered from a recipe (synth_effects.cpp, synth_music.cpp) as 16-bit mono PCM
// at 44.1 kHz, deterministically. The sound generator (soundgen.cpp) writes them at build time as
// ${SKARVEL_ASSET_DIR}/sounds/NAME.wav, where the clip loader finds them by the resource path
// "sounds/NAME".
//
// The clips: coin (two quick rising blips), land (a low thud), bonus (a bell chime), death (a
// falling wail), music (a 32-bar tune with bass and drums that loops without a seam), bow (a
// string twang and a whoosh), arrow_hit (a wooden thunk), heart (a rising sparkle), win (a
// fanfare), lose (a falling "wah wah wah"), jump (a rising sweep), happy (a cheerful upward
// call), angry (a growl), hurt (a short falling cry), dead (a fall and a groan), click (a tick),
// duel_music (the archery duel's music: a lute, a flute tune and a frame drum), hop (the jump's
// sweep, for the runner's bounces at a level of their own in the mix), tick
// (the countdown's knock), go (its last beat), best (a new best score's fanfare), purchase (a
// register's "ka-ching"), reward (a shower of coins paid out), bonus1 … bonus5 (the bonus chime
// one to five notes up the scale, for a streak's later landings).
#pragma once

// ---- Includes -------------------------------------------------------------------------------
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sk::synth {

// The names of every clip, in the order the generator writes them.
const std::vector<std::string>& clipNames();
// The samples of clip `name` (mono, 44.1 kHz); empty when no clip has that name.
std::vector<int16_t> render(std::string_view name);
// True for clips made to play in a loop (their end joins their start).
bool loops(std::string_view name);

// Recipes, by family (called through render()).
std::vector<int16_t> renderEffect(std::string_view name);
std::vector<int16_t> renderMusic();      // the runner's loop
std::vector<int16_t> renderDuelMusic();  // the archery duel's loop

}  // namespace sk::synth
