// An exclusive lock on a file itself: the single-writer lock of the save store.
//
// The lock belongs to the file (its inode), not to the name it was reached by, so a symbolic
// link, a hard link or a roundabout path to a locked file all find it locked. It is an
// open-file-description lock on one byte in the page SQLite keeps for its own locks, beyond the
// bytes SQLite locks, so it never meets SQLite's locks; it is held until unlock() (or the
// destructor) and is dropped by the kernel when the process ends, however it ends.
//
// A process-wide list of the files this process holds is checked before the file is even
// opened: closing any descriptor of a file drops every POSIX lock the process holds on it,
// SQLite's included, so a second store of this process must not open and close a file the first
// one is using.
#pragma once

// ---- Includes -------------------------------------------------------------------------------
#include <sys/types.h>

#include <string>

namespace sk {

class FileLock {
  public:
    enum class Outcome {
        Locked,    // the file is ours until unlock()
        InUse,     // another store holds it, in this process or another
        ReadOnly,  // the file exists but cannot be opened for writing (no lock is taken)
        Failed,    // it cannot be opened or locked: error() tells why
        Unkept,    // the platform keeps no file past this session (a browser in private mode, or
                   // with this site's storage turned off); no lock is taken
    };

    FileLock() = default;
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // Opens `path` (creating an empty file when it is missing) and locks it without waiting.
    // Releases a lock held before.
    Outcome lock(const std::string& path);
    // Releases the lock and closes the file (call after every SQLite connection to it closed).
    void unlock();
    bool locked() const { return fd_ >= 0; }
    // The errno of the last ReadOnly or Failed outcome.
    int error() const { return error_; }
    // What the player can do when the save's place offers no locks at all (a Failed outcome
    // with ENOLCK): this platform's advice, as one clause.
    static const char* noLocksFix();

  private:
    int fd_ = -1;
    dev_t device_ = 0;
    ino_t inode_ = 0;
    int error_ = 0;
};

}  // namespace sk
