#pragma once

#include "base/result.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace kestrel::engine {
class Connection;
}

namespace kestrel::stock {

/// One row the control window lists: its code, the goods it names and the values of its columns.
struct ControlledRow
{
    qint64 kod = 0;
    qint64 goods = 0;
    QVariantList values;
};

/// What the purchase price edit of a receipt line reaches beyond the line: the sales lines
/// written off its lot (`Rashod`) and the lot's stock cards (`Karta`). The control window lists
/// them and gives chosen rows the new price; each change is one transaction, all rows or none.
class PriceControl
{
public:
    enum class Rows { Sales, Cards };

    explicit PriceControl(engine::Connection &vespera);

    /// The column captions of a list, in the order of `ControlledRow::values`.
    static QStringList captions(Rows which);
    /// The rows of lot `lot`, by code.
    Result<QList<ControlledRow>> rows(Rows which, qint64 lot);
    /// The purchase price into every row of `kods` (a sales line: `Cena` and `Sum` = price ×
    /// `Kol`; a card: `Cena` and `Sum_All` = price × `Kol_All`, both to four decimals).
    Status setPrice(Rows which, const QList<qint64> &kods, double price);

private:
    engine::Connection &m_conn;
};

} // namespace kestrel::stock
