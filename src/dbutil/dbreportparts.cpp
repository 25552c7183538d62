/*
 * Fills the standard bands of a report: addHeading() the title band, addColumns() the column
 * header and detail, addPageFooter() the page footer. The functions share no state and write to
 * different bands, so their calls don't depend on one another's order. valueText() stands apart
 * and turns a single value into display text.
 */
#include "dbreportparts.h"

#include <QDateTime>

namespace kestrel::dbutil::reportparts {

using reports::ReportBand;
using reports::ReportElement;

namespace {
constexpr double kLine = 6.0;
}

void addHeading(reports::Report &report, const QString &title,
                const QList<QPair<QString, QString>> &lines)
{
    ReportBand &band = report.titleBand();
    const double width = report.pageSetup().contentWidthMm();
    band.add(ReportElement::label({0, 0, width, 9}, title)
                 .setFontSize(13)
                 .setBold()
                 .setAlignment(Qt::AlignHCenter | Qt::AlignVCenter));
    // Lines start 2 mm below the 9 mm title. With two lines y runs 11, 16.5, 22 and the band
    // becomes 25 mm high; with none it is 14 mm.
    double y = 11;
    for (const auto &line : lines) {
        band.add(ReportElement::label({0, y, 35, 5.5}, line.first).setBold());
        band.add(ReportElement::label({36, y, width - 36, 5.5}, line.second));
        y += 5.5;
    }
    band.setHeight(y + 3);
}

void addColumns(reports::Report &report, const QList<Column> &columns)
{
    ReportBand &header = report.columnHeader();
    ReportBand &detail = report.detail();
    header.setHeight(kLine);
    detail.setHeight(kLine);
    // Header and detail cells take the same x and width, which keeps captions above their values.
    // Widths 25, 32, 55 put the columns at 0, 25 and 57. The sum isn't checked against the page
    // width, so the caller must keep it within the content area.
    double x = 0;
    for (const Column &c : columns) {
        header.add(ReportElement::label({x, 0, c.width, kLine}, c.caption)
                       .setBold()
                       .setAlignment(Qt::AlignHCenter | Qt::AlignVCenter)
                       .setFrame()
                       .setFill(QColor(235, 235, 235)));
        detail.add(
            ReportElement::field({x, 0, c.width, kLine}, c.field).setName(c.field).setFrame());
        x += c.width;
    }
}

void addPageFooter(reports::Report &report)
{
    ReportBand &footer = report.pageFooter();
    const double width = report.pageSetup().contentWidthMm();
    footer.setHeight(6);
    footer.add(ReportElement::expression({0, 1, width / 2, 5}, QStringLiteral("[DATE] [TIME]"))
                   .setFontSize(7));
    footer.add(ReportElement::expression({width / 2, 1, width / 2, 5},
                                         QStringLiteral("Стр. [PAGE] из [PAGECOUNT]"))
                   .setFontSize(7)
                   .setAlignment(Qt::AlignRight | Qt::AlignVCenter));
}

QString valueText(const QVariant &value)
{
    // The test is on the exact stored type: a date held as a string falls through and is returned
    // unchanged, and a plain QDate is printed without a time.
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm"));
    if (value.typeId() == QMetaType::QDate)
        return value.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    return value.toString();
}

} // namespace kestrel::dbutil::reportparts
