/*
 * Describes a narrow invoice that is printed twice side by side on one sheet. definition() lays
 * out a single half, 94 wide, and the grid, title, certificate band and summary all keep to that
 * width. fill() then adjusts the finished layout to one print: it replaces the heading and the
 * date, and switches the certificates, the discount figures and the sales tax figures on or off.
 * It finds elements by the names given in definition(), so the two methods have to be changed
 * together.
 */
#include "sales/papers/externalinvoiceform.h"

#include "reports/report.h"
#include "sales/papers/paperelements.h"
#include "sales/papers/salespapers.h"

namespace kestrel::sales {

using namespace paperelements;
using reports::FormColumn;
using reports::ReportBand;
using Kind = reports::FormColumn::Kind;

reports::FormDefinition ExternalInvoiceForm::definition() const
{
    reports::FormDefinition f;
    f.id = QStringLiteral("TQRNaklLeg");
    f.title = QStringLiteral("Накладная (две колонки, внешняя)");
    f.area = QStringLiteral("sales");
    // The fields are written out here, not derived from the columns, because Reg_Num and Num have
    // no column in the grid yet still have to be in the source.
    f.source = reports::FormSource::rows(QStringLiteral("the invoice lines"),
                                         {QStringLiteral("Name"), QStringLiteral("PAK"),
                                          QStringLiteral("Kol"), QStringLiteral("CenaSkid"),
                                          QStringLiteral("SumSkid"), QStringLiteral("Reg_Num"),
                                          QStringLiteral("Num")});
    f.page.setMargins(10, 30, 7, 7);
    // One half is 94 wide (45 + 9 + 11 + 14 + 15), so an offset of 98 leaves a gap of 4 between
    // the halves. Columns or elements that reach past 98 would run into the second half.
    f.sideBySideOffsetMm = 98;
    f.printIfEmpty = false;
    f.grid.headerHeightMm = 5;
    f.grid.rowHeightMm = 4.5;
    // The grid gets no total caption, since the summary band draws its own "ИТОГО" beside
    // Naklad_SumSkid.
    f.grid.totalCaption.clear();
    f.columns = {
        {QStringLiteral("Товар"), QStringLiteral("Name"), 45},
        {QStringLiteral("Уп."), QStringLiteral("PAK"), 9},
        {QStringLiteral("К-во"), QStringLiteral("Kol"), 11},
        {QStringLiteral("Цена"), QStringLiteral("CenaSkid"), 14, Kind::Money},
        {QStringLiteral("Сумма"), QStringLiteral("SumSkid"), 15, Kind::Money},
    };
    f.bands = [](reports::Report &report) {
        gridFonts(report, 8, 8);
        ReportBand &t = report.titleBand();
        value(t, {0, 0, 94, 4}, QStringLiteral("NakladMet_NAME")).setFontSize(8);
        caption(t, {0, 4, 14, 4}, QStringLiteral("От кого:")).setFontSize(8);
        value(t, {14, 4, 80, 4}, QStringLiteral("REKVIZ_NAME")).setBold().setFontSize(8);
        value(t, {14, 8, 80, 4}, QStringLiteral("REKVIZ_ADRES")).setFontSize(7);
        caption(t, {0, 12, 28, 4}, QStringLiteral("Дата реализации")).setFontSize(8);
        value(t, {28, 12, 20, 4}, QStringLiteral("Naklad_DateReal")).setFontSize(8);
        value(t, {58, 12, 36, 4}, QStringLiteral("PrintTime"))
            .setFontSize(8)
            .setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // The caption is given an element name so that fill() can replace its text with the
        // document name chosen for the print.
        caption(t, {0, 17, 40, 6}, QStringLiteral("Товарный чек №"),
                QStringLiteral("QRLabelDocName"))
            .setBold()
            .setFontSize(11);
        value(t, {40, 17, 16, 6}, QStringLiteral("Naklad_N_nakladnoi")).setBold().setFontSize(11);
        caption(t, {56, 17, 6, 6}, QStringLiteral("от"));
        value(t, {62, 17, 20, 6}, QStringLiteral("Naklad_DataShort"));
        caption(t, {0, 23, 10, 4}, QStringLiteral("ИНН")).setFontSize(8);
        value(t, {10, 23, 40, 4}, QStringLiteral("REKVIZ_INN")).setFontSize(8);
        caption(t, {0, 28, 12, 5}, QStringLiteral("Кому:"));
        value(t, {12, 28, 82, 5}, QStringLiteral("Klient_StrTip")).setBold();
        t.setHeight(34);

        // fill() turns this band on or off through the children of the detail band, so it has to
        // stay a child of that band.
        certificateChild(report, 94);

        ReportBand &s = report.summary();
        caption(s, {56, 1, 14, 5}, QStringLiteral("ИТОГО")).setBold();
        money(s, {70, 1, 24, 5}, QStringLiteral("Naklad_SumSkid")).setBold();
        // Optional figures have named captions as well as named amounts, because fill() hides both
        // together; an unnamed caption would remain on paper beside an empty place.
        caption(s, {0, 1, 30, 4}, QStringLiteral("Сумма без скидки"),
                QStringLiteral("Caption_Sum_Prodagi"))
            .setFontSize(8);
        money(s, {30, 1, 22, 4}, QStringLiteral("Naklad_Sum_Prodagi")).setFontSize(8);
        caption(s, {0, 5, 30, 4}, QStringLiteral("Скидка"), QStringLiteral("Caption_Skid"))
            .setFontSize(8);
        money(s, {30, 5, 22, 4}, QStringLiteral("Naklad_Skid")).setFontSize(8);
        caption(s, {0, 9, 30, 4}, QStringLiteral("В т.ч. НДС 20%"), QStringLiteral("Caption_NDS20"))
            .setFontSize(8);
        money(s, {30, 9, 22, 4}, QStringLiteral("Naklad_NDS20")).setFontSize(8);
        caption(s, {54, 9, 10, 4}, QStringLiteral("10%"), QStringLiteral("Caption_NDS10"))
            .setFontSize(8);
        money(s, {64, 9, 22, 4}, QStringLiteral("Naklad_NDS10")).setFontSize(8);
        caption(s, {0, 13, 30, 4}, QStringLiteral("В т.ч. НП 5%"), QStringLiteral("Caption_NP5"))
            .setFontSize(8);
        money(s, {30, 13, 22, 4}, QStringLiteral("Naklad_NP5SUM")).setFontSize(8);
        money(s, {54, 13, 32, 4}, QStringLiteral("Naklad_NP5BazaSUM")).setFontSize(8);
        value(s, {0, 18, 94, 8}, QStringLiteral("AmountWords")).setWordWrap().setFontSize(8);
        caption(s, {0, 27, 40, 5}, QStringLiteral("Сдал"));
        caption(s, {50, 27, 40, 5}, QStringLiteral("Принял"));
        info(s, {0, 33, 94, 6});
        s.setHeight(40);
    };
    return f;
}

void ExternalInvoiceForm::fill(reports::Report &report, const PaperFill &fill) const
{
    // A chosen name is trimmed and put in capitals before the number sign: " накладная " prints as
    // "НАКЛАДНАЯ №". A name of spaces counts as empty.
    const PaperOptions &o = fill.options;
    // An empty document name keeps the designed "Товарный чек №".
    if (!o.documentName.trimmed().isEmpty())
        setTexts(report, QStringLiteral("QRLabelDocName"),
                 o.documentName.trimmed().toUpper() + QStringLiteral(" №"));
    // The short date has a two-digit year to fit an element 20 wide: 7 March 2005 prints as
    // 07.03.05. An invalid date gives an empty text.
    setTexts(report, QStringLiteral("Naklad_DataShort"),
             fill.paper.date.toString(QStringLiteral("dd.MM.yy")));
    // Sets the state in both directions, so the result does not depend on how the bands were
    // enabled before.
    for (const std::unique_ptr<ReportBand> &child : report.detail().children())
        child->setEnabled(o.certificatesInLines);
    // The discount block covers the sum before discount and the discount itself. The invoice total
    // and the VAT amounts are outside both switches and keep their visibility.
    for (const char *name :
         {"Caption_Sum_Prodagi", "Naklad_Sum_Prodagi", "Caption_Skid", "Naklad_Skid"})
        setVisibleAll(report, QLatin1String(name), o.showDiscount);
    for (const char *name : {"Caption_NP5", "Naklad_NP5SUM", "Naklad_NP5BazaSUM"})
        setVisibleAll(report, QLatin1String(name), o.showSalesTax);
}

// The title says "Накладная" whatever document name fill() prints in the heading, and takes the
// same N_nakladnoi number that the heading shows.
QString ExternalInvoiceForm::documentTitle(const InvoicePaper &paper) const
{
    return paperTitle(QStringLiteral("Накладная"), paper.number, paper.date);
}

} // namespace kestrel::sales
