// Searches for a part of a name on a busy shop's five years (the large installation: 100,000
// goods, 300,000 cards, 3,030 clients), through the search indexes of the stores: the goods
// directory, the sales counter's cards and the client directory, each until its first page of
// 50 rows is read, beside the same query through the same index written by hand (raw SQLite,
// or libpq on the server copy) in the same run, and beside the old query that reads every row.
// Then what the indexes cost the writes: a write-off and a new goods row with the search
// triggers (the server's index) and without them.
//
//   build/bench/contains_search_bench                       # the folder installation
//   KESTREL_BENCH_PG='postgresql:///kestrel_test?host=…&user=kestrel'
//   build/bench/contains_search_bench
//
// The server copy is the one `kestrel-setup --copy-to` (or pg_bench) made of the large
// installation: schemas vado and vespera_1.
#include "benchcheck.h"
#include "largeinstallation.h"

#include "data/datamodule.h"
#include "data/filterstate.h"
#include "engine/connection.h"
#include "engine/session.h"
#include "engine/table.h"
#include "platform/paths.h"
#include "setup/installer.h"

#include <QApplication>
#include <QDir>

#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <sqlite3.h>

#include <functional>

using namespace kestrel;

namespace {

constexpr int kPage = 50;

// Typed in lower case, as the operator would; taken in turn, so that no search finds the
// cursor already in place. The last matches nothing: the old query read the whole table.
const char *const kGoodsWords[] = {"персик", "стакан",  "кабель",
                                   "сметан", "гусиные", "синхрофазотрон"};
const char *const kCardWords[] = {"мастер", "золотой", "эконом", "урожай", "профи", "лесной"};
const char *const kClientWords[] = {"альфа", "торг 1", "ооо", "магазин", "плюс", "вектор"};

enum class Search { Goods, Cards, Clients };

template<size_t N> QString wordOf(const char *const (&words)[N], int i)
{
    return QString::fromUtf8(words[i % N]);
}

QString word(Search what, int i)
{
    switch (what) {
    case Search::Goods:
        return wordOf(kGoodsWords, i);
    case Search::Cards:
        return wordOf(kCardWords, i);
    case Search::Clients:
        break;
    }
    return wordOf(kClientWords, i);
}

QString server()
{
    return qEnvironmentVariable("KESTREL_BENCH_PG");
}

QString at(const QString &schema)
{
    const QString s = server();
    return s + (s.contains(u'?') ? u'&' : u'?') + QStringLiteral("schema=") + schema;
}

// ---- the program ------------------------------------------------------------------------

data::DataModule &folderModule()
{
    static data::DataModule *dm = [] {
        bench::largeRoot();
        auto *m = new data::DataModule;
        BENCH_OK(
            m->connectDatabases(setup::Installer::workingDir(), setup::Installer::referenceDir()));
        m->openAll(nullptr, 1);
        return m;
    }();
    return *dm;
}

data::DataModule &serverModule()
{
    static data::DataModule *dm = [] {
        auto *m = new data::DataModule;
        BENCH_OK(m->connectDatabases(at("vespera_1"), at("vado")));
        m->openAll(nullptr, 1);
        return m;
    }();
    return *dm;
}

const char *viewOf(Search what)
{
    return what == Search::Goods ? "Tovar" : what == Search::Cards ? "KartaOborot" : "Klient_";
}

int applySearch(data::DataModule &dm, Search what, const QString &text);
engine::Connection &store(bool onServer, const char *db);

// Sets the search as the windows do (the goods directory in its own name order, not following
// the category) and reads the first page as a grid does: when the view says it was filtered
// again, from the rows the filter's read brought. `text` empty turns the search off.
int searchFirstPage(data::DataModule &dm, Search what, const QString &text)
{
    engine::Table *t = dm.table(QLatin1String(viewOf(what)));
    int rows = -1;
    const QMetaObject::Connection grid = QObject::connect(t, &engine::Table::layoutChanged, [&] {
        rows = int(t->page(engine::Bookmark(), kPage, true, true).size());
    });
    const int read = applySearch(dm, what, text);
    QObject::disconnect(grid);
    return read < 0 ? read : rows;
}

int applySearch(data::DataModule &dm, Search what, const QString &text)
{
    data::FilterState &f = dm.filterState();
    const bool on = !text.isEmpty();
    switch (what) {
    case Search::Goods:
        f.goodsSearchOn = on;
        f.goodsSearchText = text;
        break;
    case Search::Cards:
        f.nameFilterOn = on;
        f.nameText = text;
        break;
    case Search::Clients:
        f.clientSearchOn = on;
        f.clientSearchLabel = QStringLiteral(">>Имя==>");
        f.clientSearchText = text;
        break;
    }
    return dm.applyFilter(QLatin1String(viewOf(what))) ? 0 : -1;
}

void byProgram(benchmark::State &state, data::DataModule &dm, Search what, bool search)
{
    engine::Table *t = dm.table(QLatin1String(viewOf(what)));
    if (!t || !t->isActive()) {
        state.SkipWithError("the view is not open");
        return;
    }
    if (what == Search::Goods) {
        t->setMasterSource(nullptr);
        BENCH_OK(t->setIndexName(QStringLiteral("Name_")));
    }
    t->setStartReadSize(kPage);
    int i = 0;
    int rows = 0;
    for (auto _ : state) {
        if (!search) {
            // The page before a search: the operator turns a search off and the view is read
            // again without it.
            state.PauseTiming();
            (void)applySearch(dm, what, word(what, i++));
            state.ResumeTiming();
        }
        rows = searchFirstPage(dm, what, search ? word(what, i++) : QString());
        if (rows < 0) {
            state.SkipWithError("the filter failed");
            return;
        }
    }
    (void)searchFirstPage(dm, what, QString());
    state.counters["rows"] = rows;
}

// ---- the store alone: the condition it makes, in the page's statement ----------------------

struct PageQuery
{
    const char *table;
    const char *field;
    const char *head; ///< up to the search's condition
    const char *tail; ///< the order and the page's bound
};

PageQuery pageQuery(Search what, bool onServer)
{
    switch (what) {
    case Search::Goods:
        return {"Tovar", "Name", "SELECT rowid, * FROM Tovar WHERE ",
                onServer ? " ORDER BY lower(Name) NULLS FIRST, rowid LIMIT 50"
                         : " ORDER BY Name COLLATE UNOCASE, rowid LIMIT 50"};
    case Search::Cards:
        return {"Karta", "NAME",
                "SELECT rowid, * FROM Karta WHERE (COALESCE(Ostatok_Kol_SkladN1, 0) + "
                "COALESCE(Ostatok_Kol_SkladN2, 0)) <> 0 AND ",
                onServer ? " ORDER BY Kod_Kategorii NULLS FIRST, NAME NULLS FIRST, rowid LIMIT 50"
                         : " ORDER BY Kod_Kategorii, NAME, rowid LIMIT 50"};
    case Search::Clients:
        break;
    }
    return {"Klient_", "NAME", "SELECT rowid, * FROM Klient_ WHERE ",
            onServer ? " ORDER BY NAME NULLS FIRST, rowid LIMIT 50"
                     : " ORDER BY NAME, rowid LIMIT 50"};
}

void byStore(benchmark::State &state, bool onServer, Search what)
{
    engine::Connection &c = store(onServer, what == Search::Cards ? "Vespera" : "Vado");
    const PageQuery q = pageQuery(what, onServer);
    int i = 0;
    int rows = 0;
    for (auto _ : state) {
        const auto term =
            c.contains(QLatin1String(q.table), QLatin1String(q.field), word(what, i++));
        rows = 0;
        BENCH_OK(c.forEach(QLatin1String(q.head) + term.sql + QLatin1String(q.tail), term.params,
                           [&rows](const QVariantList &r) {
                               benchmark::DoNotOptimize(r.size());
                               ++rows;
                               return true;
                           }));
    }
    state.counters["rows"] = rows;
}

// ---- raw SQLite ---------------------------------------------------------------------------

void rawUpper(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const QByteArray up =
        QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(argv[0])),
                          sqlite3_value_bytes(argv[0]))
            .toUpper()
            .toUtf8();
    sqlite3_result_text(ctx, up.constData(), int(up.size()), SQLITE_TRANSIENT);
}

int rawNoCase(void *, int na, const void *a, int nb, const void *b)
{
    return QString::fromUtf8(static_cast<const char *>(a), na)
        .compare(QString::fromUtf8(static_cast<const char *>(b), nb), Qt::CaseInsensitive);
}

// The working store with the reference store attached, read only, with the same upper() and
// collation the program registers.
class RawSqlite
{
public:
    RawSqlite()
    {
        bench::largeRoot();
        const auto file = [](const QString &dir) {
            return QDir(platform::Paths::map(dir)).filePath(QStringLiteral("kestrel.sqlite"));
        };
        sqlite3_open_v2(file(setup::Installer::workingDir()).toUtf8().constData(), &m_db,
                        SQLITE_OPEN_READONLY, nullptr);
        sqlite3_create_function(m_db, "upper", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                rawUpper, nullptr, nullptr);
        sqlite3_create_collation(m_db, "UNOCASE", SQLITE_UTF8, nullptr, rawNoCase);
        const QByteArray attach =
            "ATTACH DATABASE '" + file(setup::Installer::referenceDir()).toUtf8() + "' AS Vado";
        sqlite3_exec(m_db, attach.constData(), nullptr, nullptr, nullptr);
    }
    ~RawSqlite() { sqlite3_close(m_db); }
    sqlite3 *db() const { return m_db; }

private:
    sqlite3 *m_db = nullptr;
};

// The first page by hand: through the index (`indexed`), or reading every row.
QByteArray rawSqliteQuery(Search what, bool indexed)
{
    const QByteArray fts = what == Search::Goods   ? "Vado.\"kestrel_search.Tovar.Name\""
                           : what == Search::Cards ? "\"kestrel_search.Karta.NAME\""
                                                   : "Vado.\"kestrel_search.Klient_.NAME\"";
    const QByteArray ftsName = what == Search::Goods   ? "\"kestrel_search.Tovar.Name\""
                               : what == Search::Cards ? "\"kestrel_search.Karta.NAME\""
                                                       : "\"kestrel_search.Klient_.NAME\"";
    const QByteArray column = what == Search::Goods ? "Name" : "NAME";
    const QByteArray cond =
        indexed
            ? QByteArray("rowid IN (SELECT rowid FROM " + fts + " WHERE " + ftsName + " MATCH ?)")
            : QByteArray("instr(upper(COALESCE(" + column + ", '')), upper(?)) > 0");
    switch (what) {
    case Search::Goods:
        return "SELECT rowid, * FROM Vado.Tovar WHERE " + cond +
               " ORDER BY Name COLLATE UNOCASE, rowid LIMIT 50";
    case Search::Cards:
        return "SELECT rowid, * FROM Karta WHERE (COALESCE(Ostatok_Kol_SkladN1, 0) + "
               "COALESCE(Ostatok_Kol_SkladN2, 0)) <> 0 AND " +
               cond + " ORDER BY Kod_Kategorii, NAME, rowid LIMIT 50";
    case Search::Clients:
        break;
    }
    return "SELECT rowid, * FROM Vado.Klient_ WHERE " + cond + " ORDER BY NAME, rowid LIMIT 50";
}

void byRawSqlite(benchmark::State &state, Search what, bool indexed)
{
    static RawSqlite raw;
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(raw.db(), rawSqliteQuery(what, indexed).constData(), -1, &st, nullptr) !=
        SQLITE_OK) {
        state.SkipWithError(sqlite3_errmsg(raw.db()));
        return;
    }
    int i = 0;
    int rows = 0;
    for (auto _ : state) {
        const QString text = word(what, i++);
        const QByteArray bound =
            indexed ? '"' + text.toUpper().replace(u'"', QStringLiteral("\"\"")).toUtf8() + '"'
                    : text.toUtf8();
        sqlite3_bind_text(st, 1, bound.constData(), int(bound.size()), SQLITE_TRANSIENT);
        rows = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            for (int c = 0; c < sqlite3_column_count(st); ++c)
                benchmark::DoNotOptimize(sqlite3_column_text(st, c));
            ++rows;
        }
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    state.counters["rows"] = rows;
}

// ---- raw libpq ----------------------------------------------------------------------------

// By hand, as the store says it: the rows the index finds fetched by their place, for the
// goods and the clients, whose words few rows hold; the cards' words thousands of cards hold,
// so their order is walked.
QByteArray rawPgQuery(Search what, bool indexed)
{
    const QByteArray table = what == Search::Goods   ? "vado.tovar"
                             : what == Search::Cards ? "vespera_1.karta"
                                                     : "vado.klient_";
    const QByteArray like = "upper(COALESCE(name, '')) LIKE $1 ESCAPE '!'";
    const QByteArray cond =
        !indexed ? QByteArray("strpos(upper(COALESCE(name, '')), upper($1)) > 0")
        : what == Search::Cards
            ? like
            : QByteArray("ctid = ANY(ARRAY(SELECT ctid FROM " + table + " WHERE " + like + "))");
    switch (what) {
    case Search::Goods:
        return "SELECT * FROM vado.tovar WHERE " + cond +
               " ORDER BY lower(name) NULLS FIRST, rowid LIMIT 50";
    case Search::Cards:
        return "SELECT * FROM vespera_1.karta WHERE (COALESCE(ostatok_kol_skladn1, 0) + "
               "COALESCE(ostatok_kol_skladn2, 0)) <> 0 AND " +
               cond + " ORDER BY kod_kategorii NULLS FIRST, name NULLS FIRST, rowid LIMIT 50";
    case Search::Clients:
        break;
    }
    return "SELECT * FROM vado.klient_ WHERE " + cond +
           " ORDER BY name NULLS FIRST, rowid LIMIT 50";
}

void byRawLibpq(benchmark::State &state, Search what, bool indexed)
{
    PGconn *pg = PQconnectdb(server().toUtf8().constData());
    if (PQstatus(pg) != CONNECTION_OK) {
        state.SkipWithError(PQerrorMessage(pg));
        PQfinish(pg);
        return;
    }
    PQclear(PQprepare(pg, "q", rawPgQuery(what, indexed).constData(), 1, nullptr));
    int i = 0;
    int rows = 0;
    for (auto _ : state) {
        const QString text = word(what, i++);
        // The words hold no "%", "_" or "!": the pattern is the upper case between wildcards.
        const QByteArray bound = indexed ? '%' + text.toUpper().toUtf8() + '%' : text.toUtf8();
        const char *values[] = {bound.constData()};
        PGresult *r = PQexecPrepared(pg, "q", 1, values, nullptr, nullptr, 0);
        if (PQresultStatus(r) != PGRES_TUPLES_OK) {
            state.SkipWithError(PQresultErrorMessage(r));
            PQclear(r);
            break;
        }
        rows = PQntuples(r);
        for (int row = 0; row < rows; ++row)
            for (int c = 0; c < PQnfields(r); ++c)
                benchmark::DoNotOptimize(PQgetvalue(r, row, c));
        PQclear(r);
    }
    PQfinish(pg);
    state.counters["rows"] = rows;
}

// ---- the benchmarks of the searches -------------------------------------------------------

void searches(const char *prefix, Search what)
{
    const std::string p = prefix;
    benchmark::RegisterBenchmark((p + "/Program").c_str(), [what](benchmark::State &s) {
        byProgram(s, folderModule(), what, true);
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((p + "/Store").c_str(), [what](benchmark::State &s) {
        byStore(s, false, what);
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((p + "/RawSqliteIndex").c_str(), [what](benchmark::State &s) {
        byRawSqlite(s, what, true);
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((p + "/RawSqliteEveryRow").c_str(), [what](benchmark::State &s) {
        byRawSqlite(s, what, false);
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((p + "/NoSearch").c_str(), [what](benchmark::State &s) {
        byProgram(s, folderModule(), what, false);
    })->Unit(benchmark::kMillisecond);
    if (server().isEmpty())
        return;
    benchmark::RegisterBenchmark((p + "/Server").c_str(), [what](benchmark::State &s) {
        byProgram(s, serverModule(), what, true);
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((p + "/ServerStore").c_str(), [what](benchmark::State &s) {
        byStore(s, true, what);
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((p + "/RawLibpqIndex").c_str(), [what](benchmark::State &s) {
        byRawLibpq(s, what, true);
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((p + "/RawLibpqEveryRow").c_str(), [what](benchmark::State &s) {
        byRawLibpq(s, what, false);
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((p + "/ServerNoSearch").c_str(), [what](benchmark::State &s) {
        byProgram(s, serverModule(), what, false);
    })->Unit(benchmark::kMillisecond);
}

// ---- what the indexes cost the writes -----------------------------------------------------

engine::Connection &store(bool onServer, const char *db)
{
    if (!onServer)
        folderModule();
    const QString name = QLatin1String(db);
    const QString location =
        onServer ? at(name == u"Vado" ? QStringLiteral("vado") : QStringLiteral("vespera_1"))
        : name == u"Vado" ? platform::Paths::map(setup::Installer::referenceDir())
                          : platform::Paths::map(setup::Installer::workingDir());
    // Kept for the run: the session hands a server store out without keeping it.
    static QHash<QString, std::shared_ptr<engine::Connection>> kept;
    if (!kept.contains(location)) {
        auto c = onServer ? engine::Session::instance().createStore(location)
                          : engine::Session::instance().connection(location);
        BENCH_OK(c);
        kept.insert(location, *c);
    }
    return *kept.value(location);
}

// Runs `work` with the search index of `table.field` in place or, for `without`, with it gone
// (the file store's triggers and table, the server's index), built again afterwards.
void withIndex(engine::Connection &c, const QString &table, const QString &field, bool without,
               const std::function<void()> &work)
{
    if (!without) {
        work();
        return;
    }
    const bool server = c.kind() == engine::Connection::Kind::Postgres;
    const QString name = QStringLiteral("kestrel_search.%1.%2").arg(table, field);
    if (server) {
        BENCH_OK(c.exec(QStringLiteral("DROP INDEX \"%1\"").arg(name.toLower())));
    } else {
        for (const char *t : {".insert", ".delete", ".update"})
            BENCH_OK(c.exec(QStringLiteral("DROP TRIGGER \"%1%2\"").arg(name, QLatin1String(t))));
        BENCH_OK(c.exec(QStringLiteral("DROP TABLE \"%1\"").arg(name)));
        BENCH_OK(c.exec(QStringLiteral("DROP VIEW \"%1.text\"").arg(name)));
    }
    c.invalidateSchema();
    work();
    c.invalidateSchema();
    BENCH_OK(c.createSearchIndex(table, field));
}

// A write-off as the stock rules write it: the card's remainder and a new sales line, one
// durable transaction. The card's name is left as it is, so its search index has no work.
void writeOff(benchmark::State &state, bool onServer, bool without)
{
    engine::Connection &c = store(onServer, "Vespera");
    auto card = c.scalar(QStringLiteral("SELECT Kod FROM Karta ORDER BY Ostatok_Kol_SkladN2 DESC "
                                        "LIMIT 1"));
    auto invoice = c.scalar(QStringLiteral("SELECT MAX(Kod) FROM Naklad"));
    BENCH_OK(card);
    BENCH_OK(invoice);
    withIndex(c, QStringLiteral("Karta"), QStringLiteral("NAME"), without, [&] {
        for (auto _ : state) {
            BENCH_OK(c.begin());
            BENCH_OK(c.write(QStringLiteral("UPDATE Karta SET Rashod_Kol_SkladN2 = "
                                            "Rashod_Kol_SkladN2 + 1, Ostatok_Kol_SkladN2 = "
                                            "Ostatok_Kol_SkladN2 - 1 WHERE Kod = ?"),
                             {*card}));
            BENCH_OK(c.insert(QStringLiteral("INSERT INTO Rashod (Kod_Nakladnoi, Kol, Cena, "
                                             "Kod_Tovar1, Name, KodPrihoda) SELECT ?, 1, "
                                             "Cena_Prodag, Kod_Tovar, NAME, Kod FROM Karta "
                                             "WHERE Kod = ?"),
                              {*invoice, *card}));
            BENCH_OK(c.commit());
        }
    });
}

// A new goods row, one durable transaction: its name goes into the search index.
void newGoods(benchmark::State &state, bool onServer, bool without)
{
    engine::Connection &c = store(onServer, "Vado");
    int i = 0;
    withIndex(c, QStringLiteral("Tovar"), QStringLiteral("Name"), without, [&] {
        for (auto _ : state) {
            BENCH_OK(c.begin());
            BENCH_OK(c.insert(QStringLiteral("INSERT INTO Tovar (Kateg_Tovara, Name, Ed_Izm, "
                                             "In_Pack, Cena1) VALUES (1, ?, 'шт', 10, 99)"),
                              {QStringLiteral("Шуруп оцинкованный 4x%1 \"Мастер\"").arg(++i)}));
            BENCH_OK(c.commit());
        }
    });
}

void writes(bool onServer)
{
    const std::string p = onServer ? "Server" : "Folder";
    for (const bool without : {false, true}) {
        const std::string how = without ? "/WithoutIndex" : "/WithIndex";
        benchmark::RegisterBenchmark(
            (p + "WriteOff" + how).c_str(),
            [onServer, without](benchmark::State &s) { writeOff(s, onServer, without); })
            ->Unit(benchmark::kMillisecond)
            ->Iterations(300);
        benchmark::RegisterBenchmark(
            (p + "NewGoods" + how).c_str(),
            [onServer, without](benchmark::State &s) { newGoods(s, onServer, without); })
            ->Unit(benchmark::kMillisecond)
            ->Iterations(300);
    }
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    searches("GoodsSearch", Search::Goods);
    searches("CardsSearch", Search::Cards);
    searches("ClientsSearch", Search::Clients);
    writes(false);
    if (!server().isEmpty())
        writes(true);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
