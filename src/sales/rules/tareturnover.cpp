#include "sales/rules/tareturnover.h"

#include "engine/connection.h"

namespace kestrel::sales {

TareTurnover::TareTurnover(engine::Connection &store, QString vado)
    : m_store(store)
    , m_vado(std::move(vado))
{}

namespace {

// Above this many invoices a client's lines are tested against the gathered tare codes
// instead of being summed per goods first.
constexpr qint64 kManyInvoices = 2000;

// The four sums of the client's moves per goods: before the period a receipt adds and a
// sale takes away; in it they are the two turnovers. `%1` and `%2` filter the goods of a
// receipt and of a sales line.
QString moves(const QString &receiptGoods, const QString &saleGoods)
{
    return QStringLiteral(" SELECT d.Kod_Tovar AS goods,"
                          "  SUM(CASE WHEN k.Data < ?1 THEN d.Kol_All ELSE 0 END) AS opening,"
                          "  SUM(CASE WHEN k.Data >= ?1 THEN d.Kol_All ELSE 0 END) AS received,"
                          "  0 AS issued"
                          " FROM Dok k JOIN Detail d ON d.Nakladnaj = k.Kod"
                          " WHERE k.Kod_Klienta = ?3 AND k.Data <= ?2%1"
                          " GROUP BY d.Kod_Tovar"
                          " UNION ALL"
                          " SELECT r.Kod_Tovar1,"
                          "  -SUM(CASE WHEN n.Data < ?1 THEN r.Kol ELSE 0 END),"
                          "  0,"
                          "  SUM(CASE WHEN n.Data >= ?1 THEN r.Kol ELSE 0 END)"
                          " FROM Naklad n JOIN Rashod r ON r.Kod_Nakladnoi = n.Kod"
                          " WHERE n.Kod_Klienta = ?3 AND n.Data <= ?2%2"
                          " GROUP BY r.Kod_Tovar1")
        .arg(receiptGoods, saleGoods);
}

} // namespace

Result<QList<TareBalance>> TareTurnover::forClient(qint64 client, const QDate &begin,
                                                   const QDate &end, Plan plan) const
{
    using R = Result<QList<TareBalance>>;
    if (!begin.isValid() || !end.isValid() || end < begin)
        return R::failure(QStringLiteral("Неверный период оборота тары"));
    if (plan == Plan::Auto) {
        // This only chooses the statement; every sum comes from the one statement below.
        Result<QVariant> invoices = m_store.scalar(
            QStringLiteral("SELECT COUNT(*) FROM Naklad WHERE Kod_Klienta = ?"), {client});
        if (!invoices)
            return R::failure(invoices.error());
        plan = invoices->toLongLong() > kManyInvoices ? Plan::ByTare : Plan::ByGoods;
    }
    const QString select = QStringLiteral(
        "SELECT t.Name, SUM(m.opening), SUM(m.received), SUM(m.issued) FROM moves m");
    const QString tail =
        QStringLiteral(" AND TRIM(COALESCE(t.Name, '')) <> '' GROUP BY t.Name ORDER BY t.Name");
    QString sql;
    if (plan == Plan::ByTare) {
        sql =
            QStringLiteral("WITH tare AS (SELECT Kod, Name FROM %1.Tovar WHERE \"Min\" = 1), "
                           "moves AS (%2) ")
                .arg(m_vado, moves(QStringLiteral(" AND d.Kod_Tovar IN (SELECT Kod FROM tare)"),
                                   QStringLiteral(" AND r.Kod_Tovar1 IN (SELECT Kod FROM tare)"))) +
            select + QStringLiteral(" JOIN tare t ON t.Kod = m.goods WHERE 1 = 1") + tail;
    } else {
        sql =
            QStringLiteral("WITH moves AS (%1) ").arg(moves(QString(), QString())) + select +
            QStringLiteral(" JOIN %1.Tovar t ON t.Kod = m.goods WHERE t.\"Min\" = 1").arg(m_vado) +
            tail;
    }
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
