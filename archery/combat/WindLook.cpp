// WindLook: flowing chevrons and an arrowhead that keep their shape on a stretched zone.

// ---- Includes -------------------------------------------------------------------------------
#include "archery/combat/WindLook.h"

#include <algorithm>
#include <cmath>

namespace sk {

// ---- Public functions -----------------------------------------------------------------------

void WindLook::afterFrame() {
    const float length = std::abs(object().localScale().z);
    const float unstretch = 1.f / std::max(length, 0.05f);
    if (head) {
        head->setLocalPosition({0, 0, 1});
        head->setLocalScale({1, 1, unstretch});
        head->setActive(length > 0.05f);
    }
    const float travelled = float(std::fmod(engine().time.gameTime() * speed, double(spacing)));
    for (size_t i = 0; i < marks.size(); ++i) {
        if (!marks[i]) continue;
        const float along = travelled + spacing * float(i);  // world units from the origin
        const bool inside = along < length - 0.4f;
        marks[i]->setActive(inside);
        if (!inside) continue;
        marks[i]->setLocalPosition({0, 0, along * unstretch});
        marks[i]->setLocalScale({1, 1, unstretch});
    }
}

}  // namespace sk
