// Laying out large reports: a 10,000-line stock list with groups, framed cells, sums and
// "Страница x из n", the kind of remainders report a warehouse prints at month end; a sheet
// of 10,000 stickers ten across; and the same list read from a table view with a calculated
// field, compared with reading those rows from raw SQLite in the same run.

#include "benchcheck.h"
#include "engine/connection.h"
#include "engine/session.h"
#include "engine/table.h"
#include "reports/memorysource.h"
#include "reports/report.h"
#include "reports/tablesource.h"

#include <QDir>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <benchmark/benchmark.h>

using namespace kestrel::reports;

namespace {

// Builds the rows in memory, with values derived from the index, so each run lays out the same
// data. Row i = 51 gets Kateg "Категория 1", Kod 52, Kol 3.0 (51 % 7 = 2), Cena 28.87 and Sum
// 86.61. A count of 0 gives an empty list.
QList<QVariantMap> stockRows(int count)
{
    QList<QVariantMap> rows;
    rows.reserve(count);
    for (int i = 0; i < count; ++i) {
        // Integer division puts 50 consecutive rows in one category, so 10,000 rows make 200
        // groups. The rows of a category must stay adjacent, since a group band breaks where the
        // value changes.
        rows.append({{"Kateg", QStringLiteral("Категория %1").arg(i / 50)},
                     {"Kod", i + 1},
                     {"Name", QStringLiteral("Товар складской № %1").arg(i + 1)},
                     {"Ci", QStringLiteral("шт")},
                     {"Kol", (i % 7) * 1.5},
                     {"Cena", 10.0 + (i % 100) * 0.37},
                     {"Sum", (i % 7) * 1.5 * (10.0 + (i % 100) * 0.37)},
                     {"Data", QDate(2024, 1, 1).addDays(i % 365)}});
    }
    return rows;
}

// Sets up the bands only; nothing is laid out until the caller runs layout(). The report is given
// the address of the source, so the source must still be alive then. The field names bound here
// have to exist in whichever source the report finally reads.
void buildStockReport(Report &report, MemorySource &source, bool withGroups)
{
    report.setSource(&source);
    report.pageSetup().setMargins(10, 10, 15, 10);
    report.titleBand().add(
        ReportElement::label({0, 0, 185, 10}, QStringLiteral("ОСТАТКИ ТОВАРОВ НА СКЛАДЕ"))
            .setBold());
    ReportBand &columns = report.columnHeader();
    columns.setHeight(7);
    // The widths 15 + 80 + 15 + 20 + 25 + 30 add up to 185, the width of the title and the
    // summary. The detail cells repeat the same offsets, so a column changed here must be changed
    // there too, or the frames no longer line up.
    const QList<QPair<QRectF, QString>> captions = {
        {{0, 0, 15, 7}, "Код"},      {{15, 0, 80, 7}, "Наименование"}, {{95, 0, 15, 7}, "Ед."},
        {{110, 0, 20, 7}, "Кол-во"}, {{130, 0, 25, 7}, "Цена"},        {{155, 0, 30, 7}, "Сумма"}};
    for (const auto &[rect, text] : captions)
        columns.add(ReportElement::label(rect, text).setFrame().setBold());

    if (withGroups) {
        ReportGroup &group = report.addGroup(QStringLiteral("Kateg"));
        group.header().setHeight(6);
        group.header().add(ReportElement::field({0, 0, 185, 6}, QStringLiteral("Kateg")).setBold());
        group.footer().setHeight(6);
        group.footer().add(
            ReportElement::label({95, 0, 60, 6}, QStringLiteral("Итого по категории:")));
        // Starts at 155 and is 30 wide, so the subtotal stands directly under the "Сумма" column.
        group.footer().add(ReportElement::sum({155, 0, 30, 6}, QStringLiteral("Sum")));
    }

    ReportBand &detail = report.detail();
    detail.setHeight(5);
    detail.add(ReportElement::field({0, 0, 15, 5}, QStringLiteral("Kod")).setFrame());
    detail.add(ReportElement::field({15, 0, 80, 5}, QStringLiteral("Name")).setFrame());
    detail.add(ReportElement::field({95, 0, 15, 5}, QStringLiteral("Ci")).setFrame());
    // Kol is 0 in every seventh row, and Sum with it, so the blank-zero path is exercised in both
    // cells.
    detail.add(
        ReportElement::field({110, 0, 20, 5}, QStringLiteral("Kol"), DisplayFormat::number(3))
            .setFrame()
            .setZeroBlank());
    detail.add(ReportElement::field({130, 0, 25, 5}, QStringLiteral("Cena"), DisplayFormat::money())
                   .setFrame());
    detail.add(ReportElement::field({155, 0, 30, 5}, QStringLiteral("Sum"), DisplayFormat::money())
                   .setFrame()
                   .setZeroBlank());

    report.summary().setHeight(8);
    report.summary().add(ReportElement::expression(
        {0, 0, 185, 8}, QStringLiteral("Всего позиций [COUNT] на сумму [SUM(Sum)]"),
        DisplayFormat::money()));
    report.pageFooter().setHeight(6);
    // The page count is known only when the last row has been placed, so this text makes the
    // layout settle every page's footer after the whole list is paged.
    report.pageFooter().add(ReportElement::expression(
        {120, 0, 65, 6}, QStringLiteral("Страница [PAGE] из [PAGECOUNT]")));
}

// The rows and the bands are prepared before the loop and stay out of the measured time. One
// Report is laid out again in each iteration, so layout() has to give the same result when
// repeated.
void layoutStockReport(benchmark::State &state, bool withGroups)
{
    MemorySource source(stockRows(static_cast<int>(state.range(0))));
    Report report;
    buildStockReport(report, source, withGroups);
    int pages = 0;
    for (auto _ : state) {
        const Document doc = report.layout();
        pages = doc.pageCount();
        benchmark::DoNotOptimize(pages);
    }
    state.counters["pages"] = pages;
    // kIsRate divides the total by the elapsed time: 10,000 rows over 20 iterations taking 2 s
    // show as 100,000 rows/s. It is computed after the loop, when iterations() holds the final
    // count.
    state.counters["rows/s"] = benchmark::Counter(
        static_cast<double>(state.range(0)) * state.iterations(), benchmark::Counter::kIsRate);
}

void BM_LayoutDetailRows(benchmark::State &state)
{
    layoutStockReport(state, false);
}

void BM_LayoutGroupedRows(benchmark::State &state)
{
    layoutStockReport(state, true);
}

// Many tiny records in ten columns: 10,000 stickers fill 1,000 rows across, so the cost lies in
// placing columns and breaking pages rather than in wide rows.
void BM_LayoutStickersTenAcross(benchmark::State &state)
{
    QList<QVariantMap> rows;
    for (int i = 0; i < state.range(0); ++i)
        rows.append({{"KodPrihoda", 100000 + i}});
    MemorySource source(rows);
    Report report;
    report.setSource(&source);
    report.pageSetup().setMargins(5, 10, 5, 5);
    report.setDetailColumns({10, 0.0, 2.0, DetailColumns::Order::AcrossFirst});
    report.detail().setHeight(14);
    report.detail().add(
        ReportElement::label({0, 0, 18, 4}, QStringLiteral("Торговый дом")).setFontSize(5));
    // The code takes the height from 4 to 12 of a 14-high band, below the caption and with 2 left
    // free under it.
    report.detail().add(ReportElement::field({0, 4, 18, 8}, QStringLiteral("KodPrihoda"))
                            .setBold()
                            .setFontSize(14)
                            .setFrame());
    int pages = 0;
    for (auto _ : state) {
        pages = report.layout().pageCount();
        benchmark::DoNotOptimize(pages);
    }
    state.counters["pages"] = pages;
}

// A goods table of `count` rows in a temporary database directory.
struct GoodsStore
{
    // Fills the table with the same names, quantities and prices as stockRows(), but without a
    // category or a stored sum. Kod is left out of the INSERT because the autoincrement field
    // supplies it.
    explicit GoodsStore(int count)
    {
        // The variable belongs to the whole process, so each new GoodsStore points it at its own
        // directory; it is set before the store is created.
        qputenv("KESTREL_ROOT", root.path().toUtf8());
        dir = root.path() + QStringLiteral("/db");
        QDir().mkpath(dir);
        auto conn = *kestrel::engine::Session::instance().createStore(dir);
        using namespace kestrel::engine::def;
        kestrel::engine::TableDef d;
        d.name = QStringLiteral("Tovar");
        d.fields = {autoinc("Kod"), str("Name", 40), str("Ci", 10), flt("Kol"), money("Cena")};
        d.primaryKey = {QStringLiteral("Kod")};
        BENCH_OK(conn->createTable(d));
        // One transaction covers all the inserts; otherwise SQLite would commit each of the 10,000
        // rows separately.
        BENCH_OK(conn->begin());
        for (int i = 0; i < count; ++i)
            BENCH_OK(conn->insert(
                QStringLiteral("INSERT INTO Tovar (Name, Ci, Kol, Cena) VALUES (?,?,?,?)"),
                {QStringLiteral("Товар складской № %1").arg(i + 1), QStringLiteral("шт"),
                 (i % 7) * 1.5, 10.0 + (i % 100) * 0.37}));
        BENCH_OK(conn->commit());
    }
    // The directory is deleted with this object, so a table or connection using it should be
    // declared after the store and thus be destroyed first.
    QTemporaryDir root;
    QString dir;
};

void BM_LayoutTableView(benchmark::State &state)
{
    GoodsStore store(static_cast<int>(state.range(0)));
    kestrel::engine::Table table;
    table.setDatabaseName(store.dir);
    table.setTableName(QStringLiteral("Tovar.DB"));
    table.addCalculatedField({"Sum", kestrel::engine::FieldType::Money});
    // The goods table has no Sum column, yet the detail band and the summary bind to that name, so
    // it is worked out here for each row from Kol and Cena.
    table.onCalcFields = [](kestrel::engine::Table &t) {
        // A calculated field of the row being filled always takes its value.
        (void)t.fieldByName("Sum").setValue(t.fieldByName("Kol").asFloat() *
                                            t.fieldByName("Cena").asFloat());
    };
    if (!table.open()) {
        state.SkipWithError("the goods table does not open");
        return;
    }
    kestrel::reports::TableSource source(table);
    Report report;
    MemorySource unused;
    // Built without groups because this table has no Kateg field. The empty memory source only
    // satisfies the parameter and is replaced by the table source before any layout.
    buildStockReport(report, unused, false);
    report.setSource(&source);
    int pages = 0;
    for (auto _ : state) {
        pages = report.layout().pageCount();
        benchmark::DoNotOptimize(pages);
    }
    state.counters["pages"] = pages;
}

// The floor: the same rows read with raw SQLite, without any layout.
void BM_RawSqliteReadRows(benchmark::State &state)
{
    GoodsStore store(static_cast<int>(state.range(0)));
    sqlite3 *db = nullptr;
    const QByteArray file = (store.dir + QStringLiteral("/kestrel.sqlite")).toUtf8();
    if (sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        state.SkipWithError("the store does not open");
        return;
    }
    sqlite3_stmt *stmt = nullptr;
    sqlite3_prepare_v2(db, "SELECT Kod, Name, Ci, Kol, Cena FROM Tovar ORDER BY Kod", -1, &stmt,
                       nullptr);
    for (auto _ : state) {
        double total = 0;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            // Columns 3 and 4 are Kol and Cena in the SELECT order, giving the same product as the
            // calculated field of the table view.
            total += sqlite3_column_double(stmt, 3) * sqlite3_column_double(stmt, 4);
            benchmark::DoNotOptimize(sqlite3_column_text(stmt, 1));
        }
        // Rewinds the statement so that the next iteration reads from the first row again.
        sqlite3_reset(stmt);
        benchmark::DoNotOptimize(total);
    }
    // The statement goes first, because sqlite3_close() refuses to close a connection that still
    // has unfinalized statements.
    sqlite3_finalize(stmt);
    sqlite3_close(db);
}

} // namespace

BENCHMARK(BM_LayoutStickersTenAcross)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LayoutTableView)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawSqliteReadRows)->Arg(10000)->Unit(benchmark::kMillisecond);
// Two sizes show how the time grows with the row count; the 10,000 run is also the baseline for
// the grouped report below.
BENCHMARK(BM_LayoutDetailRows)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LayoutGroupedRows)->Arg(10000)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    // Must precede the application object, which picks its platform plugin on construction;
    // offscreen lets the benchmark run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv); // report fonts need the application's font database
    benchmark::Initialize(&argc, argv);
    // Initialize() has already removed the flags it knows, so whatever is left is a mistyped
    // option and ends the run with code 1 before anything is measured.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
