#pragma once

// Database connections shared by the server's threads: each request takes
// one for its duration, and gives it back. A connection is opened when none
// is free, so there are never more than the threads that ask at once.

#include "database.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace scores {

class DatabasePool {
public:
    DatabasePool(std::string location, DatabaseOptions options);

    class Lease {
    public:
        Lease(DatabasePool& pool, std::unique_ptr<Database> database) : pool(pool), database(std::move(database)) {}
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        ~Lease() { pool.GiveBack(std::move(database)); }
        Database* operator->() const { return database.get(); }

    private:
        DatabasePool& pool;
        std::unique_ptr<Database> database;
    };

    // A free connection, or a new one; throws DatabaseError.
    Lease Take();
    // Opens the first connection (and so the schema) and says what it is.
    std::string Description();

private:
    std::string location;
    DatabaseOptions options;
    std::mutex mutex;
    std::vector<std::unique_ptr<Database>> idle;

    void GiveBack(std::unique_ptr<Database> database);
};

}  // namespace scores
