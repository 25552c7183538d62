/*
 * Reports the outgoing invoice lines of one goods item over a period. The constructor ties the
 * report to its source; `open` then binds and runs the query, and lays out the columns only if
 * that succeeded.
 */
#include "tqrlkod.h"

#include "goodsreportparts.h"

namespace kestrel::stock {

using goodsreport::Column;

TQRLKod::TQRLKod()
{
    m_report.setSource(&m_source);
}

// The column aliases are the field names used by the layout in `open`, so the two must change
// together. Both period ends are included. The left join keeps a line whose client is not found,
// with an empty `Klient`.
QString TQRLKod::sql()
{
    return QStringLiteral(
        "SELECT Naklad.Data AS Data, Naklad.N_nakladnoi AS N_nakladnoi, K.NAME AS Klient, "
        "Rashod.Kol AS Kol, Rashod.CenaSkid AS CenaSkid, Rashod.SumSkid AS SumSkid "
        "FROM Rashod JOIN Naklad ON Naklad.Kod = Rashod.Kod_Nakladnoi "
        "LEFT JOIN :Vado:Klient_.DB K ON K.Kod = Naklad.Kod_Klienta "
        "WHERE Rashod.Kod_Tovar1 = :Kod AND Naklad.Data >= :DateBegin "
        "AND Naklad.Data <= :DateEnd "
        "ORDER BY Naklad.Data, Naklad.N_nakladnoi");
}

Status TQRLKod::open(const QString &stockDatabase, qint64 goodsKod, const QString &goodsName,
                     const QDate &start, const QDate &end)
{
    m_query.setDatabaseName(stockDatabase);
    m_query.setSql(sql());
    m_query.setParam(QStringLiteral("Kod"), double(goodsKod));
    m_query.setParam(QStringLiteral("DateBegin"), start);
    m_query.setParam(QStringLiteral("DateEnd"), end);
    // On failure the report is left without its layout, and the caller gets the query's error.
    if (Status s = m_query.open(); !s)
        return s;
    // The widths add up to 190 (22 + 18 + 78 + 22 + 24 + 26), so widening one column means
    // narrowing another to keep that total.
    goodsreport::build(m_report, QStringLiteral("Расход товара"),
                       QString::number(goodsKod) + QStringLiteral("  ") + goodsName,
                       goodsreport::periodText(start, end),
                       {{QStringLiteral("Дата"), QStringLiteral("Data"), 22, Column::Kind::Date},
                        {QStringLiteral("№ накл."), QStringLiteral("N_nakladnoi"), 18},
                        {QStringLiteral("Клиент"), QStringLiteral("Klient"), 78},
                        {QStringLiteral("Кол-во"), QStringLiteral("Kol"), 22,
                         Column::Kind::Quantity},
                        {QStringLiteral("Цена"), QStringLiteral("CenaSkid"), 24,
                         Column::Kind::Money},
                        {QStringLiteral("Сумма"), QStringLiteral("SumSkid"), 26,
                         Column::Kind::Money}},
                       QStringLiteral("Kol"));
    return {};
}

} // namespace kestrel::stock
