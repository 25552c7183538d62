// The invoice header against the same work on raw SQLite in the same run: a new invoice with
// a tax-invoice number drawn (two transactions each), and the invoice list's first page of 50
// under the start filter (today's invoices of the operator) and under a one-month expression,
// over 200,000 invoices of five years.
#include "benchcheck.h"

#include "data/database.h"
#include "data/tables.h"
#include "engine/connection.h"
#include "engine/session.h"
#include "engine/table.h"
#include "engine/value.h"
#include "sales/rules/documentnumbers.h"
#include "sales/rules/invoiceheadercommands.h"
#include "sales/rules/invoicelistfilter.h"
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

// Sets the span of dates too: at 110 invoices a day, 200,000 of them reach back 1,818 days.
constexpr int kInvoices = 200000;
// The key of the one seller row in Vado.system; both sides take the default client and the number
// counter from that row.
constexpr double kSeller = 1;

// Gives a date in the engine's stored form, so that the raw statements write and compare the same
// text as the program.
QString day(const QDate &d)
{
    return engine::toStored(d, engine::FieldType::Date).toString();
}

// Five years of invoices, about 110 a day, a third of today's by the operator at work.
struct Shop
{
    // Declared first and so destroyed last, after the store pointer below has been released.
    QTemporaryDir tmp;
    QString work, ref;
    std::shared_ptr<engine::Connection> store;
    // The user here is the operator the start filter looks for; the raw insert writes the same 1
    // as a literal.
    sales::SalesContext context{1, QStringLiteral("Оператор"), 1, 1};

    Shop()
    {
        // Set before the first store is opened.
        qputenv("KESTREL_ROOT", tmp.path().toUtf8());
        engine::Connection::Options create;
        create.create = true;
        work = tmp.filePath(QStringLiteral("Sklad1"));
        ref = tmp.filePath(QStringLiteral("Db"));
        // Opening with create set makes a store in each directory before the aliases are pointed
        // at them.
        for (const QString &dir : {work, ref}) {
            QDir().mkpath(dir);
            BENCH_OK(engine::Connection::open(dir, create));
        }
        engine::Session &s = engine::Session::instance();
        s.defineAlias(QStringLiteral("Vespera"), {QStringLiteral("PATH=") + work});
        s.defineAlias(QStringLiteral("Vado"), {QStringLiteral("PATH=") + ref});
        auto vado = *s.connection(QStringLiteral("Vado"));
        for (const engine::TableDef &t : data::tablesOf(data::Db::Vado))
            BENCH_OK(vado->createTable(t, true));
        auto vespera = *s.connection(QStringLiteral("Vespera"));
        for (const engine::TableDef &t : data::tablesOf(data::Db::Vespera))
            BENCH_OK(vespera->createTable(t, true));
        // This connection reaches both databases: the working tables by their plain names, the
        // reference tables with the prefix Vado. It is opened once the tables of both exist.
        store = *sales::InvoiceTotals::openStore();
        // One transaction around the whole fill; otherwise each of the 200,000 inserts would be a
        // commit of its own.
        engine::Transaction tx(*store);
        // The counters start at 0, so the first number drawn is 1. Sum_User names client 1 as the
        // default for a new invoice.
        BENCH_OK(store->exec(QStringLiteral("INSERT INTO Vado.system (KOdProdavca, N_po, N_SHET, "
                                            "Sum_User) VALUES (?, 0, 0, 1)"),
                             {kSeller}));
        BENCH_OK(store->exec(QStringLiteral("INSERT INTO Vado.Klient_ (NAME, Rashod) VALUES "
                                            "('Клиент', 0)")));
        const QDate today = QDate::currentDate();
        for (int i = 0; i < kInvoices; ++i) {
            // The minus applies before the division, which truncates towards zero: i = 199,999
            // down to 199,890 give 0, so today gets 110 invoices, and i = 0 gives -1,818 days.
            const QDate d = today.addDays(-(kInvoices - 1 - i) / 110);
            // Operators 1 to 3 take turns, which leaves operator 1 with 37 of the 110 seeded for
            // today.
            BENCH_OK(store->exec(
                QStringLiteral("INSERT INTO Naklad (Data, DateReal, Operator, Kod_Klienta, Met, "
                               "Legal, SumSkid, Sum_Prodagi, KodPoruch) VALUES (?, ?, ?, 1, 1, "
                               "?, ?, ?, 0)"),
                {day(d), day(d), 1 + i % 3, i % 2, 100.0 + i % 50, 110.0 + i % 50}));
        }
        BENCH_OK(tx.commit());
    }
};

Shop &shop()
{
    // Built on the first call and shared by the benchmarks, so the invoices that the insert runs
    // add stay in the table for the list runs after them.
    static Shop s;
    return s;
}

struct RawDb
{
    sqlite3 *db = nullptr;
    explicit RawDb(const Shop &s)
    {
        sqlite3_open((s.work + QStringLiteral("/kestrel.sqlite")).toUtf8().constData(), &db);
        // The engine keeps its own connection to the same files, so a lock is waited for, up to
        // ten seconds, instead of failing at once.
        sqlite3_busy_timeout(db, 10000);
        const QByteArray attach = "ATTACH DATABASE '" +
                                  (s.ref + QStringLiteral("/kestrel.sqlite")).toUtf8() +
                                  "' AS Vado";
        sqlite3_exec(db, attach.constData(), nullptr, nullptr, nullptr);
        // The setting belongs to a single database, hence once for the main one and once for Vado,
        // which has to be attached by then.
        sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
        sqlite3_exec(db, "PRAGMA Vado.synchronous=FULL", nullptr, nullptr, nullptr);
    }
    ~RawDb() { sqlite3_close(db); }
    // The caller owns the statement and finalizes it before the RawDb goes, since sqlite3_close
    // does not close a connection with statements left.
    sqlite3_stmt *prepare(const char *sql)
    {
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
        return st;
    }
    // Steps through all rows and discards them. sqlite3_reset returns the error of the last step,
    // so a failed statement gives false.
    static bool run(sqlite3_stmt *st)
    {
        while (sqlite3_step(st) == SQLITE_ROW) {
        }
        return sqlite3_reset(st) == SQLITE_OK;
    }
};

void NewInvoiceWithDraw(benchmark::State &state)
{
    Shop &s = shop();
    // Both services are made once, outside the timing; a pass covers the create and the draw for
    // the invoice just made.
    sales::InvoiceHeaderCommands commands(s.context);
    sales::DocumentNumbers numbers(s.context);
    for (auto _ : state) {
        auto made = commands.create({kSeller, true});
        BENCH_OK(made);
        auto n = numbers.draw(made->kod, sales::DocumentNumber::TaxInvoice, kSeller);
        BENCH_OK(n);
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(NewInvoiceWithDraw)->Unit(benchmark::kMillisecond);

// The same two transactions written by hand: the default client read and the header
// inserted; then the invoice read, the counter raised and read, the number stored.
void RawNewInvoiceWithDraw(benchmark::State &state)
{
    Shop &s = shop();
    RawDb raw(s);
    // The seller's row with the lowest System, the same one that the MIN(System) subqueries below
    // pick for the counter.
    sqlite3_stmt *user = raw.prepare(
        "SELECT Sum_User FROM Vado.system WHERE KOdProdavca = ? ORDER BY System LIMIT 1");
    // Parameters 1 to 3 are the dates, 4 and 5 the client and 6 the seller; the rest is fixed.
    sqlite3_stmt *insert = raw.prepare(
        "INSERT INTO Naklad (Data, DateReal, CreateDate, Operator, Legal, Oplata, Payment, NP3SUM, "
        "NP5SUM, NP3BazaSUM, NP5BazaSUM, SumSkid, Sum_Prodagi, SUM_Pokupki, Dohod, NDS10, NDS20, "
        "SUMN10NDS, SUMN20NDS, SUM0NDS, KodPoruch, Kod_Klienta, Kod_GruzPol, Kod_Prodavca, Met) "
        "VALUES (?, ?, ?, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, ?, ?, ?, 1)");
    sqlite3_stmt *read = raw.prepare("SELECT * FROM Naklad WHERE Kod = ?");
    sqlite3_stmt *met = raw.prepare("SELECT M FROM Vado.Met WHERE Kod = 1");
    // COALESCE lets a counter that is NULL start from 0, so that it becomes 1.
    sqlite3_stmt *raise = raw.prepare(
        "UPDATE Vado.system SET N_SHET = COALESCE(N_SHET, 0) + 1 WHERE System = (SELECT "
        "MIN(System) FROM Vado.system WHERE KOdProdavca = ?)");
    sqlite3_stmt *counter = raw.prepare("SELECT N_SHET FROM Vado.system WHERE System = (SELECT "
                                        "MIN(System) FROM Vado.system WHERE KOdProdavca = ?)");
    sqlite3_stmt *number = raw.prepare("UPDATE Naklad SET N_SHET = ? WHERE Kod = ?");
    // Lives through the whole loop, so it can be bound with SQLITE_STATIC.
    const QByteArray today = day(QDate::currentDate()).toUtf8();
    for (auto _ : state) {
        // IMMEDIATE takes the write lock at the start, so no other writer can come between the
        // reads and the writes that rest on them.
        sqlite3_exec(raw.db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        sqlite3_bind_double(user, 1, kSeller);
        double client = 0;
        if (sqlite3_step(user) == SQLITE_ROW)
            client = sqlite3_column_double(user, 0);
        // Ends the read and frees the statement for the binding of the next pass.
        sqlite3_reset(user);
        for (int i = 1; i <= 3; ++i)
            sqlite3_bind_text(insert, i, today.constData(), int(today.size()), SQLITE_STATIC);
        // The client is bound twice, as Kod_Klienta and as Kod_GruzPol.
        sqlite3_bind_double(insert, 4, client);
        sqlite3_bind_double(insert, 5, client);
        sqlite3_bind_double(insert, 6, kSeller);
        RawDb::run(insert);
        // Read right after the insert, as another insert on this connection would replace it. The
        // second transaction finds the invoice by it.
        const sqlite3_int64 kod = sqlite3_last_insert_rowid(raw.db);
        sqlite3_exec(raw.db, "COMMIT", nullptr, nullptr, nullptr);

        sqlite3_exec(raw.db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        sqlite3_bind_int64(read, 1, kod);
        RawDb::run(read);
        RawDb::run(met);
        sqlite3_bind_double(raise, 1, kSeller);
        RawDb::run(raise);
        // Read after the raise and inside the same transaction, so the number stored is the one
        // just reached.
        sqlite3_bind_double(counter, 1, kSeller);
        double n = 0;
        if (sqlite3_step(counter) == SQLITE_ROW)
            n = sqlite3_column_double(counter, 0);
        sqlite3_reset(counter);
        sqlite3_bind_double(number, 1, n);
        sqlite3_bind_int64(number, 2, kod);
        RawDb::run(number);
        sqlite3_exec(raw.db, "COMMIT", nullptr, nullptr, nullptr);
        benchmark::DoNotOptimize(n);
    }
    // Done here because raw closes the connection when the function returns.
    for (sqlite3_stmt *st : {user, insert, read, met, raise, counter, number})
        sqlite3_finalize(st);
}
BENCHMARK(RawNewInvoiceWithDraw)->Unit(benchmark::kMillisecond);

// The list's first page of 50 rows: argument 0 the start filter, 1 a one-month expression.
void FirstPage(benchmark::State &state)
{
    Shop &s = shop();
    engine::Table naklad;
    naklad.setDatabaseName(QStringLiteral("Vespera"));
    naklad.setTableName(QStringLiteral("Naklad"));
    BENCH_OK(naklad.open());
    const QDate today = QDate::currentDate();
    if (state.range(0) == 0) {
        // As the data module sets it with "&Фильтр на текущую дату" and "Фильтр по &оператору".
        naklad.setSqlFilter(QStringLiteral("\"Data\" = ? AND \"Operator\" = ?"),
                            {day(today), s.context.user});
    } else {
        // From the first to the last day of the current month: in February 2026 that is 01.02.2026
        // to 28.02.2026. The expression takes the dates as dd.MM.yyyy, not in the stored form that
        // the raw side binds.
        const QDate from(today.year(), today.month(), 1);
        BENCH_OK(sales::InvoiceListFilter::apply(
            naklad,
            QStringLiteral("Data>='%1' and Data<='%2'")
                .arg(from.toString(QStringLiteral("dd.MM.yyyy")),
                     from.addMonths(1).addDays(-1).toString(QStringLiteral("dd.MM.yyyy")))));
    }
    BENCH_OK(naklad.setFiltered(true));
    for (auto _ : state) {
        // Refreshing and going back to the first row are part of the timing, so each pass asks for
        // the page anew.
        BENCH_OK(naklad.refresh());
        BENCH_OK(naklad.first());
        double sum = 0;
        // The eof check ends the page early when the filter matches fewer than 50 rows, as with
        // the 37 seeded for operator 1 today.
        for (int i = 0; i < 50 && !naklad.eof(); ++i) {
            sum += naklad.fieldByName(QStringLiteral("SumSkid")).asFloat();
            BENCH_OK(naklad.next());
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(FirstPage)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void RawFirstPage(benchmark::State &state)
{
    Shop &s = shop();
    RawDb raw(s);
    const QDate today = QDate::currentDate();
    const QDate from(today.year(), today.month(), 1);
    // The statement is chosen and prepared once; both forms have two parameters, the second being
    // an operator or a last day.
    sqlite3_stmt *st =
        state.range(0) == 0
            ? raw.prepare("SELECT * FROM Naklad WHERE Data = ? AND Operator = ? ORDER BY Kod "
                          "LIMIT 50")
            : raw.prepare(
                  "SELECT * FROM Naklad WHERE Data >= ? AND Data <= ? ORDER BY Kod LIMIT 50");
    // The first parameter is today for the start filter and the first of the month otherwise; b is
    // bound in the month case alone.
    const QByteArray a = day(state.range(0) == 0 ? today : from).toUtf8();
    const QByteArray b = day(from.addMonths(1).addDays(-1)).toUtf8();
    for (auto _ : state) {
        sqlite3_bind_text(st, 1, a.constData(), int(a.size()), SQLITE_STATIC);
        if (state.range(0) == 0)
            sqlite3_bind_int64(st, 2, s.context.user);
        else
            sqlite3_bind_text(st, 2, b.constData(), int(b.size()), SQLITE_STATIC);
        double sum = 0;
        while (sqlite3_step(st) == SQLITE_ROW)
            sum += sqlite3_column_double(st, 1);
        sqlite3_reset(st);
        benchmark::DoNotOptimize(sum);
    }
    sqlite3_finalize(st);
}
BENCHMARK(RawFirstPage)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Builds the database up front, after the application object exists and before any benchmark
    // starts.
    shop();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
