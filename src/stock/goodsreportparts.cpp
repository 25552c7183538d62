#include "goodsreportparts.h"

#include "reports/dateformat.h"
#include "reports/report.h"

namespace kestrel::stock::goodsreport {

using reports::DisplayFormat;
using reports::ReportElement;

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

void build(reports::Report &report, const QString &title, const QString &goods,
           const QString &period, const QList<Column> &columns, const QString &sumField)
{
    report.setTitle(title);
    reports::ReportBand &t = report.titleBand();
    t.add(ReportElement::label({0, 0, 190, 8}, title)
              .setName(QStringLiteral("QRLabelTitle"))
              .setBold()
              .setFontSize(13)
              .setAlignment(Qt::AlignCenter));
    t.add(ReportElement::label({0, 9, 190, 6}, goods)
              .setName(QStringLiteral("QRLabelGoods"))
              .setBold()
              .setWordWrap());
    t.add(ReportElement::label({0, 16, 190, 6}, period).setName(QStringLiteral("QRLabelPeriod")));
    t.setHeight(24);

    reports::ReportBand &head = report.columnHeader();
    reports::ReportBand &detail = report.detail();
    double x = 0;
    for (const Column &c : columns) {
        head.add(ReportElement::label({x, 0, c.width, 6}, c.caption)
                     .setBold()
                     .setFrame()
                     .setAlignment(Qt::AlignCenter));
        const bool number = c.kind == Column::Kind::Money || c.kind == Column::Kind::Quantity;
        const int align = number ? int(Qt::AlignRight | Qt::AlignVCenter)
                                 : int(Qt::AlignLeft | Qt::AlignVCenter);
        const DisplayFormat format = c.kind == Column::Kind::Money      ? DisplayFormat::money()
                                     : c.kind == Column::Kind::Quantity ? DisplayFormat::number(3)
                                     : c.kind == Column::Kind::Date     ? DisplayFormat::date()
                                                                        : DisplayFormat();
        detail.add(ReportElement::field({x, 0, c.width, 5.5}, c.field, format)
                       .setFrame()
                       .setAlignment(align)
                       .setZeroBlank(number));
        x += c.width;
    }
    head.setHeight(6);
    detail.setHeight(5.5);
    if (!sumField.isEmpty()) {
        double sx = 0;
        for (const Column &c : columns) {
            if (c.field == sumField) {
                report.summary().add(ReportElement::sum({sx, 1, c.width, 6}, c.field,
                                                        DisplayFormat::number(3))
                                         .setBold()
                                         .setAlignment(Qt::AlignRight | Qt::AlignVCenter));
                report.summary().add(
                    ReportElement::label({0, 1, sx, 6}, QStringLiteral("Итого:")).setBold());
            }
            sx += c.width;
        }
        report.summary().setHeight(8);
    }
    report.pageFooter().add(
        ReportElement::expression({150, 0, 40, 5}, QStringLiteral("Страница [PAGE]"))
            .setAlignment(Qt::AlignRight | Qt::AlignVCenter)
            .setFontSize(8));
    report.pageFooter().setHeight(6);
}

} // namespace kestrel::stock::goodsreport
