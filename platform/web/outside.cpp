// The browser's doors to the outside world (platform/core/outside.h), through the page.

// ---- Includes -------------------------------------------------------------------------------
#include "platform/core/outside.h"

#include <memory>

#include "platform/web/page.h"
#include "platform/web/page_bridge.h"

namespace sk {

// ---- Public functions -----------------------------------------------------------------------

ShareRoute shareOutside(const std::string& title, const std::string& text) {
    // Any answer other than 2 or 1 counts as no route, so an unknown code from the page is not
    // reported as a share.
    switch (skarvel_page_share(title.c_str(), text.c_str())) {
        case 2:
            return ShareRoute::WebShare;
        case 1:
            return ShareRoute::Clipboard;
        default:
            return ShareRoute::None;
    }
}

bool vibrateOutside(const std::vector<int64_t>& pattern) {
    // The page takes doubles, so the int64_t millisecond counts are converted into a local copy
    // that lives until the call returns. An empty pattern is passed on with a count of 0.
    std::vector<double> ms(pattern.begin(), pattern.end());
    return skarvel_page_vibrate(ms.data(), int(ms.size())) != 0;
}

bool openUrlOutside(const std::string& url) {
    return skarvel_page_open(url.c_str()) != 0;
}

void installPageBridge() {
    // The bridge gets the two functions above as its doors, so a game's Android call and a direct
    // call end in the same page functions.
    setAndroidBridge(std::make_shared<PageBridge>(PageDoors{shareOutside, vibrateOutside}));
}

}  // namespace sk
