// The save store's single-writer lock, on the file itself.

// ---- Includes -------------------------------------------------------------------------------
#include "platform/sqlite/file_lock.h"

#include <fcntl.h>     // open, fcntl's F_OFD_SETLK
#include <sys/file.h>  // flock, where open-file-description locks are missing
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <set>
#include <utility>

namespace sk {

// ---- Internal helpers -----------------------------------------------------------------------

namespace {

// SQLite locks the bytes from 1 GiB up to 1 GiB + 510 of a database file and never stores data
// in the page that holds them; this byte is in that page, past SQLite's own.
constexpr off_t kLockByte = 0x40000000 + 1024;

// How often the lock is taken again when the name is found to point to another file once
// locked (a store moving its invalid file aside meanwhile).
constexpr int kAttempts = 3;

using FileId = std::pair<dev_t, ino_t>;

// The files this process holds locked.
std::mutex heldMutex;
std::set<FileId> held;

bool heldHere(const FileId& id) {
    std::lock_guard guard(heldMutex);
    return held.count(id) != 0;
}

// Locks the byte without waiting: 0, or the errno (EAGAIN when someone else holds it).
int lockDescriptor(int fd) {
    struct flock byte = {};
    byte.l_type = F_WRLCK;
    byte.l_whence = SEEK_SET;
    byte.l_start = kLockByte;
    byte.l_len = 1;
    if (::fcntl(fd, F_OFD_SETLK, &byte) == 0) return 0;
    if (errno != EINVAL) return errno == EACCES ? EAGAIN : errno;
    // A kernel or file system without open-file-description locks: flock has the same
    // ownership (the open file, not the process) on local disks.
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return 0;
    return errno == EWOULDBLOCK ? EAGAIN : errno;
}

}  // namespace

// ---- Public functions -----------------------------------------------------------------------

FileLock::~FileLock() {
    unlock();
}

FileLock::Outcome FileLock::lock(const std::string& path) {
    unlock();
    error_ = 0;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        struct stat named = {};
        if (::stat(path.c_str(), &named) == 0 && heldHere({named.st_dev, named.st_ino}))
            return Outcome::InUse;
        // O_CLOEXEC: a program started by the game (a browser) must not inherit the lock.
        const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (fd < 0) {
            error_ = errno;
            if (error_ == EACCES || error_ == EPERM || error_ == EROFS) {
                const int readable = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
                if (readable >= 0) {
                    ::close(readable);
                    return Outcome::ReadOnly;
                }
            }
            return Outcome::Failed;
        }
        if (const int err = lockDescriptor(fd); err != 0) {
            ::close(fd);
            error_ = err;
            return err == EAGAIN ? Outcome::InUse : Outcome::Failed;
        }
        // The name may have been pointed at another file between the open and the lock.
        struct stat opened = {}, now = {};
        if (::fstat(fd, &opened) == 0 && ::stat(path.c_str(), &now) == 0 &&
            opened.st_dev == now.st_dev && opened.st_ino == now.st_ino) {
            fd_ = fd;
            device_ = opened.st_dev;
            inode_ = opened.st_ino;
            std::lock_guard guard(heldMutex);
            held.insert({device_, inode_});
            return Outcome::Locked;
        }
        ::close(fd);
    }
    error_ = EAGAIN;
    return Outcome::InUse;
}

// A file system without locks on the desktop is a network share (NFS without its lock
// service, some FUSE mounts): the remedy is a save on a local disk.
const char* FileLock::noLocksFix() {
    return "keep the save on a local disk, where files can be locked (choose it with --save PATH)";
}

void FileLock::unlock() {
    if (fd_ < 0) return;
    {
        std::lock_guard guard(heldMutex);
        held.erase({device_, inode_});
    }
    ::close(fd_);
    fd_ = -1;
}

}  // namespace sk
