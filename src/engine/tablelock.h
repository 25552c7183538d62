#pragma once

#include "base/result.h"

#include <QString>

#include <memory>

namespace kestrel::engine {

class Connection;

/// Shared and exclusive opens of one table across processes and within this one.
///
/// Each table has a lock file beside the store; a shared open holds a shared lock on it and
/// an exclusive open an exclusive one, both released by the system when the process ends, so
/// a crashed workstation never leaves a table locked. Views of this process share one lock.
/// A table of a server store has no lock file: it takes the server's advisory lock of the
/// same kind instead, held by the connection's session and released with it.
class TableLock
{
public:
    TableLock() = default;
    ~TableLock() { release(); }
    TableLock(const TableLock &) = delete;
    TableLock &operator=(const TableLock &) = delete;

    Status acquire(const QString &directory, const QString &table, bool exclusive);
    /// The same for the table of a store, wherever the store lives.
    Status acquire(const std::shared_ptr<Connection> &store, const QString &table, bool exclusive);
    /// Makes the directory's lock folder when missing; fails with the one message for a
    /// directory whose tables could not be opened for want of it.
    static Status prepareDirectory(const QString &directory);
    void release();
    bool isHeld() const { return !m_key.isEmpty(); }

private:
    QString m_key;
};

} // namespace kestrel::engine
