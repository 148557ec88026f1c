// SDL2_mixer as the audio backend and the window reach it: through this table of its calls.
//
// Where libraries are linked at run time (the desktop), the mixer is loaded the first time the
// audio device is opened, not at the program's start: a window run shows its first frame before
// it opens the device, and the mixer brings about twenty codec libraries with it, whose loading
// (and their symbols, which every library loaded after them is linked against) would otherwise
// come before that frame. A browser build links the mixer in and fills the table at once.
// Main thread.
#pragma once

// ---- Includes -------------------------------------------------------------------------------
#include <string>

#include <SDL.h>
#include <SDL_mixer.h>

namespace sk {

// ---- Types ----------------------------------------------------------------------------------

// The mixer's calls that the game makes, each as SDL2_mixer declares it.
struct MixerLibrary {
    decltype(&Mix_OpenAudio) openAudio;
    decltype(&Mix_CloseAudio) closeAudio;
    decltype(&Mix_QuerySpec) querySpec;
    decltype(&Mix_AllocateChannels) allocateChannels;
    decltype(&Mix_LoadWAV_RW) loadWavRw;
    decltype(&Mix_FreeChunk) freeChunk;
    decltype(&Mix_PlayChannelTimed) playChannelTimed;
    decltype(&Mix_HaltChannel) haltChannel;
    decltype(&Mix_Volume) volume;
    decltype(&Mix_Playing) playing;
    decltype(&Mix_Pause) pause;
    decltype(&Mix_Resume) resume;
    decltype(&Mix_PauseMusic) pauseMusic;
    decltype(&Mix_ResumeMusic) resumeMusic;
};

// ---- Functions ------------------------------------------------------------------------------

// The mixer, loaded now if it was not yet; nullptr, with the reason in `error`, when it cannot
// be loaded (the game then plays without sound).
const MixerLibrary* loadMixerLibrary(std::string& error);
// The mixer if it has been loaded, else nullptr: then nothing of it can be open either.
const MixerLibrary* loadedMixerLibrary();

}  // namespace sk
