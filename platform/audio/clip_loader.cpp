// Loading clips by resource path: "sounds/NAME" is sounds/NAME.wav under the asset folder.

// ---- Includes -------------------------------------------------------------------------------
#include "platform/audio.h"
#include "platform/audio/mix.h"
#include "platform/audio/wav.h"

namespace sk {

// ---- Internal helpers -----------------------------------------------------------------------

namespace {

// Clips are read from disk on first request and then served from a cache keyed by the path exactly
// as given. So "sounds/land" and "sounds/land.wav" name the same file but fill two entries. Clips
// registered from code enter the same cache and are found before any file is tried.
std::string fileOf(const std::string& dir, std::string_view path) {
    std::string file = dir + "/" + std::string(path);
    if (!path.ends_with(".wav")) file += ".wav";
    return file;
}

}  // namespace

// ---- Public functions -----------------------------------------------------------------------

AudioClipRef AudioSystem::load(std::string_view path) {
    auto missing = [&](const std::string& why) {
        engine_.log.error("audio: no clip \"" + std::string(path) + "\" (" + why +
                          "); check the name, or add the clip to the sound generator");
        return nullptr;
    };
    const std::string file = fileOf(assetDir_, path);
    // A null entry records an earlier failed read: the file is not tried again, but the error is
    // logged on every request.
    if (auto it = clips_.find(path); it != clips_.end())
        return it->second ? it->second : missing(file + " was not found");
    wav::Pcm pcm;
    std::string error;
    if (!wav::readFile(file, pcm, error)) {
        clips_.emplace(std::string(path), nullptr);
        return missing(file + ": " + error);
    }
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::string(path);
    clip->sampleRate = pcm.sampleRate;
    clip->channels = pcm.channels;
    clip->samples = std::move(pcm.samples);
    // Looked up by resource path, so "sounds/land" gets 0.333 and an unlisted path 1.
    clip->mixLevel = mix::level(path);
    clips_.emplace(std::string(path), clip);
    return clip;
}

// Replaces any entry under this path, including the null left by a failed load; mixLevel stays as
// the caller set it.
void AudioSystem::addClip(std::string path, AudioClipRef clip) {
    clips_.insert_or_assign(std::move(path), std::move(clip));
}

AudioClipRef loadAudioClip(Engine& engine, std::string_view path) {
    return AudioSystem::of(engine).load(path);
}

}  // namespace sk
