// Loading clips by resource path in the browser: "sounds/NAME" is synthesised on the device by
// the sound generator's own recipes (platform/audio/synth.h), so the download carries no sound
// at all (the two music loops alone would be most of it). The page synthesises them in a Web
// Worker (web/synth_worker.js) after the first frame and hands each over with
// skarvel_clip_arrived(); a clip asked for before is handed out late (empty, `late` set: a
// looping sound waits for it, see platform/audio.h). Where no worker can run, the page calls
// skarvel_clips_synthesise() and they are made here, on the page's thread. A WAV file at
// sounds/NAME.wav under the asset folder, when one is there, is read instead.

// ---- Includes -------------------------------------------------------------------------------
#include <emscripten.h>

#include <algorithm>
#include <filesystem>
#include <map>

#include "platform/audio.h"
#include "platform/audio/mix.h"
#include "platform/audio/synth.h"
#include "platform/audio/synth_dsp.h"
#include "platform/audio/wav.h"

namespace sk {

// ---- Internal helpers -----------------------------------------------------------------------

namespace {

std::string fileOf(const std::string& dir, std::string_view path) {
    std::string file = dir + "/" + std::string(path);
    if (!path.ends_with(".wav")) file += ".wav";
    return file;
}

// The generator's name of a clip at "sounds/NAME" (or "sounds/NAME.wav"); empty for another path.
std::string recipeOf(std::string_view path) {
    constexpr std::string_view folder = "sounds/";
    if (!path.starts_with(folder)) return {};
    path.remove_prefix(folder.size());
    if (path.ends_with(".wav")) path.remove_suffix(4);
    const auto& names = synth::clipNames();
    return std::find(names.begin(), names.end(), path) != names.end() ? std::string(path) : "";
}

// The clips of the page, by recipe name: those handed out late and waiting for their samples,
// and the samples that came before anyone asked. One set for the page (an engine made later
// finds what came).
struct Clips {
    std::map<std::string, std::vector<std::shared_ptr<AudioClip>>> waiting;
    std::map<std::string, std::vector<int16_t>> arrived;
    bool synthesiseHere = false;  // no worker: made on the page's thread when asked for
};

Clips& clips() {
    static Clips* c = new Clips;
    return *c;
}

void fill(AudioClip& clip, const std::vector<int16_t>& samples) {
    clip.samples = samples;
    clip.sampleRate = synth::kSampleRate;
    clip.channels = 1;
    clip.late = false;
}

}  // namespace

// ---- Public functions -----------------------------------------------------------------------

AudioClipRef AudioSystem::load(std::string_view path) {
    auto missing = [&](const std::string& why) {
        engine_.log.error("audio: no clip \"" + std::string(path) + "\" (" + why +
                          "); check the name, or add the clip to the sound generator");
        return nullptr;
    };
    if (auto it = clips_.find(path); it != clips_.end())
        return it->second ? it->second : missing("no recipe and no file");
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::string(path);
    clip->mixLevel = mix::level(path);
    const std::string file = fileOf(assetDir_, path);
    const std::string recipe = recipeOf(path);
    std::error_code ec;
    Clips& page = clips();
    if (std::filesystem::is_regular_file(file, ec)) {
        wav::Pcm pcm;
        std::string error;
        if (!wav::readFile(file, pcm, error)) {
            clips_.emplace(std::string(path), nullptr);
            return missing(file + ": " + error);
        }
        clip->sampleRate = pcm.sampleRate;
        clip->channels = pcm.channels;
        clip->samples = std::move(pcm.samples);
    } else if (recipe.empty()) {
        clips_.emplace(std::string(path), nullptr);
        return missing("no recipe and no file " + file);
    } else if (auto got = page.arrived.find(recipe); got != page.arrived.end()) {
        fill(*clip, got->second);
    } else if (page.synthesiseHere) {
        fill(*clip, synth::render(recipe));
    } else {
        clip->late = true;
        page.waiting[recipe].push_back(clip);
    }
    clips_.emplace(std::string(path), clip);
    return clip;
}

void AudioSystem::addClip(std::string path, AudioClipRef clip) {
    clips_.insert_or_assign(std::move(path), std::move(clip));
}

AudioClipRef loadAudioClip(Engine& engine, std::string_view path) {
    return AudioSystem::of(engine).load(path);
}

}  // namespace sk

extern "C" {

// The samples of clip `name` (mono, 44.1 kHz), made by the page's worker: the clips waiting for
// them get them now (their loops start in the next pass), and a later load finds them. 1 when
// `name` is a clip of the catalogue.
EMSCRIPTEN_KEEPALIVE int skarvel_clip_arrived(const char* name, const int16_t* samples, int count) {
    if (!name || count < 0 || (count > 0 && !samples)) return 0;
    const std::string recipe = sk::recipeOf(std::string("sounds/") + name);
    if (recipe.empty()) return 0;
    sk::Clips& page = sk::clips();
    std::vector<int16_t>& kept = page.arrived[recipe];
    kept.assign(samples, samples + count);
    if (auto it = page.waiting.find(recipe); it != page.waiting.end()) {
        for (auto& clip : it->second) sk::fill(*clip, kept);
        page.waiting.erase(it);
    }
    return 1;
}

// No worker: the clips waiting are made now, and those asked for later at once, on this thread.
EMSCRIPTEN_KEEPALIVE void skarvel_clips_synthesise() {
    sk::Clips& page = sk::clips();
    page.synthesiseHere = true;
    for (auto& [recipe, waiting] : page.waiting) {
        const std::vector<int16_t> samples = sk::synth::render(recipe);
        for (auto& clip : waiting) sk::fill(*clip, samples);
    }
    page.waiting.clear();
}

}  // extern "C"
