#pragma once

#include "base/result.h"

#include <QDate>
#include <QList>
#include <QString>

namespace kestrel::sales {

/// The sales of a period summed per goods category, as the chart page shows them
/// (the chart's query `QSum`): quantity, sales sum, purchase sum, margin, margin per unit and
/// markup in percent. Optionally limited to the invoices of one client.
class SalesByCategory
{
public:
    struct Row
    {
        int kod = 0;
        QString name;
        double kol = 0;
        double sumSkid = 0;
        double sumZakup = 0;
        double margin = 0;        ///< `Sum_`: sales minus purchase
        double marginPerUnit = 0; ///< `SUM_ED`
        double markup = 0;        ///< `Proc_`: sales over purchase, in percent above 100
    };

    /// Titles of the six value series, in the order of the series box (1 to 6).
    static QStringList seriesTitles();
    /// The value of series `index` (1 to 6) of a row.
    static double value(const Row &row, int index);

    /// Runs over the lines dated `begin` to `end`; `clientKod` > 0 keeps that client's
    /// invoices only.
    static Result<QList<Row>> run(const QDate &begin, const QDate &end, int clientKod = 0);

    /// Writes `rows` into the dBase III table `path` (replaced when it is there), one record
    /// per category with the fields of the chart's query: KOD, NAME, KOL, SUMSKID, SUMZAKUP,
    /// SUM_, SUM_ED, PROC_.
    static Status writeDbf(const QString &path, const QList<Row> &rows);
};

} // namespace kestrel::sales
