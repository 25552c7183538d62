/*
 * Splits a long run of inserts into several commits: rowDone counts the rows, and finish commits
 * the remainder, after which rowDone reports a failure.
 */
#include "chunkedtransaction.h"

namespace kestrel::setup {

ChunkedTransaction::ChunkedTransaction(engine::Connection &connection, int rowsPerCommit)
    : m_conn(connection)
    , m_rowsPerCommit(rowsPerCommit > 0 ? rowsPerCommit : 1)
    , m_tx(std::make_unique<engine::Transaction>(connection))
    , m_status(m_tx->status())
{}

ChunkedTransaction::~ChunkedTransaction() = default;

Status ChunkedTransaction::rowDone()
{
    if (!m_tx)
        return Status::failure(QStringLiteral("Транзакция уже завершена"));
    if (++m_rows < m_rowsPerCommit)
        return {};
    m_rows = 0;
    Status s = m_tx->commit();
    // Opened even after a failed commit, so m_tx stays non-null until finish; the commit's error
    // is returned first.
    m_tx = std::make_unique<engine::Transaction>(m_conn);
    if (!s)
        return s;
    return m_tx->status();
}

Status ChunkedTransaction::finish()
{
    if (!m_tx)
        return {};
    Status s = m_tx->commit();
    m_tx.reset();
    return s;
}

} // namespace kestrel::setup
