// The save file's lock in a browser. The store takes an exclusive flock() on "<file>.lock" so
// that a second copy of the game cannot overwrite the first's progress (platform/store.h). A
// page's files live in the tab's own memory, where flock() locks nothing across tabs; what does
// is the Web Lock "skarvel-save" that the page takes before main() (web/page.js). So flock()
// here answers from it: granted when this tab holds the Web Lock and IndexedDB opened, "in use"
// (EWOULDBLOCK) when another tab holds it, "no locks" (ENOLCK) when the browser offers no
// IndexedDB. Either refusal leaves the store in memory, with its "will not be saved" notice.

// ---- Includes -------------------------------------------------------------------------------
#include <errno.h>
#include <sys/file.h>

#include "platform/web/page.h"

// ---- Public functions -----------------------------------------------------------------------

extern "C" int flock(int, int operation) {
    if ((operation & LOCK_UN) != 0) return 0;
    switch (skarvel_page_save_locked()) {
        case 1:
            return 0;
        case 0:
            errno = EWOULDBLOCK;
            return -1;
        default:
            errno = ENOLCK;
            return -1;
    }
}
