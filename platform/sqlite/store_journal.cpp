// The desktop's save-store journal: WAL, checkpointed on the store's own thread.

// ---- Includes -------------------------------------------------------------------------------
#include "platform/sqlite/store_journal.h"

namespace sk {

// ---- Public functions -----------------------------------------------------------------------

StoreJournal storeJournal() {
    return {"WAL", true};
}

}  // namespace sk
