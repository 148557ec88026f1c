// The click every button press of both games makes: one audio source kept across scene loads
// (so that a button that loads a scene is still heard), played by the UI's button hook.
#pragma once

// ---- Includes -------------------------------------------------------------------------------
#include "platform/audio.h"
#include "platform/engine.h"

namespace sk {

// Makes the click's source on first use (the object "ButtonClick", clip "sounds/click"), hooks
// it to every button click of the UI, and sets its volume to 1 as a newly built scene has it.
// A scene with an effects mute adds the returned source to its effect sources.
AudioSource& useButtonClick(Engine& engine);

}  // namespace sk
