#pragma once

// The databases the storage and HTTP tests run on: a fresh SQLite file in a
// temporary folder always, and a fresh database in a real PostgreSQL 15 when
// the test runs under with_postgres.sh, which starts a throw-away server and
// says where it is in VEXOLAN_TEST_POSTGRES_HOST (its socket folder) and
// VEXOLAN_TEST_POSTGRES_PORT.

#include "database.h"

#include <libpq-fe.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace backends {

inline bool HavePostgres()
{
    return std::getenv("VEXOLAN_TEST_POSTGRES_HOST") != nullptr;
}

inline std::string PostgresUrl(const std::string& database)
{
    return "postgresql://postgres@/" + database + "?host=" + std::getenv("VEXOLAN_TEST_POSTGRES_HOST")
        + "&port=" + std::getenv("VEXOLAN_TEST_POSTGRES_PORT");
}

// Runs one statement outside a transaction on the server's own database.
inline void PostgresAdmin(const std::string& statement)
{
    PGconn* connection = PQconnectdb(PostgresUrl("postgres").c_str());
    ASSERT_EQ(PQstatus(connection), CONNECTION_OK) << PQerrorMessage(connection);
    PGresult* result = PQexec(connection, statement.c_str());
    EXPECT_EQ(PQresultStatus(result), PGRES_COMMAND_OK) << PQresultErrorMessage(result);
    PQclear(result);
    PQfinish(connection);
}

enum class Kind { sqlite, postgres };

inline std::string KindName(const ::testing::TestParamInfo<Kind>& info)
{
    return info.param == Kind::sqlite ? "SQLite" : "PostgreSQL";
}

// The backends to run on: SQLite, and PostgreSQL when one was started.
inline std::vector<Kind> Kinds()
{
    std::vector<Kind> kinds{Kind::sqlite};
    if (HavePostgres())
        kinds.push_back(Kind::postgres);
    return kinds;
}

// A database of its own for one test: a new SQLite file, or a new database
// on the PostgreSQL server, removed afterwards.
class FreshDatabase {
public:
    explicit FreshDatabase(Kind kind) : kind(kind)
    {
        static std::atomic<int> counter{0};
        const std::string name = "vexolan_test_" + std::to_string(getpid()) + "_" + std::to_string(counter++);
        if (kind == Kind::sqlite) {
            folder = std::filesystem::temp_directory_path() / name;
            std::filesystem::create_directories(folder);
            location = (folder / "scores.sqlite").string();
        } else {
            PostgresAdmin("CREATE DATABASE " + name);
            database = name;
            location = PostgresUrl(name);
        }
    }
    ~FreshDatabase()
    {
        if (kind == Kind::sqlite)
            std::filesystem::remove_all(folder);
        else
            PostgresAdmin("DROP DATABASE IF EXISTS " + database + " WITH (FORCE)");
    }
    FreshDatabase(const FreshDatabase&) = delete;
    FreshDatabase& operator=(const FreshDatabase&) = delete;

    Kind kind;
    std::string location;  // the file or the URL, as --db takes it
    std::filesystem::path folder;
    std::string database;
};

}  // namespace backends
