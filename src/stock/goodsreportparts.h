#pragma once

#include <QDate>
#include <QString>

namespace kestrel::reports {
class Report;
}

namespace kestrel::stock::goodsreport {

/// "за период с " + start + " по " + end, the dates as "dd MMMM yyyy г." with the month in
/// the genitive.
QString periodText(const QDate &start, const QDate &end);
/// A date as the period label writes it: "05 марта 2024 г.".
QString reportDate(const QDate &date);

/// The bands every goods report shares beyond its column grid: the title band with the
/// report's name (`QRLabelTitle`), the goods (`QRLabelGoods`) and the period line
/// (`QRLabelPeriod`), both set by the code that prints; the page footer with the page number.
void declareBands(reports::Report &report);

/// Sets the goods and period labels of a goods report.
void setHeading(reports::Report &report, const QString &goods, const QString &period);

} // namespace kestrel::stock::goodsreport
