#include "goodsremainders.h"

#include "engine/connection.h"

namespace kestrel::sales {

namespace {

using Rows = Result<QList<GoodsRemainderRow>>;
using One = Result<std::optional<GoodsRemainderRow>>;

const QString kRemainder =
    QStringLiteral("(COALESCE(Ostatok_Kol_SkladN1, 0) + COALESCE(Ostatok_Kol_SkladN2, 0))");
// The grouping values are the order; empty texts and codes compare as "" and 0 so that the
// keyset comparison never meets a NULL.
const QString kKey =
    QStringLiteral("(COALESCE(Kod_Kategorii, 0), COALESCE(NAME, ''), COALESCE(Kod_Tovar, 0), "
                   "COALESCE(Cena_Prodag, 0), COALESCE(Ci, ''), COALESCE(Orig_pak, 0))");

// The order must match kKey and the six placeholders in page(), not the field order of the struct,
// where goods comes before name.
QVariantList keyValues(const GoodsRemainderRow &r)
{
    return {r.category, r.name, r.goods, r.price, r.unit, r.pack};
}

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

Rows GoodsRemainders::select(const QString &where, const QVariantList &params, bool forward,
                             int count)
{
    QString sql = QStringLiteral("SELECT COALESCE(Kod_Kategorii, 0), COALESCE(NAME, ''), "
                                 "COALESCE(Kod_Tovar, 0), COALESCE(Cena_Prodag, 0), "
                                 "COALESCE(Ci, ''), COALESCE(Orig_pak, 0), SUM(") +
                  kRemainder + QStringLiteral(") FROM Karta WHERE ") + kRemainder +
                  QStringLiteral(" > 0");
    QVariantList all;
    if (!m_nameFilter.isEmpty()) {
        sql += QStringLiteral(" AND instr(upper(COALESCE(NAME, '')), upper(?)) > 0");
        all << m_nameFilter;
    }
    if (!where.isEmpty())
        sql += QStringLiteral(" AND ") + where;
    all += params;
    const QString dir = forward ? QString() : QStringLiteral(" DESC");
    sql += QStringLiteral(" GROUP BY 1, 2, 3, 4, 5, 6 ORDER BY 1%1, 2%1, 3%1, 4%1, 5%1, 6%1 "
                          "LIMIT ?")
               .arg(dir);
    all << qMax(1, count);
    auto rows = m_store.select(sql, all);
    if (!rows)
        return Rows::failure(rows.error());
    QList<GoodsRemainderRow> out;
    out.reserve(rows->size());
    for (const QVariantList &v : *rows) {
        GoodsRemainderRow r;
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
    const QString op = forward ? (inclusive ? QStringLiteral(">=") : QStringLiteral(">"))
                               : (inclusive ? QStringLiteral("<=") : QStringLiteral("<"));
    return select(kKey + u' ' + op + QStringLiteral(" (?, ?, ?, ?, ?, ?)"), keyValues(*from),
                  forward, count);
}

One GoodsRemainders::firstOfGoods(double goods)
{
    return firstOf(select(QStringLiteral("Kod_Tovar = ?"), {goods}, true, 1));
}

One GoodsRemainders::firstOfCategory(double category)
{
    return firstOf(select(QStringLiteral("COALESCE(Kod_Kategorii, 0) = ?"), {category}, true, 1));
}

One GoodsRemainders::firstNamed(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return firstOf(select({}, {}, true, 1));
    return firstOf(select(QStringLiteral("substr(upper(COALESCE(NAME, '')), 1, length(?)) = "
                                         "upper(?)"),
                          {t, t}, true, 1));
}

} // namespace kestrel::sales
