// The outside world's doors: where a share, a vibration and a URL leave the app on this
// platform. The simulated share sheet, the browser's Android bridge and the window run call
// them; game code reaches them only through platform/share.h, platform/android.h and
// Application::openUrl. Each platform fills them in with one file:
//   - the desktop (platform/sdl/outside.cpp): the clipboard of the window system, no vibrator,
//     the desktop's browser for URLs;
//   - a browser (platform/web/outside.cpp): the Web Share API where the page has it, else the
//     clipboard; navigator.vibrate; a new tab, only while a tap is fresh (a user gesture).
// Main thread only; each returns at once (what the page does later is its own).
#pragma once

// ---- Includes -------------------------------------------------------------------------------
#include <cstdint>
#include <string>
#include <vector>

namespace sk {

// Where a shared text went.
enum class ShareRoute {
    None,       // nowhere (no window, no clipboard)
    Clipboard,  // copied to the clipboard
    WebShare,   // handed to the system's share sheet (the Web Share API)
};

// Hands `text` (with its `title`) to the platform's share target; says where it went.
ShareRoute shareOutside(const std::string& title, const std::string& text);
// Vibrates in `pattern`: milliseconds on, off, on, ... ({0} stops); false without a vibrator.
bool vibrateOutside(const std::vector<int64_t>& pattern);
// Opens `url` outside the app (the desktop's browser, a new tab); false when it cannot.
bool openUrlOutside(const std::string& url);

}  // namespace sk
