#pragma once

#include "base/result.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace kestrel::engine {
class Table;
}

namespace kestrel::stock {

/// The three price levels computed from the currency price.
struct GoodsPrices
{
    double cena1 = 0;
    double cena2 = 0;
    double cena3 = 0;
};

/// Rules of the goods directory that need no window: when a goods row may be picked, the
/// prices from the currency price, the copy of a row. The goods view is passed in.
class GoodsRules
{
public:
    /// The message of an incomplete goods row at picking.
    static QString incompleteMessage();

    /// True when a goods row may be picked: a name, a code, a category, a known unit and a
    /// first package above zero.
    static bool isComplete(const QString &name, qint64 kod, double category, bool unitKnown,
                           double inPack);
    /// The check above for the current row of a goods view; the unit is looked up in `CI`
    /// of the view's database.
    static bool currentIsComplete(engine::Table &tovar);
    /// True when `unit` is a `Name` of the units table `CI` in `database`.
    static bool unitExists(const QString &database, const QString &unit);
    /// The name of goods `kod` in the directory of `database`; nothing when there is no such
    /// goods.
    static Result<std::optional<QString>> nameOf(const QString &database, qint64 kod);

    /// K × price / 100 × P for each percent, rounded to kopecks.
    static GoodsPrices pricesFromCurrency(double rate, double currencyPrice, int percent1,
                                          int percent2, int percent3);
    /// The rate as typed ("30,50" or "30.50"); an error for text that is not a number.
    static Result<double> parseRate(const QString &text);
    /// Writes the prices computed from `Cena4` into the current row and posts it; a row whose
    /// `Cena4` is not above zero is left as it is.
    static Status recalcCurrent(engine::Table &tovar, double rate, int p1, int p2, int p3);
    /// The same for every goods row of the table `Tovar` in `database` (rows with `Cena4` > 0
    /// only), through a private
    /// view (the shared one may be limited to a category); the caller refreshes its view.
    static Status recalcAll(const QString &database, double rate, int p1, int p2, int p3);
    /// Runs `change` on every goods row of the directory in `database`, through a private view
    /// of the whole table, in one transaction: all rows are written or none.
    static Status changeEveryGoods(const QString &database,
                                   const std::function<Status(engine::Table &)> &change);

    /// A level price drawn as above the registered price.
    static bool aboveRegisteredPrice(double price, double registeredPrice);

    /// Fields a copied goods row takes over from its original.
    static QStringList copiedFields();
    /// Inserts a new row with the copied fields of the current row; the view is left in
    /// insert state for the editor.
    static Status beginCopy(engine::Table &tovar);

    /// The discount mark shown for `Check`.
    static QString discountText(bool check);
};

} // namespace kestrel::stock
