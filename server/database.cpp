/*
 * Holds the parts of the database layer that are the same for both backends: filling dialect words
 * into the shared schema text, choosing SQLite or PostgreSQL from the location's prefix, and
 * ranking a name list that is already sorted best first.
 */
#include "database.h"

#include "sql.h"
#include "sql_parameter.h"

namespace scores {

namespace sql {

std::vector<std::string> SchemaStatements(const Dialect& dialect)
{
    std::vector<std::string> statements;
    for (const char* text : schema) {
        std::string statement = text;
        for (const auto& [mark, word] : {std::pair<std::string, std::string>{"@ID@", dialect.idColumn},
                                         std::pair<std::string, std::string>{"@BYTES@", dialect.bytesType}}) {
            // The search starts again from the beginning after each replacement, so every
            // occurrence is filled; a statement with two @ID@ marks gets the dialect's id column
            // text at both.
            for (std::size_t at = statement.find(mark); at != std::string::npos; at = statement.find(mark))
                statement.replace(at, mark.size(), word);
        }
        statements.push_back(statement);
    }
    return statements;
}

}  // namespace sql

bool IsPostgresLocation(const std::string& location)
{
    // Only these two lowercase prefixes pick PostgreSQL; any other location is opened as an SQLite
    // file.
    return location.starts_with("postgresql://") || location.starts_with("postgres://");
}

std::unique_ptr<Database> OpenDatabase(const std::string& location, const DatabaseOptions& options)
{
    if (IsPostgresLocation(location))
        return OpenPostgres(location, options);
    return OpenSqlite(location, options);
}

void AssignRanks(std::vector<BoardEntry>& entries)
{
    // Scores 90, 80, 80, 70 get ranks 1, 2, 2, 4: a tie copies the previous rank, and any other
    // entry takes its position plus one, which skips the tied places. Equal scores share a rank
    // only when they are adjacent.
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (i > 0 && entries[i].score == entries[i - 1].score)
            entries[i].rank = entries[i - 1].rank;
        else
            entries[i].rank = static_cast<int>(i + 1);
    }
}

}  // namespace scores
