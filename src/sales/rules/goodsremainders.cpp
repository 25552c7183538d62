/*
 * Reads stock cards grouped into goods positions, one page at a time. `page` and the three
 * `first...` lookups all express their request as two conditions and pass them to `select`, which
 * builds and runs the statement. One condition picks the (category, name) pairs, the other
 * restricts the cards within them. The name filter kept in the object applies to the lookups as
 * well as to the pages.
 */
#include "goodsremainders.h"

#include "engine/connection.h"

namespace kestrel::sales {

namespace {

using Rows = Result<QList<GoodsRemainderRow>>;
using One = Result<std::optional<GoodsRemainderRow>>;

// An empty quantity counts as 0; otherwise one NULL would make the sum NULL and drop a card that
// is in stock in the other column.
const QString kRemainder =
    QStringLiteral("(COALESCE(Ostatok_Kol_SkladN1, 0) + COALESCE(Ostatok_Kol_SkladN2, 0))");
// The order and the keyset of the rows: the category and the name as stored (the index of
// the cards), then the other grouping values with their empty forms, so that no comparison
// meets a NULL.
const QString kKey = QStringLiteral("(Kod_Kategorii, NAME, COALESCE(Kod_Tovar, 0), "
                                    "COALESCE(Cena_Prodag, 0), COALESCE(Ci, ''), "
                                    "COALESCE(Orig_pak, 0))");

// The order must match the columns of `kKey`, since the values are bound to its tuple by position.
QVariantList keyValues(const GoodsRemainderRow &r)
{
    return {r.category, r.name, r.goods, r.price, r.unit, r.pack};
}

// An empty list becomes a success without a value, so "nothing found" stays distinct from a failed
// query.
One firstOf(Rows rows)
{
    if (!rows)
        return One::failure(rows.error());
    if (rows->isEmpty())
        return std::optional<GoodsRemainderRow>();
    return std::optional<GoodsRemainderRow>(rows->first());
}

} // namespace

GoodsRemainders::GoodsRemainders(engine::Connection &store)
    : m_store(store)
{}

// The values must be bound in the order of the text: name filter, `keys`, pair limit, name filter
// again, `rows`, row limit. The filter comes twice because `where` stands in both halves of the
// statement.
Rows GoodsRemainders::select(const Part &keys, const Part &rows, bool forward, int count)
{
    // First the next (category, name) pairs in stock along the cards' index, at most one more
    // than the rows wanted (the first pair may hold rows before the keyset only), then the
    // cards of those pairs grouped: a page never groups more than its own goods.
    const QString dir = forward ? QString() : QStringLiteral(" DESC");
    QString where = QStringLiteral("Kod_Kategorii IS NOT NULL AND NAME IS NOT NULL AND ") +
                    kRemainder + QStringLiteral(" > 0");
    QVariantList filterParams;
    if (!m_nameFilter.isEmpty()) {
        // Both parts of the statement read Karta: the condition names it.
        if (m_nameTermSql.isEmpty() || m_nameTermText != m_nameFilter) {
            const auto term = m_store.contains(QStringLiteral("Karta"), QStringLiteral("NAME"),
                                               m_nameFilter, QStringLiteral("Karta"));
            // `setNameFilter` does not clear the cached condition; comparing this text with the
            // current filter is what shows that it is out of date.
            m_nameTermText = m_nameFilter;
            m_nameTermSql = term.sql;
            m_nameTermParams = term.params;
        }
        where += QStringLiteral(" AND ") + m_nameTermSql;
        filterParams += m_nameTermParams;
    }
    QString sql = QStringLiteral("WITH keys AS (SELECT DISTINCT Kod_Kategorii AS c, NAME AS n "
                                 "FROM Karta WHERE ") +
                  where;
    QVariantList params = filterParams;
    if (!keys.sql.isEmpty()) {
        sql += QStringLiteral(" AND ") + keys.sql;
        params += keys.params;
    }
    // The pairs are renamed to c and n, so the unqualified card columns in `where` and `rows` stay
    // unambiguous after the join.
    sql += QStringLiteral(" ORDER BY Kod_Kategorii%1, NAME%1 LIMIT ?) "
                          "SELECT Kod_Kategorii, NAME, COALESCE(Kod_Tovar, 0), "
                          "COALESCE(Cena_Prodag, 0), COALESCE(Ci, ''), COALESCE(Orig_pak, 0), "
                          "SUM(")
               .arg(dir) +
           kRemainder +
           QStringLiteral(") FROM keys JOIN Karta ON Karta.Kod_Kategorii = keys.c AND "
                          "Karta.NAME = keys.n WHERE ") +
           where;
    // For 20 rows this asks for 21 pairs: if the starting pair has nothing left past the keyset,
    // the other 20 still give at least one row each. A count of 0 or less is taken as 1.
    params << qMax(1, count) + 1;
    params += filterParams;
    if (!rows.sql.isEmpty()) {
        sql += QStringLiteral(" AND ") + rows.sql;
        params += rows.params;
    }
    // The numbers refer to the first six selected columns; the seventh is the sum. All six turn
    // around together when reading backwards, so the order keeps matching the tuple comparison in
    // `page`.
    sql += QStringLiteral(" GROUP BY 1, 2, 3, 4, 5, 6 ORDER BY 1%1, 2%1, 3%1, 4%1, 5%1, 6%1 "
                          "LIMIT ?")
               .arg(dir);
    params << qMax(1, count);
    auto found = m_store.select(sql, params);
    if (!found)
        return Rows::failure(found.error());
    QList<GoodsRemainderRow> out;
    out.reserve(found->size());
    for (const QVariantList &v : *found) {
        GoodsRemainderRow r;
        // The indexes follow the SELECT list, where the name comes before the goods code, unlike
        // in the struct.
        r.category = v.value(0).toDouble();
        r.name = v.value(1).toString();
        r.goods = v.value(2).toDouble();
        r.price = v.value(3).toDouble();
        r.unit = v.value(4).toString();
        r.pack = v.value(5).toDouble();
        r.remainder = v.value(6).toDouble();
        out.append(r);
    }
    return out;
}

Rows GoodsRemainders::page(const std::optional<GoodsRemainderRow> &from, int count, bool forward,
                           bool inclusive)
{
    if (!from)
        return select({}, {}, forward, count);
    // The pair comparison includes the starting pair even when `from` itself is excluded. After a
    // row (3, "Tea") at price 10, the row (3, "Tea") at price 12 belongs to the same pair and
    // would be lost with a strict comparison.
    const QString pair = forward ? QStringLiteral(">=") : QStringLiteral("<=");
    const QString op = forward ? (inclusive ? QStringLiteral(">=") : QStringLiteral(">"))
                               : (inclusive ? QStringLiteral("<=") : QStringLiteral("<"));
    return select({QStringLiteral("(Kod_Kategorii, NAME) ") + pair + QStringLiteral(" (?, ?)"),
                   {from->category, from->name}},
                  {kKey + u' ' + op + QStringLiteral(" (?, ?, ?, ?, ?, ?)"), keyValues(*from)},
                  forward, count);
}

One GoodsRemainders::firstOfGoods(double goods)
{
    // The goods code is needed in both conditions: a pair found through it may also hold cards
    // with another code.
    return firstOf(select({QStringLiteral("Kod_Tovar = ?"), {goods}},
                          {QStringLiteral("Kod_Tovar = ?"), {goods}}, true, 1));
}

One GoodsRemainders::firstOfCategory(double category)
{
    // The category is part of the pair, so the cards need no further condition.
    return firstOf(select({QStringLiteral("Kod_Kategorii = ?"), {category}}, {}, true, 1));
}

One GoodsRemainders::firstNamed(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return firstOf(select({}, {}, true, 1));
    // Comparing the leading characters takes % and _ literally, which LIKE would treat as
    // wildcards. The text is bound twice, for its length and for its value.
    return firstOf(select({QStringLiteral("substr(upper(NAME), 1, length(?)) = upper(?)"), {t, t}},
                          {}, true, 1));
}

} // namespace kestrel::sales
