#pragma once

#include "reports/report.h"

#include <QList>
#include <QPair>

// Pieces the repository printouts share: a framed column header and detail line, and the
// heading lines above them.
namespace kestrel::dbutil::reportparts {

/// A column: caption, source field and width in millimetres.
struct Column
{
    QString caption;
    QString field;
    double width;
};

/// A bold title line, then "caption value" lines, in the title band.
void addHeading(reports::Report &report, const QString &title,
                const QList<QPair<QString, QString>> &lines);
/// A framed column header and a framed detail line over the columns.
void addColumns(reports::Report &report, const QList<Column> &columns);
/// "Стр. [PAGE] из [PAGECOUNT]" and the print date at the foot of every page.
void addPageFooter(reports::Report &report);

/// A value as the heading prints it: dates dd.MM.yyyy hh:mm, other values as text.
QString valueText(const QVariant &value);

} // namespace kestrel::dbutil::reportparts
