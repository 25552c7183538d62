// The goods directory over a large reference table: how long opening the window takes and how
// long a name search takes until its first page of rows is on screen.
//
// The goods are generated once per run into a temporary data root; the windows draw on the
// offscreen platform.
#include "benchcheck.h"
#include "data/datamodule.h"
#include "data/tables.h"
#include "engine/connection.h"
#include "engine/session.h"
#include "engine/table.h"
#include "platform/paths.h"
#include "stock/goodsdirectory.h"
#include "ui/dbgrid.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>

using namespace kestrel;

namespace {

constexpr int kGoods = 100000;

const char *const kWords[] = {"Гвозди",  "Шурупы", "Клей",      "Краска", "Лак",    "Дюбель",
                              "Саморез", "Грунт",  "Шпатлевка", "Кабель", "Провод", "Лампа"};

/// The installation of the run: reference and working databases with every table, 100,000
/// goods in 50 categories, and the data module open over them.
class Shop
{
public:
    Shop()
    {
        qputenv("KESTREL_ROOT", m_root.path().toUtf8());
        create("C:\\Dazud.Db\\Db", data::Db::Vado, true);
        create("C:\\Dazud.Db\\Sklad1", data::Db::Vespera, false);
        BENCH_OK(m_dm.connectDatabases("C:\\Dazud.Db\\Sklad1", "C:\\Dazud.Db\\Db"));
        m_dm.openAll(nullptr, 1);
    }
    data::DataModule &dm() { return m_dm; }

private:
    void create(const QString &dir, data::Db db, bool withGoods)
    {
        const QString native = platform::Paths::map(dir);
        QDir().mkpath(native);
        auto c = engine::Session::instance().createStore(native);
        if (!c)
            qFatal("cannot open %s", qPrintable(native));
        for (const engine::TableDef &t : data::tablesOf(db))
            BENCH_OK((*c)->createTable(t, true));
        if (!withGoods)
            return;
        BENCH_OK((*c)->insert("INSERT INTO CI (Name) VALUES (?)", {QStringLiteral("шт")}));
        BENCH_OK((*c)->begin());
        for (int k = 1; k <= 50; ++k)
            BENCH_OK((*c)->insert("INSERT INTO Karteg (NAME) VALUES (?)",
                                  {QStringLiteral("Категория %1").arg(k)}));
        for (int i = 0; i < kGoods; ++i) {
            const QString name = QString::fromUtf8(kWords[i % 12]) +
                                 QStringLiteral(" %1").arg(i, 6, 10, QLatin1Char('0'));
            BENCH_OK((*c)->insert(
                "INSERT INTO Tovar (Kateg_Tovara, Name, Ed_Izm, In_Pack, Cena1) "
                "VALUES (?, ?, ?, ?, ?)",
                {double(i % 50 + 1), name, QStringLiteral("шт"), 10.0, 1.0 + i % 100}));
        }
        BENCH_OK((*c)->commit());
    }

    QTemporaryDir m_root;
    data::DataModule m_dm;
};

Shop &shop()
{
    static Shop s;
    return s;
}

void BM_OpenGoodsDirectory(benchmark::State &state)
{
    Shop &s = shop();
    for (auto _ : state) {
        stock::GoodsDirectory w(s.dm(), 1, nullptr);
        w.setLinkMode(stock::GoodsDirectory::LinkMode::Independent);
        w.show();
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(w.goodsGrid()->model()->rowCount());
    }
}
BENCHMARK(BM_OpenGoodsDirectory)->Unit(benchmark::kMillisecond);

void BM_NameSearchFirstPage(benchmark::State &state)
{
    Shop &s = shop();
    stock::GoodsDirectory w(s.dm(), 1, nullptr);
    w.setLinkMode(stock::GoodsDirectory::LinkMode::Independent);
    w.resize(1100, 640);
    w.show();
    QCoreApplication::processEvents();
    auto *edit = w.findChild<QLineEdit *>(QStringLiteral("Edit1"));
    int i = 0;
    for (auto _ : state) {
        // A different word each time, so no search finds the cursor already in place.
        const QString text = QString::fromUtf8(kWords[i++ % 12]) + QStringLiteral(" 0");
        edit->setText(QString());
        edit->setText(text);
        Q_EMIT edit->textEdited(text);
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(w.goodsGrid()->model()->rowCount());
    }
}
BENCHMARK(BM_NameSearchFirstPage)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    shop();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
