/*
 * Runs the common queries of sql.h over any back end that supplies Query and the transaction
 * hooks. Store writes the raw submission and the per-name best together in one write transaction.
 * ReadBoard gathers the game list, each game's ranked top names and the latest submissions in one
 * read transaction. Submissions runs as a single statement outside any transaction.
 */
#include "sql_database.h"

#include "sql.h"

#include <algorithm>

namespace scores {

void SqlDatabase::Store(const StoredSubmission& submission)
{
    InWriteTransaction([&] {
        Query(sql::insertSubmission,
              {sql::Parameter::Bytes(submission.gameId), sql::Parameter::Bytes(submission.name),
               sql::Parameter::Integer(submission.score), sql::Parameter::Integer(submission.receivedMs),
               sql::Parameter::Text(submission.client)},
              {});
        // updateBest replaces a row only when the new score is strictly higher, so a tie keeps the
        // earlier reached time.
        Query(sql::updateBest,
              {sql::Parameter::Bytes(submission.gameId), sql::Parameter::Bytes(submission.name),
               sql::Parameter::Integer(submission.score), sql::Parameter::Integer(submission.receivedMs)},
              {});
    });
}

Board SqlDatabase::ReadBoard()
{
    Board board;
    InReadTransaction([&] {
        std::vector<std::string> ids;
        // One id beyond the limit is asked for, to learn whether more games exist without counting
        // them. With boardGames 20, the limit is 21, and 21 rows set moreGames and are cut back to
        // 20.
        Query(sql::boardGames, {sql::Parameter::Integer(boardGames + 1)},
              [&](const SqlRow& row) { ids.push_back(row.Bytes(0)); });
        board.moreGames = ids.size() > boardGames;
        ids.resize(std::min(ids.size(), boardGames));
        for (const std::string& id : ids) {
            GameBoard game{id, {}};
            Query(sql::boardTop, {sql::Parameter::Bytes(id), sql::Parameter::Integer(boardNamesPerGame)},
                  [&](const SqlRow& row) { game.top.push_back({0, row.Bytes(0), row.Int32(1), row.Int64(2)}); });
            AssignRanks(game.top);
            board.games.push_back(std::move(game));
        }
        Query(sql::latest, {sql::Parameter::Integer(boardLatest)}, [&](const SqlRow& row) {
            board.latest.push_back({row.Bytes(0), row.Bytes(1), row.Int32(2), row.Int64(3)});
        });
    });
    return board;
}

std::vector<StoredSubmission> SqlDatabase::Submissions(const std::string& gameId)
{
    std::vector<StoredSubmission> rows;
    OutsideTransaction([&] {
        Query(sql::submissionsOfGame, {sql::Parameter::Bytes(gameId)}, [&](const SqlRow& row) {
            // Rows come in id order, which is the order they were received.
            rows.push_back({row.Bytes(0), row.Bytes(1), row.Int32(2), row.Int64(3), row.Text(4)});
        });
    });
    return rows;
}

}  // namespace scores
