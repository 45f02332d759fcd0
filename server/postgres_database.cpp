/*
 * Runs the shared SQL layer on PostgreSQL through libpq, with one connection per object. The
 * constructor connects and creates the schema under an advisory lock. Each transaction and each
 * lone statement reconnects first if the link has dropped. Query binds the parameters, turns a
 * failed result into a DatabaseError carrying the server's message, and hands each row to the
 * caller as a PostgresRow that reads the text-format columns.
 */
#include "sql_database.h"

#include "sql.h"

#include <libpq-fe.h>

#include <memory>

namespace scores {

namespace {

using Result = std::unique_ptr<PGresult, decltype(&PQclear)>;

// libpq messages end with a newline, which would break the single log line built from them.
// Trailing spaces and newlines are cut, and null becomes "".
std::string Trimmed(const char* message)
{
    std::string text = message ? message : "";
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    return text;
}

// A row of a result as libpq gives it: every column as text, the byte
// columns in PostgreSQL's hex form.
class PostgresRow final : public SqlRow {
public:
    // The row does not own the result. Query frees it on return, so a row is only usable inside
    // the reader callback.
    PostgresRow(PGresult* result, int row) : result(result), row(row) {}

    std::string Bytes(int column) const override
    {
        std::size_t length = 0;
        // Results come back in text format, so bytea arrives as hex and must be unescaped. The
        // buffer is libpq's own and is freed with PQfreemem.
        unsigned char* bytes =
            PQunescapeBytea(reinterpret_cast<const unsigned char*>(PQgetvalue(result, row, column)), &length);
        if (!bytes)
            throw DatabaseError("cannot read a byte column");
        std::string text(reinterpret_cast<const char*>(bytes), length);
        PQfreemem(bytes);
        return text;
    }

    std::string Text(int column) const override { return PQgetvalue(result, row, column); }

    std::int32_t Int32(int column) const override
    {
        // std::stol throws on text that is not a number. The value is then narrowed to 32 bits.
        return static_cast<std::int32_t>(std::stol(PQgetvalue(result, row, column)));
    }

    std::int64_t Int64(int column) const override { return std::stoll(PQgetvalue(result, row, column)); }

private:
    PGresult* result;
    int row;
};

// One PostgreSQL connection. The URL goes to libpq as it is: it may carry
// any of libpq's settings (sslmode, a password, ...), and it is never
// logged or shown. Time limits keep a stalled database from holding a
// server thread: for the connect, for each statement and for unanswered
// packets.
class PostgresDatabase final : public SqlDatabase {
public:
    PostgresDatabase(const std::string& url, const DatabaseOptions& options) : url(url), options(options)
    {
        Connect();
        // The advisory lock is taken first in the same transaction, so servers starting together
        // create the schema one after another, and the lock is released at commit.
        InTransaction(sql::postgres.beginWrite, [&] {
            Execute(sql::postgres.schemaLock);
            for (const std::string& statement : sql::SchemaStatements(sql::postgres))
                Execute(statement);
        });
    }

    ~PostgresDatabase() override { PQfinish(connection); }

    std::string Description() const override { return description; }

protected:
    void InWriteTransaction(const Steps& steps) override { InTransaction(sql::postgres.beginWrite, steps); }

    void InReadTransaction(const Steps& steps) override
    {
        // REPEATABLE READ gives every query of the board one snapshot, so the games, their top
        // lists and the latest submissions agree.
        InTransaction("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY", steps);
    }

    // A statement alone may open the connection again, as a transaction does.
    void OutsideTransaction(const Steps& steps) override
    {
        EnsureConnected();
        steps();
    }

    void Query(const std::string& text, const sql::Parameters& parameters, const RowReader& row) override
    {
        std::vector<const char*> values;
        std::vector<int> lengths;
        std::vector<int> formats;
        for (const sql::Parameter& parameter : parameters) {
            values.push_back(parameter.value.data());
            lengths.push_back(static_cast<int>(parameter.value.size()));
            // Format 1 sends the bytes in binary, which may contain any byte including NUL. Text
            // values go as text, and the null type array lets the server infer each parameter's
            // type from the statement.
            formats.push_back(parameter.kind == sql::Parameter::Kind::bytes ? 1 : 0);  // bytes go as they are
        }
        Result result(PQexecParams(connection, text.c_str(), static_cast<int>(parameters.size()), nullptr,
                                   values.data(), lengths.data(), formats.data(), 0),
                      PQclear);
        // A null result (out of memory) is treated as a fatal error. Its message then comes from
        // the connection instead of the result.
        const ExecStatusType status = result ? PQresultStatus(result.get()) : PGRES_FATAL_ERROR;
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
            throw DatabaseError(description + ": "
                                + Trimmed(result ? PQresultErrorMessage(result.get()) : PQerrorMessage(connection)));
        }
        if (row) {
            // The callback runs once per row, in the order the server returned them.
            for (int i = 0; i < PQntuples(result.get()); ++i)
                row(PostgresRow(result.get(), i));
        }
    }

private:
    std::string url;
    DatabaseOptions options;
    PGconn* connection = nullptr;
    std::string description = "PostgreSQL database";

    void Connect()
    {
        PQfinish(connection);
        // connect_timeout is in whole seconds: the wait limit is rounded up and is at least 1. For
        // example, 5000 ms gives "5", 1500 ms gives "2" and 200 ms gives "1". statement_timeout
        // and tcp_user_timeout take milliseconds as given.
        const std::string seconds = std::to_string(std::max<long long>(1, (options.waitLimit.count() + 999) / 1000));
        const std::string statementTimeout = "-c statement_timeout=" + std::to_string(options.waitLimit.count());
        const std::string packetTimeout = std::to_string(options.waitLimit.count());
        // Settings before "dbname" are defaults the URL may override.
        const char* keys[] = {"connect_timeout", "options", "tcp_user_timeout", "dbname", nullptr};
        const char* values[] = {seconds.c_str(), statementTimeout.c_str(), packetTimeout.c_str(), url.c_str(), nullptr};
        // The last argument 1 makes libpq expand the "dbname" value as a URL or connection string.
        connection = PQconnectdbParams(keys, values, 1);
        if (!connection)
            throw DatabaseError("cannot connect to the PostgreSQL database: out of memory");
        // The server's notices ("already exists, skipping") are not news.
        PQsetNoticeProcessor(connection, [](void*, const char*) {}, nullptr);
        if (PQstatus(connection) != CONNECTION_OK) {
            const std::string message = Trimmed(PQerrorMessage(connection));
            // The failed connection is freed and cleared, so EnsureConnected makes a fresh attempt
            // on the next use.
            PQfinish(connection);
            connection = nullptr;
            throw DatabaseError("cannot connect to the PostgreSQL database: " + message);
        }
        // Only the database, host and port go into the description, never the URL.
        description = std::string("PostgreSQL database ") + PQdb(connection) + " on "
            + (PQhost(connection) ? PQhost(connection) : "the default host") + " port " + PQport(connection);
    }

    void EnsureConnected()
    {
        // A dropped connection is replaced only between transactions, never inside one.
        if (!connection || PQstatus(connection) != CONNECTION_OK)
            Connect();
    }

    void InTransaction(const char* begin, const Steps& steps)
    {
        EnsureConnected();
        // BEGIN runs before the try, so a failed BEGIN issues no ROLLBACK.
        Execute(begin);
        try {
            steps();
            Execute("COMMIT");
        } catch (...) {
            // ROLLBACK is sent only while the link is up, and its result is discarded so that the
            // original exception is the one rethrown.
            if (PQstatus(connection) == CONNECTION_OK)
                Result(PQexec(connection, "ROLLBACK"), PQclear);
            throw;
        }
    }

    void Execute(const std::string& statement) { Query(statement, {}, {}); }
};

}  // namespace

// Throws DatabaseError when the connection or the schema creation fails.
std::unique_ptr<Database> OpenPostgres(const std::string& url, const DatabaseOptions& options)
{
    return std::make_unique<PostgresDatabase>(url, options);
}

}  // namespace scores
