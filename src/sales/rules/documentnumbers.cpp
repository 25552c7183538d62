/*
 * Takes the next number from a seller's numbering record and writes it into an invoice. `draw`
 * opens the store and runs `drawIn` inside a transaction; `drawIn` locks and reads the invoice,
 * checks that it may be edited, raises the counter, stores the number and journals the change. The
 * checks come before the counter, so a refused invoice uses up no number. Two small mappings pair
 * each kind of number with its invoice field and its counter field.
 */
#include "documentnumbers.h"

#include "engine/retriedtransaction.h"
#include "invoicetotals.h"
#include "salesmessages.h"

#include "data/names.h"
#include "engine/connection.h"

#include <utility>

namespace kestrel::sales {

DocumentNumbers::DocumentNumbers(SalesContext context)
    : m_context(std::move(context))
{}

QString DocumentNumbers::invoiceField(DocumentNumber kind)
{
    // `TaxInvoice` leaves the switch and takes the return below it. `counterField` has the same
    // shape, and the two must be changed together so that a number comes from the counter meant
    // for its field.
    switch (kind) {
    case DocumentNumber::ReceiptOrder:
        return names::field::Naklad::N_nakladnoi;
    case DocumentNumber::CertificateOrder:
        return names::field::Naklad::N_ScetFact;
    case DocumentNumber::TaxInvoice:
        break;
    }
    return names::field::Naklad::N_SHET;
}

QString DocumentNumbers::counterField(DocumentNumber kind)
{
    switch (kind) {
    case DocumentNumber::ReceiptOrder:
        return names::field::system::N_po;
    case DocumentNumber::CertificateOrder:
        return names::field::system::N_ScetFact;
    case DocumentNumber::TaxInvoice:
        break;
    }
    return names::field::system::N_SHET;
}

Result<std::optional<double>> DocumentNumbers::draw(qint64 invoiceKod, DocumentNumber kind,
                                                    double seller, const QString &label)
{
    using R = Result<std::optional<double>>;
    auto store = InvoiceTotals::openStore();
    if (!store)
        return R::failure(store.error());
    InvoiceTotals totals(**store, m_context);
    // The lambda can run again after a lost race, so `drawIn` must start afresh from the invoice
    // each time.
    return engine::rowLockedTransaction(
        **store, [&] { return drawIn(totals, invoiceKod, kind, seller, label); });
}

Result<std::optional<double>> DocumentNumbers::drawIn(InvoiceTotals &totals, qint64 invoiceKod,
                                                      DocumentNumber kind, double seller,
                                                      const QString &label)
{
    using R = Result<std::optional<double>>;
    engine::Connection &c = totals.store();
    // The lock comes before the read, so the row checked and journalled below is the one being
    // updated.
    if (Status s = totals.lockInvoice(invoiceKod); !s)
        return R::failure(s.error());
    auto invoice = totals.readInvoice(invoiceKod);
    if (!invoice)
        return R::failure(invoice.error());
    // A locked invoice and one another operator entered keep their numbers.
    if (Status s = totals.checkEditable(*invoice); !s)
        return R::failure(s.error());
    // An empty `Legal` converts to 0 and counts as internal.
    const bool external = invoice->row.value(names::field::Naklad::Legal).toDouble() != 0;
    // This is a success without a value, which a caller must tell apart from a failure.
    if (kind != DocumentNumber::TaxInvoice && !external)
        return std::optional<double>{};

    const QString counter = counterField(kind);
    // A seller with several numbering records draws from the one with the lowest `System`.
    const QString record =
        QStringLiteral("(SELECT MIN(System) FROM %1.system WHERE KOdProdavca = ?)")
            .arg(InvoiceTotals::vado());
    // One statement raises the counter and reads it back: the row stays locked until the
    // commit, so no other workstation draws the same number.
    auto value = c.scalar(QStringLiteral("UPDATE %1.system SET %2 = COALESCE(%2, 0) + 1 "
                                         "WHERE System = %3 RETURNING %2")
                              .arg(InvoiceTotals::vado(), counter, record),
                          {seller});
    if (!value)
        return R::failure(value.error());
    // For a seller without a record, MIN gives NULL, the update matches no row and nothing is
    // returned.
    if (!value->isValid())
        return R::failure(SalesMessages::noNumbering());
    // A counter at 41 becomes 42 and the invoice gets 42; an empty counter starts at 1.
    const double number = value->toDouble();

    const QString field = invoiceField(kind);
    if (Status s = c.exec(QStringLiteral("UPDATE Naklad SET %1 = ? WHERE Kod = ?").arg(field),
                          {number, invoiceKod});
        !s)
        return R::failure(s.error());
    // The copy differs from the row read earlier in this one field, so the journal gets both
    // states without a second read.
    QVariantMap after = invoice->row;
    after.insert(field, number);
    const QString journalLabel =
        kind == DocumentNumber::TaxInvoice ? QStringLiteral("Смена № с/ф") : label;
    // A journal failure fails the whole draw, so no number is kept without its entry.
    if (Status s = totals.journal(invoice->row, after, journalLabel); !s)
        return R::failure(s.error());
    return std::optional<double>{number};
}

} // namespace kestrel::sales
