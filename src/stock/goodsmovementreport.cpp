/*
 * Gathers the receipt and sales lines of one goods item into memory and feeds them to the movement
 * card form. Two queries with the same result columns go through one reader into one list, the
 * sales with their sign turned. Rows and heading are replaced only after both reads succeed, so a
 * failed `open()` leaves the earlier content in place.
 */
#include "goodsmovementreport.h"

#include "goodsreportforms.h"
#include "goodsreportparts.h"

#include "engine/query.h"

namespace kestrel::stock {

namespace {

// Appends to `rows` without clearing it, which lets two calls build one list. With `negate` a sold
// quantity of 5 is stored as -5.
Status readInto(QList<QVariantMap> &rows, const QString &database, const QString &sql,
                qint64 goodsKod, bool negate)
{
    engine::Query q(database);
    q.setSql(sql);
    q.setParam(QStringLiteral("Kod"), double(goodsKod));
    // The receipts query filters on `:Old`, while the sales query has no such parameter, so it is
    // set only where the statement names it.
    if (q.paramNames().contains(QStringLiteral("Old"), Qt::CaseInsensitive))
        q.setParam(QStringLiteral("Old"), true);
    if (Status s = q.open(); !s)
        return s;
    for (q.first(); !q.eof(); q.next()) {
        QVariantMap row;
        for (const QString &f :
             {QStringLiteral("Artikul"), QStringLiteral("Data"), QStringLiteral("N_nakladnoi"),
              QStringLiteral("KodTD"), QStringLiteral("NAME")})
            row.insert(f, q.value(f));
        const double kol = q.asFloat(QStringLiteral("Kol"));
        row.insert(QStringLiteral("Kol"), negate ? -kol : kol);
        rows.append(row);
    }
    return {};
}

} // namespace

GoodsMovementReport::GoodsMovementReport()
{
    // The report keeps the address of `m_source`. The source is declared before the report in the
    // class, so it is destroyed after it.
    goodsforms::movementCard().build(m_report);
    m_report.setSource(&m_source);
}

Result<QList<QVariantMap>> GoodsMovementReport::movementRows(const QString &stockDatabase,
                                                             qint64 goodsKod)
{
    // The dates are sorted within the receipts and within the sales, not across them. A document
    // without a matching client still appears, with an empty `NAME`, because of the LEFT JOIN.
    QList<QVariantMap> rows;
    // Documents without a date first, on either store (the server's own order puts empty
    // values last).
    Status s = readInto(rows, stockDatabase,
                        QStringLiteral("SELECT Detail.Artikul AS Artikul, Dok.Data AS Data, "
                                       "Dok.N_nakladnoi AS N_nakladnoi, Detail.Kol_All AS Kol, "
                                       "Detail.KodTD AS KodTD, K.NAME AS NAME "
                                       "FROM Detail JOIN Dok ON Dok.Kod = Detail.Nakladnaj "
                                       "LEFT JOIN :Vado:Klient_.DB K ON K.Kod = Dok.Kod_Klienta "
                                       "WHERE Detail.Kod_Tovar = :Kod AND Detail.Old = :Old "
                                       "ORDER BY Dok.Data NULLS FIRST, Detail.Kod"),
                        goodsKod, false);
    // Runs only if the receipts were read; if either query fails, the rows gathered so far are
    // discarded.
    if (s)
        s = readInto(
            rows, stockDatabase,
            QStringLiteral(
                "SELECT Rashod.Artikul AS Artikul, Naklad.Data AS Data, "
                "Naklad.N_nakladnoi AS N_nakladnoi, Rashod.Kol AS Kol, "
                "Rashod.KodTD AS KodTD, K.NAME AS NAME "
                "FROM Rashod JOIN Naklad ON Naklad.Kod = Rashod.Kod_Nakladnoi "
                "LEFT JOIN :Vado:Klient_.DB K ON K.Kod = Naklad.Kod_Klienta "
                "WHERE Rashod.Kod_Tovar1 = :Kod ORDER BY Naklad.Data NULLS FIRST, Rashod.Kod"),
            goodsKod, true);
    if (!s)
        return Result<QList<QVariantMap>>::failure(s.error());
    return rows;
}

Status GoodsMovementReport::open(const QString &stockDatabase, qint64 goodsKod,
                                 const QString &goodsName)
{
    auto rows = movementRows(stockDatabase, goodsKod);
    if (!rows)
        return Status::failure(rows.error());
    m_source.setRows(*rows);
    goodsreport::setHeading(m_report, QString::number(goodsKod) + QStringLiteral("  ") + goodsName,
                            QString());
    return {};
}

} // namespace kestrel::stock
