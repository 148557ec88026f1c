// Loading clips by resource path in the browser: "sounds/NAME" is synthesised on the device by
// the sound generator's own recipes (platform/audio/synth.h) the first time it is asked for,
// so the download carries no sound at all (the two music loops alone would be most of it). A
// WAV file at sounds/NAME.wav under the asset folder, when one is there, is read instead.

// ---- Includes -------------------------------------------------------------------------------
#include <chrono>
#include <cstdio>
#include <filesystem>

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
std::string_view recipeOf(std::string_view path) {
    constexpr std::string_view folder = "sounds/";
    if (!path.starts_with(folder)) return {};
    path.remove_prefix(folder.size());
    if (path.ends_with(".wav")) path.remove_suffix(4);
    return path;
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
    const std::string file = fileOf(assetDir_, path);
    std::error_code ec;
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
    } else {
        const auto start = std::chrono::steady_clock::now();
        clip->samples = synth::render(recipeOf(path));
        if (clip->samples.empty()) {
            clips_.emplace(std::string(path), nullptr);
            return missing("no recipe and no file " + file);
        }
        clip->sampleRate = synth::kSampleRate;
        clip->channels = 1;
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count();
        char line[160];
        std::snprintf(line, sizeof line, "audio: synthesised \"%.*s\" (%.1f s) in %.0f ms",
                      int(path.size()), path.data(), clip->duration(), ms);
        engine_.log.info(line);
    }
    clip->mixLevel = mix::level(path);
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
