/*
 * Describes a single-column invoice in two variants, chosen by the `Family` passed to the
 * constructor. The family decides the form's id and title, the sender caption and which number
 * identifies the invoice; `definition` and `documentTitle` test it in the same way so that paper
 * and title agree. The layout places every element, optional ones included, and `fill` afterwards
 * shows or hides the discount, sales-tax and VAT groups by element name. Those names must
 * therefore match between the two methods.
 */
#include "sales/papers/onecolumninvoiceform.h"

#include "reports/report.h"
#include "sales/papers/paperelements.h"
#include "sales/papers/salespapers.h"

namespace kestrel::sales {

using namespace paperelements;
using reports::ReportBand;
using Kind = reports::FormColumn::Kind;

OneColumnInvoiceForm::OneColumnInvoiceForm(Family family)
    : m_family(family)
{}

reports::FormDefinition OneColumnInvoiceForm::definition() const
{
    // A family other than `External` gets the internal variant, here and in `documentTitle`, so a
    // new value of the enum would need a decision in both places.
    const bool external = m_family == Family::External;
    reports::FormDefinition f;
    f.id = external ? QStringLiteral("TQNakladStan") : QStringLiteral("TQNakladBlack");
    f.title = external ? QStringLiteral("Накладная (одна колонка, внешняя)")
                       : QStringLiteral("Накладная (одна колонка, внутренняя)");
    f.area = QStringLiteral("sales");
    f.source = reports::FormSource::rows(QStringLiteral("the invoice lines"),
                                         {QStringLiteral("N"), QStringLiteral("Kod_Tovar1"),
                                          QStringLiteral("Name"), QStringLiteral("PAK"),
                                          QStringLiteral("Kol"), QStringLiteral("CenaSkid"),
                                          QStringLiteral("SumSkid")});
    f.page.setMargins(10, 30, 20, 10);
    // Set for this form alone among the landscape and one-column invoices, so that an invoice
    // without lines gives no paper.
    f.printIfEmpty = false;
    f.grid.headerHeightMm = 5;
    f.grid.rowHeightMm = 5;
    f.grid.totalCaption.clear();
    // The widths add up to 180, and the title band keeps to the same right edge, for instance 146
    // + 34 for the INN and 14 + 166 for the buyer.
    f.columns = {
        {QStringLiteral("N"), QStringLiteral("N"), 8},
        {QStringLiteral("Код"), QStringLiteral("Kod_Tovar1"), 16},
        {QStringLiteral("Товар"), QStringLiteral("Name"), 80},
        {QStringLiteral("Уп."), QStringLiteral("PAK"), 12},
        {QStringLiteral("Кол-во"), QStringLiteral("Kol"), 18},
        {QStringLiteral("Цена"), QStringLiteral("CenaSkid"), 22, Kind::Money},
        {QStringLiteral("Сумма"), QStringLiteral("SumSkid"), 24, Kind::Money},
    };
    // `external` is captured by value instead of `this`, so the callback doesn't depend on the
    // form object still existing when the bands are built.
    f.bands = [external](reports::Report &report) {
        gridFonts(report, 9, 9);
        ReportBand &t = report.titleBand();
        caption(t, {0, 0, 24, 4}, QStringLiteral("Тип оплаты:")).setFontSize(8);
        value(t, {24, 0, 80, 4}, QStringLiteral("NakladMet_NAME")).setFontSize(8);
        caption(t, {110, 0, 30, 4}, QStringLiteral("Дата реализации")).setFontSize(8);
        value(t, {140, 0, 40, 4}, QStringLiteral("Naklad_DateReal")).setFontSize(8);
        // The seller's name moves right to make room for the caption, and its width shrinks by the
        // same amount, so the right edge holds: 16 + 164 and 0 + 180 are both 180. The address
        // likewise ends at 120 in both variants, clear of the INN caption at 136.
        const double x = external ? 16 : 0;
        if (external)
            caption(t, {0, 5, 16, 5}, QStringLiteral("От кого:"));
        value(t, {x, 5, 180 - x, 5}, QStringLiteral("REKVIZ_NAME")).setBold();
        value(t, {x, 10, 120 - x, 4}, QStringLiteral("REKVIZ_ADRES")).setFontSize(8);
        caption(t, {136, 10, 10, 4}, QStringLiteral("ИНН")).setFontSize(8);
        value(t, {146, 10, 34, 4}, QStringLiteral("REKVIZ_INN")).setFontSize(8);
        // The caption is named because `fill` may replace its text with a document name from the
        // options.
        caption(t, {20, 16, 55, 7}, QStringLiteral("НАКЛАДНАЯ №"), QStringLiteral("QRLabelDocName"))
            .setBold()
            .setFontSize(12)
            .setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // The external variant shows the invoice's `N_nakladnoi`, the internal one its record
        // code. `documentTitle` makes the same choice and has to be changed together with this.
        value(t, {76, 16, 25, 7},
              external ? QStringLiteral("Naklad_N_nakladnoi") : QStringLiteral("Naklad_Kod"))
            .setBold()
            .setFontSize(12);
        caption(t, {101, 16, 8, 7}, QStringLiteral("от"));
        value(t, {109, 16, 30, 7}, QStringLiteral("Naklad_Data"));
        value(t, {140, 16, 40, 7}, QStringLiteral("PrintTime"))
            .setFontSize(8)
            .setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        caption(t, {0, 25, 14, 5}, QStringLiteral("Кому:"));
        value(t, {14, 25, 166, 5}, QStringLiteral("Klient_StrTip")).setBold();
        t.setHeight(31);

        ReportBand &s = report.summary();
        // Placed exactly under the `PAK` column: the columns before it take 8 + 16 + 80 = 104, and
        // the width of 12 is the column's own.
        total(s, {104, 1, 12, 5}, QStringLiteral("PAK"), QStringLiteral("Total_PAK")).setBold();
        caption(s, {116, 1, 24, 5}, QStringLiteral("ИТОГО")).setBold();
        // Bound to the invoice-level sum, not added up from the lines as the `PAK` total is. It
        // ends at 180, flush with the amount column.
        money(s, {140, 1, 40, 5}, QStringLiteral("Naklad_SumSkid")).setBold();
        // The captions of the optional figures have names of their own, so that `fill` can hide a
        // label together with its amount.
        caption(s, {0, 7, 34, 4}, QStringLiteral("Сумма без скидки"),
                QStringLiteral("Caption_Sum_Prodagi"))
            .setFontSize(8);
        money(s, {34, 7, 26, 4}, QStringLiteral("Naklad_Sum_Prodagi")).setFontSize(8);
        caption(s, {0, 11, 34, 4}, QStringLiteral("Скидка"), QStringLiteral("Caption_Skid"))
            .setFontSize(8);
        money(s, {34, 11, 26, 4}, QStringLiteral("Naklad_Skid")).setFontSize(8);
        caption(s, {70, 7, 30, 4}, QStringLiteral("В т.ч. НДС 20%"),
                QStringLiteral("Caption_NDS20"))
            .setFontSize(8);
        money(s, {100, 7, 24, 4}, QStringLiteral("Naklad_NDS20")).setFontSize(8);
        caption(s, {128, 7, 10, 4}, QStringLiteral("10%"), QStringLiteral("Caption_NDS10"))
            .setFontSize(8);
        money(s, {138, 7, 24, 4}, QStringLiteral("Naklad_NDS10")).setFontSize(8);
        caption(s, {70, 11, 30, 4}, QStringLiteral("В т.ч. НП 5%"), QStringLiteral("Caption_NP5"))
            .setFontSize(8);
        money(s, {100, 11, 24, 4}, QStringLiteral("Naklad_NP5SUM")).setFontSize(8);
        money(s, {128, 11, 34, 4}, QStringLiteral("Naklad_NP5BazaSUM")).setFontSize(8);
        value(s, {0, 16, 180, 5}, QStringLiteral("AmountWords")).setWordWrap().setFontSize(9);
        caption(s, {0, 23, 60, 5}, QStringLiteral("Сдал"));
        caption(s, {90, 23, 60, 5}, QStringLiteral("Принял"));
        info(s, {0, 29, 180, 6});
        // The info block ends at 29 + 6 = 35, so the band needs at least that height.
        s.setHeight(36);
    };
    return f;
}

void OneColumnInvoiceForm::fill(reports::Report &report, const PaperFill &fill) const
{
    const PaperOptions &o = fill.options;
    // A blank name keeps the default caption from `definition`. Otherwise the name is trimmed,
    // upper-cased and given the number sign: ` Расходная накладная ` becomes `РАСХОДНАЯ НАКЛАДНАЯ
    // №`.
    if (!o.largeDocumentName.trimmed().isEmpty())
        setTexts(report, QStringLiteral("QRLabelDocName"),
                 o.largeDocumentName.trimmed().toUpper() + QStringLiteral(" №"));
    // Labels and amounts are switched together, since hiding an amount alone would leave its label
    // behind. The option is applied whether true or false, so the result doesn't depend on the
    // elements' earlier visibility.
    for (const char *name :
         {"Caption_Sum_Prodagi", "Naklad_Sum_Prodagi", "Caption_Skid", "Naklad_Skid"})
        setVisibleAll(report, QLatin1String(name), o.showDiscount);
    // This group has one caption for two amounts, the tax and its base.
    for (const char *name : {"Caption_NP5", "Naklad_NP5SUM", "Naklad_NP5BazaSUM"})
        setVisibleAll(report, QLatin1String(name), o.showSalesTax);
    // One option covers both VAT rates; they can't be hidden separately.
    for (const char *name : {"Caption_NDS20", "Naklad_NDS20", "Caption_NDS10", "Naklad_NDS10"})
        setVisibleAll(report, QLatin1String(name), o.showVat);
}

QString OneColumnInvoiceForm::documentTitle(const InvoicePaper &paper) const
{
    // `QString::number` writes the code as plain digits without grouping, so 12345 stays `12345`.
    return paperTitle(QStringLiteral("Накладная"),
                      m_family == Family::External ? paper.number : QString::number(paper.kod),
                      paper.date);
}

} // namespace kestrel::sales
