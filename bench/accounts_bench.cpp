// Customer accounts against the same work on raw SQLite in the same run, over 20,000 accounts
// of five years: a new account (the year's largest number read and the row inserted in one
// transaction) and the recalculation of a 50-line account (every line and the totals written
// in one transaction).
#include "benchcheck.h"

#include "data/database.h"
#include "data/tables.h"
#include "engine/connection.h"
#include "engine/session.h"
#include "engine/value.h"
#include "sales/rules/accounts.h"
#include "sales/rules/invoicetotals.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <memory>

using namespace kestrel;

namespace {

// Times two account operations of sales::Accounts, each paired with the same work as plain SQLite
// statements on the same file. The shared Firm fills a temporary database with five years of
// numbered accounts and one account of 50 lines. The new-account pair keeps adding rows to that
// store, while the recalculation pair rewrites the same 50 lines on each pass. The raw side opens
// its own connection through RawDb and takes the sums of a line from InvoiceTotals::lineSums(), so
// both sides share that arithmetic. main() builds the fixture before the benchmarks start.
constexpr int kAccounts = 20000;
constexpr int kLines = 50;

// The date as the engine stores it, in text form. The seeded rows and the bounds of the raw year
// query both go through here, so comparing them as text compares like with like.
QString day(const QDate &d)
{
    return engine::toStored(d, engine::FieldType::Date).toString();
}

// tmp is declared first and therefore destroyed last, after store has released its connection to
// the file inside it.
struct Firm
{
    QTemporaryDir tmp;
    QString work;
    std::shared_ptr<engine::Connection> store;
    qint64 big = 0; ///< the account of 50 lines

    Firm()
    {
        qputenv("KESTREL_ROOT", tmp.path().toUtf8());
        engine::Connection::Options create;
        create.create = true;
        work = tmp.filePath(QStringLiteral("Sklad1"));
        QDir().mkpath(work);
        BENCH_OK(engine::Connection::open(work, create));
        engine::Session &s = engine::Session::instance();
        s.defineAlias(QStringLiteral("Vespera"), {QStringLiteral("PATH=") + work});
        store = *s.connection(QStringLiteral("Vespera"));
        for (const engine::TableDef &t : data::tablesOf(data::Db::Vespera))
            BENCH_OK(store->createTable(t, true));
        // One transaction around the seeding; a commit for each of the 20,000 accounts would make
        // the set-up far longer.
        engine::Transaction tx(*store);
        const QDate today = QDate::currentDate();
        // Five years, numbered from 1 within each year.
        int number = 0, year = 0;
        for (int i = 0; i < kAccounts; ++i) {
            // Spreads the accounts evenly up to today, about 11 a day. The first lies 19999 * 5 *
            // 365 / 20000 = 1824 days back, the last 0 days. Dates never go backwards as i grows,
            // which the restart of the numbers at each new year relies on.
            const QDate d = today.addDays(-(kAccounts - 1 - i) * 5 * 365 / kAccounts);
            if (d.year() != year) {
                year = d.year();
                number = 0;
            }
            BENCH_OK(store->exec(QStringLiteral("INSERT INTO Zakaz (Kod_Klienta, N_SHET, Data, "
                                                "DateReal, Oplata) VALUES (?, ?, ?, ?, 0)"),
                                 {1 + i % 30, ++number, day(d), day(d)}));
        }
        // Dated today like the last account of the loop, so it takes the next number of the same
        // year. Oplata 0 makes the raw recalculation pass onTop as false.
        big = *store->insert(QStringLiteral("INSERT INTO Zakaz (Kod_Klienta, N_SHET, Data, "
                                            "Oplata) VALUES (1, ?, ?, 0)"),
                             {++number, day(today)});
        // Quantities run 1, 2, 3, 4 and again from 1. Every third line from the first has 10% VAT
        // and the others 20%: 17 lines against 33, so both groups of header totals are filled.
        for (int i = 0; i < kLines; ++i)
            BENCH_OK(store->exec(QStringLiteral("INSERT INTO DetZakaz (Kod_Nakladnoi, Kod_Tovar1, "
                                                "Kol, Cena, Cena_Prodagi, CenaSkid, Nds, No) "
                                                "VALUES (?, ?, ?, 60, 100, 95, ?, 0)"),
                                 {double(big), i + 1, 1 + i % 4, i % 3 == 0 ? 10 : 20}));
        BENCH_OK(tx.commit());
    }
};

Firm &firm()
{
    static Firm f;
    return f;
}

// A connection of the raw side alone, closed by the destructor. Statements from prepare() belong
// to the caller, who must finalize them before the RawDb goes out of scope.
struct RawDb
{
    sqlite3 *db = nullptr;
    explicit RawDb(const Firm &f)
    {
        sqlite3_open((f.work + QStringLiteral("/kestrel.sqlite")).toUtf8().constData(), &db);
        sqlite3_busy_timeout(db, 10000);
        // With FULL, a commit waits until SQLite has synced its files to disk, so that wait is
        // part of the raw figures.
        sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    }
    ~RawDb() { sqlite3_close(db); }
    sqlite3_stmt *prepare(const char *sql)
    {
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
        return st;
    }
};

// The accounts made here stay in the store, so the current year grows while the benchmark runs.
void NewAccount(benchmark::State &state)
{
    sales::Accounts accounts(*firm().store);
    for (auto _ : state) {
        auto made = accounts.create(7);
        BENCH_OK(made);
        benchmark::DoNotOptimize(made);
    }
}
BENCHMARK(NewAccount)->Unit(benchmark::kMillisecond);

void RawNewAccount(benchmark::State &state)
{
    RawDb raw(firm());
    sqlite3_stmt *max = raw.prepare("SELECT MAX(N_SHET) FROM Zakaz WHERE Data >= ? AND Data <= ?");
    sqlite3_stmt *insert =
        raw.prepare("INSERT INTO Zakaz (Kod_Klienta, N_SHET, Data, DateReal) VALUES (7, ?, ?, ?)");
    const QDate today = QDate::currentDate();
    // These buffers outlive the loop, which lets the bindings use SQLITE_STATIC and point into
    // them without a copy.
    const QByteArray first = day(QDate(today.year(), 1, 1)).toUtf8();
    const QByteArray last = day(QDate(today.year(), 12, 31)).toUtf8();
    const QByteArray now = day(today).toUtf8();
    for (auto _ : state) {
        // The write lock is taken before the largest number is read; otherwise another writer
        // could read the same number and both would insert it.
        sqlite3_exec(raw.db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        sqlite3_bind_text(max, 1, first.constData(), int(first.size()), SQLITE_STATIC);
        sqlite3_bind_text(max, 2, last.constData(), int(last.size()), SQLITE_STATIC);
        double n = 0;
        // MAX without GROUP BY gives one row even when nothing matches. Its NULL reads as 0, so
        // the first account of a year gets number 1; after 41 comes 42.
        if (sqlite3_step(max) == SQLITE_ROW)
            n = sqlite3_column_double(max, 0);
        sqlite3_reset(max);
        sqlite3_bind_double(insert, 1, n + 1);
        sqlite3_bind_text(insert, 2, now.constData(), int(now.size()), SQLITE_STATIC);
        sqlite3_bind_text(insert, 3, now.constData(), int(now.size()), SQLITE_STATIC);
        sqlite3_step(insert);
        sqlite3_reset(insert);
        sqlite3_exec(raw.db, "COMMIT", nullptr, nullptr, nullptr);
        benchmark::DoNotOptimize(n);
    }
    sqlite3_finalize(max);
    sqlite3_finalize(insert);
}
BENCHMARK(RawNewAccount)->Unit(benchmark::kMillisecond);

// Runs on the same account each time. The inputs do not change between passes, so the work stays
// the same size.
void Recalculate50(benchmark::State &state)
{
    sales::Accounts accounts(*firm().store);
    for (auto _ : state)
        BENCH_OK(accounts.recalculate(firm().big));
}
BENCHMARK(Recalculate50)->Unit(benchmark::kMillisecond);

// The same statements by hand: the mode and the lines read, each line and the header written.
void RawRecalculate50(benchmark::State &state)
{
    RawDb raw(firm());
    sqlite3_stmt *mode = raw.prepare("SELECT COALESCE(Oplata, 0) FROM Zakaz WHERE Kod = ?");
    sqlite3_stmt *lines = raw.prepare("SELECT Kod, Kol, Cena, Cena_Prodagi, CenaSkid, No, Nds "
                                      "FROM DetZakaz WHERE Kod_Nakladnoi = ? ORDER BY Kod");
    sqlite3_stmt *line = raw.prepare("UPDATE DetZakaz SET Cena_Prodagi = ?, SUM_Prodag = ?, "
                                     "SumSkid = ?, SumNo = ? WHERE Kod = ?");
    sqlite3_stmt *head = raw.prepare(
        "UPDATE Zakaz SET NP3BazaSUM = ?, NP3SUM = ?, NP5BazaSUM = ?, NP5SUM = ?, NDS10 = ?, "
        "SUMN10NDS = ?, NDS20 = ?, SUMN20NDS = ?, SUM0NDS = ?, SumSkid = ?, Sum_Prodagi = ?, "
        "Dohod = ? WHERE Kod = ?");
    const sqlite3_int64 kod = firm().big;
    for (auto _ : state) {
        sqlite3_exec(raw.db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        sqlite3_bind_int64(mode, 1, kod);
        sqlite3_step(mode);
        const bool onTop = sqlite3_column_double(mode, 0) != 0;
        sqlite3_reset(mode);
        // Slots follow the order of the header update's parameters: 4 and 5 are VAT and net at
        // 10%, 6 and 7 the same at 20%, 9 to 11 the sums and the income. Slots 0 to 3 and 8 are
        // not added to and write 0.
        double t[12] = {};
        sqlite3_bind_double(lines, 1, double(kod));
        while (sqlite3_step(lines) == SQLITE_ROW) {
            const double kol = sqlite3_column_double(lines, 1),
                         cost = sqlite3_column_double(lines, 2),
                         price = sqlite3_column_double(lines, 4),
                         n = sqlite3_column_double(lines, 5), vat = sqlite3_column_double(lines, 6);
            double list = sqlite3_column_double(lines, 3);
            // A line without a list price takes its CenaSkid price, and the update below stores
            // that in Cena_Prodagi.
            if (list == 0)
                list = price;
            const sales::LineSums sums = sales::InvoiceTotals::lineSums(price, kol, n, onTop);
            sqlite3_bind_double(line, 1, list);
            sqlite3_bind_double(line, 2, kol * list);
            sqlite3_bind_double(line, 3, sums.sum);
            sqlite3_bind_double(line, 4, sums.salesTaxSum);
            sqlite3_bind_int64(line, 5, sqlite3_column_int64(lines, 0));
            // Updating while the query is still open works because neither Kod_Nakladnoi, which
            // selects the lines, nor Kod, which orders them, is changed: each line is met once.
            sqlite3_step(line);
            sqlite3_reset(line);
            // Any rate other than 10 lands in the 20% slots; the fixture has just these two rates.
            const int at = vat == 10 ? 4 : 6;
            // The line sum includes the VAT. A sum of 110 at 10% gives 110 / 110 * 10 = 10 here
            // and 110 * (1 - 10 / 110) = 100 as the net amount.
            t[at] += sums.sum / (vat + 100) * vat;
            t[at + 1] += sums.sum * (1 - vat / (vat + 100));
            t[9] += sums.sum;
            t[10] += kol * list;
            t[11] += sums.sum - kol * cost;
        }
        sqlite3_reset(lines);
        for (int i = 0; i < 12; ++i)
            sqlite3_bind_double(head, i + 1, t[i]);
        sqlite3_bind_int64(head, 13, kod);
        sqlite3_step(head);
        sqlite3_reset(head);
        sqlite3_exec(raw.db, "COMMIT", nullptr, nullptr, nullptr);
    }
    // Must happen before raw is destroyed at the end of the function, as an open statement would
    // keep its connection from closing.
    for (sqlite3_stmt *st : {mode, lines, line, head})
        sqlite3_finalize(st);
}
BENCHMARK(RawRecalculate50)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // The first call fills the database, so the seeding is over before the first benchmark is
    // entered.
    firm();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
