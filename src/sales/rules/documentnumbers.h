#pragma once

#include "sales/rules/salescontext.h"

#include "base/result.h"

#include <QString>

#include <optional>

namespace kestrel::sales {

class InvoiceTotals;

/// The three numbers an invoice draws from its seller's numbering record (`system`).
enum class DocumentNumber {
    ReceiptOrder,     ///< `N_nakladnoi` from `N_po`; external invoices only
    CertificateOrder, ///< `N_ScetFact` from `N_ScetFact`; external invoices only
    TaxInvoice,       ///< `N_SHET` from `N_SHET`; every invoice
};

/// Draws document numbers: each draw is one transaction of the working store with the
/// reference store attached, so the counter, the invoice's number and the journal entry are
/// written together. The counter is raised and read back by one `UPDATE … RETURNING`, which
/// locks it (the file store's write lock, the server's row lock), so two workstations never
/// read the same counter and a failed draw leaves at worst a gap, never a duplicate. A draw
/// that lost against another workstation runs again as a whole.
class DocumentNumbers
{
public:
    explicit DocumentNumbers(SalesContext context);

    /// Draws the next number of `kind` for the invoice from the numbering record of `seller`
    /// (`KOdProdavca`) and journals the change under `label` ("Смена № с/ф" for the tax
    /// invoice whatever is given). An internal invoice draws no receipt-order number: the
    /// answer is then empty and nothing is written. A locked invoice and one another
    /// operator than the context's user entered are refused.
    Result<std::optional<double>> draw(qint64 invoiceKod, DocumentNumber kind, double seller,
                                       const QString &label = {});

    /// The header field and the counter field of `kind`.
    static QString invoiceField(DocumentNumber kind);
    static QString counterField(DocumentNumber kind);

private:
    /// The draw inside the caller's transaction.
    Result<std::optional<double>> drawIn(InvoiceTotals &totals, qint64 invoiceKod,
                                         DocumentNumber kind, double seller, const QString &label);

    SalesContext m_context;
};

} // namespace kestrel::sales
