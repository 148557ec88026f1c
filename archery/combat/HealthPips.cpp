// HealthPips: the enemy's hit points as pips.

// ---- Includes -------------------------------------------------------------------------------
#include "archery/combat/HealthPips.h"

namespace sk {

// ---- Public functions -----------------------------------------------------------------------

void HealthPips::frame() {
    const bool dead = !owner || owner->dieDO;
    const int hp = owner ? owner->HP : 0;
    // shownHP_ starts at -1, so the first frame sets the pips for any HP from 0 up.
    if (hp == shownHP_ && dead == shownDead_) return;
    shownHP_ = hp;
    shownDead_ = dead;
    for (size_t i = 0; i < full.size(); ++i)
        if (full[i]) full[i]->setActive(!dead && int(i) < hp);
    // The exact complement of the loop above: with HP 2, full pips 0 and 1 light and spent pips
    // from 2 on. Death fails both tests, so the whole row goes.
    for (size_t i = 0; i < spent.size(); ++i)
        if (spent[i]) spent[i]->setActive(!dead && int(i) >= hp);
}

}  // namespace sk
