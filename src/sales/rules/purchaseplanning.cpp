/*
 * Builds a purchase plan from sales, stock and receipts, and can turn its rows into the lines of
 * an account. Planning reads the goods first, then loads three lookups keyed by goods code and
 * joins them in memory, passing each row through the liquidity and order formulas. Copying is a
 * separate step that takes rows the caller already holds, filtered by supplier or not, and writes
 * them in one numbered transaction without reading the plan's sources again.
 */
#include "purchaseplanning.h"

#include "data/accountnumbers.h"
#include "engine/connection.h"
#include "engine/value.h"

#include <QHash>

namespace kestrel::sales {

PurchasePlanning::PurchasePlanning(engine::Connection &store)
    : m_store(store)
{}

// Equal dates are refused as well, so a checked period spans at least one day step.
Status PurchasePlanning::checkPeriod(const QDate &from, const QDate &to)
{
    if (!from.isValid() || !to.isValid() || from >= to)
        return Status::failure(periodError());
    return {};
}

double PurchasePlanning::liquidity(double sold, int periodDays, int liquidityPeriod)
{
    if (liquidityPeriod <= 1)
        return 0;
    // The 1 counts the first day too, since both ends belong to the period. From the 1st to the
    // 14th periodDays is 13, so 14 days make two periods of 7, and 10 sold gives 5.
    return sold / ((periodDays + 1) / double(liquidityPeriod));
}

double PurchasePlanning::toOrder(double sold, double remainder, double stockNorm)
{
    // Written as a negated comparison so that a NaN also ends in 0.
    if (!(sold > 0) || !(stockNorm > 0))
        return 0;
    // With 10 sold and a norm of 1.5 the target is 15: a remainder of 4 orders 11, while 15 or
    // more orders 0. A negative remainder raises the order above the target.
    const double norm = sold * stockNorm;
    return remainder <= norm ? norm - remainder : 0;
}

Result<qint64> PurchasePlanning::copyToAccount(const QList<PlanRow> &rows, double client,
                                               qint64 current)
{
    using R = Result<qint64>;
    // Taken once outside the lambda, so a rerun past midnight still numbers and dates the account
    // by the same day.
    const QDate today = QDate::currentDate();
    const QVariant storedToday = engine::toStored(today, engine::FieldType::Date);
    return data::accountnumbers::numberedTransaction(m_store, [&]() -> R {
        // Set inside the lambda so that a rerun starts from the caller's account again, not from
        // the code of an insert that was rolled back.
        qint64 target = current;
        if (target == 0) {
            auto number = data::accountnumbers::next(m_store, today);
            if (!number)
                return R::failure(number.error());
            auto kod = m_store.insert(QStringLiteral("INSERT INTO Zakaz (Kod_Klienta, N_SHET, "
                                                     "Data, DateReal) VALUES (?, ?, ?, ?)"),
                                      {client, *number, storedToday, storedToday});
            if (!kod)
                return kod;
            target = *kod;
        }
        // This update doubles as the existence check: zero rows changed means the account is gone,
        // and the failure comes before any line is inserted.
        auto n = m_store.write(QStringLiteral("UPDATE Zakaz SET Kod_Prodavca = 1 WHERE Kod = ?"),
                               {double(target)});
        if (!n)
            return R::failure(n.error());
        if (*n == 0)
            return R::failure(missingAccountError());
        // The values are bound by position, so this column list and the argument list below must
        // change together. The four price columns all take purchasePrice.
        const QString sql = QStringLiteral(
            "INSERT INTO DetZakaz (Kod_Nakladnoi, Data, Kod_Tovar1, Name, Kod_Kateg, Kol, Ci, "
            "Orig_pak, Nds, Cena_Pokup, Cena_Prodagi, CenaSkid, Cena, Kod_klienta) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        for (const PlanRow &r : rows) {
            // A row without a receipt has an invalid date, which is stored as NULL.
            const QVariant date = r.purchaseDate.isValid()
                                      ? engine::toStored(r.purchaseDate, engine::FieldType::Date)
                                      : QVariant();
            if (auto id = m_store.insert(sql, {double(target), date, double(r.goods), r.name,
                                               r.category, r.toOrder, r.unit, r.pack, r.vat,
                                               r.purchasePrice, r.purchasePrice, r.purchasePrice,
                                               r.purchasePrice, r.supplier});
                !id)
                return R::failure(id.error());
        }
        return target;
    });
}

QList<PlanRow> PurchasePlanning::ofSupplier(const QList<PlanRow> &rows, double supplier)
{
    QList<PlanRow> out;
    // The comparison is exact, which suits codes read from the store unchanged. Supplier 0 picks
    // the rows that have no receipt, as that is the field's default.
    for (const PlanRow &r : rows)
        if (r.supplier == supplier)
            out.append(r);
    return out;
}

Result<QList<PlanRow>> PurchasePlanning::plan(const PlanningRequest &request,
                                              const std::function<void(int, int)> &progress)
{
    using R = Result<QList<PlanRow>>;
    if (Status s = checkPeriod(request.from, request.to); !s)
        return R::failure(s.error());

    // This statement alone decides which goods are in the plan and in what order; the later ones
    // only supply figures. Sales or receipts of goods left out here are read but not used.
    QString goodsSql =
        QStringLiteral("SELECT Kod, Name, Kateg_Tovara, Ed_Izm, In_Pack, NDS FROM Vado.Tovar "
                       "WHERE Name IS NOT NULL AND Name <> '' AND Min > 0");
    QVariantList goodsArgs;
    if (request.category) {
        goodsSql += QStringLiteral(" AND Kateg_Tovara = ?");
        goodsArgs.append(*request.category);
    }
    goodsSql += QStringLiteral(" ORDER BY Kateg_Tovara, Name");
    auto goods = m_store.select(goodsSql, goodsArgs);
    if (!goods)
        return R::failure(goods.error());

    // Sold in the period, left on the cards, and the sent receipts: each one grouped statement.
    QHash<qint64, double> sold;
    // Both dates are inclusive, which matches the extra day that liquidity adds.
    auto sales = m_store.select(
        QStringLiteral("SELECT Kod_Tovar1, SUM(Kol) FROM Rashod WHERE Data >= ? AND Data <= ? "
                       "GROUP BY Kod_Tovar1"),
        {engine::toStored(request.from, engine::FieldType::Date),
         engine::toStored(request.to, engine::FieldType::Date)});
    if (!sales)
        return R::failure(sales.error());
    for (const QVariantList &r : std::as_const(*sales))
        sold.insert(r.value(0).toLongLong(), r.value(1).toDouble());

    QHash<qint64, double> left;
    // Each stock column is defaulted on its own, because a NULL in one would otherwise make the
    // whole card's sum NULL and lose the other's quantity.
    auto cards = m_store.select(
        QStringLiteral("SELECT Kod_Tovar, SUM(COALESCE(Ostatok_Kol_SkladN1, 0) + "
                       "COALESCE(Ostatok_Kol_SkladN2, 0)) FROM Karta GROUP BY Kod_Tovar"));
    if (!cards)
        return R::failure(cards.error());
    for (const QVariantList &r : std::as_const(*cards))
        left.insert(r.value(0).toLongLong(), r.value(1).toDouble());

    // Per supplier and goods the newest price of a receipt line with a sent lot; the newest
    // supplier of the goods wins (rows come oldest first, the last one stays).
    struct Receipt
    {
        double price = 0;
        double supplier = 0;
        QString name;
        QDate date;
    };
    QHash<qint64, Receipt> newest;
    // EXISTS keeps a receipt line to one row however many sent lots it has. The order by date and
    // then Kod is what the overwriting below relies on, with Kod settling receipts of the same
    // day.
    auto receipts = m_store.select(QStringLiteral(
        "SELECT d.Kod_Tovar, d.Kod_Postavshika, d.Data, d.Cena_Pokup, k.NAME FROM Detail d "
        "LEFT JOIN Vado.Klient_ k ON k.Kod = d.Kod_Postavshika "
        "WHERE EXISTS (SELECT 1 FROM Sklad s WHERE s.KodPrihoda = d.Kod AND s.Move_ = 1) "
        "ORDER BY d.Kod_Tovar, d.Data, d.Kod"));
    if (!receipts)
        return R::failure(receipts.error());
    // QHash::insert replaces the value under an existing key, so receipts of March and May leave
    // the one of May.
    for (const QVariantList &r : std::as_const(*receipts))
        newest.insert(r.value(0).toLongLong(), {r.value(3).toDouble(), r.value(1).toDouble(),
                                                r.value(4).toString(), r.value(2).toDate()});

    const int days = int(request.from.daysTo(request.to));
    QList<PlanRow> out;
    out.reserve(goods->size());
    const int total = int(goods->size());
    for (const QVariantList &g : std::as_const(*goods)) {
        PlanRow row;
        row.goods = g.value(0).toLongLong();
        row.name = g.value(1).toString();
        row.category = g.value(2).toDouble();
        row.unit = g.value(3).toString();
        row.pack = g.value(4).toDouble();
        row.vat = g.value(5).toDouble();
        // A missing key yields 0, so goods without sales or cards stay in the plan with zero
        // figures.
        row.sold = sold.value(row.goods);
        row.remainder = left.value(row.goods);
        if (auto it = newest.constFind(row.goods); it != newest.cend()) {
            row.purchasePrice = it->price;
            row.supplier = it->supplier;
            row.supplierName = it->name;
            row.purchaseDate = it->date;
        }
        row.liquidity = liquidity(row.sold, days, request.liquidityPeriod);
        row.toOrder = toOrder(row.sold, row.remainder, request.stockNorm);
        out.append(row);
        // Reports every 256 rows and once at the end: 600 goods give calls at 256, 512 and 600. An
        // empty plan gives no call, so a caller can't wait for one to finish.
        if (progress && (out.size() % 256 == 0 || out.size() == total))
            progress(int(out.size()), total);
    }
    return out;
}

} // namespace kestrel::sales
