// The desktop's doors to the outside world: the window system's clipboard and browser.

// ---- Includes -------------------------------------------------------------------------------
#include "platform/core/outside.h"

#include <SDL2/SDL.h>

namespace sk {

// ---- Public functions -----------------------------------------------------------------------

ShareRoute shareOutside(const std::string&, const std::string& text) {
    // The clipboard belongs to the window system: only a run with a window can reach it.
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0 && SDL_SetClipboardText(text.c_str()) == 0)
        return ShareRoute::Clipboard;
    return ShareRoute::None;
}

bool vibrateOutside(const std::vector<int64_t>&) {
    return false;  // a desktop has no vibrator
}

bool openUrlOutside(const std::string& url) {
    return SDL_OpenURL(url.c_str()) == 0;
}

}  // namespace sk
