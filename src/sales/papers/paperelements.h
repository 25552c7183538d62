#pragma once

#include "reports/formdefinition.h"
#include "reports/reportband.h"
#include "reports/reportelement.h"

#include <QRectF>
#include <QString>
#include <QStringList>

namespace kestrel::reports {
class Report;
}

namespace kestrel::sales::paperelements {

/// The fields of the invoice lines (`lineRows`) the line forms declare.
const QStringList &lineFields();
/// The fields of the invoice lines grouped by goods and price (`groupedRows`).
const QStringList &groupedFields();

/// A fixed caption; named when the print hides or retitles it.
reports::ReportElement &caption(reports::ReportBand &band, const QRectF &rect, const QString &text,
                                const QString &name = {});
/// A label the print fills, named after what it shows (`Naklad_SumSkid`, `REKVIZ_NAME@2`).
reports::ReportElement &value(reports::ReportBand &band, const QRectF &rect, const QString &name);
/// A money label the print fills, right-aligned.
reports::ReportElement &money(reports::ReportBand &band, const QRectF &rect, const QString &name);
/// The firm's footer text.
reports::ReportElement &info(reports::ReportBand &band, const QRectF &rect);
/// A sum of a field over the rows, two decimals (mask ".00"), printed blank when zero.
reports::ReportElement &total(reports::ReportBand &band, const QRectF &rect, const QString &field,
                              const QString &name);
/// The column captions of the grid word-wrapped in `points`; the detail cells in `cellPoints`.
void gridFonts(reports::Report &report, double points, double cellPoints);
/// "1", "2", ... framed over each column of the grid, for a page header.
void columnNumbers(reports::ReportBand &band, const QList<reports::FormColumn> &columns,
                   double height);
/// The certificate of the line's lot under the line, in a child band of the detail that
/// prints only for lines with a certificate.
void certificateChild(reports::Report &report, double width);

} // namespace kestrel::sales::paperelements
