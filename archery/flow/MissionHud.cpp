// MissionHud: the level and mission labels.

// ---- Includes -------------------------------------------------------------------------------
#include "archery/flow/MissionHud.h"

#include <algorithm>

#include "archery/flow/gameManage.h"

namespace sk {

// ---- Internal helpers -----------------------------------------------------------------------

namespace {

// Only the first occurrence of the key is swapped, and text without the key is left as it is.
void replace(std::string& text, std::string_view key, const std::string& with) {
    if (const size_t at = text.find(key); at != std::string::npos)
        text.replace(at, key.size(), with);
}

}  // namespace

// ---- Public functions -----------------------------------------------------------------------

void MissionHud::frame() {
    if (!gm || gm->level <= 0) return;
    // Equal states mean both buttons are showing or both are hidden, so the retry button takes the
    // opposite state. This stands before the early return below because the next button can change
    // while the mission's numbers stay the same.
    if (retryButton && nextButton && retryButton->activeSelf() == nextButton->activeSelf())
        retryButton->setActive(!nextButton->activeSelf());
    const int type = gm->missionType();
    // A count below zero is treated as zero, so the progress cannot run past the total.
    const int left = std::max(0, gm->missionCount);
    // shownLevel_ starts at -1 and the level is above zero here, so the first pass writes the
    // labels.
    if (gm->level == shownLevel_ && type == shownType_ && left == shownLeft_ &&
        gm->gameOverDO == shownWon_)
        return;
    shownLevel_ = gm->level;
    shownType_ = type;
    shownLeft_ = left;
    shownWon_ = gm->gameOverDO;
    const int total = gm->missionTotal();
    if (levelText) levelText->text = "Level " + std::to_string(gm->level);
    // A type without a text keeps the label's previous wording.
    if (missionText && type >= 0 && size_t(type) < typeTexts.size()) {
        std::string text = typeTexts[size_t(type)];
        replace(text, "{n}", std::to_string(total));
        replace(text, "{s}", total == 1 ? "" : "s");
        // With a total of 1, "{n} enem{y}" becomes "1 enemy"; with 3 it becomes "3 enemies".
        replace(text, "{y}", total == 1 ? "y" : "ies");
        missionText->text = std::move(text);
    }
    if (resultIcon) {
        resultIcon->sprite = shownWon_ ? wonIcon : lostIcon;
        resultIcon->color = shownWon_ ? wonColour : lostColour;
    }
    if (nextIcon) nextIcon->sprite = shownWon_ ? wonNextIcon : lostNextIcon;
    // A total of 5 with 2 left reads "3 / 5".
    if (progressText)
        progressText->text = shownWon_
                                 ? completedText
                                 : std::to_string(total - left) + " / " + std::to_string(total);
}

}  // namespace sk
