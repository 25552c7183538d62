/*
 * Turns the figures of one print into the Russian texts the papers share, and holds the one set of
 * form objects that prints are made from. The objects live inside paperForms(), and
 * findPaperForm() indexes that same list by form id, so both hand out the same pointers. A form
 * that does not override rows() reads the plain invoice lines through PaperForm::rows().
 * paperTitle() keeps the wording and date format of document titles in one place for the form
 * classes.
 */
#include "sales/papers/paperform.h"

#include "base/moneytext.h"
#include "reports/displayformat.h"
#include "sales/papers/bigpricetagform.h"
#include "sales/papers/certificatelistform.h"
#include "sales/papers/consolidatedinvoiceform.h"
#include "sales/papers/consolidatedtaxinvoiceform.h"
#include "sales/papers/externalinvoiceform.h"
#include "sales/papers/largeinvoiceform.h"
#include "sales/papers/largetaxinvoiceform.h"
#include "sales/papers/onecolumninvoiceform.h"
#include "sales/papers/pricetagform.h"
#include "sales/papers/purchaseinvoiceform.h"
#include "sales/papers/salescheckform.h"
#include "sales/papers/simplereceiptorderform.h"
#include "sales/papers/stickerpaper.h"
#include "sales/papers/tareturnoverform.h"
#include "sales/papers/taxinvoiceform.h"
#include "sales/papers/twocolumninvoiceform.h"
#include "sales/papers/unifiedreceiptorderform.h"
#include "sales/papers/warrantycardpaper.h"

#include <QHash>
#include <QLocale>

namespace kestrel::sales {

// Rounds before formatting, so the formatter gets whole kopecks. The Russian locale is fixed here,
// so the system's own settings do not change the separators.
QString PaperFill::money(double value) const
{
    return reports::DisplayFormat::money().format(reports::roundMoney(value),
                                                  QLocale(QLocale::Russian, QLocale::Russia));
}

QString PaperFill::amountInWords() const
{
    return reports::amountInWords(totals.sum);
}

QString PaperFill::vatLabel() const
{
    // A rate whose VAT rounds to nothing is left out, so the line never reads "НДС20% 0".
    const QLocale ru(QLocale::Russian, QLocale::Russia);
    QStringList parts;
    // These two rates are the ones the label can show. arg() writes 10.0 as "10", so VAT of 12.34
    // at that rate gives "НДС10% 12,34"; a sum that rounds to 0 or is negative adds no part.
    for (const double rate : {10.0, 20.0}) {
        const double vat = reports::roundMoney(totals.vat(rate));
        if (vat > 0)
            parts.append(QStringLiteral("НДС%1% ").arg(rate) + reports::roundMoneyText(vat, ru));
    }
    return parts.join(QStringLiteral("  "));
}

QString PaperFill::phones(const PaperParty &party)
{
    QStringList parts;
    // A number made only of spaces is dropped, so a party with just a fax gets no leading space.
    for (const QString &p : {party.phone.trimmed(), party.fax.trimmed()}) {
        if (!p.isEmpty())
            parts.append(p);
    }
    return parts.join(u' ');
}

QList<QVariantMap> PaperForm::rows(const InvoicePaper &paper, const PaperOptions &) const
{
    return lineRows(paper);
}

// The objects are function statics, built on the first call and alive until the program ends, so
// callers may keep the pointers and must not delete them. A class that serves two papers stands
// here twice with different constructor arguments. The order of the list is also the order in
// which the forms reach the registry.
const QList<const PaperForm *> &paperForms()
{
    static const TwoColumnInvoiceForm twoColumn;
    static const ConsolidatedInvoiceForm consolidated;
    static const TaxInvoiceForm tax;
    static const UnifiedReceiptOrderForm unifiedOrder;
    static const SalesCheckForm check;
    static const BigPriceTagForm bigTags;
    static const ExternalInvoiceForm external;
    static const OneColumnInvoiceForm standard(OneColumnInvoiceForm::Family::External);
    static const OneColumnInvoiceForm black(OneColumnInvoiceForm::Family::Internal);
    static const LargeInvoiceForm large;
    static const TareTurnoverForm tare;
    static const PurchaseInvoiceForm purchase;
    static const ConsolidatedTaxInvoiceForm consolidatedTax;
    static const LargeTaxInvoiceForm largeTax;
    static const SimpleReceiptOrderForm simpleOrder(SimpleReceiptOrderForm::Order::Invoice);
    static const SimpleReceiptOrderForm certificateOrder(
        SimpleReceiptOrderForm::Order::Certificate);
    static const CertificateListForm certificates;
    static const PriceTagForm mediumTags(PriceTagForm::Size::Medium);
    static const PriceTagForm miniTags(PriceTagForm::Size::Mini);
    static const WarrantyCardPaper warranty;
    static const StickerPaper stickers;
    static const QList<const PaperForm *> forms = {
        &twoColumn,       &consolidated, &tax,         &unifiedOrder,
        &check,           &bigTags,      &external,    &standard,
        &black,           &large,        &tare,        &purchase,
        &consolidatedTax, &largeTax,     &simpleOrder, &certificateOrder,
        &certificates,    &mediumTags,   &miniTags,    &warranty,
        &stickers};
    return forms;
}

const PaperForm *findPaperForm(const QString &id)
{
    // Built once, on the first lookup, by asking each form for its whole definition. Ids must be
    // unique, since insert() lets a later form replace an earlier one with the same id.
    static const QHash<QString, const PaperForm *> byId = [] {
        QHash<QString, const PaperForm *> h;
        for (const PaperForm *form : paperForms())
            h.insert(form->definition().id, form);
        return h;
    }();
    return byId.value(id);
}

QString paperTitle(const QString &what, const QString &number, const QDate &date)
{
    // An invalid date formats as an empty text, which leaves the title ending in "от ".
    return what + u' ' + number.trimmed() + QStringLiteral(" от ") +
           date.toString(QStringLiteral("dd.MM.yyyy"));
}

} // namespace kestrel::sales
