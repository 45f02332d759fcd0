#pragma once

// What the SQLite and the PostgreSQL connections have in common: storing a
// submission and reading the board and a game's submissions are the same
// queries (sql.h) with the same parameters, run in the same order. A back
// end says how it runs a statement, what its transactions are and how it
// reads a column of a result row.

#include "database.h"
#include "sql_parameter.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace scores {

// One row of a query's result, read column by column (counted from 0).
class SqlRow {
public:
    virtual std::string Bytes(int column) const = 0;
    virtual std::string Text(int column) const = 0;
    virtual std::int32_t Int32(int column) const = 0;
    virtual std::int64_t Int64(int column) const = 0;

protected:
    ~SqlRow() = default;
};

class SqlDatabase : public Database {
public:
    void Store(const StoredSubmission& submission) final;
    Board ReadBoard() final;
    std::vector<StoredSubmission> Submissions(const std::string& gameId) final;

protected:
    using Steps = std::function<void()>;
    using RowReader = std::function<void(const SqlRow&)>;

    // Runs one statement with its parameters bound; row, when given, is
    // called for each row of the result in turn. Throws DatabaseError.
    virtual void Query(const std::string& text, const sql::Parameters& parameters, const RowReader& row) = 0;
    // Runs the steps in a transaction that writes, or in one that only
    // reads, and commits; rolls back and throws again when a step throws.
    virtual void InWriteTransaction(const Steps& steps) = 0;
    virtual void InReadTransaction(const Steps& steps) = 0;
    // Runs steps that read with one statement, outside any transaction.
    virtual void OutsideTransaction(const Steps& steps) { steps(); }
};

}  // namespace scores
