#pragma once

#include "base/result.h"

namespace kestrel::engine {
class Connection;
}

namespace kestrel::stock {

/// Payments to suppliers of receipt documents (`History`) and the paid sum they make
/// (`Dok.Payment`). Each command is one `BEGIN IMMEDIATE` transaction of the working store that
/// locks its document first; the paid sum is always recomputed from the payments that remain.
class SupplierPayments
{
public:
    explicit SupplierPayments(engine::Connection &working);

    /// Deletes payment `kod` and sets its document's `Payment` to the sum of the payments
    /// left; returns the document's code. A failure leaves both as they were; a document
    /// another operator than `user` entered is refused (ReceiptRules::otherOperatorError).
    Result<qint64> deletePayment(qint64 kod, qint64 user);
    /// Sets `Payment` of document `dok` to the sum of its payments and returns it.
    Result<double> recomputePaid(qint64 dok);

private:
    /// Locks the document rows `where` (one bound value, `kod`) picks, inside the command.
    Status lockDocument(const QString &where, qint64 kod);

    engine::Connection &m_conn;
};

} // namespace kestrel::stock
