// The sound generator: writes the game's synthesised clips as WAV files. Run at build time:
//     sk_soundgen OUTPUT_DIR NAME...
// writes OUTPUT_DIR/NAME.wav for each name (every clip of the catalogue when no name is given),
// and fails when a name has no recipe, so that the build's list and the catalogue stay in step.

// ---- Includes -------------------------------------------------------------------------------
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/audio/synth.h"
#include "platform/audio/synth_dsp.h"
#include "platform/audio/wav.h"

// ---- Public functions -----------------------------------------------------------------------

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_DIR [NAME...]\n", argv[0]);
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    std::vector<std::string> names(argv + 2, argv + argc);
    if (names.empty()) names = sk::synth::clipNames();
    int failures = 0;
    for (const std::string& name : names) {
        const std::vector<int16_t> samples = sk::synth::render(name);
        const std::string path = (dir / (name + ".wav")).string();
        if (samples.empty()) {
            std::fprintf(stderr, "sk_soundgen: no recipe for \"%s\"; add it to synth.cpp\n",
                         name.c_str());
            ++failures;
        } else if (!sk::wav::writeFile(path, samples, sk::synth::kSampleRate, 1)) {
            std::fprintf(stderr, "sk_soundgen: cannot write %s\n", path.c_str());
            ++failures;
        }
    }
    return failures ? 1 : 0;
}
