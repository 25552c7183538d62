// Opening the data module on a busy shop's five years: 100,000 goods, 300,000 cards,
// 200,000 invoices, 2,000,000 invoice lines. This is the work between "В Ы Б О Р" and the
// main window; the installation is generated once into $KESTREL_BENCH_DIR/large
// (KESTREL_BENCH_SCALE makes it smaller for a quick run).
#include "benchcheck.h"
#include "largeinstallation.h"

#include "data/datamodule.h"
#include "setup/installer.h"
#include "shell/cataloguelink.h"
#include "shell/mainwindow.h"

#include "engine/session.h"
#include "engine/table.h"

#include <QApplication>

#include <benchmark/benchmark.h>

using namespace kestrel;

namespace {

using bench::largeRoot;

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
        shell::MainWindow form;
        form.setTag(1);
        data::DataModule dm;
        BENCH_OK(
            dm.connectDatabases(setup::Installer::workingDir(), setup::Installer::referenceDir()));
        dm.openAll(nullptr, 1);
        form.attach(dm, &catalogue);
        state.PauseTiming();
        dm.closeAll();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ChoiceToMainWindowLarge)->Unit(benchmark::kMillisecond)->Iterations(5);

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
