/*
 * Sums the stock held on cards per goods code and stores the result in the goods directory. The
 * full refresh reads all sums in one query and then walks the directory, while the single-row
 * refresh queries just its own code. Both write through the same helper, which leaves rows that
 * are already right untouched.
 */
#include "goodsremainder.h"

#include "goodsrules.h"

#include "data/names.h"
#include "engine/connection.h"
#include "engine/query.h"
#include "engine/table.h"

namespace kestrel::stock {

namespace names = data::names;

namespace {

// Ends inside the WHERE clause, so callers can add a further AND before their GROUP BY. Cards
// holding 5 and NULL, and 3 and -4, give 5: the second card nets -1 and is left out.
const QString kRemainderSql = QStringLiteral(
    "SELECT Kod_Tovar, SUM(COALESCE(Ostatok_Kol_SkladN1, 0) + COALESCE(Ostatok_Kol_SkladN2, 0)) "
    "AS Kol FROM Karta "
    "WHERE COALESCE(Ostatok_Kol_SkladN1, 0) + COALESCE(Ostatok_Kol_SkladN2, 0) > 0");

Status writeRemainder(engine::Table &tovar, double kol)
{
    // A null field is written even when the sum is 0, so that it ends up holding a real 0.
    engine::Field f = tovar.fieldByName(names::field::Tovar::KolPut);
    if (!f.isNull() && f.asFloat() == kol)
        return {};
    if (Status s = tovar.edit(); !s)
        return s;
    Status s = f.setValue(kol);
    if (s)
        s = tovar.post();
    // A failed set or post drops the pending edit, so the row is not left half changed.
    if (!s)
        tovar.cancel();
    return s;
}

} // namespace

Result<QHash<qint64, double>> GoodsRemainder::remainders(const QString &stockDatabase)
{
    engine::Query q(stockDatabase);
    q.setSql(kRemainderSql + QStringLiteral(" GROUP BY Kod_Tovar"));
    if (Status s = q.open(); !s)
        return Result<QHash<qint64, double>>::failure(s.error());
    QHash<qint64, double> out;
    for (q.first(); !q.eof(); q.next())
        out.insert(q.value(0).toLongLong(), q.value(1).toDouble());
    return out;
}

Result<double> GoodsRemainder::remainderOf(const QString &stockDatabase, qint64 goodsKod)
{
    engine::Query q(stockDatabase);
    q.setSql(kRemainderSql + QStringLiteral(" AND Kod_Tovar = :K GROUP BY Kod_Tovar"));
    q.setParam(QStringLiteral("K"), double(goodsKod));
    if (Status s = q.open(); !s)
        return Result<double>::failure(s.error());
    return q.eof() ? 0.0 : q.value(1).toDouble();
}

Status GoodsRemainder::refreshAll(const QString &goodsDatabase, const QString &stockDatabase)
{
    auto kols = remainders(stockDatabase);
    if (!kols)
        return Status::failure(kols.error());
    return GoodsRules::changeEveryGoods(goodsDatabase, [&](engine::Table &tovar) {
        const qint64 kod = tovar.fieldByName(names::field::Tovar::Kod).asInteger();
        // Goods absent from the hash have no card with stock, so 0 replaces whatever old figure
        // they held.
        return writeRemainder(tovar, kols->value(kod, 0.0));
    });
}

Status GoodsRemainder::refreshCurrent(engine::Table &tovar, const QString &stockDatabase)
{
    if (tovar.isEmpty())
        return {};
    auto kol = remainderOf(stockDatabase, tovar.fieldByName(names::field::Tovar::Kod).asInteger());
    if (!kol)
        return Status::failure(kol.error());
    return writeRemainder(tovar, *kol);
}

} // namespace kestrel::stock
