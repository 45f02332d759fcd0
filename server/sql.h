#pragma once

// The schema and the queries, one text for both databases: SQLite reads
// $1, $2... as parameters just as PostgreSQL does. Only the id column, the
// byte type and the start of a write transaction differ.
//
// submissions: every accepted submission, as received.
// bests: per game id and name the best score and when it was first reached,
//        updated in the same transaction, so the board never scans history.

namespace scores::sql {

struct Dialect {
    const char* idColumn;
    const char* bytesType;
    const char* beginWrite;
    const char* schemaLock;  // serialises schema creation between servers, or ""
};

inline constexpr Dialect sqlite{"id INTEGER PRIMARY KEY", "BLOB", "BEGIN IMMEDIATE", ""};
inline constexpr Dialect postgres{"id BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY", "BYTEA", "BEGIN",
                                  "SELECT pg_advisory_xact_lock(7408291)"};

// The schema with the dialect's words put in for @ID@ and @BYTES@.
inline constexpr const char* schema[] = {
    "CREATE TABLE IF NOT EXISTS submissions ("
    " @ID@,"
    " game_id @BYTES@ NOT NULL,"
    " name @BYTES@ NOT NULL,"
    " score INTEGER NOT NULL,"
    " received_at BIGINT NOT NULL,"
    " client TEXT NOT NULL)",
    "CREATE INDEX IF NOT EXISTS submissions_by_game ON submissions (game_id, id)",
    "CREATE TABLE IF NOT EXISTS bests ("
    " game_id @BYTES@ NOT NULL,"
    " name @BYTES@ NOT NULL,"
    " score INTEGER NOT NULL,"
    " reached BIGINT NOT NULL,"
    " PRIMARY KEY (game_id, name))",
    "CREATE INDEX IF NOT EXISTS bests_by_score ON bests (game_id, score DESC, reached)",
};

inline constexpr char insertSubmission[] =
    "INSERT INTO submissions (game_id, name, score, received_at, client) VALUES ($1, $2, $3, $4, $5)";
inline constexpr char updateBest[] =
    "INSERT INTO bests (game_id, name, score, reached) VALUES ($1, $2, $3, $4)"
    " ON CONFLICT (game_id, name) DO UPDATE SET score = excluded.score, reached = excluded.reached"
    " WHERE excluded.score > bests.score";
inline constexpr char boardGames[] = "SELECT DISTINCT game_id FROM bests ORDER BY game_id LIMIT $1";
inline constexpr char boardTop[] =
    "SELECT name, score, reached FROM bests WHERE game_id = $1 ORDER BY score DESC, reached, name LIMIT $2";
inline constexpr char latest[] =
    "SELECT game_id, name, score, received_at FROM submissions ORDER BY id DESC LIMIT $1";
inline constexpr char submissionsOfGame[] =
    "SELECT game_id, name, score, received_at, client FROM submissions WHERE game_id = $1 ORDER BY id";

}  // namespace scores::sql
