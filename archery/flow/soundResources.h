// soundResources: the one clip player of an archery scene, on the object tagged "gameManage"
// (the match manager's object in "gameMission", the menu's in "main"). Sound cues (sound.h)
// call play() when their animator state is entered.
//
// play(str) loads the clip at the resource path "sounds/" + str (no extension) and plays it on
// the object's own audio source, which is added on the first cue that plays when the scene gave
// none. All cues of a scene share that one source, so a new cue cuts off the clip still playing.
// A name with no clip behind it writes "1" to the error log and plays nothing; the source keeps
// the clip it had. The player does nothing when it is created, first runs or on any frame.
//
// It also holds the random source the cues draw their chances from: a stream of its own, seeded
// with a fixed number, so that the cues of a scene neither take numbers from the game's seeded
// source nor shift what the game draws (adding a cue leaves every match as it was).
#pragma once

// ---- Includes -------------------------------------------------------------------------------
#include <string>

#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/maths.h"

namespace sk {

class soundResources : public ComponentOf<soundResources> {
  public:
    SK_COMPONENT(soundResources)

    // The cues' random source (see the top of this file).
    Random chances{0x50c1a1u};

    // Loads the clip "sounds/" + str and plays it on the shared source.
    void play(const std::string& str);
    // Plays the loaded clip from its start on this object's audio source (added when missing);
    // without a clip, logs "1" as an error and plays nothing.
    void PlayAudioClip();

    // The clip most recently loaded by play(), or nullptr (for tests and debug views).
    const AudioClipRef& loadedClip() const { return clip; }

  private:
    AudioClipRef clip;
};

}  // namespace sk
