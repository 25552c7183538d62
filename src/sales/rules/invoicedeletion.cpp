/*
 * Removes one invoice header and moves its sum out of the client's total in a single transaction.
 * `deleteInvoice` opens the store, binds an `InvoiceTotals` to that connection and hands both to
 * `deleteIn`, which locks, reads, checks and only then writes. A refusal comes back as a
 * successful `Result` with `refusal` set, while a failed `Result` means an error, so a caller has
 * to look at both.
 */
#include "invoicedeletion.h"

#include "data/names.h"
#include "engine/retriedtransaction.h"
#include "invoicetotals.h"
#include "salesmessages.h"

#include "engine/connection.h"
#include "engine/value.h"

#include <utility>

namespace kestrel::sales {

InvoiceDeletion::InvoiceDeletion(SalesContext context)
    : m_context(std::move(context))
{}

QString InvoiceDeletion::hasLinesMessage()
{
    return SalesMessages::hasGoods();
}

QString InvoiceDeletion::hasPaymentsCaption()
{
    return SalesMessages::paymentsFirst();
}

Result<InvoiceDeletion::Outcome> InvoiceDeletion::deleteInvoice(qint64 kod)
{
    using R = Result<Outcome>;
    auto store = InvoiceTotals::openStore();
    if (!store)
        return R::failure(store.error());
    engine::Connection &c = **store;
    InvoiceTotals totals(c, m_context);
    return engine::rowLockedTransaction(c, [&] { return deleteIn(totals, kod); });
}

// The outcome is built afresh here on each run, so a repeated transaction cannot list the same
// payments twice.
Result<InvoiceDeletion::Outcome> InvoiceDeletion::deleteIn(InvoiceTotals &totals, qint64 kod)
{
    using R = Result<Outcome>;
    engine::Connection &c = totals.store();
    if (Status s = totals.lockInvoice(kod); !s)
        return R::failure(s.error());
    auto invoice = totals.readInvoice(kod);
    if (!invoice)
        return R::failure(invoice.error());
    if (Status s = totals.checkEditable(*invoice); !s)
        return R::failure(s.error());
    Outcome out;
    out.paid = invoice->row.value(names::field::Naklad::Payment).toDouble();

    auto lines =
        c.scalar(QStringLiteral("SELECT COUNT(*) FROM Rashod WHERE Kod_Nakladnoi = ?"), {kod});
    if (!lines)
        return R::failure(lines.error());
    // Lines are tested before payments: an invoice with 2 lines and 1 payment returns `HasLines`
    // and an empty payment list.
    if (lines->toLongLong() > 0) {
        out.refusal = Refusal::HasLines;
        return out;
    }
    Status read = c.forEach(
        QStringLiteral("SELECT DATA, SUM, PS FROM HistoryP WHERE KOD_SHETA = ? ORDER BY KOD"),
        {kod}, [&out](const QVariantList &p) {
            out.payments.append({engine::fromStored(p.value(0), engine::FieldType::Date).toDate(),
                                 p.value(1).toDouble(), p.value(2).toString().trimmed()});
            return true;
        });
    if (!read)
        return R::failure(read.error());
    // Both refusals leave before the first write, so the client's total is still untouched here.
    if (!out.payments.isEmpty()) {
        out.refusal = Refusal::HasPayments;
        return out;
    }
    // The invoice's sum leaves its client's total with it (kind 2: the whole invoice).
    if (Status s = totals.adjustClientSales(invoice->client, -invoice->totals.sum); !s)
        return R::failure(s.error());
    if (Status s = c.exec(QStringLiteral("DELETE FROM Naklad WHERE Kod = ?"), {kod}); !s)
        return R::failure(s.error());
    out.deleted = true;
    return out;
}

} // namespace kestrel::sales
