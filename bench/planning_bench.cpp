// Purchase planning against its own grouped statements on raw SQLite in the same run: 20,000
// goods with a minimum, a card each, a sent receipt each and 200,000 sales lines over a year;
// the plan is a month's.
#include "benchcheck.h"

#include "data/tables.h"
#include "engine/connection.h"
#include "engine/session.h"
#include "engine/value.h"
#include "sales/rules/invoicetotals.h"
#include "sales/rules/purchaseplanning.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QHash>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <memory>

using namespace kestrel;

namespace {

// Goods are numbered 1 to kGoods, and the sales loop draws its codes from that range, so every
// sale belongs to an existing item.
constexpr int kGoods = 20000;
// The sales loop multiplies its counter by 7919 in plain int: the largest product is
// 1,583,792,081, and more than about 271,000 sales would overflow.
constexpr int kSales = 200000;

// Gives a date in the text form the engine stores. The fill and the raw query both use it, so the
// range comparison in SQL works on like values.
QString day(const QDate &d)
{
    return engine::toStored(d, engine::FieldType::Date).toString();
}

// Builds a working and a reference store in a temporary folder and fills them once. Order matters:
// folders, aliases and tables come first, then the reference rows, and last the working rows,
// written through the connection that PlanMonth later plans on.
struct Firm
{
    QTemporaryDir tmp;
    QString work, ref;
    std::shared_ptr<engine::Connection> store;
    // Read once, so the generated dates and the month being planned agree even if the run passes
    // midnight.
    QDate today = QDate::currentDate();

    Firm()
    {
        qputenv("KESTREL_ROOT", tmp.path().toUtf8());
        engine::Connection::Options create;
        create.create = true;
        work = tmp.filePath(QStringLiteral("Sklad1"));
        ref = tmp.filePath(QStringLiteral("Spravka"));
        engine::Session &s = engine::Session::instance();
        for (const auto &[dir, alias, db] :
             {std::tuple{work, QStringLiteral("Vespera"), data::Db::Vespera},
              std::tuple{ref, QStringLiteral("Vado"), data::Db::Vado}}) {
            QDir().mkpath(dir);
            BENCH_OK(engine::Connection::open(dir, create));
            s.defineAlias(alias, {QStringLiteral("PATH=") + dir});
            auto c = *s.connection(alias);
            for (const engine::TableDef &t : data::tablesOf(db))
                BENCH_OK(c->createTable(t, true));
        }
        auto vado = *s.connection(QStringLiteral("Vado"));
        {
            // The block ends this transaction before planningStore() attaches the same reference
            // store to another connection. A single commit also spares 20,000 separate ones.
            engine::Transaction tx(*vado);
            // Every item gets a name and a minimum of 1, so all of them pass the filter of the
            // goods query and the plan has kGoods rows.
            for (int g = 1; g <= kGoods; ++g)
                BENCH_OK(vado->exec(QStringLiteral("INSERT INTO Tovar (Kod, Kateg_Tovara, Name, "
                                                   "Ed_Izm, In_Pack, NDS, Min) VALUES "
                                                   "(?, ?, ?, 'шт', 1, 20, 1)"),
                                    {g, 1 + g % 12, QStringLiteral("Товар %1").arg(g)}));
            for (int k = 1; k <= 50; ++k)
                BENCH_OK(vado->exec(QStringLiteral("INSERT INTO Klient_ (Kod, NAME) VALUES (?, ?)"),
                                    {k, QStringLiteral("Поставщик %1").arg(k)}));
            BENCH_OK(tx.commit());
        }
        store = planningStore();
        engine::Transaction tx(*store);
        for (int g = 1; g <= kGoods; ++g) {
            BENCH_OK(store->exec(QStringLiteral("INSERT INTO Karta (Kod_Tovar, "
                                                "Ostatok_Kol_SkladN1, Ostatok_Kol_SkladN2) "
                                                "VALUES (?, ?, 0)"),
                                 {g, g % 40}));
            // Item 301, for example, is bought from supplier 2, one day ago, at 41. The call
            // returns the new line's key, which the next insert needs.
            auto line = store->insert(QStringLiteral("INSERT INTO Detail (Kod_Tovar, "
                                                     "Kod_Postavshika, Data, Cena_Pokup) "
                                                     "VALUES (?, ?, ?, ?)"),
                                      {g, 1 + g % 50, day(today.addDays(-(g % 300))), 10 + g % 90});
            BENCH_OK(line);
            // Links the receipt to a movement with Move_ = 1. The receipts query accepts only
            // lines that have one, so without this row the item would have no purchase price or
            // supplier.
            BENCH_OK(
                store->exec(QStringLiteral("INSERT INTO Sklad (KodPrihoda, Move_) VALUES (?, 1)"),
                            {double(*line)}));
        }
        // 7919 shares no factor with 20,000, so the codes run through all the goods before
        // repeating and each item gets exactly ten sales, on days spread over the past year.
        for (int i = 0; i < kSales; ++i)
            BENCH_OK(
                store->exec(QStringLiteral("INSERT INTO Rashod (Kod_Tovar1, Data, Kol) "
                                           "VALUES (?, ?, ?)"),
                            {1 + (i * 7919) % kGoods, day(today.addDays(-(i % 365))), 1 + i % 5}));
        BENCH_OK(tx.commit());
    }

    /// The working store with the reference store attached, as the page plans on it.
    static std::shared_ptr<engine::Connection> planningStore()
    {
        auto s = sales::InvoiceTotals::openStore();
        BENCH_OK(s);
        return *s;
    }
};

// The stores are built on the first call, which main() makes before the benchmarks start, so
// filling them is not timed.
Firm &firm()
{
    static Firm f;
    return f;
}

// Both ends are included, so the range covers 31 dates. The factor 1.5 appears again in
// RawPlanMonth's call of toOrder(), and the two must stay equal for the comparison to hold.
sales::PlanningRequest month()
{
    const QDate today = firm().today;
    return {today.addDays(-30), today, std::nullopt, 1.5, 7};
}

void PlanMonth(benchmark::State &state)
{
    sales::PurchasePlanning planning(*firm().store);
    for (auto _ : state) {
        auto plan = planning.plan(month());
        BENCH_OK(plan);
        benchmark::DoNotOptimize(plan);
    }
}
BENCHMARK(PlanMonth)->Unit(benchmark::kMillisecond);

// The same four grouped statements by hand, with the rows gathered into the same maps.
void RawPlanMonth(benchmark::State &state)
{
    sqlite3 *db = nullptr;
    sqlite3_open((firm().work + QStringLiteral("/kestrel.sqlite")).toUtf8().constData(), &db);
    // The attached name has to be Vado, because the goods and receipts statements address their
    // tables through it.
    const QByteArray attach = "ATTACH DATABASE '" +
                              (firm().ref + QStringLiteral("/kestrel.sqlite")).toUtf8() +
                              "' AS Vado";
    sqlite3_exec(db, attach.constData(), nullptr, nullptr, nullptr);
    auto prepare = [db](const char *sql) {
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
        return st;
    };
    sqlite3_stmt *goods = prepare("SELECT Kod, Name, Kateg_Tovara, Ed_Izm, In_Pack, NDS FROM "
                                  "Vado.Tovar WHERE Name IS NOT NULL AND Name <> '' AND Min > 0 "
                                  "ORDER BY Kateg_Tovara, Name");
    sqlite3_stmt *sales = prepare("SELECT Kod_Tovar1, SUM(Kol) FROM Rashod WHERE Data >= ? AND "
                                  "Data <= ? GROUP BY Kod_Tovar1");
    sqlite3_stmt *cards =
        prepare("SELECT Kod_Tovar, SUM(COALESCE(Ostatok_Kol_SkladN1, 0) + "
                "COALESCE(Ostatok_Kol_SkladN2, 0)) FROM Karta GROUP BY Kod_Tovar");
    // The order by date and then key puts an item's latest receipt last, which the loop filling
    // `price` relies on. The left join keeps receipts whose supplier is not in the reference.
    sqlite3_stmt *receipts = prepare(
        "SELECT d.Kod_Tovar, d.Kod_Postavshika, d.Data, d.Cena_Pokup, k.NAME FROM Detail d "
        "LEFT JOIN Vado.Klient_ k ON k.Kod = d.Kod_Postavshika WHERE EXISTS (SELECT 1 FROM "
        "Sklad s WHERE s.KodPrihoda = d.Kod AND s.Move_ = 1) ORDER BY d.Kod_Tovar, d.Data, d.Kod");
    const sales::PlanningRequest r = month();
    // These byte arrays have to outlive the loop: SQLITE_STATIC tells SQLite to use their memory
    // without copying it.
    const QByteArray from = day(r.from).toUtf8(), to = day(r.to).toUtf8();
    for (auto _ : state) {
        QHash<qint64, double> sold, left;
        QHash<qint64, std::pair<double, QString>> price;
        QList<sales::PlanRow> rows;
        sqlite3_bind_text(sales, 1, from.constData(), int(from.size()), SQLITE_STATIC);
        sqlite3_bind_text(sales, 2, to.constData(), int(to.size()), SQLITE_STATIC);
        while (sqlite3_step(sales) == SQLITE_ROW)
            sold.insert(sqlite3_column_int64(sales, 0), sqlite3_column_double(sales, 1));
        sqlite3_reset(sales);
        while (sqlite3_step(cards) == SQLITE_ROW)
            left.insert(sqlite3_column_int64(cards, 0), sqlite3_column_double(cards, 1));
        sqlite3_reset(cards);
        // Inserting under an existing key replaces its value, so after the ordered scan each item
        // keeps the price and supplier of its latest receipt.
        while (sqlite3_step(receipts) == SQLITE_ROW)
            price.insert(sqlite3_column_int64(receipts, 0),
                         {sqlite3_column_double(receipts, 3),
                          QString::fromUtf8(
                              reinterpret_cast<const char *>(sqlite3_column_text(receipts, 4)))});
        sqlite3_reset(receipts);
        // Goods come last because each row is completed from the three maps filled above. An item
        // without sales in the month is missing from `sold` and reads as 0.
        while (sqlite3_step(goods) == SQLITE_ROW) {
            sales::PlanRow row;
            row.goods = sqlite3_column_int64(goods, 0);
            row.name =
                QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(goods, 1)));
            row.sold = sold.value(row.goods);
            row.remainder = left.value(row.goods);
            const auto bought = price.value(row.goods);
            row.purchasePrice = bought.first;
            row.supplierName = bought.second;
            // Calls the rule's own function, so both benchmarks apply the same order formula and
            // differ only in how the data is fetched and gathered.
            row.toOrder = sales::PurchasePlanning::toOrder(row.sold, row.remainder, 1.5);
            rows.append(row);
        }
        sqlite3_reset(goods);
        benchmark::DoNotOptimize(rows);
    }
    // Statements are finalized first because sqlite3_close refuses to close a connection that
    // still has any.
    for (sqlite3_stmt *st : {goods, sales, cards, receipts})
        sqlite3_finalize(st);
    sqlite3_close(db);
}
BENCHMARK(RawPlanMonth)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    firm();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
