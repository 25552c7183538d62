#pragma once

#include "base/result.h"
#include "reports/document.h"
#include "sales/papers/invoicepaper.h"
#include "sales/papers/paperoptions.h"

#include <QList>
#include <QVariantMap>

namespace kestrel::reports {
class FormRegistry;
class Report;
} // namespace kestrel::reports

namespace kestrel::sales {

/// Lays out the papers of one invoice: builds the form from the registry, fills the labels
/// that depend on the print from one InvoicePaper and its totals (so every paper prints the
/// same total, agreeing with its lines to the kopeck), applies the settings' hiding and the
/// printer margins, and returns the document for the viewer or the printer.
///
/// Hidden items are hidden (setVisible(false)): they keep their place and print nothing.
class SalesPapers
{
public:
    SalesPapers(InvoicePaper paper, PaperOptions options);

    const InvoicePaper &paper() const { return m_paper; }
    const PaperTotals &totals() const { return m_totals; }

    /// The form `id` for this invoice, laid out (`SpinEdit1` copies for the one-column and
    /// ТОРГ-12 invoices when `options.copies` > 1 is asked by the caller with `copies`).
    Result<reports::Document> layout(const QString &id, int copies = 1) const;

    /// Price tags of form `id` over the marked stock cards `cards` (fields `Kod_Tovar`, `NAME`,
    /// `Cena_Prodag`, `Orig_pak`, `Ci`, `Data`, `sum`).
    Result<reports::Document> priceTags(const QString &id, const QList<QVariantMap> &cards) const;

    /// "НДС10% 12,34  НДС20% 56,78" from the lines' VAT per rate; a rate without VAT is left
    /// out, and the text is empty without VAT.
    QString vatLabel() const;
    /// The title the document carries and offers as its file name:
    /// "Счет-фактура 57 от 05.03.2024".
    QString documentTitle(const QString &id) const;

    /// The registry of the sales papers (the program's, with them added once).
    static const reports::FormRegistry &registry();

private:
    void fill(reports::Report &report, const QString &id) const;
    QString money(double value) const;

    InvoicePaper m_paper;
    PaperOptions m_options;
    PaperTotals m_totals;
};

/// Sets the text of every element named `name` or `name@…` in the report.
void setTexts(reports::Report &report, const QString &name, const QString &text);
/// Shows or hides every element named `name` or `name@…` in the report.
void setVisibleAll(reports::Report &report, const QString &name, bool visible);

} // namespace kestrel::sales
