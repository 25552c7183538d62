/*
 * Runs two stored query definitions, found by name, each in the database its definition names.
 * Both methods bind their code to parameter K before opening, and report a missing definition or a
 * failed open as a failure.
 */
#include "cardremainders.h"

#include "data/views.h"
#include "engine/query.h"

namespace kestrel::stock {

Result<double> CardRemainders::ofGoods(double goodsKod)
{
    const data::QueryDef *def = data::findQuery(QStringLiteral("QueryOk"));
    if (!def)
        return Result<double>::failure(QStringLiteral("Нет запроса QueryOk"));
    engine::Query q(data::dbName(def->db));
    q.setSql(def->sql);
    q.setParam(QStringLiteral("K"), goodsKod);
    if (Status s = q.open(); !s)
        return Result<double>::failure(s.error());
    q.first();
    // No row means no stock, which is a valid answer of 0 and not an error.
    return q.eof() ? 0.0 : q.asFloat(QStringLiteral("KartaOstatok_Kol"));
}

Result<QList<QVariantMap>> CardRemainders::ofComponents(double orderKod)
{
    const data::QueryDef *def = data::findQuery(QStringLiteral("QueryAtom"));
    if (!def)
        return Result<QList<QVariantMap>>::failure(QStringLiteral("Нет запроса QueryAtom"));
    engine::Query q(data::dbName(def->db));
    q.setSql(def->sql);
    q.setParam(QStringLiteral("K"), orderKod);
    if (Status s = q.open(); !s)
        return Result<QList<QVariantMap>>::failure(s.error());
    // Rows are copied out, keyed by column name, because the query closes with this method; no
    // rows give an empty list.
    QList<QVariantMap> rows;
    for (q.first(); !q.eof(); q.next()) {
        QVariantMap row;
        for (int i = 0; i < q.fieldCount(); ++i)
            row.insert(q.fieldName(i), q.value(i));
        rows.append(row);
    }
    return rows;
}

} // namespace kestrel::stock
