// The simulated share sheet: record, clipboard, toast.

// ---- Includes -------------------------------------------------------------------------------
#include "platform/sim/sim_share.h"

#include "platform/core/outside.h"  // the clipboard, or a browser's share sheet
#include "platform/sim/services.h"
#include "platform/sim/toast.h"

namespace sk {

// ---- Public functions -----------------------------------------------------------------------

void SimShareSheet::share(const ShareContent& content) {
    ++count_;
    shared_.push_back(content);
    if (shared_.size() > kKept) shared_.pop_front();
    const ShareRoute route = shareOutside(content.title, content.text);
    if (route == ShareRoute::Clipboard) clipboard_ = content.text;
    const char* where =
        route == ShareRoute::WebShare ? "sent to the share sheet" : "copied to the clipboard";
    services_.toast().show("Shared \"" + content.title + "\" (" + where + "):\n" + content.text,
                           3.5);
}

}  // namespace sk
