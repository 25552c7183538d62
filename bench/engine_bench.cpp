// Engine costs beside the same work done straight through SQLite in the same run.
//
//   build/bench/engine_bench [--benchmark_filter=...]
//
// The million-row table is generated once into $KESTREL_BENCH_DIR (default /tmp/kestrel-bench).
#include "benchcheck.h"
#include "engine/connection.h"
#include "engine/session.h"
#include "engine/table.h"
#include "pagefrommiddle.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

using namespace kestrel;
using namespace kestrel::engine;

namespace {

// Gives the benchmarks one card layout of 39 fields: 11 named ones and 28 numeric fillers, F0 to
// F27, which only widen the row. The index named Name serves the page, last-row and view
// benchmarks, so renaming it here means changing their setIndexName calls and SQL too.
TableDef cardDef(const QString &name)
{
    using namespace def;
    TableDef d;
    d.name = name;
    d.fields = {autoinc("Kod"),
                flt("Kod_Tovara"),
                str("Name", 100),
                money("Cena_Prodagi"),
                flt("Kol"),
                flt("Ostatok_Kol_SkladN1"),
                flt("Ostatok_Kol_SkladN2"),
                date("Data"),
                flt("Kod_Postavshika"),
                flt("Sklad"),
                logical("Legal")};
    for (int i = 0; i < 28; ++i)
        d.fields.append(flt(QStringLiteral("F%1").arg(i)));
    d.primaryKey = {"Kod"};
    d.indexes = {index("Name", {"Name"}), index("Tovar", {"Kod_Tovara"})};
    return d;
}

// The directory is created on each call if it is absent, so callers can build paths below it at
// once. Without the variable it lies under Qt's temporary path, which follows TMPDIR on Unix.
QString benchRoot()
{
    const QString dir = qEnvironmentVariableIsSet("KESTREL_BENCH_DIR")
                            ? qEnvironmentVariable("KESTREL_BENCH_DIR")
                            : QDir::tempPath() + "/kestrel-bench";
    QDir().mkpath(dir);
    return dir;
}

// Owns one plain SQLite connection. Statements prepared on it must be finalized before it goes out
// of scope, because sqlite3_close refuses to close a connection that still has some.
struct RawDb
{
    sqlite3 *db = nullptr;
    explicit RawDb(const QString &path)
    {
        sqlite3_open(path.toUtf8().constData(), &db);
        // With a rollback journal and full syncing, each commit waits for the disk, and that wait
        // is a large part of what the raw write benchmarks measure.
        sqlite3_exec(db, "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL;", nullptr, nullptr,
                     nullptr);
        // A lock held by another connection is waited for up to ten seconds instead of failing the
        // statement with SQLITE_BUSY at once.
        sqlite3_busy_timeout(db, 10000);
    }
    ~RawDb() { sqlite3_close(db); }
};

// One directory per benchmark with the card table and a few rows.
struct WriteFixture
{
    // Declared before conn, so it is destroyed after it: the fixture lets go of the connection
    // first, and then the directory is removed with its files.
    QTemporaryDir tmp{benchRoot() + "/write-XXXXXX"};
    std::shared_ptr<Connection> conn;
    WriteFixture()
    {
        conn = *Session::instance().createStore(tmp.path());
        BENCH_OK(conn->createTable(cardDef("Karta")));
        BENCH_OK(conn->createTable(cardDef("Rashod")));
        // BM_WriteOffRaw finds this card by Kod=1, so it has to stay the first row inserted. The
        // stock of 1e9 keeps the remainder positive however many write-offs run.
        BENCH_OK(conn->exec("INSERT INTO Karta (Kod_Tovara, Name, Kol) VALUES (1, 'Карта', 1e9)"));
    }
};

void BM_PostEngine(benchmark::State &state)
{
    WriteFixture fx;
    Table t;
    t.setDatabaseName(fx.tmp.path());
    t.setTableName("Rashod.DB");
    BENCH_OK(t.open());
    int i = 0;
    // One iteration is a whole new row: append, four field values and post, with no transaction
    // opened around them. BM_PostRaw inserts the same four columns, so a field added here belongs
    // there too.
    for (auto _ : state) {
        BENCH_OK(t.append());
        BENCH_OK(t.fieldByName("Name").setValue("Строка"));
        BENCH_OK(t.fieldByName("Kod_Tovara").setValue(++i));
        BENCH_OK(t.fieldByName("Kol").setValue(1.0));
        BENCH_OK(t.fieldByName("Cena_Prodagi").setValue(10.5));
        if (!t.post())
            state.SkipWithError("post failed");
    }
}
// Runs for at least two seconds, so that the average covers many disk writes.
BENCHMARK(BM_PostEngine)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_PostRaw(benchmark::State &state)
{
    WriteFixture fx;
    // The fixture has made the tables by now, so it gives up its own reference to the store before
    // the raw connection opens the same file.
    fx.conn.reset();
    RawDb raw(fx.tmp.path() + "/kestrel.sqlite");
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(raw.db,
                       "INSERT INTO Rashod (Name, Kod_Tovara, Kol, Cena_Prodagi) VALUES (?,?,?,?)",
                       -1, &st, nullptr);
    int i = 0;
    for (auto _ : state) {
        sqlite3_bind_text(st, 1, "Строка", -1, SQLITE_STATIC);
        sqlite3_bind_int(st, 2, ++i);
        sqlite3_bind_double(st, 3, 1.0);
        sqlite3_bind_double(st, 4, 10.5);
        // No BEGIN precedes this, so SQLite commits each insert by itself and the step includes
        // the commit's disk wait.
        if (sqlite3_step(st) != SQLITE_DONE)
            state.SkipWithError("insert failed");
        // A statement that has been stepped takes no new bindings until it is reset.
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
}
BENCHMARK(BM_PostRaw)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_WriteOffEngine(benchmark::State &state)
{
    WriteFixture fx;
    Table card, line;
    card.setDatabaseName(fx.tmp.path());
    card.setTableName("Karta.DB");
    line.setDatabaseName(fx.tmp.path());
    line.setTableName("Rashod.DB");
    BENCH_OK(card.open());
    BENCH_OK(line.open());
    for (auto _ : state) {
        // Opened on the fixture's connection, while the tables reach the store by its path. The
        // card's new remainder and the sales line are meant to go to disk in the single commit
        // below.
        Transaction tx(*fx.conn);
        BENCH_OK(card.edit());
        // The engine side reads the remainder and writes back the result, 1e9 becoming 999999999
        // on the first pass, where the raw side lets SQL subtract.
        BENCH_OK(card.fieldByName("Kol").setValue(card.fieldByName("Kol").asFloat() - 1));
        BENCH_OK(card.post());
        BENCH_OK(line.append());
        BENCH_OK(line.fieldByName("Kod_Tovara").setValue(1));
        BENCH_OK(line.fieldByName("Kol").setValue(1.0));
        BENCH_OK(line.post());
        if (!tx.commit())
            state.SkipWithError("commit failed");
    }
}
BENCHMARK(BM_WriteOffEngine)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_WriteOffRaw(benchmark::State &state)
{
    WriteFixture fx;
    fx.conn.reset();
    RawDb raw(fx.tmp.path() + "/kestrel.sqlite");
    sqlite3_stmt *up = nullptr, *ins = nullptr;
    sqlite3_prepare_v2(raw.db, "UPDATE Karta SET Kol=Kol-1 WHERE Kod=1", -1, &up, nullptr);
    sqlite3_prepare_v2(raw.db, "INSERT INTO Rashod (Kod_Tovara, Kol) VALUES (1, 1.0)", -1, &ins,
                       nullptr);
    for (auto _ : state) {
        // IMMEDIATE takes the write lock at the start, so any wait for it happens here and not
        // between the two statements.
        sqlite3_exec(raw.db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        sqlite3_step(up);
        sqlite3_reset(up);
        sqlite3_step(ins);
        sqlite3_reset(ins);
        if (sqlite3_exec(raw.db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
            state.SkipWithError("commit failed");
    }
    sqlite3_finalize(up);
    sqlite3_finalize(ins);
}
BENCHMARK(BM_WriteOffRaw)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// ---- a million rows ---------------------------------------------------------------------

const int MillionRows = bench::millionRows();

// Returns the directory of the filled store, building it only if the row count differs from
// MillionRows. The size is part of the directory name, so runs with different sizes keep separate
// stores.
QString millionDir()
{
    const QString dir = benchRoot() + QStringLiteral("/rows-%1").arg(MillionRows);
    QDir().mkpath(dir);
    auto conn = *Session::instance().createStore(dir);
    if (conn->tableExists("Karta")) {
        auto n = conn->scalar("SELECT COUNT(*) FROM Karta");
        // The fill is one transaction, so an interrupted run leaves an empty table: its count of 0
        // fails this test and the table is built anew.
        if (n && n->toInt() == MillionRows)
            return dir;
        BENCH_OK(conn->dropTable("Karta"));
    }
    BENCH_OK(conn->createTable(cardDef("Karta")));
    // SQLite doesn't allow this setting to change inside a transaction, so it is switched before
    // the fill begins and restored after the commit.
    BENCH_OK(conn->exec("PRAGMA synchronous=OFF"));
    Transaction tx(*conn);
    for (int i = 0; i < MillionRows; ++i) {
        // Names are scattered, not ascending: with 1,000,000 rows, i = 1 gives 0007919 and i = 127
        // gives 0005713. As 7919 shares no factor with that count, no name repeats. The product
        // passes the int range, hence qint64, and zero padding to seven digits makes text order
        // match number order.
        BENCH_OK(conn->exec(
            "INSERT INTO Karta (Kod_Tovara, Name, Cena_Prodagi, Kol, Data) VALUES (?,?,?,?,?)",
            {i % 100000,
             QStringLiteral("Товар %1").arg(qint64(i) * 7919 % MillionRows, 7, 10, QChar(u'0')),
             double(i % 1000) + 0.5, double(i % 50), "2024-01-01"}));
    }
    BENCH_OK(tx.commit());
    BENCH_OK(conn->exec("PRAGMA synchronous=FULL"));
    return dir;
}

void BM_PageFromMiddleEngine(benchmark::State &state)
{
    bench::pageFromMiddle(state, millionDir());
}
BENCHMARK(BM_PageFromMiddleEngine)->Unit(benchmark::kMicrosecond);

// The bare store reading the 50 rows `sql` gives for the middle key, as the page benchmarks'
// engine side does.
void rawPageFromMiddle(benchmark::State &state, const char *sql)
{
    const QString dir = millionDir();
    RawDb raw(dir + "/kestrel.sqlite");
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(raw.db, sql, -1, &st, nullptr);
    // Must be formatted exactly as millionDir formats names; for 1,000,000 rows it ends in
    // 0500000, with half the names below it.
    const QByteArray key =
        QStringLiteral("Товар %1").arg(MillionRows / 2, 7, 10, QChar('0')).toUtf8();
    for (auto _ : state) {
        sqlite3_bind_text(st, 1, key.constData(), -1, SQLITE_STATIC);
        int n = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            // Touches every column of the row, so that the cost of reading the values is counted
            // and not just the index walk.
            for (int c = 0; c < sqlite3_column_count(st); ++c)
                benchmark::DoNotOptimize(sqlite3_column_value(st, c));
            ++n;
        }
        sqlite3_reset(st);
        // Either side of the middle key must hold 50 names, so a table of fewer than 100 rows ends
        // up here.
        if (n != 50)
            state.SkipWithError("short page");
    }
    sqlite3_finalize(st);
}

void BM_PageFromMiddleRaw(benchmark::State &state)
{
    // The rowid settles the order of equal names. SQLite ends its index entries with the rowid, so
    // an index on Name can give this order without a sort.
    rawPageFromMiddle(state,
                      "SELECT rowid,* FROM Karta WHERE Name>=? ORDER BY Name, rowid LIMIT 50");
}
BENCHMARK(BM_PageFromMiddleRaw)->Unit(benchmark::kMicrosecond);

void BM_PageBeforeMiddleEngine(benchmark::State &state)
{
    bench::pageFromMiddle(state, millionDir(), false);
}
BENCHMARK(BM_PageBeforeMiddleEngine)->Unit(benchmark::kMicrosecond);

void BM_PageBeforeMiddleRaw(benchmark::State &state)
{
    // Both keys are descending, so the rows nearest the key come first and the index can be walked
    // backwards; the page arrives in reverse order.
    rawPageFromMiddle(
        state, "SELECT rowid,* FROM Karta WHERE Name<? ORDER BY Name DESC, rowid DESC LIMIT 50");
}
BENCHMARK(BM_PageBeforeMiddleRaw)->Unit(benchmark::kMicrosecond);

void BM_LastRowEngine(benchmark::State &state)
{
    const QString dir = millionDir();
    Table t;
    t.setDatabaseName(dir);
    t.setTableName("Karta.DB");
    BENCH_OK(t.setIndexName("Name"));
    BENCH_OK(t.open());
    for (auto _ : state) {
        // The time covers both moves; going back to the first row makes the next last() cross the
        // whole table again.
        BENCH_OK(t.last());
        BENCH_OK(t.first());
    }
}
BENCHMARK(BM_LastRowEngine)->Unit(benchmark::kMicrosecond);

void BM_Open150Views(benchmark::State &state)
{
    WriteFixture fx;
    for (int i = 0; i < 30; ++i)
        BENCH_OK(fx.conn->createTable(cardDef(QStringLiteral("T%1").arg(i))));
    for (auto _ : state) {
        // Lives inside the iteration, so destroying the 150 views is timed along with opening
        // them.
        std::vector<std::unique_ptr<Table>> views;
        for (int i = 0; i < 150; ++i) {
            auto t = std::make_unique<Table>();
            t->setDatabaseName(fx.tmp.path());
            // Each of the 30 tables is opened five times. As 30 is even, i and i % 30 are odd
            // together: T1 is opened by Name each time, T0 never.
            t->setTableName(QStringLiteral("T%1.DB").arg(i % 30));
            if (i % 2)
                BENCH_OK(t->setIndexName("Name"));
            if (!t->open())
                state.SkipWithError("open failed");
            views.push_back(std::move(t));
        }
    }
}
BENCHMARK(BM_Open150Views)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Takes the benchmark flags, such as the filter, out of argc and argv before the run.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
