#include "highscore_table.h"

#include "platform/exceptions.h"
#include "platform/rtl.h"
#include "platform/services.h"
#include "platform/utf8.h"

#include <QFileInfo>
#include <QString>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

constexpr char heading[] = "       Highscores:";
// How many ".bad" names a save tries before it gives up.
constexpr int badCopyNames = 99;

// The name with the working folder, as the player's boxes show it.
std::string WithFolder(const std::string& name)
{
    return QFileInfo(QString::fromLocal8Bit(name.c_str())).absoluteFilePath().toLocal8Bit().toStdString();
}

std::string BadCopyName(int number)
{
    std::string name = THighscoreTable::badCopyName;
    if (number > 1) {
        name += '.';
        name += std::to_string(number);
    }
    return name;
}

// Renames without replacing what stands at `to`; false with errno set
// otherwise (EEXIST when `to` is taken).
bool RenameNoReplace(const char* from, const char* to)
{
    if (::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system that cannot be asked not to replace: look first.
    struct stat info {};
    if (::lstat(to, &info) == 0) {
        errno = EEXIST;
        return false;
    }
    return ::rename(from, to) == 0;
}

}  // namespace

std::string THighscoreTable::EntryText(std::int32_t score, const std::string& name)
{
    std::string text = "\r";
    text += IntToStr(score);
    text += "  ";
    text += name;
    return text;
}

std::string THighscoreTable::DisplayText() const
{
    std::string text = heading;
    for (std::size_t k = 0; k < entryCount; ++k)
        text += EntryText(scores[k], names[k]);
    return text;
}

THighscoreTable::Identity THighscoreTable::Identify()
{
    Identity identity;
    struct stat own {};
    if (::lstat(fileName, &own) != 0)
        return identity;
    identity.exists = true;
    identity.device = own.st_dev;
    identity.inode = own.st_ino;
    struct stat target {};
    if (::stat(fileName, &target) == 0) {
        identity.targetDevice = target.st_dev;
        identity.targetInode = target.st_ino;
        identity.size = target.st_size;
        identity.modified = target.st_mtim.tv_sec * 1000000000LL + target.st_mtim.tv_nsec;
        identity.changed = target.st_ctim.tv_sec * 1000000000LL + target.st_ctim.tv_nsec;
    }
    return identity;
}

void THighscoreTable::Load(std::string& display)
{
    if (lock.AnotherCopyRuns()) {
        ShowMessage("Another copy of the game is running in this folder. Each copy adds its own new scores to "
                    "the table in " + WithFolder(fileName) + " when it closes.");
    }
    Read(display);
}

void THighscoreTable::Read(std::string& display)
{
    entered.clear();
    loaded = Identify();
    found = Found::Nothing;
    scoreFile.AssignFile(fileName);
    scoreFile.Reset();
    try {
        scoreFile.IOCheck();
    } catch (const EInOutError& error) {
        const bool missing =
            error.errorCode == TTextFile::ioFileNotFound || error.errorCode == TTextFile::ioPathNotFound;
        found = loaded.exists && !missing ? Found::Unreadable : Found::Nothing;
        throw;
    }

    // Until all ten lines are read, the file counts as read in part.
    found = Found::Part;
    display = heading;
    for (std::size_t k = 0; k < entryCount; ++k) {
        // One line: the score, one separator byte whatever it is, the name
        // up to the line end; past the end of the file all of it reads as
        // 0 and empty. The line is checked as a whole, as the run-time
        // library does after a read statement.
        scores[k] = scoreFile.ReadInteger();
        scoreFile.ReadChar();
        // At most 15 bytes of the name, fewer when the 15th would end
        // inside a character; the rest of the line is skipped.
        names[k] = scoreFile.ReadString(maxNameLength + 3);
        names[k].resize(Utf8CutLength(names[k], maxNameLength));
        scoreFile.ReadLn();
        scoreFile.IOCheck();
        display += EntryText(scores[k], names[k]);
    }
    // Lines that ended in a lone carriage return were skipped unread: the
    // save would lose them.
    if (scoreFile.LineBreaksSkipped() == 0)
        found = Found::Whole;
    // The file stays open for reading until the save recreates it.
}

int THighscoreTable::Insert(std::int32_t score, const std::string& name)
{
    // Walk up from below the last entry while the score beats the entry
    // above, moving each passed entry down one place; an equal score stops
    // the walk, so the older entry stays above.
    std::size_t i = entryCount;
    while (i > 0 && score > scores[i - 1]) {
        if (i < entryCount) {
            scores[i] = scores[i - 1];
            names[i] = names[i - 1];
        }
        --i;
    }
    if (i == entryCount)
        return -1;
    scores[i] = score;
    names[i] = name.substr(0, Utf8CutLength(name, maxNameLength));
    entered.emplace_back(score, names[i]);
    return static_cast<int>(i);
}

std::string THighscoreTable::KeepAside()
{
    struct stat info {};
    if (::lstat(fileName, &info) != 0)
        return std::string();
    for (int number = 1; number <= badCopyNames; ++number) {
        const std::string name = BadCopyName(number);
        if (RenameNoReplace(fileName, name.c_str()))
            return name;
        if (errno != EEXIST) {
            throw EInOutError(TTextFile::ioDiskWriteError, "Cannot keep the unreadable " + WithFolder(fileName)
                                                               + " as " + WithFolder(name) + ": "
                                                               + std::strerror(errno));
        }
    }
    throw EInOutError(TTextFile::ioDiskWriteError, "Cannot keep the unreadable " + WithFolder(fileName) + ": "
                                                       + BadCopyName(1) + " to " + BadCopyName(badCopyNames)
                                                       + " are all taken");
}

void THighscoreTable::Write()
{
    scoreFile.AssignFile(fileName);
    scoreFile.Rewrite();
    scoreFile.IOCheck();
    for (std::size_t k = 0; k < entryCount; ++k) {
        scoreFile.WriteInteger(scores[k]);
        scoreFile.WriteChar(' ');
        scoreFile.WriteString(names[k]);
        scoreFile.WriteLn();
        scoreFile.IOCheck();
    }
    scoreFile.CloseFile();
    scoreFile.IOCheck();
}

void THighscoreTable::Save()
{
    if (!lock.LockForSave(savePatience)) {
        throw EInOutError(TTextFile::ioAccessDenied,
                          "Cannot save " + WithFolder(fileName) + ": another copy of the game did not finish saving it");
    }
    struct Unlock {
        THighscoreLock& lock;
        ~Unlock() { lock.UnlockSave(); }
    } unlock{lock};

    THighscoreTable* result = this;
    bool keepAside = found == Found::Part || found == Found::Unreadable;
    std::optional<THighscoreTable> current;
    if (Identify() != loaded) {
        // Another copy saved since this one loaded (or the player changed
        // the file): this copy's new entries go into what is there now.
        current.emplace();
        std::string unused;
        try {
            current->Read(unused);
        } catch (const EInOutError&) {
        }
        keepAside = current->found == Found::Part || current->found == Found::Unreadable;
        if (current->found == Found::Whole) {
            for (const auto& [score, name] : entered)
                current->Insert(score, name);
            result = &*current;
        }
    }

    const std::string keptAs = keepAside ? KeepAside() : std::string();
    try {
        result->Write();
    } catch (const EInOutError&) {
        // The old file goes back to its name, as if nothing had happened.
        if (!keptAs.empty())
            RenameNoReplace(keptAs.c_str(), fileName);
        throw;
    }
    if (result != this) {
        scores = result->scores;
        names = result->names;
    }
    entered.clear();
    found = Found::Whole;
    loaded = Identify();
    if (!keptAs.empty()) {
        ShowMessage("The high-score table " + WithFolder(fileName) + " could not be read in full, so it is kept "
                    "unchanged as " + WithFolder(keptAs) + "; the table is saved anew in " + WithFolder(fileName)
                    + ".");
    }
}
