#pragma once

// Where accepted submissions are kept: one SQLite file by default, or a
// PostgreSQL database named by a postgresql:// URL, for a league that runs
// several servers on one database. Both hold the same schema and run the
// same queries (sql.h) in the same steps (sql_database.h), with bound
// parameters only.
//
// A Database is one connection, used by one thread at a time. Store returns
// only once the submission is committed, so a score that was acknowledged
// survives a crash. Every failure is a DatabaseError; a connection that
// failed tries to reconnect on its next use.

#include "board.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace scores {

class DatabaseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct StoredSubmission {
    std::string gameId;  // bytes
    std::string name;    // bytes
    std::int32_t score = 0;
    std::int64_t receivedMs = 0;  // since 1970-01-01 UTC
    std::string client;           // the client's address as text
};

struct DatabaseOptions {
    // How long a write waits for another writer (SQLite), or a statement
    // may run and a connection may take to stand (PostgreSQL).
    std::chrono::milliseconds waitLimit{5000};
};

class Database {
public:
    virtual ~Database() = default;

    // Keeps the submission and updates its name's best; committed on return.
    virtual void Store(const StoredSubmission& submission) = 0;
    // The board: up to boardGames game ids, each with its best names.
    virtual Board ReadBoard() = 0;
    // Every submission of one game id, oldest first (for checks and tools).
    virtual std::vector<StoredSubmission> Submissions(const std::string& gameId) = 0;
    // "SQLite file scores.sqlite" or "PostgreSQL database x on host y":
    // no password, ever.
    virtual std::string Description() const = 0;
};

bool IsPostgresLocation(const std::string& location);

// Opens the SQLite file or the PostgreSQL URL and makes the schema when it
// is missing. Throws DatabaseError naming the cause.
std::unique_ptr<Database> OpenDatabase(const std::string& location, const DatabaseOptions& options);

std::unique_ptr<Database> OpenSqlite(const std::string& file, const DatabaseOptions& options);
std::unique_ptr<Database> OpenPostgres(const std::string& url, const DatabaseOptions& options);

// Ranks a name list that is sorted best first: equal scores share a rank.
void AssignRanks(std::vector<BoardEntry>& entries);

}  // namespace scores
