#pragma once

#include "base/result.h"

#include <QDate>
#include <QList>
#include <QString>

namespace kestrel::engine {
class Connection;
}

namespace kestrel::sales {

/// Deletes a sales invoice (`Naklad`) that has neither lines nor payments.
///
/// One `BEGIN IMMEDIATE` transaction: the checks read inside it, so a line or a payment added
/// at another workstation meanwhile keeps the invoice. An invoice with lines or payments is
/// refused and nothing changes; the outcome carries the payments so that the window can list
/// them. The client's running sales total is the caller's (it lives in another store).
class InvoiceDeletion
{
public:
    enum class Refusal { None, HasLines, HasPayments };

    struct Payment
    {
        QDate date;
        double sum = 0;
        QString note; ///< `PS`, trimmed
    };

    struct Outcome
    {
        bool deleted = false;
        Refusal refusal = Refusal::None;
        QList<Payment> payments; ///< in payment order, when refused for them
        double paid = 0;         ///< the invoice's `Payment` as stored
    };

    explicit InvoiceDeletion(engine::Connection &working);

    Result<Outcome> deleteInvoice(qint64 kod);

    /// "В документе имеется товар!"
    static QString hasLinesMessage();
    /// "Удалите сначала оплаты по накладной" (the caption of the payment list).
    static QString hasPaymentsCaption();

private:
    engine::Connection &m_conn;
};

} // namespace kestrel::sales
