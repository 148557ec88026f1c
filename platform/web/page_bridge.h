// The browser's Android bridge: the game's few Android calls mapped onto what a page can do.
//
// The games reach the phone through platform/android.h (the vibrator, the share chooser). A page
// has no Java VM, so this bridge answers every operation as the recording bridge does (stand-in
// objects, a line per operation, see platform/sim/recording_bridge.h) and, on the way, hands the
// calls that mean something to the page's doors:
//   - vibrate(ms) on the object from getSystemService("vibrator") → vibrate({ms});
//     vibrate(pattern, repeat) → vibrate with the pattern turned from Android's form (off, on,
//     off, ...) into the page's (on, off, ...) by a leading 0 (a page cannot repeat: `repeat`
//     is left out); cancel() → vibrate({0});
//   - startActivity(chooser) where the chooser came from Intent.createChooser(intent, title)
//     and the intent got putExtra(EXTRA_TEXT, text) (and EXTRA_SUBJECT) → share(subject, text).
// Main thread only (the page's doors are), like the games' calls.
#pragma once

// ---- Includes -------------------------------------------------------------------------------
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/outside.h"
#include "platform/sim/recording_bridge.h"

namespace sk {

struct PageDoors {
    std::function<ShareRoute(const std::string& title, const std::string& text)> share;
    std::function<bool(const std::vector<int64_t>& pattern)> vibrate;
};

class PageBridge final : public AndroidBridge {
  public:
    explicit PageBridge(PageDoors doors);

    JavaRef loadClass(std::string_view name) override;
    JavaRef newObject(const JavaRef& cls, std::span<const JavaValue> args) override;
    JavaValue getStatic(const JavaRef& cls, std::string_view field) override;
    JavaValue call(const JavaRef& object, std::string_view method,
                   std::span<const JavaValue> args) override;
    JavaValue callStatic(const JavaRef& cls, std::string_view method,
                         std::span<const JavaValue> args) override;

    // The operations so far, as the recording bridge writes them.
    std::vector<std::string> calls() const { return record_.calls(); }

  private:
    // What an intent (or a chooser made of it) would share.
    struct Shared {
        std::weak_ptr<JavaObject> object;
        std::string subject, text;
    };
    Shared* sharedOf(const JavaRef& object);
    Shared& remember(const JavaRef& object);

    RecordingBridge record_;
    PageDoors doors_;
    std::weak_ptr<JavaObject> vibrator_;
    std::vector<Shared> shared_;  // a few at a time: entries of gone objects are reused
};

}  // namespace sk
