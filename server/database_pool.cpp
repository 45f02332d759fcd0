/*
 * Keeps idle connections on a stack guarded by a mutex. Take reuses the most recently returned
 * connection or opens a new one, and the destructor of a Lease returns its connection through
 * GiveBack.
 */
#include "database_pool.h"

namespace scores {

DatabasePool::DatabasePool(std::string location, DatabaseOptions options)
    : location(std::move(location)), options(options)
{
}

DatabasePool::Lease DatabasePool::Take()
{
    {
        const std::lock_guard lock(mutex);
        if (!idle.empty()) {
            std::unique_ptr<Database> database = std::move(idle.back());
            idle.pop_back();
            return Lease(*this, std::move(database));
        }
    }
    // Opening happens after the lock is released, so a slow connect does not hold up other threads
    // that are taking or returning connections; if OpenDatabase throws, no Lease exists.
    return Lease(*this, OpenDatabase(location, options));
}

std::string DatabasePool::Description()
{
    const Lease lease = Take();
    return lease->Description();
}

void DatabasePool::GiveBack(std::unique_ptr<Database> database)
{
    const std::lock_guard lock(mutex);
    idle.push_back(std::move(database));
}

}  // namespace scores
