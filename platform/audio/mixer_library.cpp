// SDL2_mixer loaded at run time (dlopen) the first time the audio device is opened.

// ---- Includes -------------------------------------------------------------------------------
#include <dlfcn.h>

#include "platform/audio/mixer_library.h"

namespace sk {

// ---- Internal helpers -----------------------------------------------------------------------

namespace {

// Its name as the system's loader knows it, then the file the build was linked against.
constexpr const char* kNames[] = {"libSDL2_mixer-2.0.so.0",
#ifdef SKARVEL_MIXER_FILE
                                  SKARVEL_MIXER_FILE
#endif
};

struct Loaded {
    MixerLibrary library{};
    bool ok = false;
    std::string error;
};

template <typename F>
bool find(void* handle, const char* name, F& out, std::string& error) {
    out = reinterpret_cast<F>(dlsym(handle, name));
    if (!out) error = std::string("SDL2_mixer has no ") + name;
    return out != nullptr;
}

Loaded load() {
    Loaded l;
    void* handle = nullptr;
    for (const char* name : kNames) {
        handle = dlopen(name, RTLD_NOW | RTLD_LOCAL);
        if (handle) break;
        if (l.error.empty()) l.error = std::string("cannot load SDL2_mixer: ") + dlerror();
    }
    if (!handle) return l;
    l.error.clear();
    MixerLibrary& m = l.library;
    l.ok = find(handle, "Mix_OpenAudio", m.openAudio, l.error) &&
           find(handle, "Mix_CloseAudio", m.closeAudio, l.error) &&
           find(handle, "Mix_QuerySpec", m.querySpec, l.error) &&
           find(handle, "Mix_AllocateChannels", m.allocateChannels, l.error) &&
           find(handle, "Mix_LoadWAV_RW", m.loadWavRw, l.error) &&
           find(handle, "Mix_FreeChunk", m.freeChunk, l.error) &&
           find(handle, "Mix_PlayChannelTimed", m.playChannelTimed, l.error) &&
           find(handle, "Mix_HaltChannel", m.haltChannel, l.error) &&
           find(handle, "Mix_Volume", m.volume, l.error) &&
           find(handle, "Mix_Playing", m.playing, l.error) &&
           find(handle, "Mix_Pause", m.pause, l.error) &&
           find(handle, "Mix_Resume", m.resume, l.error) &&
           find(handle, "Mix_PauseMusic", m.pauseMusic, l.error) &&
           find(handle, "Mix_ResumeMusic", m.resumeMusic, l.error);
    return l;  // the library stays loaded to the end of the process, even when it lacks a call
}

Loaded* loaded = nullptr;

}  // namespace

// ---- Public functions -----------------------------------------------------------------------

const MixerLibrary* loadMixerLibrary(std::string& error) {
    if (!loaded) loaded = new Loaded(load());  // once: a failure is not retried
    if (!loaded->ok) error = loaded->error;
    return loaded->ok ? &loaded->library : nullptr;
}

const MixerLibrary* loadedMixerLibrary() {
    return loaded && loaded->ok ? &loaded->library : nullptr;
}

}  // namespace sk
