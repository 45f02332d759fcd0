#pragma once

// The local table of the ten best scores with the players' names, kept in
// the text file "highscor.es" of the working folder: read when the window
// is created, changed at the end of each game, written back when the window
// closes. Entry 1 (index 0) is the best; equal scores keep the order in
// which they entered, the older one above. Names are kept as bytes, the
// UTF-8 of what the player typed or whatever bytes an older file held, and
// cut to 15 bytes without ending inside a character.
//
// Nothing a player has is lost at the save: whatever stands at
// "highscor.es" that the load could not read in full (a line it could not
// convert, lines it skipped unread, a file it may not read, something that
// is not a file) is kept under a ".bad" name before the new table takes its
// place; and when another copy of the game changed the file meanwhile, the
// save adds this copy's new entries to what that copy wrote.
//
// The window owns the one table. Its failures are EInOutError for the
// window's standard error box; besides the MPF message at the end of a game
// it shows two notes of its own: another copy running at the load, and a
// file kept aside at the save.

#include "highscore_lock.h"
#include "platform/text_file.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class THighscoreTable {
public:
    static constexpr char fileName[] = "highscor.es";
    // Where a table that could not be read in full is kept before the
    // first save replaces it; when that name is taken, ".2", ".3" ... are
    // added.
    static constexpr char badCopyName[] = "highscor.es.bad";
    // The lock file copies of the game in one folder share.
    static constexpr char lockName[] = "highscor.es.lock";
    static constexpr std::size_t entryCount = 10;
    static constexpr std::size_t maxNameLength = 15;
    // A game that ran this slowly or slower (mean milliseconds per frame)
    // is not submitted.
    static constexpr long double maxMeanFrameTime = 17.0L;
    static constexpr char gameId[] = "vexolan_v2.0";

    // Fills the table from the file and builds the display text into
    // `display` as it goes. Says first, in a box, when another copy of the
    // game runs in this folder. Raises EInOutError ("File not found", "File
    // access denied", "Invalid numeric input"); `display` then holds what
    // was built so far (it is left as it was when the file could not be
    // opened: the menu keeps its empty text), the entry whose score did not
    // convert keeps the score 0, and the entries after it stay 0 with empty
    // names.
    void Load(std::string& display);

    // The end of a game that scored `score`: enters the score (with the
    // name edit's text cut as Insert cuts it) if it beats entry 10, then
    // either submits the whole name or, when the mean frame time
    // frameTimeSum / frameCount is 17 ms or more, says why not. Returns the rebuilt
    // display text.
    std::string EndOfGame(std::int32_t score, const std::string& menoText, std::int64_t frameTimeSum,
                          std::int64_t frameCount);

    // Writes the ten entries to the file, replacing the old one in one step
    // only when the new one is completely written and synced. A file the
    // load could not read in full is first kept under a ".bad" name, and a
    // box says where. When the file is no longer the one loaded (another
    // copy of the game saved meanwhile), it is read again and this copy's
    // new entries are entered into it by the same rule. Raises EInOutError
    // with a message naming the file and the cause; the old file is then
    // untouched.
    void Save();

    // "       Highscores:" and, for each entry, a carriage return, the score,
    // two spaces and the name.
    std::string DisplayText() const;

    // Enters `score` under `name` (cut to 15 bytes, fewer when the 15th
    // would end inside a character) below every entry that is not lower. Returns the index it took, or -1 when it did not beat
    // the last entry.
    int Insert(std::int32_t score, const std::string& name);

    std::array<std::int32_t, entryCount> scores{};
    std::array<std::string, entryCount> names;

    // How long a save waits for another copy's save to finish.
    std::chrono::milliseconds savePatience{5000};

    // The submission of a score that entered the table; empty means
    // UploadScore. Tests put a recorder here.
    std::function<void(const std::string& gameId, const std::string& name, std::int32_t score)> submit;

private:
    // What the load found at the file's name.
    enum class Found { Nothing, Whole, Part, Unreadable };
    // Enough of a file's status to tell whether it is still the same file
    // with the same content: the name's own entry and what it leads to.
    struct Identity {
        bool exists = false;
        dev_t device = 0, targetDevice = 0;
        ino_t inode = 0, targetInode = 0;
        off_t size = 0;
        long long modified = 0, changed = 0;
        bool operator==(const Identity&) const = default;
    };

    static std::string EntryText(std::int32_t score, const std::string& name);
    static Identity Identify();
    // The load without the note about another copy.
    void Read(std::string& display);
    void Write();
    // Renames the file to the first free ".bad" name and returns that name
    // ("" when nothing stands at the file's name).
    static std::string KeepAside();

    TTextFile scoreFile;
    THighscoreLock lock{lockName};
    Found found = Found::Nothing;
    Identity loaded;
    // The entries this copy entered since the load, in order.
    std::vector<std::pair<std::int32_t, std::string>> entered;
};
