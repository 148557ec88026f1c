// A browser's save-store journal: TRUNCATE, no checkpoint thread (see store_journal.h).

// ---- Includes -------------------------------------------------------------------------------
#include "platform/sqlite/store_journal.h"

namespace sk {

// ---- Public functions -----------------------------------------------------------------------

StoreJournal storeJournal() {
    return {"TRUNCATE", false};
}

}  // namespace sk
