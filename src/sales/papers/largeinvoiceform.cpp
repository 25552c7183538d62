/*
 * Lays out and fills the landscape invoice that `invoiceForms` picks for setting 3. `definition`
 * declares the row fields, the page and the grid, and stores a `bands` function that builds the
 * title and summary. Labels made by `value` and `money` start empty; `fill` then writes some of
 * them by name, so such a name has to be spelled the same in both methods. Net and VAT totals are
 * summed from the rows, while the invoice total is a named label.
 */
#include "sales/papers/largeinvoiceform.h"

#include "base/moneytext.h"
#include "reports/dateformat.h"
#include "reports/report.h"
#include "sales/papers/paperelements.h"
#include "sales/papers/salespapers.h"

namespace kestrel::sales {

using namespace paperelements;
using reports::ReportBand;
using Kind = reports::FormColumn::Kind;

namespace {

// Name, address, phones and INN of a party under its heading.
void partyBlock(ReportBand &t, double y, const QString &heading, const QString &prefix)
{
    const QList<std::pair<QString, QString>> rows = {
        {heading, prefix + QStringLiteral("StrTip")},
        {QStringLiteral("АДРЕС:"), prefix + QStringLiteral("ADRES")},
        {QStringLiteral("ТЕЛЕФОН:"), prefix + QStringLiteral("Phones")},
        {QStringLiteral("Идентификационный номер (ИНН):"), prefix + QStringLiteral("INN")}};
    // `y` is a by-value parameter, so moving it down does not affect the caller, who gives each
    // block its own start. Four rows of 5 mm make a block 20 mm high: from 11 the rows stand at
    // 11, 16, 21 and 26. Only the first row's text equals `heading`, which makes it the bold one.
    for (const auto &[text, name] : rows) {
        caption(t, {0, y, 66, 5}, text).setBold(text == heading).setFontSize(9);
        value(t, {66, y, 210, 5}, name).setBold(text == heading).setFontSize(9);
        y += 5;
    }
}

} // namespace

reports::FormDefinition LargeInvoiceForm::definition() const
{
    reports::FormDefinition f;
    f.id = QStringLiteral("TQRNakLarg");
    f.title = QStringLiteral("Накладная (большая, альбомная)");
    f.area = QStringLiteral("sales");
    f.source = reports::FormSource::rows(QStringLiteral("the invoice lines"),
                                         {QStringLiteral("N"), QStringLiteral("Name"),
                                          QStringLiteral("Ci"), QStringLiteral("Kol"),
                                          QStringLiteral("CenaNoNds"), QStringLiteral("SumNoNds"),
                                          QStringLiteral("SumNds"), QStringLiteral("SumWithNds")});
    f.page.orientation = reports::PageSetup::Orientation::Landscape;
    f.page.setMargins(10, 10, 10, 11);
    f.grid.headerHeightMm = 10;
    f.grid.rowHeightMm = 5;
    // The totals are placed by hand in the summary band, so the grid gets no caption for a total
    // row.
    f.grid.totalCaption.clear();
    // The summary repeats the left edges of these columns as plain numbers: 10 + 108 + 16 + 18 +
    // 26 = 178 for the net sum, then 210 for VAT and 240 for the total. A changed width therefore
    // means moving the totals too.
    f.columns = {
        {QStringLiteral("№"), QStringLiteral("N"), 10},
        {QStringLiteral("Наименование товара (описание выполненных работ, оказанных услуг)"),
         QStringLiteral("Name"), 108},
        {QStringLiteral(" Ед. изм."), QStringLiteral("Ci"), 16},
        {QStringLiteral("Кол- во"), QStringLiteral("Kol"), 18},
        {QStringLiteral("Цена"), QStringLiteral("CenaNoNds"), 26, Kind::Money},
        {QStringLiteral("Сумма без учета НДС, руб."), QStringLiteral("SumNoNds"), 32, Kind::Money},
        {QStringLiteral("НДС, руб."), QStringLiteral("SumNds"), 30, Kind::Money},
        {QStringLiteral("Всего с учетом НДС, руб."), QStringLiteral("SumWithNds"), 34, Kind::Money},
    };
    // The lambda captures nothing, so it can run after `definition` has returned and its locals
    // are gone.
    f.bands = [](reports::Report &report) {
        gridFonts(report, 8, 9);
        ReportBand &t = report.titleBand();
        caption(t, {60, 0, 60, 8}, QStringLiteral("НАКЛАДНАЯ №"))
            .setBold()
            .setFontSize(14)
            .setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        value(t, {122, 0, 30, 8}, QStringLiteral("Naklad_N_SHET")).setBold().setFontSize(14);
        value(t, {152, 0, 80, 8}, QStringLiteral("QRLabelDate")).setFontSize(12);
        partyBlock(t, 11, QStringLiteral("ПОКУПАТЕЛЬ:"), QStringLiteral("Klient_"));
        partyBlock(t, 33, QStringLiteral("ПРОДАВЕЦ:"), QStringLiteral("REKVIZ_"));
        // The seller block ends at 33 + 20 = 53, inside this height. Another row in `partyBlock`
        // would push the buyer block into the seller's start at 33 and the seller block past 55.
        t.setHeight(55);

        // Totals under their columns: net at 178, VAT at 210, the invoice total at 240.
        ReportBand &s = report.summary();
        caption(s, {100, 1, 76, 5}, QStringLiteral("Итого без НДС:"))
            .setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        total(s, {178, 1, 32, 5}, QStringLiteral("SumNoNds"), QStringLiteral("Total_SumNoNds"))
            .setBold();
        caption(s, {100, 6, 76, 5}, QStringLiteral("НДС:"))
            .setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        total(s, {210, 6, 30, 5}, QStringLiteral("SumNds"), QStringLiteral("Total_SumNds"))
            .setBold();
        caption(s, {100, 11, 76, 5}, QStringLiteral("Всего с НДС:"))
            .setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Unlike the two sums above, this is a label that shows the invoice's own figure, not one
        // added up from the rows.
        money(s, {240, 11, 34, 5}, QStringLiteral("Naklad_SumSkid")).setBold().setZeroBlank();
        caption(s, {0, 17, 40, 5}, QStringLiteral("Всего наименований"));
        s.add(reports::ReportElement::expression({40, 17, 14, 5}, QStringLiteral("[COUNT]"))
                  .setName(QStringLiteral("LineCount"))
                  .setAlignment(Qt::AlignCenter));
        caption(s, {54, 17, 22, 5}, QStringLiteral(", на сумму"));
        // The same amount stands twice in this band; the `@2` suffix gives the second label a name
        // of its own.
        money(s, {76, 17, 34, 5}, QStringLiteral("Naklad_SumSkid@2")).setZeroBlank();
        value(s, {0, 23, 276, 5}, QStringLiteral("QRLabelSumma")).setBold();
        caption(s, {0, 31, 100, 5}, QStringLiteral("Отпустил ____________________"));
        caption(s, {150, 31, 100, 5}, QStringLiteral("Получил ____________________"));
        // The signature row ends at 31 + 5 = 36, so the band has to be at least that high.
        s.setHeight(37);
    };
    return f;
}

void LargeInvoiceForm::fill(reports::Report &report, const PaperFill &fill) const
{
    // A fixed Russian locale keeps the figures the same whatever the system's regional settings
    // are.
    const QLocale ru(QLocale::Russian, QLocale::Russia);
    setTexts(report, QStringLiteral("QRLabelDate"), reports::longDate(fill.paper.date));
    // Builds one string from the rounded figures, "=(" and the amount in words, lower-cased
    // because it continues the line inside the brackets.
    setTexts(report, QStringLiteral("QRLabelSumma"),
             QStringLiteral("Сумма: ") + reports::roundMoneyText(fill.totals.sum, ru) +
                 QStringLiteral("=(") + fill.amountInWords().toLower() + u')');
    setTexts(report, QStringLiteral("REKVIZ_StrTip"), fill.paper.seller.name);
    setTexts(report, QStringLiteral("REKVIZ_Phones"), PaperFill::phones(fill.paper.seller));
}

QString LargeInvoiceForm::documentTitle(const InvoicePaper &paper) const
{
    return paperTitle(QStringLiteral("Накладная"), paper.taxNumber, paper.date);
}

} // namespace kestrel::sales
