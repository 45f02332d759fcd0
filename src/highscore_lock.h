#pragma once

// Copies of the game started in the same folder share its high-score
// table. Each copy holds a shared lock on a lock file beside the table for
// as long as it runs, so that a copy can tell whether another one runs, and
// an exclusive one while it saves, so that two saves never interleave (the
// second one reads what the first one wrote). The locks are advisory
// open-file-description locks: they belong to this object's open file, go
// away with it or with the process, and never block a program that does not
// ask for them.

#include <chrono>
#include <string>

class THighscoreLock {
public:
    explicit THighscoreLock(std::string fileName);
    ~THighscoreLock();
    THighscoreLock(const THighscoreLock&) = delete;
    THighscoreLock& operator=(const THighscoreLock&) = delete;

    // Takes this copy's running lock (once; later calls only look again)
    // and returns whether another copy holds one too. False also when the
    // lock file cannot be opened: then nothing can be told.
    bool AnotherCopyRuns();

    // Waits up to `patience` until no other copy is saving, then holds the
    // save lock until UnlockSave. True when it holds it, or when there is
    // no lock file to lock (a folder where nothing can be created, where the
    // save fails on its own); false only when another copy kept saving.
    bool LockForSave(std::chrono::milliseconds patience);
    void UnlockSave();

private:
    bool Open();

    std::string fileName;
    int fd = -1;
    bool writable = false;
};
