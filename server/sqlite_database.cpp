/*
 * Opens one SQLite file, switches it to WAL journaling with full sync, and creates the schema
 * before the object is handed out. Every later statement passes through Query, which prepares a
 * statement once per distinct text, binds the parameters by the names $1, $2 and so on, and hands
 * each result row to a callback. Write transactions first take a mutex shared by the whole
 * process, then run the steps between a begin and a COMMIT, rolling back on any exception. Each
 * failure becomes a DatabaseError that names the file and carries SQLite's own message.
 */
#include "sql_database.h"

#include "sql.h"

#include <sqlite3.h>

#include <map>
#include <mutex>

namespace scores {

namespace {

// Shared by every SqliteDatabase in the process, whatever file each names, so write transactions
// on different connections also wait for one another.
std::mutex writerMutex;

// The row a stepped statement stands on.
class SqliteRow final : public SqlRow {
public:
    // Borrows the statement and owns nothing. It is only valid inside the row callback, before the
    // statement is stepped or reset again.
    explicit SqliteRow(sqlite3_stmt* statement) : statement(statement) {}

    std::string Bytes(int column) const override
    {
        // The blob pointer is taken before the size, as SQLite asks. A NULL column or a
        // zero-length blob gives a null pointer and so an empty string.
        const void* data = sqlite3_column_blob(statement, column);
        const int size = sqlite3_column_bytes(statement, column);
        return data ? std::string(static_cast<const char*>(data), static_cast<std::size_t>(size)) : std::string();
    }

    std::string Text(int column) const override
    {
        const unsigned char* data = sqlite3_column_text(statement, column);
        // The byte count leaves out the terminator SQLite adds, so the string holds exactly the
        // stored bytes.
        const int size = sqlite3_column_bytes(statement, column);
        return data ? std::string(reinterpret_cast<const char*>(data), static_cast<std::size_t>(size)) : std::string();
    }

    std::int32_t Int32(int column) const override { return sqlite3_column_int(statement, column); }
    std::int64_t Int64(int column) const override { return sqlite3_column_int64(statement, column); }

private:
    sqlite3_stmt* statement;
};

// One SQLite connection: WAL, so that readers never wait for the writer,
// and a full sync at each commit, so that a commit survives a power cut.
class SqliteDatabase final : public SqlDatabase {
public:
    SqliteDatabase(const std::string& file, const DatabaseOptions& options) : file(file)
    {
        const int opened = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (opened != SQLITE_OK) {
            // A failed open may still allocate a handle. Its message is then the specific one, and
            // it must be closed; closing a null handle does nothing.
            const std::string message = db ? sqlite3_errmsg(db) : sqlite3_errstr(opened);
            sqlite3_close(db);
            db = nullptr;
            throw DatabaseError("cannot open the SQLite file " + file + ": " + message);
        }
        // sqlite3_busy_timeout takes milliseconds, so the option's count is read as milliseconds.
        sqlite3_busy_timeout(db, static_cast<int>(options.waitLimit.count()));
        try {
            std::string mode;
            Query("PRAGMA journal_mode=WAL", {}, [&](const SqlRow& row) { mode = row.Text(0); });
            if (mode != "wal")
                throw DatabaseError("the SQLite file " + file + " cannot be put in WAL mode");
            Execute("PRAGMA synchronous=FULL");
            // The schema statements run in one write transaction, so they all apply together or
            // none does.
            InTransaction(sql::sqlite.beginWrite, [&] {
                for (const std::string& statement : sql::SchemaStatements(sql::sqlite))
                    Execute(statement);
            });
        } catch (...) {
            // A constructor that throws gets no destructor call, so the handle and the cached
            // statements are released here.
            Close();
            throw;
        }
    }

    ~SqliteDatabase() override { Close(); }

    std::string Description() const override { return "SQLite file " + file; }

protected:
    void InWriteTransaction(const Steps& steps) override
    {
        // SQLite takes one writer at a time. The server's own threads queue
        // here rather than in SQLite's busy wait, which sleeps in growing
        // steps; other processes on the same file still meet the busy wait.
        const std::lock_guard oneWriter(writerMutex);
        InTransaction(sql::sqlite.beginWrite, steps);
    }

    // A plain BEGIN takes no lock until the first read, and WAL then gives that read a snapshot
    // that writers do not disturb.
    void InReadTransaction(const Steps& steps) override { InTransaction("BEGIN", steps); }

    void Query(const std::string& text, const sql::Parameters& parameters, const RowReader& row) override
    {
        sqlite3_stmt* statement = Prepared(text);
        // A cached statement may still be positioned or bound from a call that threw part way, so
        // it is rewound and unbound first.
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
        for (std::size_t i = 0; i < parameters.size(); ++i) {
            std::string name = "$";
            name += std::to_string(i + 1);
            // Parameter i binds the name $(i+1): the third parameter goes to $3. Index 0 means the
            // text holds no such name, and that is an error rather than a silent skip.
            const int index = sqlite3_bind_parameter_index(statement, name.c_str());
            const sql::Parameter& parameter = parameters[i];
            int bound = SQLITE_OK;
            if (parameter.kind == sql::Parameter::Kind::bytes)
                bound = sqlite3_bind_blob64(statement, index, parameter.value.data(), parameter.value.size(),
                                            SQLITE_TRANSIENT);
            else if (parameter.kind == sql::Parameter::Kind::text)
                bound = sqlite3_bind_text64(statement, index, parameter.value.data(), parameter.value.size(),
                                            SQLITE_TRANSIENT, SQLITE_UTF8);
            else
                bound = sqlite3_bind_int64(statement, index, parameter.number);
            // SQLITE_TRANSIENT makes SQLite copy the bytes, so the Parameters may be freed as soon
            // as Query returns.
            if (index == 0 || bound != SQLITE_OK)
                Fail("cannot bind " + name);
        }
        for (;;) {
            const int step = sqlite3_step(statement);
            if (step == SQLITE_DONE)
                break;
            if (step != SQLITE_ROW) {
                // The statement is reset before throwing, so the cached statement is ready for its
                // next use.
                sqlite3_reset(statement);
                Fail("a query failed");
            }
            // Without a reader the statement runs for its effects alone, and any rows are stepped
            // through and dropped.
            if (row)
                row(SqliteRow(statement));
        }
        // Leaves the cached statement inactive between calls, so it holds no read lock once the
        // query is done.
        sqlite3_reset(statement);
    }

private:
    sqlite3* db = nullptr;
    std::string file;
    // Keyed by the exact SQL text, so texts that differ only in spacing are prepared separately.
    std::map<std::string, sqlite3_stmt*> statements;  // prepared once per connection

    void Close()
    {
        // Statements are finalized before the close, since SQLite will not close a connection that
        // still has live statements. A second call finds an empty map and a null handle.
        for (auto& [text, statement] : statements)
            sqlite3_finalize(statement);
        statements.clear();
        sqlite3_close(db);
        db = nullptr;
    }

    [[noreturn]] void Fail(const std::string& what) const
    {
        throw DatabaseError("SQLite file " + file + ": " + what + ": " + sqlite3_errmsg(db));
    }

    void Execute(const std::string& statement)
    {
        if (sqlite3_exec(db, statement.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
            Fail("cannot run " + statement.substr(0, statement.find(' ', 7)));
    }

    void InTransaction(const char* begin, const Steps& steps)
    {
        Execute(begin);
        try {
            steps();
            Execute("COMMIT");
        } catch (...) {
            // The ROLLBACK's own result is ignored, so the first exception is the one that
            // propagates. A failed COMMIT is rolled back here too.
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            throw;
        }
    }

    sqlite3_stmt* Prepared(const std::string& text)
    {
        auto found = statements.find(text);
        if (found != statements.end())
            return found->second;
        sqlite3_stmt* statement = nullptr;
        // A length of -1 reads the text up to its terminator. Only the first statement in the text
        // is compiled.
        if (sqlite3_prepare_v2(db, text.c_str(), -1, &statement, nullptr) != SQLITE_OK)
            Fail("cannot prepare a query");
        statements.emplace(text, statement);
        return statement;
    }
};

}  // namespace

std::unique_ptr<Database> OpenSqlite(const std::string& file, const DatabaseOptions& options)
{
    return std::make_unique<SqliteDatabase>(file, options);
}

}  // namespace scores
