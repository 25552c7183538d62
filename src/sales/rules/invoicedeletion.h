#pragma once

#include "sales/rules/salescontext.h"

#include "base/result.h"

#include <QDate>
#include <QList>
#include <QString>

namespace kestrel::sales {

class InvoiceTotals;

/// Deletes a sales invoice (`Naklad`) that has neither lines nor payments, and takes its sum
/// out of its client's running sales total. The one delete of an invoice: the header's "-" and
/// the delete rule of the data module's `Naklad` view both come here.
///
/// One write transaction of the working store with the reference store attached (the client's
/// total lives there), run again as a whole when it lost against another workstation: the
/// invoice, its lock, its operator, its lines and its payments are read inside it, so a line
/// or a payment added at another workstation meanwhile keeps the invoice. A refused delete changes
/// nothing; the outcome carries the payments so that the window can list them.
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

    explicit InvoiceDeletion(SalesContext context);

    /// Fails for a missing invoice, a locked one and one entered by another operator; refuses
    /// (with the outcome's `refusal`) one with lines or payments.
    Result<Outcome> deleteInvoice(qint64 kod);

    /// "В документе имеется товар!"
    static QString hasLinesMessage();
    /// "Удалите сначала оплаты по накладной" (the caption of the payment list).
    static QString hasPaymentsCaption();

private:
    /// The delete inside the caller's transaction.
    Result<Outcome> deleteIn(InvoiceTotals &totals, qint64 kod);

    SalesContext m_context;
};

} // namespace kestrel::sales
