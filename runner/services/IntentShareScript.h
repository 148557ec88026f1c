// IntentShareScript: the share and rate buttons of the runner game.
//
// Created: sets the static `Instance` to itself. `Share()` opens Android's share chooser through
// the engine's bridge to Android classes, in this order: it makes an "android.content.Intent",
// sets its action to the class's ACTION_SEND and its type to "text/plain", puts the extras
// EXTRA_SUBJECT = "Skarvel" and EXTRA_TEXT = "Check out #Skarvel\n<store page>" (no space after
// the line break; the page uses the package identifier of the settings), reads the current
// activity from the player class's static "currentActivity", wraps the intent with the class's
// static createChooser titled "Share Via", and starts the chooser from the activity. `rateUs()`
// opens the store page of the running application's package identifier.
//
// Neither checks anything or learns the outcome; a failing Android call throws out of the
// operation (the engine logs it and goes on).
#pragma once

// ---- Includes -------------------------------------------------------------------------------
#include <string>

#include "platform/engine.h"

namespace sk {

class IntentShareScript : public ComponentOf<IntentShareScript> {
  public:
    SK_COMPONENT(IntentShareScript)

    static IntentShareScript* Instance;  // the latest one created

    void created() override { Instance = this; }
    void destroyed() override {
        if (Instance == this) Instance = nullptr;
    }
    void declareOperations() override;

    // Opens Android's share chooser with the game's text.
    void Share();
    // Opens the application's store page.
    void rateUs();

    // The text Share() shares: "Check out #Skarvel\n" + the store page of `packageIdentifier`.
    static std::string shareText(const std::string& storeBase,
                                 const std::string& packageIdentifier);
};

}  // namespace sk
