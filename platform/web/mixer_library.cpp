// SDL2_mixer linked into the browser's module: the table is filled at once.

// ---- Includes -------------------------------------------------------------------------------
#include "platform/audio/mixer_library.h"

namespace sk {

// ---- Internal helpers -----------------------------------------------------------------------

namespace {

const MixerLibrary kLinked{
    &Mix_OpenAudio, &Mix_CloseAudio,       &Mix_QuerySpec,   &Mix_AllocateChannels, &Mix_LoadWAV_RW,
    &Mix_FreeChunk, &Mix_PlayChannelTimed, &Mix_HaltChannel, &Mix_Volume,           &Mix_Playing,
    &Mix_Pause,     &Mix_Resume,           &Mix_PauseMusic,  &Mix_ResumeMusic};

}  // namespace

// ---- Public functions -----------------------------------------------------------------------

const MixerLibrary* loadMixerLibrary(std::string&) {
    return &kLinked;
}

const MixerLibrary* loadedMixerLibrary() {
    return &kLinked;
}

}  // namespace sk
