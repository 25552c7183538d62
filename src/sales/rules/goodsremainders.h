#pragma once

#include "base/result.h"

#include <QList>
#include <QString>
#include <QVariantList>

#include <optional>

namespace kestrel::engine {
class Connection;
}

namespace kestrel::sales {

/// One row of the remainders per goods: the cards in stock of one goods item at one price,
/// unit and pack size, with their summed remainder.
struct GoodsRemainderRow
{
    double category = 0;  ///< `Kod_Kategorii`
    double goods = 0;     ///< `Kod_Tovar`
    QString name;         ///< `NAME`
    double price = 0;     ///< `Cena_Prodag`
    QString unit;         ///< `Ci`
    double pack = 0;      ///< `Orig_pak`
    double remainder = 0; ///< `Kol`: the summed remainder of the cards
    /// `KolPak`: the remainder in packages, only when the pack size is not 0.
    std::optional<double> packages() const
    {
        return pack != 0 ? std::optional<double>(remainder / pack) : std::nullopt;
    }
    /// Rows are one goods position when their grouping values are equal.
    bool samePosition(const GoodsRemainderRow &o) const
    {
        return category == o.category && goods == o.goods && name == o.name && price == o.price &&
               unit == o.unit && pack == o.pack;
    }
};

/// The remainders per goods of the working store (the `Prais` grouping of `Karta`): one row
/// per category, goods, name, price, unit and pack size of the cards whose remainder is above
/// 0, ordered by category and name (the cards' index), then the other values. A card without
/// a category or a name (the receipt rules never make one) is left out. Read in pages by keyset
/// (the rows after or before a row), so a grid over a large store never reads more than the rows it
/// shows; the cards are grouped in SQL.
class GoodsRemainders
{
public:
    explicit GoodsRemainders(engine::Connection &store);

    /// Only the rows whose upper-cased name contains the upper-cased text; empty: every row.
    void setNameFilter(const QString &text) { m_nameFilter = text; }
    QString nameFilter() const { return m_nameFilter; }

    /// Up to `count` rows after `from` (before it when `forward` is false, nearest first);
    /// without `from`, from the first row (the last one backwards). `inclusive` takes `from`
    /// itself too.
    Result<QList<GoodsRemainderRow>> page(const std::optional<GoodsRemainderRow> &from, int count,
                                          bool forward = true, bool inclusive = false);
    /// The first row of the goods code; none when no card of it is in stock.
    Result<std::optional<GoodsRemainderRow>> firstOfGoods(double goods);
    /// The first row of the category.
    Result<std::optional<GoodsRemainderRow>> firstOfCategory(double category);
    /// The first row whose name begins with `text` (case-insensitive), in the row order.
    Result<std::optional<GoodsRemainderRow>> firstNamed(const QString &text);

private:
    /// A condition with its bound values.
    struct Part
    {
        QString sql;
        QVariantList params;
    };
    /// The rows of the (category, name) pairs that meet `keys`, restricted by `rows`.
    Result<QList<GoodsRemainderRow>> select(const Part &keys, const Part &rows, bool forward,
                                            int count);

    engine::Connection &m_store;
    QString m_nameFilter;
    /// The store's condition for `m_nameFilter`, made once per text: the store weighs its
    /// search index against the order when it makes it.
    QString m_nameTermText;
    QString m_nameTermSql;
    QVariantList m_nameTermParams;
};

} // namespace kestrel::sales
