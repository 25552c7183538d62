#pragma once

// The pieces the account papers share: their labels, number texts, line columns and rows, so
// that every paper of an account prints its lines and money alike.
#include "reports/report.h"
#include "reports/reportband.h"
#include "sales/rules/accountpaper.h"

#include <QList>
#include <QVariantMap>

#include <span>

namespace kestrel::sales::accountparts {

/// A fixed caption, 8 points.
reports::ReportElement &text(reports::ReportBand &band, const QRectF &rect, const QString &label);
/// A text the print fills in by `name`, 8 points.
reports::ReportElement &value(reports::ReportBand &band, const QRectF &rect, const QString &name);
/// Money rounded to the kopeck with a decimal comma: 0 prints "0,00".
QString moneyText(double v);
QString quantityText(double v);

/// One column of the lines: its caption, the row field it shows, where it stands.
struct Column
{
    const char *caption;
    const char *field;
    double x, width;
    int alignment;
};

/// The general account form's columns: number, name, unit, quantity, price, sum.
extern const Column kColumns[6];
/// The other papers put the price before the quantity and the unit after it.
extern const Column kSellerColumns[6];

/// The column header and the detail band of `columns`; `stretch` lets long names grow a row.
void columns(reports::Report &report, std::span<const Column> columns, bool stretch);
/// The rows of the lines: N, Name, Ci, Kol, Cena (the price with VAT), Sum (rounded).
QList<QVariantMap> rows(const AccountPaper &paper, const AccountPaperMoney &money);

} // namespace kestrel::sales::accountparts
