// The server store beside the same work done straight through libpq in the same run, on a
// server named by KESTREL_BENCH_PG (a libpq URI without schema; scripts/bench.sh starts a
// private one). The million-row table and the large installation are copied there once.
//
//   KESTREL_BENCH_PG='postgresql:///kestrel_test?host=/tmp/pg&user=kestrel' build/bench/pg_bench
#include "benchcheck.h"
#include "largeinstallation.h"
#include "pagefrommiddle.h"

#include "data/datamodule.h"
#include "data/options.h"
#include "data/tables.h"
#include "engine/connection.h"
#include "engine/session.h"
#include "engine/table.h"
#include "platform/settingsstore.h"
#include "sales/rules/invoiceposting.h"
#include "sales/rules/invoicetotals.h"
#include "setup/installer.h"
#include "setup/storecopy.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <libpq-fe.h>

#include <cstdlib>
#include <map>
#include <memory>

using namespace kestrel;
using namespace kestrel::engine;

namespace {

QString server()
{
    // An unset variable gives an empty string, which main() tests before any benchmark runs; at()
    // and RawPg build their connection strings from this value without testing it again.
    return qEnvironmentVariable("KESTREL_BENCH_PG");
}

QString at(const QString &schema)
{
    const QString s = server();
    return s + (s.contains(u'?') ? u'&' : u'?') + QStringLiteral("schema=") + schema;
}

// The libpq connection string of a location: the URI without our schema, which goes to the
// search path instead.
struct RawPg
{
    PGconn *pg = nullptr;
    explicit RawPg(const QString &schema)
    {
        pg = PQconnectdb(server().toUtf8().constData());
        // With synchronous_commit on, each raw commit waits for its log record to be flushed, so
        // the raw figures include that wait. The search path lets the benchmarks write plain table
        // names such as rashod; a table in another schema has to be qualified.
        PQclear(PQexec(pg, QStringLiteral("SET synchronous_commit = on; SET search_path TO \"%1\"")
                               .arg(schema)
                               .toUtf8()
                               .constData()));
    }
    ~RawPg() { PQfinish(pg); }
};

// One definition serves both the Rashod table of the insert benchmarks and the Karta table of the
// page benchmarks. The index "Name" is the one pageFromMiddle() selects, so renaming it here
// breaks the paging.
TableDef cardDef(const QString &name)
{
    using namespace def;
    TableDef d;
    d.name = name;
    d.fields = {autoinc("Kod"), flt("Kod_Tovara"), str("Name", 100), money("Cena_Prodagi"),
                flt("Kol"),     date("Data"),      logical("Legal")};
    // Adds F0 to F27 to the seven named fields, 35 in all, to give the row a realistic width. The
    // benchmarks leave these fields unset, but SELECT * still returns them.
    for (int i = 0; i < 28; ++i)
        d.fields.append(flt(QStringLiteral("F%1").arg(i)));
    d.primaryKey = {"Kod"};
    d.indexes = {index("Name", {"Name"}), index("Tovar", {"Kod_Tovara"})};
    return d;
}

// Creates Rashod only when it is absent and never empties it, so rows from earlier runs and from
// both insert benchmarks pile up in the same table.
std::shared_ptr<Connection> writeStore()
{
    auto c = *Session::instance().createStore(at("bench_write"));
    if (!c->tableExists("Rashod"))
        BENCH_OK(c->createTable(cardDef("Rashod")));
    return c;
}

void BM_PostServer(benchmark::State &state)
{
    auto conn = writeStore();
    Table t;
    t.setDatabaseName(at("bench_write"));
    t.setTableName("Rashod.DB");
    BENCH_OK(t.open());
    int i = 0;
    for (auto _ : state) {
        BENCH_OK(t.append());
        BENCH_OK(t.fieldByName("Name").setValue("Строка"));
        // The counter restarts at 1 whenever the library calls this function again, so goods codes
        // repeat between calls. That is allowed because the primary key is the autoinc field Kod,
        // which is not set here.
        BENCH_OK(t.fieldByName("Kod_Tovara").setValue(++i));
        BENCH_OK(t.fieldByName("Kol").setValue(1.0));
        BENCH_OK(t.fieldByName("Cena_Prodagi").setValue(10.5));
        if (!t.post())
            state.SkipWithError("post failed");
    }
}
// Both insert benchmarks ask for the same unit and at least two seconds of measuring, so that
// their averages rest on many commits and can be set side by side.
BENCHMARK(BM_PostServer)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_PostRawLibpq(benchmark::State &state)
{
    // Called only to make sure the table exists before the raw connection inserts into it.
    auto conn = writeStore();
    RawPg raw("bench_write");
    int i = 0;
    for (auto _ : state) {
        const QByteArray code = QByteArray::number(++i);
        // The array holds bare pointers, so `code` has to stay alive until PQexecParams returns.
        const char *values[] = {"Строка", code.constData(), "1", "10.5"};
        // No BEGIN is sent, so every insert is a transaction of its own, committed before the call
        // returns. The null type array leaves the server to infer the parameter types from the
        // columns.
        PGresult *r = PQexecParams(raw.pg,
                                   "INSERT INTO rashod (name, kod_tovara, kol, cena_prodagi) "
                                   "VALUES ($1,$2,$3,$4) RETURNING rowid",
                                   4, nullptr, values, nullptr, nullptr, 0);
        // RETURNING makes the insert yield a row, so success is PGRES_TUPLES_OK here and not
        // PGRES_COMMAND_OK.
        if (PQresultStatus(r) != PGRES_TUPLES_OK)
            state.SkipWithError(PQresultErrorMessage(r));
        PQclear(r);
    }
}
BENCHMARK(BM_PostRawLibpq)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// ---- a million rows ---------------------------------------------------------------------

const int MillionRows = bench::millionRows();

// Returns the name of a schema whose Karta holds exactly MillionRows rows, filling it if needed.
// The row count is part of the name, so a quick run with 1000 rows uses bench_rows_1000 and leaves
// the full table alone.
QString millionSchema()
{
    const QString schema = QStringLiteral("bench_rows_%1").arg(MillionRows);
    auto c = *Session::instance().createStore(at(schema));
    if (c->tableExists("Karta")) {
        auto n = c->scalar("SELECT COUNT(*) FROM Karta");
        // The table is created before the filling transaction begins, so an interrupted fill can
        // leave it present but short. Comparing the count catches that, and the table is dropped
        // and built again.
        if (n && n->toInt() == MillionRows)
            return schema;
        BENCH_OK(c->dropTable("Karta"));
    }
    BENCH_OK(c->createTable(cardDef("Karta")));
    // One transaction spans all the batches, so the rows appear together or not at all, and there
    // is a single commit instead of one per statement.
    Transaction tx(*c, Connection::Isolation::RowLocks);
    BENCH_OK(tx.status());
    constexpr int PerStatement = 500;
    QString sql = QStringLiteral("INSERT INTO Karta (Kod_Tovara, Name, Kol) VALUES ");
    QStringList marks(PerStatement, QStringLiteral("(?,?,?)"));
    // The text for a full batch, 500 groups of three placeholders, is built once and reused; only
    // the last, shorter batch needs a text of its own.
    const QString full = sql + marks.join(u',');
    QVariantList params;
    for (int i = 0; i < MillionRows; ++i) {
        // Multiplying by the prime 7919 scatters the names over the insertion order: with a
        // million rows, row 1 is "Товар 0007919" and row 127 is "Товар 0005713". Each name occurs
        // once as long as the row count is not a multiple of 7919. The product passes 32 bits for
        // large i, hence qint64, and the zero padding makes text order equal number order.
        params << i
               << QStringLiteral("Товар %1").arg(qint64(i) * 7919 % MillionRows, 7, 10, QChar(u'0'))
               << 1.0;
        if (params.size() == 3 * PerStatement) {
            BENCH_OK(c->exec(full, params));
            params.clear();
        }
    }
    // Sends what is left when the row count is not a multiple of 500. With 1200 rows, two full
    // batches go out above and 600 parameters remain, which makes 200 groups here.
    if (!params.isEmpty())
        BENCH_OK(
            c->exec(sql + QStringList(int(params.size() / 3), QStringLiteral("(?,?,?)")).join(u','),
                    params));
    BENCH_OK(tx.commit());
    // Gives the planner fresh statistics on the newly filled table, so that its plans do not rest
    // on default estimates.
    BENCH_OK(c->exec("ANALYZE Karta"));
    return schema;
}

void BM_PageFromMiddleServer(benchmark::State &state)
{
    bench::pageFromMiddle(state, at(millionSchema()));
}
BENCHMARK(BM_PageFromMiddleServer)->Unit(benchmark::kMicrosecond);

// libpq reading, prepared, the 50 rows `sql` gives for the middle key.
void rawLibpqPageFromMiddle(benchmark::State &state, const char *sql)
{
    // The schema has to be filled before the connection prepares its statement, because preparing
    // fails on a table that does not exist.
    const QString schema = millionSchema();
    RawPg raw(schema);
    // Spells the same key that pageFromMiddle() locates, "Товар 0500000" for a million rows. The
    // two formats must stay alike, or the two sides read different pages.
    const QByteArray key =
        QStringLiteral("Товар %1").arg(MillionRows / 2, 7, 10, QChar('0')).toUtf8();
    const char *values[] = {key.constData()};
    PQclear(PQprepare(raw.pg, "page", sql, 1, nullptr));
    for (auto _ : state) {
        PGresult *r = PQexecPrepared(raw.pg, "page", 1, values, nullptr, nullptr, 0);
        // A full page needs 50 names on the side being read, so KESTREL_BENCH_ROWS must be at
        // least 100 for both directions to pass.
        if (PQntuples(r) != 50)
            state.SkipWithError("short page");
        // Visits every cell so that access to the values is part of the measurement. The pointers
        // lead into the result and are valid only until PQclear.
        for (int row = 0; row < PQntuples(r); ++row)
            for (int c = 0; c < PQnfields(r); ++c)
                benchmark::DoNotOptimize(PQgetvalue(r, row, c));
        PQclear(r);
    }
}

void BM_PageFromMiddleRawLibpq(benchmark::State &state)
{
    // The comparison includes the middle row itself, so a million rows give names 0500000 to
    // 0500049. The rowid settles the order among equal names.
    rawLibpqPageFromMiddle(
        state, "SELECT * FROM karta WHERE name >= $1 ORDER BY name NULLS FIRST, rowid LIMIT 50");
}
BENCHMARK(BM_PageFromMiddleRawLibpq)->Unit(benchmark::kMicrosecond);

void BM_PageBeforeMiddleServer(benchmark::State &state)
{
    bench::pageFromMiddle(state, at(millionSchema()), false);
}
BENCHMARK(BM_PageBeforeMiddleServer)->Unit(benchmark::kMicrosecond);

void BM_PageBeforeMiddleRawLibpq(benchmark::State &state)
{
    // Turns each part of the forward order round, so that LIMIT keeps the 50 rows nearest the
    // middle. The comparison is strict: a million rows give names 0499999 down to 0499950.
    rawLibpqPageFromMiddle(state, "SELECT * FROM karta WHERE name < $1 ORDER BY name DESC NULLS "
                                  "LAST, rowid DESC LIMIT 50");
}
BENCHMARK(BM_PageBeforeMiddleRawLibpq)->Unit(benchmark::kMicrosecond);

// ---- the large installation on the server ------------------------------------------------

void largeOnServer()
{
    // Comes first because it generates the folder installation when needed and makes it the data
    // root of the run, which has to be in place before the copy starts.
    bench::largeRoot();
    auto probe = Session::instance().createStore(at("vespera_1"));
    BENCH_OK(probe);
    // The presence of Rashod in vespera_1 is taken as the sign of a complete copy; nothing else is
    // compared.
    if ((*probe)->tableExists("Rashod"))
        return;
    // An earlier copy that did not finish: the schemas go, and the copy starts afresh.
    for (const char *schema : {"vado", "vespera_1", "buhbrd", "account"})
        BENCH_OK((*probe)->exec(QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE").arg(schema)));
    // Overwriting the result releases this function's hold on the connection, so that
    // closeUnused() can drop it and the copy does not go on with a connection opened before the
    // schemas were removed.
    probe = Result<std::shared_ptr<Connection>>::failure(QStringLiteral("dropped"));
    Session::instance().closeUnused();
    setup::StoreCopy copy(server());
    copy.setRepoint(false); // the folder installation stays as the other benchmarks use it
    copy.setOutput([](const QString &line) { std::fprintf(stderr, "%s\n", qPrintable(line)); });
    BENCH_OK(copy.run());
}

void BM_OpenDataModuleLargeServer(benchmark::State &state)
{
    largeOnServer();
    for (auto _ : state) {
        data::DataModule dm;
        BENCH_OK(dm.connectDatabases(at("vespera_1"), at("vado")));
        dm.openAll(nullptr, 1);
        if (engine::Table *t = dm.table("Rashod"); !t || !t->isActive())
            state.SkipWithError("the lines did not open");
        // Only closeAll() is left out of the time. Construction, connecting, opening and the
        // module's destructor, which runs after the timer resumes, are all counted.
        state.PauseTiming();
        dm.closeAll();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenDataModuleLargeServer)->Unit(benchmark::kMillisecond)->Iterations(5);

// ---- a write-off over a history of lines ------------------------------------------------
// `InvoicePosting::writeOff` (the header's lock and checks, the card, the line, the header and
// the client total in one transaction) on a working and a reference schema of their own,
// 500 cards and a history of N lines in N / 10 invoices, against the same transaction sent
// through libpq with prepared statements. Every look-up is by key, so the time should not
// follow the history's length. The two schemas are generated once per size.
constexpr int kWriteOffCards = 500;

// Stands for one history size: the constructor makes both schemas, points the aliases at them
// through activate(), and generates tables and rows only if the working schema has no Rashod yet.
// Lines written by earlier runs therefore stay in the history.
struct ServerShop
{
    QString work, ref;
    qint64 invoices = 0;
    QTemporaryDir root;

    explicit ServerShop(qint64 lines)
    {
        work = QStringLiteral("bench_wo_%1").arg(lines);
        ref = QStringLiteral("bench_wo_ref_%1").arg(lines);
        // At least one invoice is kept because invoice() divides by this number: 10000 lines give
        // 1000 invoices, while 5 lines would give 0 without the lower bound.
        invoices = std::max<qint64>(1, lines / 10);
        for (const QString &schema : {work, ref})
            BENCH_OK(Session::instance().createStore(at(schema)));
        // The aliases have to be set before the two connection() calls below, which find the new
        // schemas by alias name.
        activate();
        auto vespera = *Session::instance().connection(QStringLiteral("Vespera"));
        if (vespera->tableExists("Rashod"))
            return;
        auto vado = *Session::instance().connection(QStringLiteral("Vado"));
        for (const auto &[db, c] :
             {std::pair{data::Db::Vado, vado}, std::pair{data::Db::Vespera, vespera}}) {
            for (const TableDef &t : data::tablesOf(db))
                BENCH_OK(c->createTable(t, true));
        }
        // The history, written set-based: generating it row by row would take longer than
        // the measurement.
        RawPg raw(work);
        const QByteArray n = QByteArray::number(lines), inv = QByteArray::number(invoices),
                         cards = QByteArray::number(kWriteOffCards);
        const QList<QByteArray> fill = {
            "INSERT INTO " + ref.toUtf8() +
                ".met (kod, name, m) VALUES (1, 'Наличные', 'T'), "
                "(2, 'Безналичные', 'F')",
            "INSERT INTO " + ref.toUtf8() +
                ".klient_ (kod, name, rashod) SELECT g, 'Клиент', 0 FROM generate_series(1, 100) g",
            "INSERT INTO karta (kod, kod_tovar, kod_kategorii, name, cena, cena_pokup, "
            "cena_prodag, nds, no, kol_all, kol_skladn1, sum_skladn1, kol_skladn2, sum_skladn2, "
            "rashod_kol_skladn1, rashod_sum_skladn1, rashod_kol_skladn2, rashod_sum_skladn2, "
            "ostatok_kol_skladn1, ostatok_sum_skladn1, ostatok_kol_skladn2, ostatok_sum_skladn2, "
            "old) SELECT g, g, 1, 'Товар', 10 + g % 90, 7, 10 + g % 90, 20, 0, 1e9, 0, 0, 1e9, "
            "7e9, 0, 0, 0, 0, 0, 0, 1e9, 7e9, 0 FROM generate_series(1, " +
                cards + ") g",
            "INSERT INTO naklad (kod, kod_klienta, met, oplata, operator, data, kodporuch, "
            "sum_pokupki, sum_prodagi, sumskid, dohod, np3bazasum, np3sum, np5bazasum, np5sum, "
            "nds10, sumn10nds, nds20, sumn20nds, sum0nds) SELECT g, 1 + g % 100, 1 + g % 2, 0, "
            "1, DATE '2026-12-01', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 FROM "
            "generate_series(1, " +
                inv + ") g",
            "INSERT INTO rashod (kod, kod_nakladnoi, kod_tovar, kod_tovar1, kol, cena, sum, name, "
            "met, oplata, operator) SELECT g, 1 + g % " +
                inv + ", 1 + g % " + cards + ", 1 + g % " + cards +
                ", 1, 10, 10, 'Товар', 1, 0, 1 FROM generate_series(1, " + n + ") g",
            "SELECT setval('rashod_numbering', " + n + ")",
            "SELECT setval('naklad_numbering', " + inv + ")",
            "SELECT setval('karta_numbering', " + cards + ")",
            "ANALYZE"};
        for (const QByteArray &sql : fill) {
            PGresult *r = PQexec(raw.pg, sql.constData());
            // The inserts and ANALYZE answer PGRES_COMMAND_OK, the setval selects PGRES_TUPLES_OK.
            // Anything else ends the program, since timings over a partly filled history would
            // mean nothing.
            if (PQresultStatus(r) != PGRES_COMMAND_OK && PQresultStatus(r) != PGRES_TUPLES_OK) {
                std::fprintf(stderr, "%s\n", PQresultErrorMessage(r));
                std::abort();
            }
            PQclear(r);
        }
    }

    // The environment variable and the aliases are shared by the whole process, so a shop has to
    // be activated again before use once another size or another benchmark has changed them.
    void activate()
    {
        qputenv("KESTREL_ROOT", root.path().toUtf8());
        Session &s = Session::instance();
        s.defineAlias(QStringLiteral("Vespera"), {QStringLiteral("PATH=") + at(work)});
        s.defineAlias(QStringLiteral("Vado"), {QStringLiteral("PATH=") + at(ref)});
        auto key = platform::SettingsStore::instance().openKey(data::Options::keyFor(1), true);
        if (!key.writeBool(QStringLiteral("CheckBoxNakladSumKlientChecked"), true) ||
            !key.writeBool(QStringLiteral("CheckBoxGurnalChecked"), false))
            std::fprintf(stderr, "the sales options could not be set\n");
    }

    // Invoices and cards taken in turn, spread over the whole history.
    qint64 invoice(qint64 i) const { return 1 + (i * 7919) % invoices; }
    // Runs through cards 1 to 500 in turn, so 500 write-offs pass before a card comes up again; i
    // = 500 gives card 1.
    static qint64 card(qint64 i) { return 1 + i % kWriteOffCards; }
};

// Keeps one shop per history size for the life of the process, so repeated calls of a benchmark
// function do not prepare it again. The shop is activated on every call because another size may
// have been used in between.
ServerShop &serverShop(const benchmark::State &state)
{
    static std::map<qint64, std::unique_ptr<ServerShop>> shops;
    auto &s = shops[state.range(0)];
    if (!s)
        s = std::make_unique<ServerShop>(state.range(0));
    s->activate();
    return *s;
}

void BM_WriteOffServer(benchmark::State &state)
{
    ServerShop &shop = serverShop(state);
    // Opened after serverShop(), because openStore() is given no location and depends on the
    // aliases that activate() has set.
    auto store = *sales::InvoiceTotals::openStore();
    const sales::SalesContext context{1, QStringLiteral("Оператор"), 1, 1};
    qint64 i = 0;
    for (auto _ : state) {
        ++i;
        sales::InvoicePosting posting(*store, context);
        if (auto s = posting.writeOff(shop.invoice(i), ServerShop::card(i), 1); !s) {
            state.SkipWithError(qPrintable(s.error()));
            break;
        }
    }
}
// The two sizes differ a hundredfold; close times for both show that the cost does not follow the
// length of the history. The raw counterpart uses the same pair.
BENCHMARK(BM_WriteOffServer)->Unit(benchmark::kMillisecond)->Arg(10000)->Arg(1000000);

// The same transaction through libpq: the header locked and read, the manufacturing mark
// counted, the card locked and read, the line inserted, the card, the header and the client
// total written.
void BM_WriteOffRawLibpq(benchmark::State &state)
{
    ServerShop &shop = serverShop(state);
    RawPg raw(shop.work);
    // The search path covers the working schema only, so the client table has to be named with its
    // schema. Both schemas are in one database, so one transaction covers them.
    const QByteArray vado = shop.ref.toUtf8();
    const QList<std::pair<const char *, QByteArray>> statements = {
        {"head", "SELECT operator, kodporuch, kod_klienta, met FROM naklad WHERE kod = $1 FOR "
                 "UPDATE"},
        {"busy", "SELECT count(*) FROM prodcust WHERE nakladnaj = $1 AND coalesce(met_raznoski, "
                 "0) <> 0"},
        {"card", "SELECT cena, cena_pokup, cena_prodag, nds, kod_tovar, kod_kategorii, name, "
                 "kol_skladn2, rashod_kol_skladn2 FROM karta WHERE kod = $1 FOR UPDATE"},
        {"line", "INSERT INTO rashod (kod_nakladnoi, kol, cena, sum, kod_kateg, kod_tovar, "
                 "kod_tovar1, name, nds, cena_pokup, sum_pokup, cena_prodagi, sum_prodag, met, "
                 "oplata, operator) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, "
                 "$13, $14, 0, 1) RETURNING kod"},
        {"upcard", "UPDATE karta SET rashod_kol_skladn2 = $1, ostatok_kol_skladn2 = $2 WHERE kod "
                   "= $3"},
        {"uphead", "UPDATE naklad SET sum_pokupki = sum_pokupki + $1, sum_prodagi = sum_prodagi "
                   "+ $2, sumskid = sumskid + $2 WHERE kod = $3"},
        {"upclient", "UPDATE " + vado + ".klient_ SET rashod = rashod + $1 WHERE kod = $2"}};
    for (const auto &[name, sql] : statements)
        PQclear(PQprepare(raw.pg, name, sql.constData(), 0, nullptr));
    // The arguments are taken by value, which keeps their bytes alive while `values` points into
    // them. The caller owns the returned result and must clear it.
    const auto run = [&](const char *name, QList<QByteArray> args) {
        std::vector<const char *> values;
        for (const QByteArray &a : args)
            values.push_back(a.constData());
        return PQexecPrepared(raw.pg, name, int(values.size()), values.data(), nullptr, nullptr, 0);
    };
    qint64 i = 1000000;
    for (auto _ : state) {
        ++i;
        const QByteArray inv = QByteArray::number(shop.invoice(i)),
                         card = QByteArray::number(ServerShop::card(i));
        // The explicit transaction holds the row locks taken by the two FOR UPDATE reads until
        // COMMIT.
        PQclear(PQexec(raw.pg, "BEGIN"));
        PGresult *h = run("head", {inv});
        // The values are copied into byte arrays because the pointers from PQgetvalue die with the
        // result cleared on the next line.
        const QByteArray client = PQgetvalue(h, 0, 2), method = PQgetvalue(h, 0, 3);
        PQclear(h);
        PQclear(run("busy", {inv}));
        PGresult *c = run("card", {card});
        // The column numbers follow the select list of "card", so the two must change together.
        // `out` is the quantity already issued plus the one piece written off now.
        const double cena = std::atof(PQgetvalue(c, 0, 0)), cost = std::atof(PQgetvalue(c, 0, 1)),
                     price = std::atof(PQgetvalue(c, 0, 2)), kol = std::atof(PQgetvalue(c, 0, 7)),
                     out = std::atof(PQgetvalue(c, 0, 8)) + 1;
        const QByteArray line[] = {PQgetvalue(c, 0, 4), PQgetvalue(c, 0, 5), PQgetvalue(c, 0, 6),
                                   PQgetvalue(c, 0, 3)};
        PQclear(c);
        // Seventeen significant digits carry a double through text unchanged. The default six
        // would turn a remainder of 999999999 into 1e+09.
        const auto num = [](double v) { return QByteArray::number(v, 'g', 17); };
        // The quantity is 1, so each sum repeats its price. The card's own number goes into
        // kod_tovar, while the goods code read from the card goes into kod_tovar1.
        PQclear(run("line", {inv, "1", num(cena), num(cena), line[1], card, line[0], line[2],
                             line[3], num(cost), num(cost), num(price), num(price), method}));
        // Writes absolute values computed from the row read above, which is correct only because
        // that row is still locked. A fresh card goes from 0 issued to 1, leaving 999999999. The
        // header and client totals are added to inside SQL instead.
        PQclear(run("upcard", {num(out), num(kol - out), card}));
        PQclear(run("uphead", {num(cost), num(price), inv}));
        PQclear(run("upclient", {num(price), client}));
        PGresult *r = PQexec(raw.pg, "COMMIT");
        if (PQresultStatus(r) != PGRES_COMMAND_OK)
            state.SkipWithError(PQresultErrorMessage(r));
        PQclear(r);
    }
}
BENCHMARK(BM_WriteOffRawLibpq)->Unit(benchmark::kMillisecond)->Arg(10000)->Arg(1000000);

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Without a server the program says so and returns 0, so a run over all the benchmarks does
    // not count it as a failure.
    if (server().isEmpty()) {
        std::fprintf(stderr, "KESTREL_BENCH_PG is not set: no server to measure\n");
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
