// The remainders of the sales counter over a busy shop's 300,000 stock cards: the card view
// `KartaOborot` with its remainder filter, alone and with the name search, until its first
// page of 50 rows is read. Each is compared with the same query on raw SQLite in the same run.
//
// The raw side registers the same Unicode upper() and UNOCASE collation the program does, so
// both run the same SQL over the same index; without them SQLite would neither fold Cyrillic
// nor use the index ordered by name.
#include "benchcheck.h"
#include "largeinstallation.h"

#include "data/datamodule.h"
#include "data/filterstate.h"
#include "engine/table.h"
#include "platform/paths.h"
#include "setup/installer.h"

#include <QApplication>
#include <QDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

using namespace kestrel;

namespace {

constexpr int kPage = 50;

// Searched for in turn, so that no search finds the cursor already in place; typed in lower
// case as the operator would.
const char *const kWords[] = {"мастер", "золотой", "эконом", "урожай", "профи", "лесной"};

data::DataModule &dataModule()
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

int readFirstPage(engine::Table &cards)
{
    // As the grid does: the cursor goes to the first row, and the rows from it are read.
    if (!cards.first())
        return 0;
    return int(cards.page(cards.bookmark(), kPage, true, true).size());
}

void remaindersByEngine(benchmark::State &state, bool byName)
{
    data::DataModule &dm = dataModule();
    engine::Table *cards = dm.table(QStringLiteral("KartaOborot"));
    if (!cards || !cards->isActive()) {
        state.SkipWithError("KartaOborot is not open");
        return;
    }
    int i = 0;
    int rows = 0;
    for (auto _ : state) {
        data::FilterState &f = dm.filterState();
        f.nameFilterOn = byName;
        f.nameText = QString::fromUtf8(kWords[i++ % std::size(kWords)]);
        if (!dm.applyFilter(QStringLiteral("KartaOborot"))) {
            state.SkipWithError("the filter failed");
            return;
        }
        rows = readFirstPage(*cards);
    }
    state.counters["rows"] = rows;
    state.counters["cards"] = double(cards->recordCount());
}

void BM_KartaOborotRemainders(benchmark::State &state)
{
    remaindersByEngine(state, false);
}
BENCHMARK(BM_KartaOborotRemainders)->Unit(benchmark::kMillisecond);

void BM_KartaOborotNameSearch(benchmark::State &state)
{
    remaindersByEngine(state, true);
}
BENCHMARK(BM_KartaOborotNameSearch)->Unit(benchmark::kMillisecond);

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

class RawCards
{
public:
    RawCards()
    {
        bench::largeRoot();
        const QString file = QDir(platform::Paths::map(setup::Installer::workingDir()))
                                 .filePath(QStringLiteral("kestrel.sqlite"));
        sqlite3_open_v2(file.toUtf8().constData(), &m_db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_create_function(m_db, "upper", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                rawUpper, nullptr, nullptr);
        sqlite3_create_collation(m_db, "UNOCASE", SQLITE_UTF8, nullptr, rawNoCase);
    }
    ~RawCards() { sqlite3_close(m_db); }
    sqlite3 *db() const { return m_db; }

private:
    sqlite3 *m_db = nullptr;
};

void remaindersByRawSqlite(benchmark::State &state, bool byName)
{
    static RawCards raw;
    QByteArray sql = "SELECT rowid, * FROM Karta WHERE (COALESCE(\"Ostatok_Kol_SkladN1\", 0) + "
                     "COALESCE(\"Ostatok_Kol_SkladN2\", 0)) <> 0";
    if (byName)
        sql += " AND instr(upper(\"NAME\"), upper(?)) > 0";
    sql += " ORDER BY \"Kod_Kategorii\", \"NAME\", rowid LIMIT 50";
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(raw.db(), sql.constData(), -1, &st, nullptr) != SQLITE_OK) {
        state.SkipWithError(sqlite3_errmsg(raw.db()));
        return;
    }
    int i = 0;
    int rows = 0;
    for (auto _ : state) {
        const QByteArray word = kWords[i++ % std::size(kWords)];
        if (byName)
            sqlite3_bind_text(st, 1, word.constData(), int(word.size()), SQLITE_TRANSIENT);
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

void BM_KartaOborotRemaindersRaw(benchmark::State &state)
{
    remaindersByRawSqlite(state, false);
}
BENCHMARK(BM_KartaOborotRemaindersRaw)->Unit(benchmark::kMillisecond);

void BM_KartaOborotNameSearchRaw(benchmark::State &state)
{
    remaindersByRawSqlite(state, true);
}
BENCHMARK(BM_KartaOborotNameSearchRaw)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
