/*
 * Deletes an account or a request together with its lines in a single transaction; both entry
 * points end in one helper and differ only in the table names they hand it.
 */
#include "accountdeletion.h"

#include "data/documentsql.h"
#include "engine/connection.h"

namespace kestrel::sales {

AccountDeletion::AccountDeletion(engine::Connection &working)
    : m_conn(working)
{}

Result<bool> AccountDeletion::deleteAccount(qint64 kod)
{
    return deleteWithLines(QStringLiteral("Zakaz"), QStringLiteral("DetZakaz"), kod);
}

Result<bool> AccountDeletion::deleteRequest(qint64 kod)
{
    return deleteWithLines(QStringLiteral("PokupSh"), QStringLiteral("ZDetail"), kod);
}

Result<bool> AccountDeletion::deleteWithLines(const QString &header, const QString &lines,
                                              qint64 kod)
{
    engine::Transaction tx(m_conn);
    if (!tx.status())
        return Result<bool>::failure(tx.status().error());
    // Any failure returns ahead of the commit, so a half-finished delete is never committed.
    auto gone = data::documentsql::deleteWithLines(m_conn, header, lines,
                                                   QStringLiteral("Kod_Nakladnoi"), kod);
    if (!gone)
        return gone;
    if (Status s = tx.commit(); !s)
        return Result<bool>::failure(s.error());
    // The helper's own answer is passed on unchanged, including a false.
    return gone;
}

} // namespace kestrel::sales
