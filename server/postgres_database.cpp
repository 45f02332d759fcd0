#include "database.h"

#include "sql.h"
#include "sql_parameter.h"

#include <libpq-fe.h>

#include <functional>
#include <memory>

namespace scores {

namespace {

using Result = std::unique_ptr<PGresult, decltype(&PQclear)>;

std::string Trimmed(const char* message)
{
    std::string text = message ? message : "";
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    return text;
}

// One PostgreSQL connection. The URL goes to libpq as it is: it may carry
// any of libpq's settings (sslmode, a password, ...), and it is never
// logged or shown. Time limits keep a stalled database from holding a
// server thread: for the connect, for each statement and for unanswered
// packets.
class PostgresDatabase : public Database {
public:
    PostgresDatabase(const std::string& url, const DatabaseOptions& options) : url(url), options(options)
    {
        Connect();
        InTransaction(sql::postgres.beginWrite, [&] {
            Query(sql::postgres.schemaLock, {});
            for (const std::string& statement : sql::SchemaStatements(sql::postgres))
                Query(statement, {});
        });
    }

    ~PostgresDatabase() override { PQfinish(connection); }

    void Store(const StoredSubmission& submission) override
    {
        InTransaction(sql::postgres.beginWrite, [&] {
            Query(sql::insertSubmission,
                  {sql::Parameter::Bytes(submission.gameId), sql::Parameter::Bytes(submission.name),
                   sql::Parameter::Integer(submission.score), sql::Parameter::Integer(submission.receivedMs),
                   sql::Parameter::Text(submission.client)});
            Query(sql::updateBest,
                  {sql::Parameter::Bytes(submission.gameId), sql::Parameter::Bytes(submission.name),
                   sql::Parameter::Integer(submission.score), sql::Parameter::Integer(submission.receivedMs)});
        });
    }

    Board ReadBoard() override
    {
        Board board;
        InTransaction("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY", [&] {
            std::vector<std::string> ids;
            Query(sql::boardGames, {sql::Parameter::Integer(boardGames + 1)},
                  [&](PGresult* result, int row) { ids.push_back(Bytes(result, row, 0)); });
            board.moreGames = ids.size() > boardGames;
            ids.resize(std::min(ids.size(), boardGames));
            for (const std::string& id : ids) {
                GameBoard game{id, {}};
                Query(sql::boardTop, {sql::Parameter::Bytes(id), sql::Parameter::Integer(boardNamesPerGame)},
                      [&](PGresult* result, int row) {
                          game.top.push_back({0, Bytes(result, row, 0), Int32(result, row, 1), Int64(result, row, 2)});
                      });
                AssignRanks(game.top);
                board.games.push_back(std::move(game));
            }
            Query(sql::latest, {sql::Parameter::Integer(boardLatest)}, [&](PGresult* result, int row) {
                board.latest.push_back(
                    {Bytes(result, row, 0), Bytes(result, row, 1), Int32(result, row, 2), Int64(result, row, 3)});
            });
        });
        return board;
    }

    std::vector<StoredSubmission> Submissions(const std::string& gameId) override
    {
        std::vector<StoredSubmission> rows;
        EnsureConnected();
        Query(sql::submissionsOfGame, {sql::Parameter::Bytes(gameId)}, [&](PGresult* result, int row) {
            rows.push_back({Bytes(result, row, 0), Bytes(result, row, 1), Int32(result, row, 2), Int64(result, row, 3),
                            PQgetvalue(result, row, 4)});
        });
        return rows;
    }

    std::string Description() const override { return description; }

private:
    using Row = std::function<void(PGresult*, int)>;

    std::string url;
    DatabaseOptions options;
    PGconn* connection = nullptr;
    std::string description = "PostgreSQL database";

    void Connect()
    {
        PQfinish(connection);
        const std::string seconds = std::to_string(std::max<long long>(1, (options.waitLimit.count() + 999) / 1000));
        const std::string statementTimeout = "-c statement_timeout=" + std::to_string(options.waitLimit.count());
        const std::string packetTimeout = std::to_string(options.waitLimit.count());
        // Settings before "dbname" are defaults the URL may override.
        const char* keys[] = {"connect_timeout", "options", "tcp_user_timeout", "dbname", nullptr};
        const char* values[] = {seconds.c_str(), statementTimeout.c_str(), packetTimeout.c_str(), url.c_str(), nullptr};
        connection = PQconnectdbParams(keys, values, 1);
        if (!connection)
            throw DatabaseError("cannot connect to the PostgreSQL database: out of memory");
        // The server's notices ("already exists, skipping") are not news.
        PQsetNoticeProcessor(connection, [](void*, const char*) {}, nullptr);
        if (PQstatus(connection) != CONNECTION_OK) {
            const std::string message = Trimmed(PQerrorMessage(connection));
            PQfinish(connection);
            connection = nullptr;
            throw DatabaseError("cannot connect to the PostgreSQL database: " + message);
        }
        description = std::string("PostgreSQL database ") + PQdb(connection) + " on "
            + (PQhost(connection) ? PQhost(connection) : "the default host") + " port " + PQport(connection);
    }

    void EnsureConnected()
    {
        if (!connection || PQstatus(connection) != CONNECTION_OK)
            Connect();
    }

    template <typename Steps>
    void InTransaction(const char* begin, Steps steps)
    {
        EnsureConnected();
        Query(begin, {});
        try {
            steps();
            Query("COMMIT", {});
        } catch (...) {
            if (PQstatus(connection) == CONNECTION_OK)
                Result(PQexec(connection, "ROLLBACK"), PQclear);
            throw;
        }
    }

    void Query(const std::string& text, const sql::Parameters& parameters, const Row& row = {})
    {
        std::vector<const char*> values;
        std::vector<int> lengths;
        std::vector<int> formats;
        for (const sql::Parameter& parameter : parameters) {
            values.push_back(parameter.value.data());
            lengths.push_back(static_cast<int>(parameter.value.size()));
            formats.push_back(parameter.kind == sql::Parameter::Kind::bytes ? 1 : 0);  // bytes go as they are
        }
        Result result(PQexecParams(connection, text.c_str(), static_cast<int>(parameters.size()), nullptr,
                                   values.data(), lengths.data(), formats.data(), 0),
                      PQclear);
        const ExecStatusType status = result ? PQresultStatus(result.get()) : PGRES_FATAL_ERROR;
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
            throw DatabaseError(description + ": "
                                + Trimmed(result ? PQresultErrorMessage(result.get()) : PQerrorMessage(connection)));
        }
        if (row) {
            for (int i = 0; i < PQntuples(result.get()); ++i)
                row(result.get(), i);
        }
    }

    static std::string Bytes(PGresult* result, int row, int column)
    {
        std::size_t length = 0;
        unsigned char* bytes =
            PQunescapeBytea(reinterpret_cast<const unsigned char*>(PQgetvalue(result, row, column)), &length);
        if (!bytes)
            throw DatabaseError("cannot read a byte column");
        std::string text(reinterpret_cast<const char*>(bytes), length);
        PQfreemem(bytes);
        return text;
    }

    static std::int32_t Int32(PGresult* result, int row, int column)
    {
        return static_cast<std::int32_t>(std::stol(PQgetvalue(result, row, column)));
    }

    static std::int64_t Int64(PGresult* result, int row, int column)
    {
        return std::stoll(PQgetvalue(result, row, column));
    }
};

}  // namespace

std::unique_ptr<Database> OpenPostgres(const std::string& url, const DatabaseOptions& options)
{
    return std::make_unique<PostgresDatabase>(url, options);
}

}  // namespace scores
