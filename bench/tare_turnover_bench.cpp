// The tare turnover of one client on one day (the four sums of receipts and sales before the
// day and on it) on the large demo installation, for a typical client and for the retail
// client that takes a third of all invoices; each beside the same statement on raw SQLite in
// the same run. The installation is a copy of its own ($KESTREL_BENCH_DIR/tare-large-<scale>),
// since the benchmark marks a few goods that sell well as returnable tare.
#include "benchcheck.h"
#include "largeinstallation.h"

#include "engine/connection.h"
#include "engine/session.h"
#include "sales/rules/invoicetotals.h"
#include "sales/rules/tareturnover.h"
#include "setup/installer.h"

#include <QCoreApplication>
#include <QDate>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>

using namespace kestrel;

namespace {

struct TareShop
{
    std::shared_ptr<engine::Connection> store;
    QString work, ref;
    qint64 retail = 0, typical = 0;
    QDate day;

    TareShop()
    {
        bench::largeRoot(QStringLiteral("tare-large"));
        engine::Session &s = engine::Session::instance();
        s.defineAlias(QStringLiteral("Vespera"),
                      {QStringLiteral("PATH=") + setup::Installer::workingDir()});
        s.defineAlias(QStringLiteral("Vado"),
                      {QStringLiteral("PATH=") + setup::Installer::referenceDir()});
        work = s.resolveDirectory(QStringLiteral("Vespera"));
        ref = s.resolveDirectory(QStringLiteral("Vado"));
        auto conn = sales::InvoiceTotals::openStore();
        BENCH_OK(conn);
        store = *conn;
        // The retail client is the one with the most invoices; the typical one the median
        // of the others.
        auto clients = store->select(QStringLiteral(
            "SELECT Kod_Klienta FROM Naklad GROUP BY Kod_Klienta ORDER BY COUNT(*) DESC"));
        BENCH_OK(clients);
        if (clients->size() < 3) {
            std::fprintf(stderr, "too few clients in the installation\n");
            std::abort();
        }
        retail = clients->first().value(0).toLongLong();
        typical = clients->at(clients->size() / 2).value(0).toLongLong();
        auto last = store->scalar(QStringLiteral("SELECT MAX(Data) FROM Naklad"));
        BENCH_OK(last);
        day = QDate::fromString(last->toString().left(10), Qt::ISODate);
        // Ten goods of the retail client's latest invoices and five of the typical client's
        // become tare.
        for (const auto &[client, count] : {std::pair{retail, 10}, std::pair{typical, 5}})
            BENCH_OK(store->exec(
                QStringLiteral("UPDATE Vado.Tovar SET \"Min\" = 1 WHERE Kod IN (SELECT DISTINCT "
                               "Kod_Tovar1 FROM Rashod WHERE Kod_Nakladnoi IN (SELECT Kod FROM "
                               "Naklad WHERE Kod_Klienta = ? ORDER BY Kod DESC LIMIT 20) LIMIT ?)"),
                {client, count}));
    }
};

TareShop &shop()
{
    static TareShop s;
    return s;
}

void turnover(benchmark::State &state, bool retail)
{
    TareShop &s = shop();
    const qint64 client = retail ? s.retail : s.typical;
    sales::TareTurnover t(*s.store, sales::InvoiceTotals::vado());
    std::size_t rows = 0;
    for (auto _ : state) {
        Result<QList<sales::TareBalance>> r = t.forClient(client, s.day, s.day);
        BENCH_OK(r);
        rows = std::size_t(r->size());
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = double(rows);
}

void BM_TareTurnoverTypicalClient(benchmark::State &state)
{
    turnover(state, false);
}
BENCHMARK(BM_TareTurnoverTypicalClient)->Unit(benchmark::kMillisecond);

void BM_TareTurnoverRetailClient(benchmark::State &state)
{
    turnover(state, true);
}
BENCHMARK(BM_TareTurnoverRetailClient)->Unit(benchmark::kMillisecond);

// The floor: the same four sums as the plainest statement on raw SQLite, the tare goods
// joined per line.
void rawTurnover(benchmark::State &state, bool retail)
{
    TareShop &s = shop();
    sqlite3 *db = nullptr;
    sqlite3_open((s.work + QStringLiteral("/kestrel.sqlite")).toUtf8().constData(), &db);
    const QByteArray attach =
        "ATTACH DATABASE '" + (s.ref + QStringLiteral("/kestrel.sqlite")).toUtf8() + "' AS Vado";
    sqlite3_exec(db, attach.constData(), nullptr, nullptr, nullptr);
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(
        db,
        "SELECT Name, SUM(o), SUM(dt), SUM(kt) FROM ("
        " SELECT t.Name AS Name, SUM(CASE WHEN k.Data < ?1 THEN d.Kol_All ELSE 0 END) AS o,"
        "  SUM(CASE WHEN k.Data >= ?1 THEN d.Kol_All ELSE 0 END) AS dt, 0 AS kt"
        "  FROM Dok k JOIN Detail d ON d.Nakladnaj = k.Kod JOIN Vado.Tovar t ON t.Kod = d.Kod_Tovar"
        "  WHERE t.\"Min\" = 1 AND k.Kod_Klienta = ?3 AND k.Data <= ?2 GROUP BY t.Name"
        " UNION ALL"
        " SELECT t.Name, -SUM(CASE WHEN n.Data < ?1 THEN r.Kol ELSE 0 END), 0,"
        "  SUM(CASE WHEN n.Data >= ?1 THEN r.Kol ELSE 0 END)"
        "  FROM Naklad n JOIN Rashod r ON r.Kod_Nakladnoi = n.Kod JOIN Vado.Tovar t"
        "  ON t.Kod = r.Kod_Tovar1"
        "  WHERE t.\"Min\" = 1 AND n.Kod_Klienta = ?3 AND n.Data <= ?2 GROUP BY t.Name)"
        " GROUP BY Name ORDER BY Name",
        -1, &st, nullptr);
    const QByteArray day = s.day.toString(Qt::ISODate).toUtf8();
    const qint64 client = retail ? s.retail : s.typical;
    for (auto _ : state) {
        sqlite3_reset(st);
        sqlite3_bind_text(st, 1, day.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, day.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(st, 3, client);
        double total = 0;
        while (sqlite3_step(st) == SQLITE_ROW)
            total += sqlite3_column_double(st, 1);
        benchmark::DoNotOptimize(total);
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
}

void BM_RawSqliteTareTypicalClient(benchmark::State &state)
{
    rawTurnover(state, false);
}
BENCHMARK(BM_RawSqliteTareTypicalClient)->Unit(benchmark::kMillisecond);

void BM_RawSqliteTareRetailClient(benchmark::State &state)
{
    rawTurnover(state, true);
}
BENCHMARK(BM_RawSqliteTareRetailClient)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
