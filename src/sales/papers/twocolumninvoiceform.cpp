/*
 * Lays out an invoice narrow enough to stand twice on one sheet: a title block, a five-column line
 * table with an optional certificate under each line, and a summary with sums, the amount in words
 * and signatures. The definition declares the grid and stores the callback that builds the bands;
 * the fill step then sets the heading and switches parts on or off by the print options. The two
 * meet through element names, so a name given in the callback has to match the one the fill step
 * looks up.
 */
#include "sales/papers/twocolumninvoiceform.h"

#include "reports/report.h"
#include "sales/papers/paperelements.h"
#include "sales/papers/salespapers.h"

namespace kestrel::sales {

using namespace paperelements;
using reports::ReportBand;
using reports::ReportElement;
using Kind = reports::FormColumn::Kind;

reports::FormDefinition TwoColumnInvoiceForm::definition() const
{
    reports::FormDefinition f;
    f.id = QStringLiteral("TQRNaklad");
    f.title = QStringLiteral("Накладная (две колонки, внутренняя)");
    f.area = QStringLiteral("sales");
    f.source = reports::FormSource::rows(QStringLiteral("the invoice lines"), lineFields());
    f.page.setMargins(5, 10, 5, 5);
    // The columns take 45 + 9 + 14 + 14 + 15 = 97 mm, and the title and summary elements end at 97
    // or before it, so the copy that starts at 100 mm does not touch the first half.
    f.sideBySideOffsetMm = 100;
    f.printIfEmpty = false;
    f.grid.headerHeightMm = 5;
    f.grid.rowHeightMm = 4.5;
    // No column asks for a total; the sums stand in the summary and come from the invoice's own
    // `Naklad_` values.
    f.grid.totalCaption.clear();
    f.columns = {
        {QStringLiteral("Товар"), QStringLiteral("Name"), 45},
        {QStringLiteral("Уп."), QStringLiteral("PAK"), 9},
        {QStringLiteral("Кол-во"), QStringLiteral("Kol"), 14},
        {QStringLiteral("Цена"), QStringLiteral("CenaSkid"), 14, Kind::Money},
        {QStringLiteral("Сумма"), QStringLiteral("SumSkid"), 15, Kind::Money},
    };
    f.bands = [](reports::Report &report) {
        for (ReportElement &e : report.detail().elements())
            e.setFontSize(8);
        ReportBand &t = report.titleBand();
        value(t, {0, 0, 72, 4}, QStringLiteral("NakladMet_NAME")).setFontSize(8);
        // The left half stays with the store.
        caption(t, {72, 0, 25, 4}, QStringLiteral("для склада"), QStringLiteral("ForStore"))
            .setFontSize(8)
            .setAlignment(Qt::AlignRight | Qt::AlignVCenter)
            .setFirstHalfOnly();
        caption(t, {0, 4, 28, 4}, QStringLiteral("Дата реализации")).setFontSize(8);
        value(t, {28, 4, 20, 4}, QStringLiteral("Naklad_DateReal")).setFontSize(8);
        value(t, {62, 4, 35, 4}, QStringLiteral("PrintTime"))
            .setFontSize(8)
            .setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // The caption needs a name for fill() to find it; this text stands only until the print's
        // document name replaces it.
        caption(t, {0, 9, 44, 6}, QStringLiteral("НАКЛАДНАЯ №"), QStringLiteral("QRLabelDocName"))
            .setBold()
            .setFontSize(11);
        value(t, {44, 9, 16, 6}, QStringLiteral("Naklad_Kod")).setBold().setFontSize(11);
        caption(t, {60, 9, 6, 6}, QStringLiteral("от"));
        value(t, {66, 9, 31, 6}, QStringLiteral("Naklad_Data"));
        caption(t, {0, 16, 10, 5}, QStringLiteral("Кому"));
        value(t, {10, 16, 12, 5}, QStringLiteral("KN_S_Tip"));
        value(t, {22, 16, 75, 5}, QStringLiteral("Klient_NAME")).setBold();
        t.setHeight(22);

        // The certificate of the line's lot, under the line; off when the setting says so.
        certificateChild(report, 97);

        ReportBand &s = report.summary();
        caption(s, {0, 1, 40, 4}, QStringLiteral("Сумма без скидки"),
                QStringLiteral("Caption_Sum_Prodagi"))
            .setFontSize(8);
        money(s, {40, 1, 20, 4}, QStringLiteral("Naklad_Sum_Prodagi")).setFontSize(8);
        caption(s, {0, 5, 40, 4}, QStringLiteral("Скидка"), QStringLiteral("Caption_Skid"))
            .setFontSize(8);
        money(s, {40, 5, 20, 4}, QStringLiteral("Naklad_Skid")).setFontSize(8);
        caption(s, {60, 1, 12, 5}, QStringLiteral("Итого")).setBold();
        money(s, {72, 1, 25, 5}, QStringLiteral("Naklad_SumSkid")).setBold();
        value(s, {0, 10, 97, 8}, QStringLiteral("AmountWords")).setWordWrap().setFontSize(8);
        info(s, {0, 19, 97, 6});
        caption(s, {0, 27, 40, 5}, QStringLiteral("Сдал"));
        caption(s, {50, 27, 40, 5}, QStringLiteral("Принял"));
        s.setHeight(33);
    };
    return f;
}

void TwoColumnInvoiceForm::fill(reports::Report &report, const PaperFill &fill) const
{
    const PaperOptions &o = fill.options;
    // The name «Накладная» gives «НАКЛАДНАЯ №»; an empty name leaves just the number sign, as the
    // caption set in the layout is overwritten either way.
    setTexts(report, QStringLiteral("QRLabelDocName"),
             o.documentName.toUpper() + QStringLiteral(" №"));
    // Switches every child band of the detail, so a child added for another purpose would follow
    // the certificate setting too.
    for (const std::unique_ptr<ReportBand> &child : report.detail().children())
        child->setEnabled(o.certificatesInLines);
    // Captions and amounts go in pairs, while `Naklad_SumSkid` stays: without the discount shown,
    // the summary has «Итого» as its one sum.
    for (const QString &name :
         {QStringLiteral("Caption_Sum_Prodagi"), QStringLiteral("Naklad_Sum_Prodagi"),
          QStringLiteral("Caption_Skid"), QStringLiteral("Naklad_Skid")})
        setVisibleAll(report, name, o.showDiscount);
}

QString TwoColumnInvoiceForm::documentTitle(const InvoicePaper &paper) const
{
    return paperTitle(QStringLiteral("Накладная"), QString::number(paper.kod), paper.date);
}

} // namespace kestrel::sales
