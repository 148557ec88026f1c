// The sound generator for the page's Web Worker (web/synth_worker.js): the game's clips made by
// their recipes (platform/audio/synth.h) off the page's thread, after the first frame. Built as
// a module of its own (synth.js, synth.wasm), a small part of the game's.

// ---- Includes -------------------------------------------------------------------------------
#include <emscripten.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/audio/synth.h"

// ---- Public functions -----------------------------------------------------------------------

extern "C" {

// The number of clips in the catalogue, and the name of clip `i` (in the generator's order).
EMSCRIPTEN_KEEPALIVE int skarvel_synth_count() {
    return int(sk::synth::clipNames().size());
}

EMSCRIPTEN_KEEPALIVE const char* skarvel_synth_name(int i) {
    const auto& names = sk::synth::clipNames();
    return i >= 0 && size_t(i) < names.size() ? names[size_t(i)].c_str() : "";
}

// Renders clip `i` of the catalogue (mono 16-bit, 44.1 kHz): its samples, valid until the next
// call, and their number in *count (0 for no such clip).
EMSCRIPTEN_KEEPALIVE const int16_t* skarvel_synth_render(int i, int* count) {
    static std::vector<int16_t> samples;
    const auto& names = sk::synth::clipNames();
    samples = i >= 0 && size_t(i) < names.size() ? sk::synth::render(names[size_t(i)])
                                                 : std::vector<int16_t>{};
    *count = int(samples.size());
    return samples.data();
}

}  // extern "C"

int main() {
    return 0;
}
