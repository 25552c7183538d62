// Opening the data module on a busy shop's five years: 100,000 goods, 300,000 cards,
// 200,000 invoices, 2,000,000 invoice lines. This is the work between "В Ы Б О Р" and the
// main window; the installation is generated once into $KESTREL_BENCH_DIR/large
// (KESTREL_BENCH_SCALE makes it smaller for a quick run). KESTREL_BENCH_DEMO=1 runs the same
// on the sample firm's installation instead ($KESTREL_BENCH_DIR/demo).
//
// Beside it, the bare probe: the first 50 rows of every view read straight from SQLite and an
// empty main window, what no start-up can do without.
#include "benchcheck.h"
#include "largeinstallation.h"

#include "app/splashwindow.h"
#include "data/datamodule.h"
#include "data/views.h"
#include "platform/paths.h"
#include "setup/installer.h"
#include "shell/cataloguelink.h"
#include "shell/mainwindow.h"

#include "engine/session.h"
#include "engine/table.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMainWindow>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>

using namespace kestrel;

namespace {

// The installation the run opens: the large one, or the sample firm's with KESTREL_BENCH_DEMO.
QString largeRoot()
{
    if (!qEnvironmentVariableIsSet("KESTREL_BENCH_DEMO"))
        return bench::largeRoot();
    const QString base = qEnvironmentVariableIsSet("KESTREL_BENCH_DIR")
                             ? qEnvironmentVariable("KESTREL_BENCH_DIR")
                             : QDir::tempPath() + "/kestrel-bench";
    const QString root = base + QStringLiteral("/demo");
    qputenv("KESTREL_ROOT", root.toUtf8());
    if (QFileInfo::exists(root + "/registry.ini"))
        return root;
    QDir().mkpath(root);
    setup::InstallOptions o;
    o.configFile = QStringLiteral(KESTREL_INSTALL_CONFIG);
    o.demo = true;
    o.adminPassword = "4711";
    setup::Installer inst(o);
    inst.setOutput([](const QString &line) { std::fprintf(stderr, "%s\n", qPrintable(line)); });
    if (Status s = inst.run(); !s)
        std::fprintf(stderr, "installation failed: %s\n", qPrintable(s.error()));
    return root;
}

// The splash as start-up drives it: one line and one step of the gauge per view opened.
class SplashProgress : public data::OpenProgress
{
public:
    explicit SplashProgress(app::SplashWindow &splash)
        : m_splash(splash)
    {}
    void setLabel(const QString &text) override { m_splash.setInfo(text); }
    void advance() override { m_splash.advance(); }
    void error(const QString &) override {}

private:
    app::SplashWindow &m_splash;
};

void BM_OpenDataModuleLarge(benchmark::State &state)
{
    largeRoot();
    qint64 lines = 0;
    for (auto _ : state) {
        data::DataModule dm;
        BENCH_OK(
            dm.connectDatabases(setup::Installer::workingDir(), setup::Installer::referenceDir()));
        dm.openAll(nullptr, 1);
        if (engine::Table *t = dm.table("Rashod"))
            lines = t->isActive() ? 1 : 0;
        state.PauseTiming();
        dm.closeAll();
        state.ResumeTiming();
    }
    state.counters["views"] = double(data::dataModuleViews().size());
    benchmark::DoNotOptimize(lines);
}
BENCHMARK(BM_OpenDataModuleLarge)->Unit(benchmark::kMillisecond)->Iterations(5);

// The catalogue as the main window sees it, fixed on the first warehouse.
class FixedCatalogue : public shell::CatalogueLink
{
public:
    QString caption() const override { return setup::Installer::workingDir(); }
    QString currentName() const override { return QStringLiteral("Основной склад"); }
    int tag() const override { return 1; }
    QString referencePath() const override { return setup::Installer::referenceDir(); }
    bool reportsMode() const override { return false; }
    bool chooseForSwitch(QWidget *) override { return false; }
    void runDatabaseWork() override {}
};

// What follows "В Ы Б О Р": the main window is created, the data module opens every view and
// the window binds its pages to them (the login that follows waits for the operator).
void BM_ChoiceToMainWindowLarge(benchmark::State &state)
{
    largeRoot();
    FixedCatalogue catalogue;
    for (auto _ : state) {
        app::SplashWindow splash;
        splash.show();
        SplashProgress progress(splash);
        shell::MainWindow form;
        form.setTag(1);
        data::DataModule dm;
        BENCH_OK(
            dm.connectDatabases(setup::Installer::workingDir(), setup::Installer::referenceDir()));
        dm.openAll(&progress, 1);
        form.attach(dm, &catalogue);
        splash.hide();
        state.PauseTiming();
        // What waits for the idle loop (the pages not shown first) is bound outside the timing.
        QCoreApplication::processEvents();
        dm.closeAll();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ChoiceToMainWindowLarge)->Unit(benchmark::kMillisecond)->Iterations(5);

// The parts of the above on their own: the main window created, and the splash driven through
// as many views as the data module opens.
void BM_MainWindowCreated(benchmark::State &state)
{
    for (auto _ : state) {
        shell::MainWindow form;
        benchmark::DoNotOptimize(&form);
    }
}
BENCHMARK(BM_MainWindowCreated)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_SplashThroughTheViews(benchmark::State &state)
{
    for (auto _ : state) {
        app::SplashWindow splash;
        splash.show();
        SplashProgress progress(splash);
        for (const data::ViewDef &v : data::dataModuleViews()) {
            progress.setLabel(QStringLiteral("Открывается таблица ") + v.component);
            progress.advance();
        }
        splash.hide();
    }
}
BENCHMARK(BM_SplashThroughTheViews)->Unit(benchmark::kMillisecond)->Iterations(5);

// The bare probe: the first 50 rows of each view of the data module, read from the stores
// with SQLite alone, and an empty main window.
void BM_BareProbeLarge(benchmark::State &state)
{
    largeRoot();
    const auto storeOf = [](const QString &dir) {
        return QDir(platform::Paths::map(dir)).filePath(QStringLiteral("kestrel.sqlite"));
    };
    qint64 values = 0;
    int views = 0;
    for (auto _ : state) {
        QMainWindow window;
        sqlite3 *working = nullptr;
        sqlite3 *reference = nullptr;
        sqlite3_open_v2(storeOf(setup::Installer::workingDir()).toUtf8().constData(), &working,
                        SQLITE_OPEN_READONLY, nullptr);
        sqlite3_open_v2(storeOf(setup::Installer::referenceDir()).toUtf8().constData(), &reference,
                        SQLITE_OPEN_READONLY, nullptr);
        views = 0;
        for (const data::ViewDef &v : data::dataModuleViews()) {
            sqlite3 *db = v.db == data::Db::Vado ? reference : working;
            const QByteArray sql = "SELECT * FROM \"" + v.table.toUtf8() + "\" LIMIT 50";
            sqlite3_stmt *st = nullptr;
            if (sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) != SQLITE_OK) {
                sqlite3_finalize(st);
                continue; // a view over another database
            }
            ++views;
            while (sqlite3_step(st) == SQLITE_ROW)
                for (int c = 0; c < sqlite3_column_count(st); ++c)
                    values += sqlite3_column_bytes(st, c);
            sqlite3_finalize(st);
        }
        sqlite3_close(reference);
        sqlite3_close(working);
    }
    state.counters["views"] = views;
    benchmark::DoNotOptimize(values);
}
BENCHMARK(BM_BareProbeLarge)->Unit(benchmark::kMillisecond)->Iterations(5);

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
