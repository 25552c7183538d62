/*
 * Sums sales lines per category in one SQL statement, then serves the rows to a chart and to a
 * dBase export. `run` produces the rows, `value` picks one figure of a row by series number, and
 * `writeDbf` stores the same figures under the query's field names. Nothing is kept between calls,
 * so the caller holds the rows.
 */
#include "salesbycategory.h"

#include "engine/dbfwriter.h"
#include "engine/query.h"

namespace kestrel::sales {

QStringList SalesByCategory::seriesTitles()
{
    // The order has to match the cases of `value`, which count from 1: the title at list position
    // 3 belongs to series 4.
    return {QStringLiteral("Количество"),       QStringLiteral("Сумма продажи"),
            QStringLiteral("Сумма закупки"),    QStringLiteral("Доход"),
            QStringLiteral("Доход на единицу"), QStringLiteral("Наценка %")};
}

double SalesByCategory::value(const Row &row, int index)
{
    switch (index) {
    case 1:
        return row.kol;
    case 2:
        return row.sumSkid;
    case 3:
        return row.sumZakup;
    case 4:
        return row.margin;
    case 5:
        return row.marginPerUnit;
    case 6:
        return row.markup;
    // An index outside 1 to 6 yields 0 instead of failing.
    default:
        return 0;
    }
}

Result<QList<SalesByCategory::Row>> SalesByCategory::run(const QDate &begin, const QDate &end,
                                                         int clientKod)
{
    // A category whose quantities or costs add up to nothing gets empty ratios: the file store
    // gives those for a division by zero on its own, the server would fail the whole report.
    QString sql =
        QStringLiteral("SELECT K.Kod, K.NAME, SUM(R.Kol) AS Kol, SUM(R.SumSkid) AS SumSkid, "
                       "SUM(R.Sum) AS SumZakup, SUM(R.SumSkid) - SUM(R.Sum) AS Sum_, "
                       "(SUM(R.SumSkid) - SUM(R.Sum)) / NULLIF(SUM(R.Kol), 0) AS SUM_ED, "
                       "SUM(R.SumSkid) / NULLIF(SUM(R.Sum), 0) * 100 - 100 AS Proc_ "
                       "FROM Rashod R INNER JOIN :Vado:Karteg.DB K ON R.Kod_Kateg = K.Kod ");
    // The join is added only for a client, so an unfiltered run also counts lines that have no
    // matching invoice.
    if (clientKod > 0)
        sql += QStringLiteral("INNER JOIN Naklad N ON R.Kod_Nakladnoi = N.Kod ");
    // Both ends are included; a `begin` later than `end` matches no line.
    sql += QStringLiteral("WHERE R.Data BETWEEN :DBegin AND :DEnd ");
    if (clientKod > 0)
        sql += QStringLiteral("AND N.Kod_Klienta = :k ");
    sql += QStringLiteral("GROUP BY K.Kod, K.NAME ORDER BY K.Kod");

    engine::Query q(QStringLiteral("Vespera"));
    q.setSql(sql);
    q.setParam(QStringLiteral("DBegin"), begin);
    q.setParam(QStringLiteral("DEnd"), end);
    // `:k` stands in the statement only under this same condition, so the three checks of
    // `clientKod` must stay alike.
    if (clientKod > 0)
        q.setParam(QStringLiteral("k"), clientKod);
    if (Status s = q.open(); !s)
        return Result<QList<Row>>::failure(s.error());
    QList<Row> rows;
    // Empty quantities or purchase sums give no ratio (the store answers NULL): shown as 0.
    for (q.first(); !q.eof(); q.next()) {
        Row r;
        r.kod = q.value(QStringLiteral("Kod")).toInt();
        r.name = q.asString(QStringLiteral("NAME"));
        r.kol = q.asFloat(QStringLiteral("Kol"));
        r.sumSkid = q.asFloat(QStringLiteral("SumSkid"));
        r.sumZakup = q.asFloat(QStringLiteral("SumZakup"));
        // With quantity 4, sales 600 and purchases 400, the margin is 200, the margin per unit 50
        // and the markup 600 / 400 * 100 - 100 = 50 percent.
        r.margin = q.asFloat(QStringLiteral("Sum_"));
        r.marginPerUnit = q.asFloat(QStringLiteral("SUM_ED"));
        r.markup = q.asFloat(QStringLiteral("Proc_"));
        rows.append(r);
    }
    return rows;
}

Status SalesByCategory::writeDbf(const QString &path, const QList<Row> &rows)
{
    using Column = engine::DbfWriter::Column;
    // Columns and record values are matched by position, so a new field goes into both lists at
    // the same place. A numeric width includes the point and decimals: 15 with 2 decimals leaves
    // 12 characters for the sign and whole part.
    const QList<Column> columns{
        {QStringLiteral("KOD"), 'N', 10, 0},      {QStringLiteral("NAME"), 'C', 60, 0},
        {QStringLiteral("KOL"), 'N', 15, 3},      {QStringLiteral("SUMSKID"), 'N', 15, 2},
        {QStringLiteral("SUMZAKUP"), 'N', 15, 2}, {QStringLiteral("SUM_"), 'N', 15, 2},
        {QStringLiteral("SUM_ED"), 'N', 15, 2},   {QStringLiteral("PROC_"), 'N', 10, 2}};
    QList<QVariantList> records;
    records.reserve(rows.size());
    for (const Row &r : rows)
        records.append(
            {r.kod, r.name, r.kol, r.sumSkid, r.sumZakup, r.margin, r.marginPerUnit, r.markup});
    return engine::DbfWriter().write(path, columns, records);
}

} // namespace kestrel::sales
