// The save store's single-writer lock in a browser (platform/sqlite/file_lock.h). A page's files
// live in the tab's own memory, where a lock on a file keeps out nothing in another tab; what
// does is the Web Lock "skarvel-save" that the page takes before main() (web/page.js). So the
// lock here is granted when this tab holds the Web Lock and its IndexedDB opened, "in use" when
// another tab holds it, and "unkept" when the browser offers no IndexedDB or Web Locks (private
// browsing, or site storage turned off), where nothing would outlast the tab. Either refusal leaves
// the store in memory, with its "will not be saved" notice.

// ---- Includes -------------------------------------------------------------------------------
#include "platform/sqlite/file_lock.h"

#include <fcntl.h>  // open
#include <unistd.h>

#include <cerrno>

#include "platform/web/page.h"

namespace sk {

// ---- Public functions -----------------------------------------------------------------------

FileLock::~FileLock() {
    unlock();
}

FileLock::Outcome FileLock::lock(const std::string& path) {
    unlock();
    error_ = 0;
    switch (skarvel_page_save_locked()) {
        case 1:
            break;
        case 0:
            error_ = EAGAIN;
            return Outcome::InUse;
        default:
            error_ = ENOLCK;
            return Outcome::Unkept;
    }
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        error_ = errno;
        return Outcome::Failed;
    }
    fd_ = fd;
    return Outcome::Locked;
}

// Here the lock is the page's Web Lock (see above): where locks are missing, it is the site's
// storage that the player can turn on.
const char* FileLock::noLocksFix() {
    return "allow this site to store data";
}

void FileLock::unlock() {
    if (fd_ < 0) return;
    ::close(fd_);
    fd_ = -1;
}

}  // namespace sk
