// How the save store keeps its file on this platform: the journal mode and whether checkpoints
// run on a background thread. Each platform fills this in with one small file:
//   - the desktop (platform/sqlite/store_journal.cpp): WAL with a checkpoint thread of the
//     store's own (see platform/store.h);
//   - a browser (platform/web/store_journal.cpp): TRUNCATE and no thread. The save folder is
//     copied whole to IndexedDB after writes, and a rollback journal keeps every commit in the
//     database file itself, so each copy is the file alone, not a growing WAL beside it; and a
//     page has no threads.
#pragma once

namespace sk {

struct StoreJournal {
    const char* mode;            // the journal_mode pragma's value ("WAL", "TRUNCATE")
    bool backgroundCheckpoints;  // WAL checkpoints on a thread of the store's own
};

// This platform's journal.
StoreJournal storeJournal();

}  // namespace sk
