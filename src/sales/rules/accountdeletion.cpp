/*
 * Deletes a header row and its lines as one unit; both public methods only choose the pair of
 * tables and share deleteWithLines.
 */
#include "accountdeletion.h"

#include "data/documentsql.h"
#include "engine/connection.h"
#include "engine/retriedtransaction.h"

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
    // The block may run more than once, so it must hold nothing but database work. Both line
    // tables refer to their header through Kod_Nakladnoi.
    return engine::retriedTransaction(m_conn, [&] {
        return data::documentsql::deleteWithLines(m_conn, header, lines,
                                                  QStringLiteral("Kod_Nakladnoi"), kod);
    });
}

} // namespace kestrel::sales
