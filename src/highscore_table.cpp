#include "highscore_table.h"

#include "platform/exceptions.h"
#include "platform/rtl.h"

#include <QFile>
#include <QSaveFile>

namespace {

constexpr char heading[] = "       Highscores:";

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

void THighscoreTable::Load(std::string& display)
{
    keepBadCopy = false;
    scoreFile.AssignFile(fileName);
    scoreFile.Reset();
    scoreFile.IOCheck();

    display = heading;
    for (std::size_t k = 0; k < entryCount; ++k) {
        // One line: the score, one separator byte whatever it is, the name
        // up to the line end; past the end of the file all of it reads as
        // 0 and empty. The line is checked as a whole, as the run-time
        // library does after a read statement.
        scores[k] = scoreFile.ReadInteger();
        scoreFile.ReadChar();
        names[k] = scoreFile.ReadString(maxNameLength);
        scoreFile.ReadLn();
        try {
            scoreFile.IOCheck();
        } catch (const EInOutError& error) {
            // The lines after this one would be lost at the next save.
            if (error.errorCode == TTextFile::ioInvalidNumericInput)
                keepBadCopy = true;
            throw;
        }
        display += EntryText(scores[k], names[k]);
    }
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
    names[i] = name.substr(0, maxNameLength);
    return static_cast<int>(i);
}

void THighscoreTable::KeepBadCopy()
{
    QFile table(QString::fromLatin1(fileName));
    if (!table.exists())
        return;
    const auto fail = [](const QString& cause) {
        throw EInOutError(TTextFile::ioDiskWriteError, std::string("Cannot keep the unreadable ") + fileName
                                                           + " as " + badCopyName + ": " + cause.toStdString());
    };
    if (!table.open(QIODevice::ReadOnly))
        fail(table.errorString());
    const QByteArray bytes = table.readAll();
    if (table.error() != QFileDevice::NoError)
        fail(table.errorString());
    QSaveFile copy(QString::fromLatin1(badCopyName));
    if (!copy.open(QIODevice::WriteOnly) || copy.write(bytes) != bytes.size() || !copy.commit())
        fail(copy.errorString());
}

void THighscoreTable::Save()
{
    if (keepBadCopy) {
        KeepBadCopy();
        keepBadCopy = false;
    }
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
