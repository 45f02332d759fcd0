#pragma once

// The local table of the ten best scores with the players' names, kept in
// the text file "highscor.es" of the working folder: read when the window
// is created, changed at the end of each game, written back when the window
// closes. Entry 1 (index 0) is the best; equal scores keep the order in
// which they entered, the older one above. Texts are single-byte strings;
// the window converts its own texts with Latin-1.
//
// The window owns the one table. The table never shows a box of its own
// except the MPF message at the end of a game; its failures are EInOutError
// for the window's standard error box.

#include "platform/text_file.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>

class THighscoreTable {
public:
    static constexpr char fileName[] = "highscor.es";
    // Where the bytes of a table that could not be read completely are kept
    // before the first save replaces it.
    static constexpr char badCopyName[] = "highscor.es.bad";
    static constexpr std::size_t entryCount = 10;
    static constexpr std::size_t maxNameLength = 15;
    // A game that ran this slowly or slower (mean milliseconds per frame)
    // is not submitted.
    static constexpr long double maxMeanFrameTime = 17.0L;
    static constexpr char gameId[] = "vexolan_v2.0";

    // Fills the table from the file and builds the display text into
    // `display` as it goes. Raises EInOutError ("File not found", "File
    // access denied", "Invalid numeric input"); `display` then holds what
    // was built so far (it is left as it was when the file could not be
    // opened: the menu keeps its empty text), the entry
    // whose score did not convert keeps the score 0, and the entries after
    // it stay 0 with empty names.
    void Load(std::string& display);

    // The end of a game that scored `score`: enters the score (with the
    // first 15 bytes of the name edit's text) if it beats entry 10, then
    // either submits it or, when the mean frame time frameTimeSum /
    // frameCount is 17 ms or more, says why not. Returns the rebuilt
    // display text.
    std::string EndOfGame(std::int32_t score, const std::string& menoText, std::int64_t frameTimeSum,
                          std::int64_t frameCount);

    // Writes the ten entries to the file, replacing the old one in one step
    // only when the new one is completely written. Raises EInOutError with a
    // message naming the file and the cause; the old file is then untouched.
    void Save();

    // "       Highscores:" and, for each entry, a carriage return, the score,
    // two spaces and the name.
    std::string DisplayText() const;

    // Enters `score` under `name` (cut to 15 bytes) below every entry that
    // is not lower. Returns the index it took, or -1 when it did not beat
    // the last entry.
    int Insert(std::int32_t score, const std::string& name);

    std::array<std::int32_t, entryCount> scores{};
    std::array<std::string, entryCount> names;

    // The submission of a score that entered the table; empty means
    // UploadScore. Tests put a recorder here.
    std::function<void(const std::string& gameId, const std::string& name, std::int32_t score)> submit;

private:
    static std::string EntryText(std::int32_t score, const std::string& name);
    void KeepBadCopy();

    TTextFile scoreFile;
    // The load stopped at a line it could not read; the file's bytes are
    // kept beside it before the first save.
    bool keepBadCopy = false;
};
