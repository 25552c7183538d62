// The sales papers of a 1,000-line invoice laid out as TQRShet and TQNakladSum, and 1,000
// price tags laid out with their marks cleared in one transaction; each compared in the same
// run with reading (and clearing) the same rows from raw SQLite.

#include "benchcheck.h"
#include "engine/connection.h"
#include "sales/papers/pricetagmarks.h"
#include "sales/papers/salespapers.h"

#include <QDir>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <benchmark/benchmark.h>

using namespace kestrel;

namespace {

// Builds the invoice in memory from the line index alone, so each run lays out identical data. For
// i = 8 the quantity is 1 + 8 % 7 = 2, the price 10.01 + 8 * 0.37 = 12.97 and the sum 25.94.
sales::InvoicePaper largeInvoice(int lines)
{
    sales::InvoicePaper p;
    p.kod = 1;
    p.number = QStringLiteral("1");
    p.taxNumber = QStringLiteral("1");
    p.date = QDate(2024, 3, 5);
    p.method = 1;
    p.seller.name = QStringLiteral("ООО \"Пчелка\"");
    p.buyer.name = p.buyer.fullName = QStringLiteral("ООО \"Ромашка\"");
    for (int i = 0; i < lines; ++i) {
        sales::PaperLine l;
        l.name = QStringLiteral("Товар складской № %1").arg(i + 1);
        l.goods = i + 1;
        l.unit = QStringLiteral("шт");
        l.quantity = 1 + i % 7;
        l.price = 10.01 + (i % 100) * 0.37;
        l.sum = l.quantity * l.price;
        l.listSum = l.sum;
        l.vat = i % 3 == 0 ? 10 : 20;
        l.origPak = 1;
        p.lines.append(l);
    }
    return p;
}

// The invoice and its SalesPapers are built once before the loop, so the timing covers the layout
// and not the making of the 1,000 lines. The result is checked before d-> reads it, and the page
// count is passed to DoNotOptimize so that the work has a visible use.
void layoutPaper(benchmark::State &state, const char *form)
{
    const sales::SalesPapers papers(largeInvoice(1000), {});
    for (auto _ : state) {
        Result<reports::Document> d = papers.layout(QString::fromLatin1(form));
        BENCH_OK(d);
        benchmark::DoNotOptimize(d->pageCount());
    }
}

void BM_TaxInvoice1000Lines(benchmark::State &state)
{
    layoutPaper(state, "TQRShet");
}
BENCHMARK(BM_TaxInvoice1000Lines)->Unit(benchmark::kMillisecond);

void BM_ConsolidatedInvoice1000Lines(benchmark::State &state)
{
    layoutPaper(state, "TQNakladSum");
}
BENCHMARK(BM_ConsolidatedInvoice1000Lines)->Unit(benchmark::kMillisecond);

// A working store with 1,000 marked cards among 20,000.
struct CardStore
{
    // Declared before conn on purpose: members are destroyed in reverse order, so the store lets
    // go of its connection before the directory is deleted.
    QTemporaryDir dir;
    std::shared_ptr<engine::Connection> conn;
    CardStore()
    {
        engine::Connection::Options o;
        o.create = true;
        auto c = engine::Connection::open(dir.path(), o);
        BENCH_OK(c);
        conn = *c;
        BENCH_OK(conn->exec(QStringLiteral(
            "CREATE TABLE Karta (Kod INTEGER PRIMARY KEY, Kod_Tovar REAL, NAME TEXT, "
            "Cena_Prodag REAL, Orig_pak REAL, Ci TEXT, Data TEXT, Sum REAL, \"Key\" INTEGER)")));
        // Setting or clearing a mark changes an indexed column, so the index upkeep is part of the
        // cost of each clearing.
        BENCH_OK(conn->exec(QStringLiteral("CREATE INDEX karta_key ON Karta (\"Key\")")));
        // One transaction for all 20,000 inserts; otherwise SQLite would commit each row by itself
        // and the setup would take far longer.
        BENCH_OK(conn->begin());
        // Kod is left out, so SQLite numbers the rows itself from 1 in the empty table: card i
        // gets Kod i + 1.
        for (int i = 0; i < 20000; ++i)
            BENCH_OK(conn->exec(QStringLiteral("INSERT INTO Karta (Kod_Tovar, NAME, Cena_Prodag, "
                                               "Orig_pak, Ci, Data, Sum, \"Key\") VALUES (?, ?, "
                                               "12.5, 1, 'шт', '2024-03-01', 12.5, 0)"),
                                {i, QStringLiteral("Товар %1").arg(i)}));
        BENCH_OK(conn->commit());
    }
    void mark()
    {
        // Matches Kod 20, 40, ... 20000, which is 20,000 / 20 = 1,000 cards. It has to run before
        // each pass, since the pass clears the marks and the next one would find no rows.
        BENCH_OK(conn->exec(QStringLiteral("UPDATE Karta SET \"Key\" = 1 WHERE Kod % 20 = 0")));
    }
    // The raw benchmark opens this path itself. The name must be that of the store file in the
    // directory, because sqlite3_open would start an empty database under a wrong one.
    QString file() const { return QDir(dir.path()).filePath(QStringLiteral("kestrel.sqlite")); }
};

// The big, medium and mini tags by the argument: 0 TQRCena0, 1 TQRLCena, 2 TQRLCena2.
void BM_PriceTags1000LaidOutAndCleared(benchmark::State &state)
{
    // An argument outside 0 to 2 would give an empty form name, so a new Arg needs a new entry
    // here.
    const QString form = QStringList{QStringLiteral("TQRCena0"), QStringLiteral("TQRLCena"),
                                     QStringLiteral("TQRLCena2")}
                             .value(int(state.range(0)));
    CardStore store;
    // The invoice stays empty because priceTags gets its rows as an argument.
    const sales::SalesPapers papers({}, {});
    for (auto _ : state) {
        // Marking only prepares the pass, so it is kept out of the measured time.
        state.PauseTiming();
        store.mark();
        state.ResumeTiming();
        sales::PriceTagMarks marks(*store.conn);
        Result<QList<QVariantMap>> rows = marks.marked();
        BENCH_OK(rows);
        Result<reports::Document> d = papers.priceTags(form, *rows);
        BENCH_OK(d);
        // Clearing goes by the keys of the rows just read, so it touches the cards that were laid
        // out and not whatever is marked by then.
        QList<qint64> kods;
        for (const QVariantMap &r : *rows)
            kods.append(r.value(QStringLiteral("Kod")).toLongLong());
        BENCH_OK(marks.clear(kods));
    }
}
BENCHMARK(BM_PriceTags1000LaidOutAndCleared)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// The same rows read and cleared on raw SQLite: the floor under the figure above.
void BM_RawSqlitePriceTagRowsCleared(benchmark::State &state)
{
    CardStore store;
    sqlite3 *db = nullptr;
    // A second connection to the file that store.conn keeps open. The temporary from toUtf8 lives
    // until the call returns, so the pointer into it stays valid.
    sqlite3_open(store.file().toUtf8().constData(), &db);
    for (auto _ : state) {
        state.PauseTiming();
        store.mark();
        state.ResumeTiming();
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(db,
                           "SELECT Kod, Kod_Tovar, NAME, Cena_Prodag, Orig_pak, Ci, Data, Sum "
                           "FROM Karta WHERE \"Key\" <> 0 ORDER BY NAME, Kod",
                           -1, &st, nullptr);
        double total = 0;
        // Column 3 is Cena_Prodag, 12.5 on each card, so a full pass adds up to 1,000 * 12.5 =
        // 12,500.
        while (sqlite3_step(st) == SQLITE_ROW)
            total += sqlite3_column_double(st, 3);
        // Ends the read before this connection writes and before the other one marks the cards
        // again.
        sqlite3_finalize(st);
        sqlite3_exec(db, "BEGIN IMMEDIATE; UPDATE Karta SET \"Key\" = 0 WHERE \"Key\" <> 0; COMMIT",
                     nullptr, nullptr, nullptr);
        benchmark::DoNotOptimize(total);
    }
    sqlite3_close(db);
}
BENCHMARK(BM_RawSqlitePriceTagRowsCleared)->Unit(benchmark::kMillisecond);

// Reading 1,000 invoice lines from raw SQLite: what any paper of the invoice costs at least.
void BM_RawSqlite1000Lines(benchmark::State &state)
{
    // The table lives in memory, so no disk access enters this floor, and it disappears when the
    // connection is closed.
    sqlite3 *db = nullptr;
    sqlite3_open(":memory:", &db);
    sqlite3_exec(db,
                 "CREATE TABLE Rashod (Kod INTEGER PRIMARY KEY, Name TEXT, Kol REAL, "
                 "CenaSkid REAL, SumSkid REAL, Nds REAL)",
                 nullptr, nullptr, nullptr);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    for (int i = 0; i < 1000; ++i) {
        const std::string sql = "INSERT INTO Rashod (Name, Kol, CenaSkid, SumSkid, Nds) VALUES "
                                "('Товар', 2, 10.01, 20.02, 20)";
        sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    for (auto _ : state) {
        // The statement is prepared and finalized in every pass, so compiling the SQL counts
        // towards the time.
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(db, "SELECT Name, Kol, CenaSkid, SumSkid, Nds FROM Rashod", -1, &st,
                           nullptr);
        double total = 0;
        while (sqlite3_step(st) == SQLITE_ROW)
            total += sqlite3_column_double(st, 3);
        sqlite3_finalize(st);
        benchmark::DoNotOptimize(total);
    }
    sqlite3_close(db);
}
BENCHMARK(BM_RawSqlite1000Lines)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // Must be set before the application object exists, since Qt picks its platform plugin in that
    // constructor. With offscreen the benchmark runs without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
