#pragma once

#include "base/result.h"
#include "engine/connection.h"

#include <memory>

namespace kestrel::setup {

/// A write transaction that commits every `rowsPerCommit` rows and goes on in a new one, so
/// a bulk fill takes the write lock and syncs the disk once per chunk, not once per row.
/// Whatever was not committed when it is destroyed without `finish` is rolled back.
class ChunkedTransaction
{
public:
    ChunkedTransaction(engine::Connection &connection, int rowsPerCommit);
    ~ChunkedTransaction();
    ChunkedTransaction(const ChunkedTransaction &) = delete;
    ChunkedTransaction &operator=(const ChunkedTransaction &) = delete;

    /// The outcome of the first begin.
    const Status &status() const { return m_status; }
    /// Counts one row; commits and begins anew when the chunk is full.
    Status rowDone();
    /// Commits what is left.
    Status finish();

private:
    engine::Connection &m_conn;
    int m_rowsPerCommit;
    int m_rows = 0;
    std::unique_ptr<engine::Transaction> m_tx;
    Status m_status;
};

} // namespace kestrel::setup
