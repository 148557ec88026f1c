// SkinDisplay: the stored skin choice on the runner and in the shop.

// ---- Includes -------------------------------------------------------------------------------
#include "runner/progress/SkinDisplay.h"

#include <string>

#include "common/keys.h"

namespace sk {

// ---- Public functions -----------------------------------------------------------------------

void SkinDisplay::apply() {
    const SaveStore& store = engine().store();
    // The last look-up's answer holds while the store's version and the number of skins do:
    // the skin it chose is the one shown, and a bad value was reported then.
    if (store.version() == readVersion_ && skins.size() == readSkins_) return;
    readVersion_ = store.version();
    readSkins_ = skins.size();
    const int stored = store.getInt(keys::lastSelectedCharacter, 0);
    int skin = stored;
    if (skin < 0 || size_t(skin) >= skins.size()) {
        if (reported_ != stored) {
            reported_ = stored;
            engine().log.error("lastSelectedCharacter holds " + std::to_string(stored) +
                               ", not a skin (0.." + std::to_string(int(skins.size()) - 1) +
                               "); showing skin 0 until another skin is selected");
        }
        skin = 0;
    }
    if (skin == shown_) return;
    shown_ = skin;
    if (head && size_t(skin) < skins.size()) head->material = skins[size_t(skin)];
    for (size_t i = 0; i < marks.size(); ++i)
        if (marks[i]) marks[i]->setActive(int(i) == skin);
}

}  // namespace sk
