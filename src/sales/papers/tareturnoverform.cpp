/*
 * Describes a narrow tare turnover table that stands twice across the sheet, and supplies its rows
 * and heading. The definition fixes the columns and stores a callback that adds the title band
 * once a report exists; the rows come from the invoice's tare balances, not from its lines. The
 * heading is created without text and gets it when the report is filled, from the same function
 * that names the document.
 */
#include "sales/papers/tareturnoverform.h"

#include "reports/report.h"
#include "sales/papers/paperelements.h"
#include "sales/papers/salespapers.h"

namespace kestrel::sales {

using namespace paperelements;
using Kind = reports::FormColumn::Kind;

reports::FormDefinition TareTurnoverForm::definition() const
{
    reports::FormDefinition f;
    f.id = QStringLiteral("TQRTara");
    f.title = QStringLiteral("Оборот тары");
    f.area = QStringLiteral("sales");
    // These five names tie together the source, the columns below and the keys that rows() writes;
    // a name changed in one place has to change in all three.
    f.source = reports::FormSource::rows(QStringLiteral("the buyer's tare turnover"),
                                         {QStringLiteral("Name"), QStringLiteral("KolOst"),
                                          QStringLiteral("DT"), QStringLiteral("KT"),
                                          QStringLiteral("KolEnd")});
    f.page.setMargins(5, 10, 5, 5);
    // The columns add up to 37 + 4 × 15 = 97 mm, so a second half starting at 100 mm leaves a 3 mm
    // gap.
    f.sideBySideOffsetMm = 100;
    f.grid.headerHeightMm = 5;
    f.grid.rowHeightMm = 4.5;
    f.grid.totalCaption.clear();
    // Quantities with two decimals, so a zero prints blank.
    f.columns = {
        {QStringLiteral("Наименование"), QStringLiteral("Name"), 37},
        {QStringLiteral("Остаток"), QStringLiteral("KolOst"), 15, Kind::Money},
        {QStringLiteral("Приход"), QStringLiteral("DT"), 15, Kind::Money},
        {QStringLiteral("Расход"), QStringLiteral("KT"), 15, Kind::Money},
        {QStringLiteral("Остаток"), QStringLiteral("KolEnd"), 15, Kind::Money},
    };
    f.bands = [](reports::Report &report) {
        gridFonts(report, 8, 8);
        // A long tare name wraps and its row grows to hold it.
        for (reports::ReportElement &e : report.detail().elements()) {
            if (e.name() == QLatin1String("Field_Name"))
                e.setWordWrap().setStretch();
        }
        reports::ReportBand &t = report.titleBand();
        value(t, {0, 2, 97, 10}, QStringLiteral("QRLabelTitle")).setBold().setWordWrap();
        t.setHeight(13);
    };
    return f;
}

// Keeps the order of `tare` with one row per balance, so an invoice without tare gives an empty
// list.
QList<QVariantMap> TareTurnoverForm::rows(const InvoicePaper &paper, const PaperOptions &) const
{
    QList<QVariantMap> rows;
    rows.reserve(paper.tare.size());
    for (const TareBalance &b : paper.tare)
        rows.append({{QStringLiteral("Name"), b.name},
                     {QStringLiteral("KolOst"), b.opening},
                     {QStringLiteral("DT"), b.received},
                     {QStringLiteral("KT"), b.issued},
                     {QStringLiteral("KolEnd"), b.closing()}});
    return rows;
}

QString TareTurnoverForm::title(const InvoicePaper &paper)
{
    return QStringLiteral("Оборот тары по клиенту ") + paper.buyer.name + QStringLiteral(" на ") +
           paper.date.toString(QStringLiteral("dd.MM.yyyy"));
}

void TareTurnoverForm::fill(reports::Report &report, const PaperFill &fill) const
{
    setTexts(report, QStringLiteral("QRLabelTitle"), title(fill.paper));
}

QString TareTurnoverForm::documentTitle(const InvoicePaper &paper) const
{
    return title(paper);
}

} // namespace kestrel::sales
