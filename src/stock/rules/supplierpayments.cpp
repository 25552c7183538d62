/*
 * Deletes supplier payments and keeps the paid sum of their receipt document in step. Both
 * commands follow the same order inside a row-locked transaction: lock the `Dok` row, then read or
 * change `History`, then recompute the sum from what is left. Locking first makes commands on one
 * document wait for each other, so neither sums a payment list that the other is changing.
 */
#include "supplierpayments.h"

#include "receiptrules.h"

#include "data/documentsql.h"
#include "engine/connection.h"
#include "engine/retriedtransaction.h"

namespace kestrel::stock {

namespace sql = data::documentsql;

SupplierPayments::SupplierPayments(engine::Connection &working)
    : m_conn(working)
{}

// The lock belongs to the surrounding transaction, so this is called only from inside a command's
// body. `where` must hold exactly one placeholder, which receives `kod`: a payment code in one
// caller, a document code in the other.
Status SupplierPayments::lockDocument(const QString &where, qint64 kod)
{
    return m_conn.lockRows(QStringLiteral("\"Dok\""), where, {kod});
}

Result<qint64> SupplierPayments::deletePayment(qint64 kod, qint64 user)
{
    return engine::rowLockedTransaction(m_conn, [&]() -> Result<qint64> {
        // The document first, as the payments added to it lock it: another delete of the same
        // payment then finds it gone, and the paid sum counts every payment committed meanwhile.
        if (Status s = lockDocument(
                QStringLiteral("\"Kod\" = (SELECT \"KOD_SHETA\" FROM \"History\" WHERE "
                               "\"KOD\" = ?)"),
                kod);
            !s)
            return Result<qint64>::failure(s.error());
        // The LEFT JOIN keeps the payment's row when its document no longer exists, so an empty
        // result means only that the payment itself is gone.
        auto dok = m_conn.select(
            QStringLiteral(
                "SELECT h.\"KOD_SHETA\", d.\"Operator\" FROM \"History\" h "
                "LEFT JOIN \"Dok\" d ON d.\"Kod\" = h.\"KOD_SHETA\" WHERE h.\"KOD\" = ?"),
            {kod});
        if (!dok)
            return Result<qint64>::failure(dok.error());
        if (dok->isEmpty())
            return Result<qint64>::failure(
                QStringLiteral("Оплата %1 уже удалена другим пользователем").arg(kod));
        // A payment whose document is gone belongs to no operator's document: it may be cleared.
        const QVariant owner = dok->first().value(1);
        // The owner is null both for a vanished document and for one with no operator stored;
        // either may be cleared by anyone. Otherwise the codes must match: a document of operator
        // 7 refuses user 8.
        if (!owner.isNull() && owner.toLongLong() != user)
            return Result<qint64>::failure(ReceiptRules::otherOperatorError());
        const qint64 document = dok->first().value(0).toLongLong();
        if (Status s = sql::write(
                m_conn, QStringLiteral("DELETE FROM \"History\" WHERE \"KOD\" = ?"), {kod});
            !s)
            return Result<qint64>::failure(s.error());
        // This must follow the DELETE in the same transaction: with payments of 100 and 50,
        // removing the 50 leaves a paid sum of 100, while an earlier recomputation would still
        // store 150.
        if (auto paid = sql::recomputePaid(m_conn, QStringLiteral("Dok"), QStringLiteral("History"),
                                           document);
            !paid)
            return Result<qint64>::failure(paid.error());
        return document;
    });
}

Result<double> SupplierPayments::recomputePaid(qint64 dok)
{
    return engine::rowLockedTransaction(m_conn, [&]() -> Result<double> {
        if (Status s = lockDocument(QStringLiteral("\"Kod\" = ?"), dok); !s)
            return Result<double>::failure(s.error());
        auto paid =
            sql::recomputePaid(m_conn, QStringLiteral("Dok"), QStringLiteral("History"), dok);
        if (!paid)
            return paid;
        return paid;
    });
}

} // namespace kestrel::stock
