// The server store beside the same work done straight through libpq in the same run, on a
// server named by KESTREL_BENCH_PG (a libpq URI without schema; scripts/bench.sh starts a
// private one). The million-row table and the large installation are copied there once.
//
//   KESTREL_BENCH_PG='postgresql:///kestrel_test?host=/tmp/pg&user=kestrel' build/bench/pg_bench
#include "benchcheck.h"
#include "largeinstallation.h"
#include "pagefrommiddle.h"

#include "data/datamodule.h"
#include "engine/connection.h"
#include "engine/session.h"
#include "engine/table.h"
#include "setup/installer.h"
#include "setup/storecopy.h"

#include <QApplication>

#include <benchmark/benchmark.h>
#include <libpq-fe.h>

using namespace kestrel;
using namespace kestrel::engine;

namespace {

QString server()
{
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
        PQclear(PQexec(pg, QStringLiteral("SET synchronous_commit = on; SET search_path TO \"%1\"")
                               .arg(schema)
                               .toUtf8()
                               .constData()));
    }
    ~RawPg() { PQfinish(pg); }
};

TableDef cardDef(const QString &name)
{
    using namespace def;
    TableDef d;
    d.name = name;
    d.fields = {autoinc("Kod"), flt("Kod_Tovara"), str("Name", 100), money("Cena_Prodagi"),
                flt("Kol"),     date("Data"),      logical("Legal")};
    for (int i = 0; i < 28; ++i)
        d.fields.append(flt(QStringLiteral("F%1").arg(i)));
    d.primaryKey = {"Kod"};
    d.indexes = {index("Name", {"Name"}), index("Tovar", {"Kod_Tovara"})};
    return d;
}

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
        BENCH_OK(t.fieldByName("Kod_Tovara").setValue(++i));
        BENCH_OK(t.fieldByName("Kol").setValue(1.0));
        BENCH_OK(t.fieldByName("Cena_Prodagi").setValue(10.5));
        if (!t.post())
            state.SkipWithError("post failed");
    }
}
BENCHMARK(BM_PostServer)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_PostRawLibpq(benchmark::State &state)
{
    auto conn = writeStore();
    RawPg raw("bench_write");
    int i = 0;
    for (auto _ : state) {
        const QByteArray code = QByteArray::number(++i);
        const char *values[] = {"Строка", code.constData(), "1", "10.5"};
        PGresult *r = PQexecParams(raw.pg,
                                   "INSERT INTO rashod (name, kod_tovara, kol, cena_prodagi) "
                                   "VALUES ($1,$2,$3,$4) RETURNING rowid",
                                   4, nullptr, values, nullptr, nullptr, 0);
        if (PQresultStatus(r) != PGRES_TUPLES_OK)
            state.SkipWithError(PQresultErrorMessage(r));
        PQclear(r);
    }
}
BENCHMARK(BM_PostRawLibpq)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// ---- a million rows ---------------------------------------------------------------------

const int MillionRows = bench::millionRows();

QString millionSchema()
{
    const QString schema = QStringLiteral("bench_rows_%1").arg(MillionRows);
    auto c = *Session::instance().createStore(at(schema));
    if (c->tableExists("Karta")) {
        auto n = c->scalar("SELECT COUNT(*) FROM Karta");
        if (n && n->toInt() == MillionRows)
            return schema;
        BENCH_OK(c->dropTable("Karta"));
    }
    BENCH_OK(c->createTable(cardDef("Karta")));
    Transaction tx(*c, Connection::Isolation::RowLocks);
    BENCH_OK(tx.status());
    constexpr int PerStatement = 500;
    QString sql = QStringLiteral("INSERT INTO Karta (Kod_Tovara, Name, Kol) VALUES ");
    QStringList marks(PerStatement, QStringLiteral("(?,?,?)"));
    const QString full = sql + marks.join(u',');
    QVariantList params;
    for (int i = 0; i < MillionRows; ++i) {
        params << i
               << QStringLiteral("Товар %1").arg(qint64(i) * 7919 % MillionRows, 7, 10, QChar(u'0'))
               << 1.0;
        if (params.size() == 3 * PerStatement) {
            BENCH_OK(c->exec(full, params));
            params.clear();
        }
    }
    if (!params.isEmpty())
        BENCH_OK(
            c->exec(sql + QStringList(int(params.size() / 3), QStringLiteral("(?,?,?)")).join(u','),
                    params));
    BENCH_OK(tx.commit());
    BENCH_OK(c->exec("ANALYZE Karta"));
    return schema;
}

void BM_PageFromMiddleServer(benchmark::State &state)
{
    bench::pageFromMiddle(state, at(millionSchema()));
}
BENCHMARK(BM_PageFromMiddleServer)->Unit(benchmark::kMicrosecond);

void BM_PageFromMiddleRawLibpq(benchmark::State &state)
{
    const QString schema = millionSchema();
    RawPg raw(schema);
    const QByteArray key =
        QStringLiteral("Товар %1").arg(MillionRows / 2, 7, 10, QChar('0')).toUtf8();
    const char *values[] = {key.constData()};
    PQclear(
        PQprepare(raw.pg, "page",
                  "SELECT * FROM karta WHERE name >= $1 ORDER BY name NULLS FIRST, rowid LIMIT 50",
                  1, nullptr));
    for (auto _ : state) {
        PGresult *r = PQexecPrepared(raw.pg, "page", 1, values, nullptr, nullptr, 0);
        if (PQntuples(r) != 50)
            state.SkipWithError("short page");
        for (int row = 0; row < PQntuples(r); ++row)
            for (int c = 0; c < PQnfields(r); ++c)
                benchmark::DoNotOptimize(PQgetvalue(r, row, c));
        PQclear(r);
    }
}
BENCHMARK(BM_PageFromMiddleRawLibpq)->Unit(benchmark::kMicrosecond);

void BM_PageBeforeMiddleServer(benchmark::State &state)
{
    bench::pageFromMiddle(state, at(millionSchema()), false);
}
BENCHMARK(BM_PageBeforeMiddleServer)->Unit(benchmark::kMicrosecond);

void BM_PageBeforeMiddleRawLibpq(benchmark::State &state)
{
    const QString schema = millionSchema();
    RawPg raw(schema);
    const QByteArray key =
        QStringLiteral("Товар %1").arg(MillionRows / 2, 7, 10, QChar('0')).toUtf8();
    const char *values[] = {key.constData()};
    PQclear(PQprepare(
        raw.pg, "before",
        "SELECT * FROM karta WHERE name < $1 ORDER BY name DESC NULLS LAST, rowid DESC LIMIT 50", 1,
        nullptr));
    for (auto _ : state) {
        PGresult *r = PQexecPrepared(raw.pg, "before", 1, values, nullptr, nullptr, 0);
        if (PQntuples(r) != 50)
            state.SkipWithError("short page");
        for (int row = 0; row < PQntuples(r); ++row)
            for (int c = 0; c < PQnfields(r); ++c)
                benchmark::DoNotOptimize(PQgetvalue(r, row, c));
        PQclear(r);
    }
}
BENCHMARK(BM_PageBeforeMiddleRawLibpq)->Unit(benchmark::kMicrosecond);

// ---- the large installation on the server ------------------------------------------------

void largeOnServer()
{
    bench::largeRoot();
    auto probe = Session::instance().createStore(at("vespera_1"));
    BENCH_OK(probe);
    if ((*probe)->tableExists("Rashod"))
        return;
    // An earlier copy that did not finish: the schemas go, and the copy starts afresh.
    for (const char *schema : {"vado", "vespera_1", "buhbrd", "account"})
        BENCH_OK((*probe)->exec(QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE").arg(schema)));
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
        state.PauseTiming();
        dm.closeAll();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenDataModuleLargeServer)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (server().isEmpty()) {
        std::fprintf(stderr, "KESTREL_BENCH_PG is not set: no server to measure\n");
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
