/*
 * Lists the stock held for one client's accounts, valued at purchase and sale prices. read() takes
 * the client's name from one store and the lots from the other, then rounds both sums of each line
 * before adding them to the totals. An unknown client or one without reserved stock still
 * succeeds, with a blank name or an empty list.
 */
#include "accountreserves.h"

#include "base/moneytext.h"
#include "engine/connection.h"

#include <utility>

namespace kestrel::sales {

AccountReserves::AccountReserves(engine::Connection &working, engine::Connection &reference)
    : m_working(working)
    , m_reference(reference)
{}

// The subquery keeps one row per account number: if the client had two accounts numbered 12,
// joining both would count the same stock twice. COALESCE is needed because NULL + 5 is NULL,
// which would drop a lot with only one quantity filled in.
Result<ClientReserves> AccountReserves::read(double client)
{
    using R = Result<ClientReserves>;
    ClientReserves r;
    auto name =
        m_reference.select(QStringLiteral("SELECT NAME FROM Klient_ WHERE Kod = ?"), {client});
    if (!name)
        return R::failure(name.error());
    if (!name->isEmpty())
        r.client = name->first().value(0).toString().trimmed();
    // The client's account numbers, each with the realisation date of its newest account: a
    // lot carries only the number it is reserved for.
    auto rows = m_working.select(
        QStringLiteral(
            "SELECT k.N_Zakaz, k.Kod_Kategorii, k.Cena_Prodag, k.Ci, k.Cena, z.DateReal, k.NAME, "
            "k.Kod_Tovar, k.Artikul, "
            "SUM(COALESCE(k.Ostatok_Kol_SkladN1, 0) + COALESCE(k.Ostatok_Kol_SkladN2, 0)) "
            "FROM Karta k JOIN (SELECT N_SHET, MAX(DateReal) AS DateReal FROM Zakaz "
            "WHERE Kod_Klienta = ? GROUP BY N_SHET) z ON z.N_SHET = k.N_Zakaz "
            "WHERE COALESCE(k.Ostatok_Kol_SkladN1, 0) + COALESCE(k.Ostatok_Kol_SkladN2, 0) > 0 "
            "GROUP BY k.N_Zakaz, k.Kod_Kategorii, k.Cena_Prodag, k.Ci, k.Cena, z.DateReal, "
            "k.NAME, k.Kod_Tovar, k.Artikul "
            "ORDER BY k.N_Zakaz, k.Kod_Kategorii, k.NAME, k.Kod_Tovar"),
        {client});
    if (!rows)
        return R::failure(rows.error());
    for (const QVariantList &row : std::as_const(*rows)) {
        ReserveLine l;
        l.account = row.value(0).toDouble();
        l.category = row.value(1).toDouble();
        l.salePrice = row.value(2).toDouble();
        l.unit = row.value(3).toString().trimmed();
        l.purchasePrice = row.value(4).toDouble();
        l.until = QDate::fromString(row.value(5).toString().left(10), Qt::ISODate);
        l.name = row.value(6).toString().trimmed();
        // QString::number() keeps 6 digits by default and would turn 1234567 into "1.23457e+06".
        l.code = QString::number(row.value(7).toDouble(), 'g', 15);
        l.article = row.value(8).toString().trimmed();
        l.quantity = row.value(9).toDouble();
        // Both prices are part of the grouping, so one price holds for the whole quantity of a
        // row.
        l.purchaseSum = reports::roundMoney(l.purchasePrice * l.quantity);
        l.saleSum = reports::roundMoney(l.salePrice * l.quantity);
        r.purchaseSum += l.purchaseSum;
        r.saleSum += l.saleSum;
        r.lines.append(l);
    }
    r.purchaseSum = reports::roundMoney(r.purchaseSum);
    r.saleSum = reports::roundMoney(r.saleSum);
    return r;
}

} // namespace kestrel::sales
