// The client payment commands against the same work on raw SQLite in the same run, on the
// large demo installation (a busy shop's five years, generated once into
// $KESTREL_BENCH_DIR/payments-large-<scale>, see largeinstallation.h): the client balance of a
// typical client and of the retail client (some 60,000 invoices and as many payments), the
// first pages of both on the client page, "Оплачено" on one invoice and "В С Е" over 1,000
// cash invoices. The payment benchmarks add unpaid invoices of their own to a folder of their
// own, so the other benchmarks keep their copy as generated.
#include "benchcheck.h"
#include "largeinstallation.h"

#include "data/schemaupgrades.h"
#include "engine/connection.h"
#include "engine/session.h"
#include "engine/table.h"
#include "sales/rules/clientbalance.h"
#include "sales/rules/paymentledger.h"
#include "setup/installer.h"

#include <QCoreApplication>
#include <QDate>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <memory>

using namespace kestrel;

namespace {

// Compares the balance, payment and page commands with plain SQL on one generated installation. A
// single Store, built when a benchmark first asks for it, holds an engine connection and a raw
// handle on the same file, and picks the clients and the month to measure. The reading benchmarks
// choose a client or a filter by their argument. The payment benchmarks first add unpaid invoices
// through Store::unpaid() with the timer stopped, then pay them through PaymentLedger or through
// rawPay(). Those rows stay in the file, and they belong to a client the reading benchmarks do not
// use.
const char *const BalanceSql =
    "SELECT (SELECT TOTAL(\"SUM_Sertifikat\") FROM \"Dok\" WHERE \"Kod_Klienta\" = ?1 AND "
    "\"Data\" <= ?2) - (SELECT TOTAL(\"SUM\") FROM \"History\" WHERE \"KOD_PLAT\" = ?1 AND "
    "\"DATA\" <= ?2) - (SELECT TOTAL(\"SumSkid\") FROM \"Naklad\" WHERE \"Kod_Klienta\" = ?1 "
    "AND \"Data\" <= ?2) + (SELECT TOTAL(\"SUM\") FROM \"HistoryP\" WHERE \"KOD_PLAT\" = ?1 "
    "AND \"DATA\" <= ?2)";

// Compares bytes over the shorter length, then lengths: "ab" against "abc" gives 2 - 3 = -1, so
// the shorter text comes first.
int noCase(void *, int n1, const void *a, int n2, const void *b)
{
    const int r = memcmp(a, b, size_t(std::min(n1, n2)));
    return r ? r : n1 - n2;
}

// Shared by all the benchmarks below. The engine works through conn and the hand-written SQL
// through raw, both on the same file.
struct Store
{
    QString dir; ///< the native directory of the working database
    std::shared_ptr<engine::Connection> conn;
    sqlite3 *raw = nullptr;
    qint64 retail = 0;          ///< the sellers' default client: the shop's counter sales
    qint64 typical = 0;         ///< the customer with the median number of invoices
    qint64 bulk = 0;            ///< a customer whose own unpaid invoices "В С Е" pays
    QString monthFrom, monthTo; ///< the month of the retail client's latest invoice

    Store()
    {
        // Comes first because the alias below is built from workingDir(), which has to lead to the
        // generated installation.
        bench::largeRoot(QStringLiteral("payments-large"));
        engine::Session &session = engine::Session::instance();
        session.defineAlias(QStringLiteral("Vespera"),
                            {QStringLiteral("PATH=") + setup::Installer::workingDir()});
        dir = session.resolveDirectory(QStringLiteral("Vespera"));
        auto c = session.connection(QStringLiteral("Vespera"));
        BENCH_OK(c);
        conn = *c;
        // As the program does when it opens an installation made by an older version.
        BENCH_OK(data::upgradeStore(*conn, data::Db::Vespera));
        // The retail client is found by its number of invoices, the largest of all, and not by a
        // fixed code.
        retail = number("SELECT Kod_Klienta FROM Naklad GROUP BY Kod_Klienta ORDER BY COUNT(*) "
                        "DESC LIMIT 1");
        const qint64 customers =
            number("SELECT COUNT(DISTINCT Kod_Klienta) FROM Naklad WHERE Kod_Klienta <> ?",
                   {double(retail)});
        // The customers are sorted by number of invoices, ties by code, and the middle one is
        // taken: of 301 customers, offset 150 is the 151st. The second sort key keeps the choice
        // the same from run to run.
        typical = number("SELECT Kod_Klienta FROM Naklad WHERE Kod_Klienta <> ? GROUP BY "
                         "Kod_Klienta ORDER BY COUNT(*), Kod_Klienta LIMIT 1 OFFSET ?",
                         {double(retail), customers / 2});
        // The same offset with the typical client left out gives its next neighbour in that order.
        // Being a different client, it can collect thousands of test invoices without changing the
        // typical client's balance.
        bulk = number("SELECT Kod_Klienta FROM Naklad WHERE Kod_Klienta NOT IN (?, ?) GROUP BY "
                      "Kod_Klienta ORDER BY COUNT(*), Kod_Klienta LIMIT 1 OFFSET ?",
                      {double(retail), double(typical), customers / 2});
        // The first ten characters are the date part, so a stored time does not disturb the
        // parsing.
        const QDate last = QDate::fromString(
            conn->scalar(QStringLiteral("SELECT MAX(Data) FROM Naklad WHERE Kod_Klienta = ?"),
                         {double(retail)})
                ->toString()
                .left(10),
            Qt::ISODate);
        monthFrom = QDate(last.year(), last.month(), 1).toString(Qt::ISODate);
        // daysInMonth() gives the right last day: a latest invoice on 14 February 2026 gives
        // 2026-02-01 to 2026-02-28.
        monthTo = QDate(last.year(), last.month(), last.daysInMonth()).toString(Qt::ISODate);
        // Written to stderr, which keeps it out of the results the benchmark library prints to
        // stdout.
        std::fprintf(
            stderr,
            "retail client %lld: %lld invoices, %lld payments; typical client %lld: "
            "%lld invoices\n",
            retail, number("SELECT COUNT(*) FROM Naklad WHERE Kod_Klienta = ?", {double(retail)}),
            number("SELECT COUNT(*) FROM HistoryP WHERE KOD_PLAT = ?", {double(retail)}), typical,
            number("SELECT COUNT(*) FROM Naklad WHERE Kod_Klienta = ?", {double(typical)}));
        // Opened without the create flag, so a wrong path gives an error and not a new, empty
        // database.
        sqlite3_open_v2((dir + "/kestrel.sqlite").toUtf8().constData(), &raw, SQLITE_OPEN_READWRITE,
                        nullptr);
        // SQLite cannot prepare a statement that needs an unknown collation, so this is registered
        // before any benchmark prepares its SQL.
        sqlite3_create_collation(raw, "UNOCASE", SQLITE_UTF8, nullptr, noCase);
        // The engine's connection writes to the same file; a short lock on its side is waited for
        // and does not fail the statement.
        sqlite3_busy_timeout(raw, 10000);
        // The same durability as the engine's connections.
        sqlite3_exec(raw, "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL", nullptr, nullptr,
                     nullptr);
    }
    ~Store() { sqlite3_close(raw); }

    // Runs a query for a single value. A failed query stops the program, so a wrong client cannot
    // slip into the measurements.
    qint64 number(const char *sql, const QVariantList &params = {})
    {
        auto v = conn->scalar(QLatin1String(sql), params);
        BENCH_OK(v);
        return v->toLongLong();
    }

    /// `n` unpaid cash invoices of the bulk client; their codes.
    QList<qint64> unpaid(int n)
    {
        QList<qint64> kods;
        // One transaction for the n rows. It is committed before the codes are returned, so the
        // raw handle sees the invoices too.
        engine::Transaction tx(*conn);
        // Met 1, Payment 0 and no row in HistoryP are what rawPay() looks for in an invoice it may
        // pay.
        for (int i = 0; i < n; ++i)
            kods << *conn->insert("INSERT INTO Naklad (Kod_Klienta, Data, SumSkid, Met, Payment) "
                                  "VALUES (?, ?, 100, 1, 0)",
                                  {double(bulk), monthTo});
        BENCH_OK(tx.commit());
        return kods;
    }
};

// main() does not call this, so the first benchmark that runs builds the store, before its own
// timed loop.
Store &store()
{
    static Store s;
    return s;
}

// Set once at program start; the raw balance binds this text as its last day.
const QString Today = QDate::currentDate().toString(Qt::ISODate);

// Constructs the service once and times the balance alone, for the client the argument selects.
void BM_Balance(benchmark::State &state)
{
    Store &s = store();
    sales::ClientBalance balance(*s.conn);
    for (auto _ : state) {
        auto b = balance.balance(state.range(0) ? s.retail : s.typical, QDate::currentDate());
        BENCH_OK(b);
        benchmark::DoNotOptimize(*b);
    }
}

void BM_BalanceRaw(benchmark::State &state)
{
    Store &s = store();
    sqlite3_stmt *st = nullptr;
    // Prepared once, outside the timing. The numbered parameters let two bindings serve the four
    // sums, and TOTAL gives 0 where SUM would give NULL, so a client without rows in one table
    // still has a balance.
    sqlite3_prepare_v2(s.raw, BalanceSql, -1, &st, nullptr);
    const QByteArray today = Today.toUtf8();
    for (auto _ : state) {
        sqlite3_bind_double(st, 1, double(state.range(0) ? s.retail : s.typical));
        // today outlives the loop, so SQLite may read the text in place.
        sqlite3_bind_text(st, 2, today.constData(), int(today.size()), SQLITE_STATIC);
        sqlite3_step(st);
        benchmark::DoNotOptimize(sqlite3_column_double(st, 0));
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
}

void BM_PayInCash(benchmark::State &state)
{
    Store &s = store();
    sales::PaymentLedger ledger(*s.conn, sales::PaymentBook::invoices());
    for (auto _ : state) {
        state.PauseTiming();
        // Each pass needs a fresh invoice: once paid, it has a payment row and could not be paid a
        // second time.
        const qint64 kod = s.unpaid(1).first();
        state.ResumeTiming();
        auto paid = ledger.payInCash(kod, 1);
        BENCH_OK(paid);
    }
}

/// "Оплачено" by hand: the check, the payment and the paid sum in one transaction.
void rawPay(sqlite3 *db, sqlite3_stmt *check, sqlite3_stmt *ins, sqlite3_stmt *upd, qint64 kod)
{
    // The caller owns the transaction. The invoice is paid only if it exists, its Met is 1 and it
    // has no payment yet; otherwise nothing is written and no error is raised.
    sqlite3_bind_int64(check, 1, kod);
    if (sqlite3_step(check) == SQLITE_ROW && sqlite3_column_double(check, 3) == 1 &&
        sqlite3_column_int64(check, 4) == 0) {
        const double sum = sqlite3_column_double(check, 2);
        sqlite3_bind_int64(ins, 1, kod);
        // The client and the date go over as SQLite values, keeping the type they are stored with.
        sqlite3_bind_value(ins, 2, sqlite3_column_value(check, 0));
        sqlite3_bind_value(ins, 3, sqlite3_column_value(check, 1));
        sqlite3_bind_text(ins, 4, "12:00:00", -1, SQLITE_STATIC);
        sqlite3_bind_double(ins, 5, sum);
        sqlite3_step(ins);
        sqlite3_reset(ins);
        // The whole SumSkid becomes the paid sum: a test invoice of 100 gets a payment of 100 and
        // Payment 100.
        sqlite3_bind_double(upd, 1, sum);
        sqlite3_bind_int64(upd, 2, kod);
        sqlite3_step(upd);
        sqlite3_reset(upd);
    }
    // Reset after its columns have been used for the last time, so the read is not left open when
    // the caller commits.
    sqlite3_reset(check);
    (void)db;
}

// Prepares the three statements rawPay() needs and finalizes them at the end of the scope. The
// handle has to outlive this object, which holds for Store's, as it is closed at program end.
struct RawStatements
{
    sqlite3_stmt *check = nullptr, *ins = nullptr, *upd = nullptr;
    explicit RawStatements(sqlite3 *db)
    {
        sqlite3_prepare_v2(db,
                           "SELECT Kod_Klienta, Data, SumSkid, Met, (SELECT COUNT(*) FROM HistoryP "
                           "WHERE KOD_SHETA = d.Kod) FROM Naklad d WHERE d.Kod = ?",
                           -1, &check, nullptr);
        sqlite3_prepare_v2(db,
                           "INSERT INTO HistoryP (KOD_SHETA, KOD_PLAT, DATA, TIME, SUM, Operator) "
                           "VALUES (?, ?, ?, ?, ?, 1)",
                           -1, &ins, nullptr);
        sqlite3_prepare_v2(db, "UPDATE Naklad SET Payment = ? WHERE Kod = ?", -1, &upd, nullptr);
    }
    ~RawStatements()
    {
        sqlite3_finalize(check);
        sqlite3_finalize(ins);
        sqlite3_finalize(upd);
    }
};

void BM_PayInCashRaw(benchmark::State &state)
{
    Store &s = store();
    RawStatements st(s.raw);
    for (auto _ : state) {
        state.PauseTiming();
        const qint64 kod = s.unpaid(1).first();
        state.ResumeTiming();
        // Check and payment share one write transaction, so no other connection can pay the
        // invoice between the two.
        sqlite3_exec(s.raw, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        rawPay(s.raw, st.check, st.ins, st.upd, kod);
        sqlite3_exec(s.raw, "COMMIT", nullptr, nullptr, nullptr);
    }
}

void BM_PayAll(benchmark::State &state)
{
    Store &s = store();
    sales::PaymentLedger ledger(*s.conn, sales::PaymentBook::invoices());
    for (auto _ : state) {
        state.PauseTiming();
        // Another thousand invoices for each pass, inserted and committed while the timer stands
        // still.
        const QList<qint64> kods = s.unpaid(1000);
        state.ResumeTiming();
        auto n = ledger.payAllInCash(kods, 1);
        BENCH_OK(n);
    }
}

void BM_PayAllRaw(benchmark::State &state)
{
    Store &s = store();
    RawStatements st(s.raw);
    for (auto _ : state) {
        state.PauseTiming();
        const QList<qint64> kods = s.unpaid(1000);
        state.ResumeTiming();
        // One transaction around the thousand payments: the figure holds a single commit, not a
        // thousand.
        sqlite3_exec(s.raw, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        for (qint64 kod : kods)
            rawPay(s.raw, st.check, st.ins, st.upd, kod);
        sqlite3_exec(s.raw, "COMMIT", nullptr, nullptr, nullptr);
    }
}

/// Moving the client page to the retail client: its invoices and the payments received from it
/// show their first 50 rows; argument 1 with the date filter on a month.
void BM_RetailPages(benchmark::State &state)
{
    Store &s = store();
    engine::Table invoices, payments;
    invoices.setDatabaseName(s.dir);
    invoices.setTableName(QStringLiteral("Naklad"));
    // The range below is given as a client code alone, so the index chosen here has to begin with
    // the client.
    BENCH_OK(invoices.setIndexName(QStringLiteral("KodKlient")));
    BENCH_OK(invoices.open());
    payments.setDatabaseName(s.dir);
    payments.setTableName(QStringLiteral("HistoryP"));
    BENCH_OK(payments.setIndexName(QStringLiteral("KodPlat")));
    BENCH_OK(payments.open());
    if (state.range(0)) {
        // The filter is set once, before the loop, so the timed part only moves the range and
        // reads rows under it.
        invoices.setSqlFilter(QStringLiteral("\"Data\" >= ? AND \"Data\" <= ?"),
                              {s.monthFrom, s.monthTo});
        BENCH_OK(invoices.setFiltered(true));
    }
    for (auto _ : state) {
        // Each round comes from another client, as moving down the client grid does.
        state.PauseTiming();
        BENCH_OK(invoices.setRange({double(s.typical)}));
        BENCH_OK(payments.setRange({double(s.typical)}));
        state.ResumeTiming();
        // From here the timing covers both range changes and the first 50 rows of each table.
        BENCH_OK(invoices.setRange({double(s.retail)}));
        BENCH_OK(payments.setRange({double(s.retail)}));
        auto a = invoices.page({}, 50);
        auto b = payments.page({}, 50);
        // Fewer rows would mean less work than the raw side does, so the run is marked as failed.
        // With the filter on, the retail client needs at least 50 invoices in the chosen month.
        if (a.size() != 50 || b.size() != 50)
            state.SkipWithError("short page");
        benchmark::DoNotOptimize(a);
        benchmark::DoNotOptimize(b);
    }
}

void BM_RetailPagesRaw(benchmark::State &state)
{
    Store &s = store();
    sqlite3_stmt *inv = nullptr, *pay = nullptr;
    // The client is parameter 1 in both variants, so the loop binds it in one way; only the
    // filtered one has parameters 2 and 3.
    sqlite3_prepare_v2(s.raw,
                       state.range(0) ? "SELECT rowid, * FROM Naklad WHERE Kod_Klienta = ?1 AND "
                                        "Data >= ?2 AND Data <= ?3 ORDER BY Kod_Klienta, Kod "
                                        "LIMIT 50"
                                      : "SELECT rowid, * FROM Naklad WHERE Kod_Klienta = ? ORDER "
                                        "BY Kod_Klienta, Kod LIMIT 50",
                       -1, &inv, nullptr);
    const QByteArray from = s.monthFrom.toUtf8(), to = s.monthTo.toUtf8();
    if (state.range(0)) {
        // Bound once before the loop: sqlite3_reset() keeps the bindings, and the two buffers live
        // until the function ends.
        sqlite3_bind_text(inv, 2, from.constData(), int(from.size()), SQLITE_STATIC);
        sqlite3_bind_text(inv, 3, to.constData(), int(to.size()), SQLITE_STATIC);
    }
    sqlite3_prepare_v2(s.raw,
                       "SELECT rowid, * FROM HistoryP WHERE KOD_PLAT = ? ORDER BY KOD_PLAT, KOD "
                       "LIMIT 50",
                       -1, &pay, nullptr);
    for (auto _ : state) {
        int n = 0;
        for (sqlite3_stmt *st : {inv, pay}) {
            sqlite3_bind_double(st, 1, double(s.retail));
            while (sqlite3_step(st) == SQLITE_ROW) {
                // Each column of the row is fetched, as SELECT * asks for, and passed to
                // DoNotOptimize so the compiler cannot drop the reading.
                for (int c = 0; c < sqlite3_column_count(st); ++c)
                    benchmark::DoNotOptimize(sqlite3_column_value(st, c));
                ++n;
            }
            sqlite3_reset(st);
        }
        // 50 invoices and 50 payments.
        if (n != 100)
            state.SkipWithError("short page");
    }
    sqlite3_finalize(inv);
    sqlite3_finalize(pay);
}

} // namespace

// The reading benchmarks are registered first and so run before the payment ones begin to add rows
// to the store.
BENCHMARK(BM_RetailPages)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RetailPagesRaw)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
// Argument 0: the typical client, 1: the retail client.
BENCHMARK(BM_Balance)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BalanceRaw)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
// A fixed count keeps the library from choosing its own and so bounds the rows added: 200 invoices
// for each of the two single-payment benchmarks.
BENCHMARK(BM_PayInCash)->Unit(benchmark::kMicrosecond)->Iterations(200);
BENCHMARK(BM_PayInCashRaw)->Unit(benchmark::kMicrosecond)->Iterations(200);
// Five passes of 1,000 invoices, so 5,000 rows in Naklad for each of the two.
BENCHMARK(BM_PayAll)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_PayAllRaw)->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char **argv)
{
    // Created before the benchmarks run, since the store they build uses Qt.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
