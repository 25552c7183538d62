#pragma once

#include "salesfixture.h"

#include "base/result.h"
#include "sales/papers/invoicepaper.h"

namespace kestrel::test {

/// A standard installation that holds the papers' invoice as the program keeps it: the
/// seller's requisites, numbering record and warranty texts, the buyer, consignee and
/// consignor, the payment type, the countries, the certificates, the postscript and the
/// footer, the invoice and its lines. `read` writes an InvoicePaper into the stores, draws its
/// numbers as the header's commands do, positions the views as the main window has them and
/// gives back what `sales::InvoicePaperReader` reads, so a field the reader never fills
/// prints empty in every paper test.
class PaperStore
{
public:
    PaperStore();

    /// `wanted` written into the stores and read back by the reader. Its `number`,
    /// `taxNumber` and `certificateOrder` are not written: the invoice draws them from its
    /// seller's counters, which stand one below each wanted number (an internal invoice
    /// draws no receipt-order number and prints none).
    Result<sales::InvoicePaper> read(const sales::InvoicePaper &wanted);

    data::DataModule &dm() { return m_fx.dm(); }

private:
    Result<qint64> party(const sales::PaperParty &p);
    Result<qint64> seller(const sales::InvoicePaper &wanted);
    Result<double> country(const QString &name);
    Status lines(qint64 invoice, const sales::InvoicePaper &wanted);
    Status position(qint64 invoice, qint64 seller, qint64 info);

    SalesFixture m_fx;
};

} // namespace kestrel::test
