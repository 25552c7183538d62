#pragma once

#include <QDate>
#include <QString>

namespace kestrel::reports {
class Report;
}

namespace kestrel::stock::goodsreport {

/// One column of a goods report: caption, field, width in millimetres and how it prints.
struct Column
{
    enum class Kind { Text, Money, Quantity, Date };
    QString caption;
    QString field;
    double width;
    Kind kind = Kind::Text;
};

/// "за период с " + start + " по " + end, the dates as "dd MMMM yyyy г." with the month in
/// the genitive.
QString periodText(const QDate &start, const QDate &end);
/// A date as the period label writes it: "05 марта 2024 г.".
QString reportDate(const QDate &date);

/// Title band with the report's name, the goods and the period line (omitted when empty);
/// the column header; the detail band; the page footer with the page number.
void build(reports::Report &report, const QString &title, const QString &goods,
           const QString &period, const QList<Column> &columns, const QString &sumField = {});

} // namespace kestrel::stock::goodsreport
