#include "highscore_lock.h"

#include <cerrno>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Byte 0 of the lock file: every running copy holds a read lock on it.
// Byte 1: a copy that saves holds a write lock on it.
constexpr off_t runningByte = 0;
constexpr off_t savingByte = 1;

struct flock Range(short type, off_t start)
{
    struct flock range {};
    range.l_type = type;
    range.l_whence = SEEK_SET;
    range.l_start = start;
    range.l_len = 1;
    range.l_pid = 0;  // must be 0 for open-file-description locks
    return range;
}

}  // namespace

THighscoreLock::THighscoreLock(std::string fileName) : fileName(std::move(fileName)) {}

THighscoreLock::~THighscoreLock()
{
    if (fd >= 0)
        ::close(fd);
}

bool THighscoreLock::Open()
{
    if (fd >= 0)
        return true;
    fd = ::open(fileName.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
    writable = fd >= 0;
    if (fd < 0)
        fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    return fd >= 0;
}

bool THighscoreLock::AnotherCopyRuns()
{
    if (!Open())
        return false;
    struct flock running = Range(F_RDLCK, runningByte);
    if (::fcntl(fd, F_OFD_SETLK, &running) != 0)
        return false;
    // A write lock would clash with any other copy's read lock; our own
    // lock never clashes with itself.
    struct flock probe = Range(F_WRLCK, runningByte);
    if (::fcntl(fd, F_OFD_GETLK, &probe) != 0)
        return false;
    return probe.l_type != F_UNLCK;
}

bool THighscoreLock::LockForSave(std::chrono::milliseconds patience)
{
    if (!Open() || !writable)
        return true;
    // Polled rather than waited for, so that a copy stuck in its save
    // cannot hold this one's window open for ever.
    const auto deadline = std::chrono::steady_clock::now() + patience;
    for (;;) {
        struct flock saving = Range(F_WRLCK, savingByte);
        if (::fcntl(fd, F_OFD_SETLK, &saving) == 0)
            return true;
        if (errno != EAGAIN && errno != EACCES && errno != EINTR)
            return true;  // this file system has no such locks
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

void THighscoreLock::UnlockSave()
{
    if (fd < 0)
        return;
    struct flock saving = Range(F_UNLCK, savingByte);
    ::fcntl(fd, F_OFD_SETLK, &saving);
}
