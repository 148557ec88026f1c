// IntentShareScript: Android's share chooser through the bridge, and the store page.

// ---- Includes -------------------------------------------------------------------------------
#include "runner/services/IntentShareScript.h"

#include "platform/android.h"
#include "platform/share.h"

namespace sk {

// Cleared in destroyed() only while it still points to the instance going away, so an older
// instance leaving does not unset a newer one.
IntentShareScript* IntentShareScript::Instance = nullptr;

// ---- Internal helpers -----------------------------------------------------------------------

namespace {

constexpr const char* kGameName = "Skarvel";  // Share() names the game so, whatever the product

}  // namespace

// ---- Public functions -----------------------------------------------------------------------

void IntentShareScript::declareOperations() {
    addOperation("Share", [this] { Share(); });
    addOperation("rateUs", [this] { rateUs(); });
}

std::string IntentShareScript::shareText(const std::string& storeBase,
                                         const std::string& packageIdentifier) {
    // Starting from a std::string makes each following + a string join; two plain character
    // pointers cannot be added.
    return std::string("Check out #") + kGameName + "\n" +
           storePageAddress(storeBase, packageIdentifier);
}

// The JNI bridge test compares the bridge calls one by one and in order, so moving even
// independent lines changes what it sees.
void IntentShareScript::Share() {
    const StorePageSettings& page = storePageSettings(engine());
    const std::string text = shareText(page.base, page.packageIdentifier);

    AndroidBridge& android = androidBridge();
    JavaRef intentClass = android.loadClass("android.content.Intent");
    JavaRef intent = android.make(intentClass);
    // The action and the two extra names are read from the Java class, so their string values are
    // not repeated here.
    android.invoke(intent, "setAction", android.getStatic(intentClass, "ACTION_SEND"));
    android.invoke(intent, "setType", "text/plain");
    android.invoke(intent, "putExtra", android.getStatic(intentClass, "EXTRA_SUBJECT"), kGameName);
    android.invoke(intent, "putExtra", android.getStatic(intentClass, "EXTRA_TEXT"), text);
    JavaRef player = android.loadClass(kPlayerClass);
    JavaValue activity = android.getStatic(player, "currentActivity");
    // createChooser is static and returns a second intent that wraps the first. That second one is
    // what must be started; starting the first would leave out the chooser and its title.
    JavaValue chooser = android.invokeStatic(intentClass, "createChooser", intent, "Share Via");
    android.invoke(activity.asObject(), "startActivity", chooser);
}

void IntentShareScript::rateUs() {
    Engine& e = engine();
    e.app.openUrl(storePageAddress(storePageSettings(e).base, e.app.packageIdentifier));
}

}  // namespace sk
