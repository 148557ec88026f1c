// The archery scenes' own sounds beside the animation cues: the duel's music loop and the
// buttons' click.

// ---- Includes -------------------------------------------------------------------------------
#include "content/archery/archery_parts.h"
#include "content/button_click.h"
#include "platform/audio.h"

namespace sk::archery_content {

// ---- Public functions -----------------------------------------------------------------------

void buildDuelSounds(Engine& e) {
    SceneObject& music = e.createObject("Music");
    AudioSource& loop = music.add<AudioSource>();
    loop.clip = loadAudioClip(e, "sounds/duel_music");
    loop.loop = true;
    loop.volume = kDuelMusicVolume;
    loop.playOnFirstRun = true;
    useButtonClick(e);
}

}  // namespace sk::archery_content
