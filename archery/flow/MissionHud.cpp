// MissionHud: the level and mission labels.

// ---- Includes -------------------------------------------------------------------------------
#include "archery/flow/MissionHud.h"

#include <algorithm>

#include "archery/combat/control.h"
#include "archery/flow/gameManage.h"

namespace sk {

// ---- Internal helpers -----------------------------------------------------------------------

namespace {

void replace(std::string& text, std::string_view key, const std::string& with) {
    // Replaces the first occurrence only; a text without the key stays as it is.
    if (const size_t at = text.find(key); at != std::string::npos)
        text.replace(at, key.size(), with);
}

}  // namespace

// ---- Public functions -----------------------------------------------------------------------

void MissionHud::frame() {
    if (!gm || gm->level <= 0) return;
    const bool over = gm->gameOverUI && gm->gameOverUI->activeInHierarchy();
    const bool lost = over && !gm->gameOverDO;
    if (retryButton && nextButton) {
        const bool retry = lost || !nextButton->activeSelf();
        if (retryButton->activeSelf() != retry) retryButton->setActive(retry);
    }
    // One star per heart kept, shown with the win.
    const control* archer = gm->player ? gm->player->get<control>() : nullptr;
    // A win lights at least one star and at most as many as there are: with three stars, HP 0
    // lights one and HP 5 lights three.
    const int lit = gm->gameOverDO && archer ? std::clamp(archer->HP, 1, int(stars.size())) : 0;
    if (starsRow && starsRow->activeSelf() != gm->gameOverDO) starsRow->setActive(gm->gameOverDO);
    // Handled before the early return below, because that test does not look at the archer's HP.
    if (lit != shownStars_) {
        shownStars_ = lit;
        for (size_t i = 0; i < stars.size(); ++i)
            if (stars[i]) stars[i]->color = int(i) < lit ? starColour : dimColour;
    }
    const int type = gm->missionType();
    // Going past the target can take the count below zero; holding it at 0 keeps the progress from
    // exceeding the total.
    const int left = std::max(0, gm->missionCount);
    if (gm->level == shownLevel_ && type == shownType_ && left == shownLeft_ &&
        gm->gameOverDO == shownWon_)
        return;
    shownLevel_ = gm->level;
    shownType_ = type;
    shownLeft_ = left;
    shownWon_ = gm->gameOverDO;
    const int total = gm->missionTotal();
    if (levelText) levelText->text = "Level " + std::to_string(gm->level);
    // A type without a text leaves both mission labels unchanged.
    if (missionText && type >= 0 && size_t(type) < typeTexts.size()) {
        std::string text = typeTexts[size_t(type)];
        replace(text, "{n}", std::to_string(total));
        replace(text, "{s}", total == 1 ? "" : "s");
        // The template holds the stem: "enem{y}" becomes "enemy" for 1 and "enemies" for 3.
        replace(text, "{y}", total == 1 ? "y" : "ies");
        if (introText) introText->text = text;
        // Moved from last, after introText has taken its copy.
        missionText->text = std::move(text);
    }
    for (Image* icon : {missionIcon.get(), introIcon.get()}) {
        if (!icon || type < 0) continue;
        // Pictures and colours are checked separately, so either list may be shorter than the
        // other.
        if (size_t(type) < typeSprites.size()) icon->sprite = typeSprites[size_t(type)];
        if (size_t(type) < typeColours.size()) icon->color = typeColours[size_t(type)];
    }
    if (resultIcon) {
        resultIcon->sprite = shownWon_ ? wonIcon : lostIcon;
        resultIcon->color = shownWon_ ? wonColour : lostColour;
    }
    if (nextIcon) nextIcon->sprite = shownWon_ ? wonNextIcon : lostNextIcon;
    // With a total of 5 and 2 left this reads "3 / 5".
    if (progressText)
        progressText->text = shownWon_
                                 ? completedText
                                 : std::to_string(total - left) + " / " + std::to_string(total);
}

}  // namespace sk
