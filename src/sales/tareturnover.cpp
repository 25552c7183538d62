#include "sales/tareturnover.h"

#include "engine/connection.h"

namespace kestrel::sales {

TareTurnover::TareTurnover(engine::Connection &store, QString vado)
    : m_store(store)
    , m_vado(std::move(vado))
{}

Result<QList<TareBalance>> TareTurnover::forClient(qint64 client, const QDate &begin,
                                                   const QDate &end) const
{
    using R = Result<QList<TareBalance>>;
    if (!begin.isValid() || !end.isValid() || end < begin)
        return R::failure(QStringLiteral("Неверный период оборота тары"));
    // The tare codes are gathered once (a handful of goods), so the client's documents are
    // read through their client index and each line is only tested against that set.
    // Before the period a receipt adds and a sale takes away; in it they are the two
    // turnovers.
    const QString sql =
        QStringLiteral(
            "WITH tare AS (SELECT Kod, Name FROM %1.Tovar WHERE \"Min\" = 1), "
            "moves AS ("
            " SELECT d.Kod_Tovar AS goods,"
            "  SUM(CASE WHEN k.Data < ?1 THEN d.Kol_All ELSE 0 END) AS opening,"
            "  SUM(CASE WHEN k.Data >= ?1 THEN d.Kol_All ELSE 0 END) AS received,"
            "  0 AS issued"
            " FROM Dok k JOIN Detail d ON d.Nakladnaj = k.Kod"
            " WHERE k.Kod_Klienta = ?3 AND k.Data <= ?2 AND d.Kod_Tovar IN (SELECT Kod FROM tare)"
            " GROUP BY d.Kod_Tovar"
            " UNION ALL"
            " SELECT r.Kod_Tovar1,"
            "  -SUM(CASE WHEN n.Data < ?1 THEN r.Kol ELSE 0 END),"
            "  0,"
            "  SUM(CASE WHEN n.Data >= ?1 THEN r.Kol ELSE 0 END)"
            " FROM Naklad n JOIN Rashod r ON r.Kod_Nakladnoi = n.Kod"
            " WHERE n.Kod_Klienta = ?3 AND n.Data <= ?2 AND r.Kod_Tovar1 IN (SELECT Kod FROM tare)"
            " GROUP BY r.Kod_Tovar1) "
            "SELECT t.Name, SUM(m.opening), SUM(m.received), SUM(m.issued)"
            " FROM moves m JOIN tare t ON t.Kod = m.goods"
            " WHERE TRIM(COALESCE(t.Name, '')) <> ''"
            " GROUP BY t.Name ORDER BY t.Name")
            .arg(m_vado);
    QList<TareBalance> rows;
    const Status s = m_store.forEach(sql, {begin, end, client}, [&rows](const QVariantList &r) {
        rows.append({r.value(0).toString().trimmed(), r.value(1).toDouble(), r.value(2).toDouble(),
                     r.value(3).toDouble()});
        return true;
    });
    if (!s)
        return R::failure(s.error());
    return rows;
}

} // namespace kestrel::sales
