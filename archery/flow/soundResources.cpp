// soundResources: loads a named clip and plays it on the scene's shared audio source.

// ---- Includes -------------------------------------------------------------------------------
#include "archery/flow/soundResources.h"

namespace sk {

// ---- Public functions -----------------------------------------------------------------------

void soundResources::play(const std::string& str) {
    clip = loadAudioClip(engine(), "sounds/" + str);
    PlayAudioClip();
}

void soundResources::PlayAudioClip() {
    if (!clip) {
        engine().log.error("1");
        return;
    }
    AudioSource* source = object().get<AudioSource>();
    if (!source) source = &object().add<AudioSource>();
    source->clip = clip;
    source->play();
}

}  // namespace sk
