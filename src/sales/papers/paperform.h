#pragma once

#include "reports/formdefinition.h"
#include "sales/papers/invoicepaper.h"
#include "sales/papers/paperoptions.h"

#include <QList>
#include <QString>
#include <QVariantMap>

namespace kestrel::reports {
class Report;
}

namespace kestrel::sales {

/// What one print of a paper fills from: the invoice, its totals from the rounded lines, and
/// the settings and panel controls of this print.
struct PaperFill
{
    const InvoicePaper &paper;
    const PaperTotals &totals;
    const PaperOptions &options;

    /// A money figure as the papers print it: rounded to the kopeck, two decimals.
    QString money(double value) const;
    /// The amount of the invoice in words.
    QString amountInWords() const;
    /// "НДС10% 12,34  НДС20% 56,78" from the lines' VAT per rate; a rate without VAT is left
    /// out, and the text is empty without VAT.
    QString vatLabel() const;
    /// The party's phone and fax, as one text.
    static QString phones(const PaperParty &party);
};

/// A printed paper of the invoice declared as a class: its form, the rows it reads, what a
/// print sets in it beyond the texts every paper shares (SalesPapers fills those by name
/// first), and the name its document carries. A form object holds no state; the Report it
/// declares serves one print.
class PaperForm
{
public:
    virtual ~PaperForm() = default;

    virtual reports::FormDefinition definition() const = 0;
    /// The rows of the print: the invoice lines unless the form (or, for the sales check, the
    /// print's settings) says otherwise.
    virtual QList<QVariantMap> rows(const InvoicePaper &paper, const PaperOptions &options) const;
    /// Sets the texts and visibility this print asks for; never reads a table.
    virtual void fill(reports::Report &report, const PaperFill &fill) const = 0;
    /// "Накладная 312 от 05.03.2024": the document's title and its file name.
    virtual QString documentTitle(const InvoicePaper &paper) const = 0;
    /// True for the forms whose top and bottom margins the print panel's `CheckBox2` sets.
    virtual bool honoursPrinterMargins() const { return false; }
    /// False for a paper whose form another area declares and registers (the stock area's
    /// warranty card and stickers): definition() then names only the form's id, and the print
    /// takes the form from the program's registry.
    virtual bool declaresForm() const { return true; }
};

/// The invoice papers declared as PaperForm classes.
const QList<const PaperForm *> &paperForms();
/// The one of paperForms() with that form id, or nullptr.
const PaperForm *findPaperForm(const QString &id);

/// "<what> <number> от dd.MM.yyyy".
QString paperTitle(const QString &what, const QString &number, const QDate &date);

} // namespace kestrel::sales
