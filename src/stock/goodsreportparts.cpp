/*
 * Supplies the title and footer bands of the goods forms and the Russian wording of their period.
 * `declareBands()` creates the goods and period labels empty, and `setHeading()` finds them later
 * by name, so the names in both must agree.
 */
#include "goodsreportparts.h"

#include "reports/dateformat.h"
#include "reports/report.h"

namespace kestrel::stock::goodsreport {

using reports::ReportElement;

// An invalid date gives an empty string, which leaves a gap in the period text.
QString reportDate(const QDate &date)
{
    if (!date.isValid())
        return {};
    return QStringLiteral("%1 %2 %3 г.")
        .arg(date.day(), 2, 10, QLatin1Char('0'))
        .arg(reports::monthGenitive(date.month()))
        .arg(date.year());
}

QString periodText(const QDate &start, const QDate &end)
{
    return QStringLiteral("за период с ") + reportDate(start) + QStringLiteral(" по ") +
           reportDate(end);
}

// The labels start at 0, 9 and 16; the last ends at 22, inside the band's height of 24. The page
// number's right edge is 150 + 40 = 190, in line with the title.
void declareBands(reports::Report &report)
{
    reports::ReportBand &t = report.titleBand();
    t.add(ReportElement::label({0, 0, 190, 8}, report.title())
              .setName(QStringLiteral("QRLabelTitle"))
              .setBold()
              .setFontSize(13)
              .setAlignment(Qt::AlignCenter));
    t.add(ReportElement::label({0, 9, 190, 6}, QString())
              .setName(QStringLiteral("QRLabelGoods"))
              .setBold()
              .setWordWrap());
    t.add(
        ReportElement::label({0, 16, 190, 6}, QString()).setName(QStringLiteral("QRLabelPeriod")));
    t.setHeight(24);

    report.pageFooter().add(
        ReportElement::expression({150, 0, 40, 5}, QStringLiteral("Страница [PAGE]"))
            .setName(QStringLiteral("QRSysDataPage"))
            .setAlignment(Qt::AlignRight | Qt::AlignVCenter)
            .setFontSize(8));
    report.pageFooter().setHeight(6);
}

// A label the report does not have is skipped. An empty period blanks its line, as the movement
// card does.
void setHeading(reports::Report &report, const QString &goods, const QString &period)
{
    if (ReportElement *e = report.element(QStringLiteral("QRLabelGoods")))
        e->setText(goods);
    if (ReportElement *e = report.element(QStringLiteral("QRLabelPeriod")))
        e->setText(period);
}

} // namespace kestrel::stock::goodsreport
