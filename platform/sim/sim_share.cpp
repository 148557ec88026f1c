// The simulated share sheet: record, clipboard, toast.

// ---- Includes -------------------------------------------------------------------------------
#include "platform/sim/sim_share.h"

#include <SDL.h>  // the desktop clipboard

#include "platform/sim/services.h"
#include "platform/sim/toast.h"

namespace sk {

// ---- Public functions -----------------------------------------------------------------------

void SimShareSheet::share(const ShareContent& content) {
    ++count_;
    shared_.push_back(content);
    if (shared_.size() > kKept) shared_.pop_front();
    // The clipboard belongs to the window system: only a run with a window can reach it.
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0 && SDL_SetClipboardText(content.text.c_str()) == 0)
        clipboard_ = content.text;
    services_.toast().show(
        "Shared \"" + content.title + "\" (copied to the clipboard):\n" + content.text, 3.5);
}

}  // namespace sk
