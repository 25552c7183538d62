// The remainders per goods of the sales counter over a busy shop's 300,000 stock cards: one
// page of 50 goods rows (the cards grouped by category, goods, name, price, unit and pack
// size) from the start, from the middle of the list by keyset, and under the name filter,
// read through sales::GoodsRemainders. Each is compared with the same statement on raw SQLite
// in the same run.
//
// The raw side registers the same Unicode upper() the program does, so that both fold
// Cyrillic the same way.
#include "benchcheck.h"
#include "largeinstallation.h"

#include "engine/connection.h"
#include "engine/session.h"
#include "platform/paths.h"
#include "sales/rules/goodsremainders.h"
#include "setup/installer.h"

#include <QCoreApplication>
#include <QDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

using namespace kestrel;

namespace {

// The raw statement spells this size out as LIMIT 50, with 51 keys in its inner query, so a change
// here has to be made there as well or the two sides read pages of different length.
constexpr int kPage = 50;
const char *const kWords[] = {"мастер", "золотой", "эконом", "урожай", "профи", "лесной"};

QString storeFile()
{
    return QDir(platform::Paths::map(setup::Installer::workingDir()))
        .filePath(QStringLiteral("kestrel.sqlite"));
}

// The static initialiser runs once, on the first call, and holds the connection until the process
// ends, which keeps the returned reference valid. largeRoot() comes first, ahead of the alias and
// the connection that point at the working directory.
engine::Connection &store()
{
    static std::shared_ptr<engine::Connection> c = [] {
        bench::largeRoot();
        engine::Session::instance().defineAlias(
            QStringLiteral("Vespera"),
            {QStringLiteral("PATH=") + platform::Paths::map(setup::Installer::workingDir())});
        auto conn = engine::Session::instance().connection(QStringLiteral("Vespera"));
        BENCH_OK(conn);
        return *conn;
    }();
    return *c;
}

// The row in the middle of the whole list, found once before the timing.
sales::GoodsRemainderRow middleRow()
{
    // Both middle-page benchmarks get this one cached row, so they resume from the same place in
    // the list.
    static const sales::GoodsRemainderRow row = [] {
        auto count = store().scalar(
            QStringLiteral("SELECT COUNT(*) FROM (SELECT 1 FROM Karta WHERE "
                           "(COALESCE(Ostatok_Kol_SkladN1, 0) + COALESCE(Ostatok_Kol_SkladN2, "
                           "0)) > 0 GROUP BY Kod_Kategorii, NAME, COALESCE(Kod_Tovar, 0), "
                           "COALESCE(Cena_Prodag, 0), COALESCE(Ci, ''), COALESCE(Orig_pak, 0))"));
        BENCH_OK(count);
        sales::GoodsRemainders r(store());
        std::optional<sales::GoodsRemainderRow> at;
        // Walks by pages of 1,000 to the middle; set-up only.
        for (qint64 left = count->toLongLong() / 2; left > 0; left -= 1000) {
            auto page = r.page(at, int(qMin<qint64>(left, 1000)));
            BENCH_OK(page);
            if (page->isEmpty())
                break;
            at = page->last();
        }
        return at.value_or(sales::GoodsRemainderRow{});
    }();
    return row;
}

void BM_GoodsRemaindersFirstPage(benchmark::State &state)
{
    // The rules object is made outside the loop, so the timing covers page() alone.
    sales::GoodsRemainders r(store());
    int rows = 0;
    for (auto _ : state) {
        auto page = r.page(std::nullopt, kPage);
        BENCH_OK(page);
        rows = int(page->size());
    }
    state.counters["rows"] = rows;
}
BENCHMARK(BM_GoodsRemaindersFirstPage)->Unit(benchmark::kMillisecond);

void BM_GoodsRemaindersMiddlePage(benchmark::State &state)
{
    // Fetched before the loop, because the first call walks half of the list.
    const sales::GoodsRemainderRow middle = middleRow();
    sales::GoodsRemainders r(store());
    int rows = 0;
    for (auto _ : state) {
        auto page = r.page(middle, kPage);
        BENCH_OK(page);
        rows = int(page->size());
    }
    state.counters["rows"] = rows;
}
BENCHMARK(BM_GoodsRemaindersMiddlePage)->Unit(benchmark::kMillisecond);

void BM_GoodsRemaindersNameFilter(benchmark::State &state)
{
    sales::GoodsRemainders r(store());
    int i = 0;
    int rows = 0;
    for (auto _ : state) {
        // The six words take turns, so successive passes filter by different names; the filter is
        // set inside the timing as part of the search.
        r.setNameFilter(QString::fromUtf8(kWords[i++ % std::size(kWords)]));
        auto page = r.page(std::nullopt, kPage);
        BENCH_OK(page);
        rows = int(page->size());
    }
    state.counters["rows"] = rows;
}
BENCHMARK(BM_GoodsRemaindersNameFilter)->Unit(benchmark::kMillisecond);

// ---- raw SQLite ---------------------------------------------------------------------------

void rawUpper(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    // NULL stays NULL, as with the built-in upper(), instead of turning into an empty string.
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const QByteArray up =
        QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(argv[0])),
                          sqlite3_value_bytes(argv[0]))
            .toUpper()
            .toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, since up is destroyed when the function
    // returns.
    sqlite3_result_text(ctx, up.constData(), int(up.size()), SQLITE_TRANSIENT);
}

// Selects the extra conditions of the raw statement and, with them, which parameters have to be
// bound.
enum class Raw { First, Middle, Name };

void rawPage(benchmark::State &state, Raw kind)
{
    store(); // the installation exists
    // Asked for in the middle case alone, so the other two do not pay for the walk.
    const sales::GoodsRemainderRow middle =
        kind == Raw::Middle ? middleRow() : sales::GoodsRemainderRow{};
    sqlite3 *db = nullptr;
    sqlite3_open_v2(storeFile().toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    // Replaces the built-in upper(), which folds ASCII letters only, on this connection.
    // SQLITE_DETERMINISTIC lets SQLite compute upper(?) once instead of for each card.
    sqlite3_create_function(db, "upper", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, rawUpper,
                            nullptr, nullptr);
    // The statement sales::GoodsRemainders runs: the next (category, name) pairs along the
    // cards' index, then their cards grouped.
    const QByteArray rem = "(COALESCE(Ostatok_Kol_SkladN1, 0) + COALESCE(Ostatok_Kol_SkladN2, 0))";
    // This condition goes into both the key query and the outer query, so a placeholder added to
    // it has to be bound twice.
    QByteArray where = "Kod_Kategorii IS NOT NULL AND NAME IS NOT NULL AND " + rem + " > 0";
    if (kind == Raw::Name)
        where += " AND instr(upper(NAME), upper(?)) > 0";
    QByteArray sql = "WITH keys AS (SELECT DISTINCT Kod_Kategorii AS c, NAME AS n FROM Karta "
                     "WHERE " +
                     where;
    // The comparison is >= and not >, because the pair of the middle row may still have groups
    // after it with another goods code, price, unit or pack.
    if (kind == Raw::Middle)
        sql += " AND (Kod_Kategorii, NAME) >= (?, ?)";
    // 51 keys are enough for 50 rows: the first pair may lie wholly at or before the middle row
    // and give nothing, while the other 50 give at least one group each.
    sql += " ORDER BY Kod_Kategorii, NAME LIMIT 51) SELECT Kod_Kategorii, NAME, "
           "COALESCE(Kod_Tovar, 0), COALESCE(Cena_Prodag, 0), COALESCE(Ci, ''), "
           "COALESCE(Orig_pak, 0), SUM(" +
           rem +
           ") FROM keys JOIN Karta ON Karta.Kod_Kategorii = keys.c AND Karta.NAME = keys.n "
           "WHERE " +
           where;
    // Row values compare from left to right: after (3, 'A', 10, ...) come (3, 'A', 11, ...) and
    // (3, 'B', 1, ...), while the middle row itself is left out.
    if (kind == Raw::Middle)
        sql += " AND (Kod_Kategorii, NAME, COALESCE(Kod_Tovar, 0), COALESCE(Cena_Prodag, 0), "
               "COALESCE(Ci, ''), COALESCE(Orig_pak, 0)) > (?, ?, ?, ?, ?, ?)";
    sql += " GROUP BY 1, 2, 3, 4, 5, 6 ORDER BY 1, 2, 3, 4, 5, 6 LIMIT 50";
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) != SQLITE_OK) {
        // The message belongs to the connection, so it is handed over before the close.
        state.SkipWithError(sqlite3_errmsg(db));
        sqlite3_close(db);
        return;
    }
    // These two outlive the loop, which is what allows SQLITE_STATIC for them below.
    const QByteArray name = middle.name.toUtf8();
    const QByteArray unit = middle.unit.toUtf8();
    int i = 0;
    int rows = 0;
    for (auto _ : state) {
        if (kind == Raw::Name) {
            // The word is gone before the statement is stepped, hence the copying
            // SQLITE_TRANSIENT.
            const QByteArray word = kWords[i++ % std::size(kWords)];
            sqlite3_bind_text(st, 1, word.constData(), int(word.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 2, word.constData(), int(word.size()), SQLITE_TRANSIENT);
        } else if (kind == Raw::Middle) {
            // Parameters 1 and 2 belong to the key query, 3 to 8 to the six-column comparison, in
            // the order of the GROUP BY.
            sqlite3_bind_double(st, 1, middle.category);
            sqlite3_bind_text(st, 2, name.constData(), int(name.size()), SQLITE_STATIC);
            sqlite3_bind_double(st, 3, middle.category);
            sqlite3_bind_text(st, 4, name.constData(), int(name.size()), SQLITE_STATIC);
            sqlite3_bind_double(st, 5, middle.goods);
            sqlite3_bind_double(st, 6, middle.price);
            sqlite3_bind_text(st, 7, unit.constData(), int(unit.size()), SQLITE_STATIC);
            sqlite3_bind_double(st, 8, middle.pack);
        }
        rows = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            // Reading the columns makes the raw side pay for fetching the values and not just for
            // stepping over the rows.
            for (int c = 0; c < sqlite3_column_count(st); ++c)
                benchmark::DoNotOptimize(sqlite3_column_text(st, c));
            ++rows;
        }
        // A statement that has been stepped must be reset before it takes new bindings in the next
        // pass.
        sqlite3_reset(st);
    }
    // The statement goes first: sqlite3_close refuses to close a connection that still has one.
    sqlite3_finalize(st);
    sqlite3_close(db);
    state.counters["rows"] = rows;
}

void BM_GoodsRemaindersFirstPageRaw(benchmark::State &state)
{
    rawPage(state, Raw::First);
}
BENCHMARK(BM_GoodsRemaindersFirstPageRaw)->Unit(benchmark::kMillisecond);

void BM_GoodsRemaindersMiddlePageRaw(benchmark::State &state)
{
    rawPage(state, Raw::Middle);
}
BENCHMARK(BM_GoodsRemaindersMiddlePageRaw)->Unit(benchmark::kMillisecond);

void BM_GoodsRemaindersNameFilterRaw(benchmark::State &state)
{
    rawPage(state, Raw::Name);
}
BENCHMARK(BM_GoodsRemaindersNameFilterRaw)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // No data is prepared here; the first benchmark that calls store() does it ahead of its timed
    // loop.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
