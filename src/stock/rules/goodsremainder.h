#pragma once

#include "base/result.h"

#include <QHash>
#include <QString>

namespace kestrel::engine {
class Table;
}

namespace kestrel::stock {

/// The remainder column of the goods directory (`Tovar.KolPut`): the sum of the two place
/// remainders over the goods' stock cards whose remainder is positive, 0 without any.
class GoodsRemainder
{
public:
    /// Remainders per goods code from the cards of the working database `stockDatabase`.
    static Result<QHash<qint64, double>> remainders(const QString &stockDatabase);
    /// The remainder of one goods code.
    static Result<double> remainderOf(const QString &stockDatabase, qint64 goodsKod);

    /// Writes `KolPut` of every goods row of `Tovar` in `goodsDatabase` (a private view, the
    /// whole table whatever the shared view shows).
    static Status refreshAll(const QString &goodsDatabase, const QString &stockDatabase);
    /// Writes `KolPut` of the current row of the view and posts it.
    static Status refreshCurrent(engine::Table &tovar, const QString &stockDatabase);
};

} // namespace kestrel::stock
