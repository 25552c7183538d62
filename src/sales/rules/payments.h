#pragma once

#include "base/result.h"

#include <QString>

namespace kestrel::engine {
class Connection;
}

namespace kestrel::sales {

/// A client payment that was deleted, as the operator is told about it.
struct DeletedPayment
{
    qint64 invoice = 0; ///< `KOD_SHETA`: the invoice the payment was booked against
    double sum = 0;     ///< `SUM` of the payment
    double paid = 0;    ///< the invoice's `Payment` after the delete
};

/// Client payments of sales invoices (`HistoryP`) and the paid sum they make (`Naklad.Payment`).
///
/// Each command is one write transaction of the working store, its reads inside it, run again
/// as a whole when it lost against another workstation.
/// The paid sum is always recomputed from the payments that remain, never adjusted by a
/// difference, so it cannot drift from them. Shows nothing: callers tell the operator after
/// the command returned.
class Payments
{
public:
    explicit Payments(engine::Connection &working);

    /// Deletes payment `kod` and sets its invoice's `Payment` to the sum of the payments left
    /// (0 when none is left). A failure leaves the payment and the invoice as they were; an
    /// invoice another operator than `user` entered is refused (SalesMessages::otherOperator).
    Result<DeletedPayment> deletePayment(qint64 kod, qint64 user);
    /// Sets `Payment` of invoice `invoice` to the sum of its payments and returns it.
    Result<double> recomputePaid(qint64 invoice);

    /// "Удалена оплата в накладной №" + invoice + "!" ... with the client's name and the sum.
    static QString deletedMessage(const DeletedPayment &payment, const QString &clientName);

private:
    /// Locks the invoice `where` chooses (by `kod`) until the transaction ends: every command
    /// here takes this lock before it reads the invoice's payments (Connection::lockRows).
    Status lockInvoice(const QString &where, qint64 kod);
    /// The delete inside the caller's transaction.
    Result<DeletedPayment> deleteOne(qint64 kod, qint64 user);

    engine::Connection &m_conn;
};

} // namespace kestrel::sales
