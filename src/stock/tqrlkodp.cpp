/*
 * Reports the receipts of one goods item over a period, with purchase and selling prices. The
 * query runs first, and the columns are laid out only after it has opened, against the source set
 * in the constructor.
 */
#include "tqrlkodp.h"

#include "goodsreportparts.h"

namespace kestrel::stock {

using goodsreport::Column;

TQRLKodP::TQRLKodP()
{
    m_report.setSource(&m_source);
}

// `Kol_All` is renamed to `Kol`, the name that the layout in `open` refers to. The period includes
// both end dates, and a receipt whose supplier is not found stays in the list with an empty name
// because of the left join.
QString TQRLKodP::sql()
{
    return QStringLiteral(
        "SELECT Dok.Data AS Data, Dok.N_nakladnoi AS N_nakladnoi, K.NAME AS Klient, "
        "Detail.Kol_All AS Kol, Detail.Cena_Pokup AS Cena_Pokup, "
        "Detail.Cena_Prodag AS Cena_Prodag, Detail.Sum_All AS Sum_All "
        "FROM Detail JOIN Dok ON Dok.Kod = Detail.Nakladnaj "
        "LEFT JOIN :Vado:Klient_.DB K ON K.Kod = Dok.Kod_Klienta "
        "WHERE Detail.Kod_Tovar = :Kod AND Dok.Data >= :DateBegin AND Dok.Data <= :DateEnd "
        "ORDER BY Dok.Data, Dok.N_nakladnoi");
}

Status TQRLKodP::open(const QString &stockDatabase, qint64 goodsKod, const QString &goodsName,
                      const QDate &start, const QDate &end)
{
    m_query.setDatabaseName(stockDatabase);
    m_query.setSql(sql());
    m_query.setParam(QStringLiteral("Kod"), double(goodsKod));
    m_query.setParam(QStringLiteral("DateBegin"), start);
    m_query.setParam(QStringLiteral("DateEnd"), end);
    // Returning here keeps the error for the caller and skips the layout.
    if (Status s = m_query.open(); !s)
        return s;
    // Seven columns share a width of 190 (22 + 18 + 62 + 20 + 22 + 22 + 24); the name column is
    // the widest and the easiest to take space from.
    goodsreport::build(m_report, QStringLiteral("Приход товара"),
                       QString::number(goodsKod) + QStringLiteral("  ") + goodsName,
                       goodsreport::periodText(start, end),
                       {{QStringLiteral("Дата"), QStringLiteral("Data"), 22, Column::Kind::Date},
                        {QStringLiteral("№ док."), QStringLiteral("N_nakladnoi"), 18},
                        {QStringLiteral("Поставщик"), QStringLiteral("Klient"), 62},
                        {QStringLiteral("Кол-во"), QStringLiteral("Kol"), 20,
                         Column::Kind::Quantity},
                        {QStringLiteral("Закупка"), QStringLiteral("Cena_Pokup"), 22,
                         Column::Kind::Money},
                        {QStringLiteral("Продажа"), QStringLiteral("Cena_Prodag"), 22,
                         Column::Kind::Money},
                        {QStringLiteral("Сумма"), QStringLiteral("Sum_All"), 24,
                         Column::Kind::Money}},
                       QStringLiteral("Kol"));
    return {};
}

} // namespace kestrel::stock
