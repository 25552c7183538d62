/*
 * Deletes a payment and brings the paid sum stored on its invoice back in line with the payments
 * that remain. Both store commands run a lambda in a row-locked transaction, lock the invoice
 * through lockInvoice and only then touch the payments; the summing itself is left to documentsql.
 * The message builder stands apart and reads no store.
 */
#include "payments.h"

#include "salesmessages.h"

#include "data/documentsql.h"

#include "engine/connection.h"
#include "engine/retriedtransaction.h"

namespace kestrel::sales {

using engine::Connection;

Payments::Payments(Connection &working)
    : m_conn(working)
{}

Result<DeletedPayment> Payments::deletePayment(qint64 kod, qint64 user)
{
    // The lambda can run more than once, so deleteOne builds its result anew on each run and keeps
    // nothing in the object.
    return engine::rowLockedTransaction(m_conn, [&] { return deleteOne(kod, user); });
}

// The condition becomes part of the SQL and must hold one placeholder, filled by kod. That is the
// invoice's own code in recomputePaid, but the payment's code in deleteOne, where a subquery leads
// to the invoice.
Status Payments::lockInvoice(const QString &where, qint64 kod)
{
    return m_conn.lockRows(QStringLiteral("\"Naklad\""), where, {kod});
}

Result<DeletedPayment> Payments::deleteOne(qint64 kod, qint64 user)
{
    // The invoice first: another delete of the same payment then finds it gone.
    if (Status s = lockInvoice(
            QStringLiteral("\"Kod\" = (SELECT \"KOD_SHETA\" FROM \"HistoryP\" WHERE \"KOD\" = ?)"),
            kod);
        !s)
        return Result<DeletedPayment>::failure(s.error());
    auto row = m_conn.select(
        QStringLiteral("SELECT p.\"KOD_SHETA\", p.\"SUM\", n.\"Operator\" FROM \"HistoryP\" p "
                       "LEFT JOIN \"Naklad\" n ON n.\"Kod\" = p.\"KOD_SHETA\" WHERE p.\"KOD\" = ?"),
        {kod});
    if (!row)
        return Result<DeletedPayment>::failure(row.error());
    // Reached when another delete committed while this one waited for the lock.
    if (row->isEmpty())
        return Result<DeletedPayment>::failure(
            QStringLiteral("Оплата %1 уже удалена другим пользователем").arg(kod));
    // A payment whose invoice is gone belongs to no operator's document: it may be cleared.
    const QVariant owner = row->first().value(2);
    // The owner is also null when the invoice exists without an operator. With owner 3, user 5 is
    // refused and user 3 goes on.
    if (!owner.isNull() && owner.toLongLong() != user)
        return Result<DeletedPayment>::failure(SalesMessages::otherOperator());
    // Copied before the DELETE, because the caller's message needs the invoice and the sum once
    // the row is gone.
    DeletedPayment gone;
    gone.invoice = row->first().value(0).toLongLong();
    gone.sum = row->first().value(1).toDouble();
    if (Status s = data::documentsql::write(
            m_conn, QStringLiteral("DELETE FROM \"HistoryP\" WHERE \"KOD\" = ?"), {kod});
        !s)
        return Result<DeletedPayment>::failure(s.error());
    // Must follow the DELETE in the same transaction: with payments of 100 and 50, removing the 50
    // gives 100. A failure here also takes the delete back.
    auto paid = data::documentsql::recomputePaid(m_conn, QStringLiteral("Naklad"),
                                                 QStringLiteral("HistoryP"), gone.invoice);
    if (!paid)
        return Result<DeletedPayment>::failure(paid.error());
    gone.paid = *paid;
    return gone;
}

Result<double> Payments::recomputePaid(qint64 invoice)
{
    return engine::rowLockedTransaction(m_conn, [&]() -> Result<double> {
        if (Status s = lockInvoice(QStringLiteral("\"Kod\" = ?"), invoice); !s)
            return Result<double>::failure(s.error());
        return data::documentsql::recomputePaid(m_conn, QStringLiteral("Naklad"),
                                                QStringLiteral("HistoryP"), invoice);
    });
}

QString Payments::deletedMessage(const DeletedPayment &payment, const QString &clientName)
{
    return QStringLiteral("Удалена оплата в накладной №") +
           data::documentsql::shortNumber(double(payment.invoice)) + QStringLiteral("!\nКлиент: ") +
           clientName + QStringLiteral("\nСумма=[ ") + data::documentsql::shortNumber(payment.sum) +
           QStringLiteral(" ]");
}

} // namespace kestrel::sales
