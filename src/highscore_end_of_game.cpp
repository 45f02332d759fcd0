#include "highscore_table.h"

#include "platform/rtl.h"
#include "platform/services.h"
#include "upload_scores.h"

std::string THighscoreTable::EndOfGame(std::int32_t score, const std::string& menoText, std::int64_t frameTimeSum,
                                       std::int64_t frameCount)
{
    if (Insert(score, menoText) >= 0 && frameCount != 0) {
        // The MPF rule: a game that ran slowly was easier, so its score
        // stays local. Without a counted frame there is no mean to judge
        // by, and the score is neither submitted nor refused.
        const long double mean =
            FloatDivide(static_cast<long double>(frameTimeSum), static_cast<long double>(frameCount));
        if (mean >= maxMeanFrameTime) {
            std::string message = "Tvoje MPF je ";
            message += FloatToStr(mean);
            message += " maximalne povolene je 17 a preto tvoje score nebude zaradene do tabulky.";
            ShowMessage(message);
        } else if (submit) {
            submit(gameId, menoText, score);
        } else {
            UploadScore(gameId, menoText, score);  // the whole name, not the table's 15 bytes
        }
    }
    return DisplayText();
}
