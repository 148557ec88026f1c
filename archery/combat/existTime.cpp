// existTime: timed removal.

// ---- Includes -------------------------------------------------------------------------------
#include "archery/combat/existTime.h"

namespace sk {

// ---- Public functions -----------------------------------------------------------------------

void existTime::firstRun() {
    engine().destroy(object(), eTime);
}

}  // namespace sk
