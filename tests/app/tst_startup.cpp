/*
 * Runs app::StartUp on installations built on disk for each test and checks what the operator is
 * told, what gets opened and whether the start-up goes on or gives up. ScriptedUi takes the place
 * of the windows: StartUp passes it messages, progress and the catalogue form, and its choose
 * callback acts as the operator. A test first builds an Installation, then alters or damages it,
 * and after that calls run(), which does all the work before it returns. The checks then read the
 * lists ScriptedUi recorded and the state of the StartUp object. Tests with a _data function run
 * once per row of it.
 */
#include "installation.h"

#include "../support/verifyok.h"
#include "app/cataloguewindow.h"
#include "app/startup.h"
#include "app/startupui.h"
#include "app/tablemaintenancepass.h"
#include "data/datamodule.h"
#include "data/schemaupgrades.h"
#include "data/tables.h"
#include "engine/connection.h"
#include "engine/maintenance.h"
#include "engine/schemaversion.h"
#include "engine/table.h"
#include "platform/paths.h"
#include "platform/settingsstore.h"
#include "shell/mainwindow.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QtTest>

#include <functional>

using namespace kestrel;

namespace {

// Answers the start-up without windows: records messages and the splash, and lets the
// test decide what the operator does in the catalogue.
class ScriptedUi : public app::StartUpUi
{
public:
    void message(const QString &text) override { messages << text; }
    void runCatalogue(app::CatalogueWindow &form) override
    {
        // An empty choose leaves the form as it is and returns at once.
        if (choose)
            choose(form);
    }
    // Feeds three records from one call: gauges takes every value, infos drops a text equal to the
    // one before it, and tables takes a text ending in .DB when it differs from the previous
    // call's.
    void progress(int gauge, const QString &info) override
    {
        if (infos.isEmpty() || infos.last() != info)
            infos << info;
        // A table reported several times in a row gives one entry with the gauge of its first
        // report: the same path at 4, 4 and 5 is stored once, with 4.
        if (info.endsWith(QLatin1String(".DB"), Qt::CaseInsensitive) && info != lastInfo)
            tables.append({info, gauge});
        // Has to follow the comparison above, which needs the text of the previous call.
        lastInfo = info;
        gauges << gauge;
    }

    /// Tables the maintenance passes worked on, with the gauge each showed, for one directory.
    QList<QPair<QString, int>> tablesIn(const QString &dir) const
    {
        QList<QPair<QString, int>> result;
        for (const auto &t : tables) {
            // Splits the path at its last backslash: "C:\Dazud.Db\Sklad1\Dok.DB" gives the
            // directory "C:\Dazud.Db\Sklad1" and the name "Dok.DB". The directory must match dir
            // letter for letter.
            if (t.first.section(u'\\', 0, -2) == dir)
                result.append({t.first.section(u'\\', -1), t.second});
        }
        return result;
    }

    // Unless a test sets its own, the operator accepts the row the catalogue stands on and ticks
    // nothing.
    std::function<void(app::CatalogueWindow &)> choose = [](app::CatalogueWindow &f) {
        press(f, "Button1");
    };
    QStringList messages;
    QList<QPair<QString, int>> tables;
    QList<int> gauges;
    QString lastInfo;
    QStringList infos;

    // name must be the object name of a button in the form. Qt's click() does nothing on a
    // disabled button, so a press counts only while the button is enabled.
    static void press(app::CatalogueWindow &f, const char *name)
    {
        f.findChild<QPushButton *>(QString::fromLatin1(name))->click();
    }
    static void tick(app::CatalogueWindow &f, const char *name)
    {
        f.findChild<QCheckBox *>(QString::fromLatin1(name))->setChecked(true);
    }
};

// Builds a choose callback that ticks the named boxes in the given order and then presses Button1.
// The list is captured by value, because the callback runs later, inside StartUp::run().
std::function<void(app::CatalogueWindow &)> chooseWith(QStringList boxes)
{
    return [boxes](app::CatalogueWindow &f) {
        for (const QString &b : boxes)
            ScriptedUi::tick(f, b.toLatin1().constData());
        ScriptedUi::press(f, "Button1");
    };
}

// The file names a maintenance pass is expected to report for a database, taken from the table
// definitions and not from the disk.
QStringList fileNames(data::Db db, const QStringList &except = {})
{
    QStringList names;
    for (const engine::TableDef &t : data::tablesOf(db)) {
        if (!except.contains(t.name))
            names << t.name + QStringLiteral(".DB");
    }
    // The passes are compared with this list element by element, so the sort order, which ignores
    // letter case, is part of what the tests check.
    names.sort(Qt::CaseInsensitive);
    return names;
}

// The size in bytes of the store file of a directory given as the program writes it; Paths::map
// turns that into the real path. A file that is not there counts as 0.
qint64 storeSize(const QString &dir)
{
    return QFileInfo(platform::Paths::map(dir) + QStringLiteral("/kestrel.sqlite")).size();
}

} // namespace

class TestStartUp : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void startsOnAStandardInstallation();
    void missingCatalogueEndsTheProgram();
    void closingTheCatalogueEndsWithoutCreatingAnything();
    void wrongDirectoriesEndBeforeAnythingOpens_data();
    void wrongDirectoriesEndBeforeAnythingOpens();
    void maintenancePassesCoverEveryTableButTheCatalogue();
    void gaugeRestartsForEachDirectory();
    void packOnlyWithTheRegenerationBox_data();
    void packOnlyWithTheRegenerationBox();
    void undefinedAliasSkipsItsPass_data();
    void undefinedAliasSkipsItsPass();
    void failureInTheWorkingPassEndsOnlyThatPass();
    void failureInAnAliasPassEndsTheStartUp();
    void tableThatCannotBeOpened_data();
    void tableThatCannotBeOpened();
    void gaugeDuringTheDataModule();
    void anInstallationOfThePreviousVersionIsUpgraded();
    void aStoreOfANewerProgramEndsTheStartUp_data();
    void aStoreOfANewerProgramEndsTheStartUp();
    void unusableStoreEndsWithOneMessage_data();
    void unusableStoreEndsWithOneMessage();
    void waitsForALongWriteWithinTheBound();
};

void TestStartUp::startsOnAStandardInstallation()
{
    test::Installation inst;
    inst.createStandard();
    // Both rows name the same directory, so the directory cannot tell which one was chosen; the
    // tag of 2 checked below can, after next() has moved from the first row to the second.
    inst.createCatalogue({{QStringLiteral("Склад 1"), test::Installation::workingDir()},
                          {QStringLiteral("Склад 2"), test::Installation::workingDir()}});
    ScriptedUi ui;
    // These checks run while the catalogue is open: the button and the box are enabled here and
    // must be disabled once run() has returned.
    ui.choose = [](app::CatalogueWindow &f) {
        QVERIFY(f.findChild<QPushButton *>(QStringLiteral("Button2"))->isEnabled());
        QVERIFY(f.findChild<QCheckBox *>(QStringLiteral("CheckBoxRegIdx"))->isEnabled());
        VERIFY_OK(f.catalogueTable()->next());
        ScriptedUi::press(f, "Button1");
    };
    app::StartUp startUp(ui);
    QVERIFY(startUp.run());
    QCOMPARE(ui.messages, QStringList());
    QVERIFY(startUp.mainForm());
    QCOMPARE(startUp.mainForm()->objectName(), QStringLiteral("MainForm"));
    QCOMPARE(startUp.mainForm()->windowTitle(), shell::MainWindow::designCaption());
    QCOMPARE(startUp.mainForm()->tag(), 2);
    QCOMPARE(startUp.catalogue()->tag(), 2);
    QCOMPARE(startUp.catalogue()->workingDirectory(), test::Installation::workingDir());
    QCOMPARE(startUp.catalogue()->confirmationFlag(), 0);
    QVERIFY(!startUp.catalogue()->isVisible());
    QVERIFY(!startUp.catalogue()->findChild<QPushButton *>(QStringLiteral("Button2"))->isEnabled());
    QVERIFY(!startUp.catalogue()
                 ->findChild<QCheckBox *>(QStringLiteral("CheckBoxRegIdx"))
                 ->isEnabled());
    QVERIFY(startUp.dataModule()->table(QStringLiteral("Naklad"))->isActive());
    // However many steps came before, the last value reported has to be the full gauge.
    QCOMPARE(ui.gauges.last(), 100);
    QCOMPARE(startUp.dataModule()->workingDirectory(), test::Installation::workingDir());
    QCOMPARE(startUp.dataModule()->referenceDirectory(), test::Installation::referenceDir());
}

void TestStartUp::missingCatalogueEndsTheProgram()
{
    // Neither createStandard nor createCatalogue is called, so there is no BOX table to open.
    test::Installation inst;
    ScriptedUi ui;
    bool shown = false;
    // Replaces the default choice, so that the test notices if the catalogue is shown at all.
    ui.choose = [&shown](app::CatalogueWindow &) { shown = true; };
    app::StartUp startUp(ui);
    QVERIFY(!startUp.run());
    // The message the operator knows, then the reason on its own line.
    QCOMPARE(ui.messages.size(), 1);
    const QStringList lines = ui.messages.first().split(u'\n');
    QCOMPARE(lines.value(0),
             QStringLiteral("Ошибка открытия таблицы расположения БД -!c:\\super.db\\db\\BOX.DB"));
    QVERIFY2(lines.value(1).contains(QStringLiteral("super.db")), qPrintable(lines.value(1)));
    QVERIFY(!shown);
    QVERIFY(!startUp.catalogue());
    QVERIFY(!startUp.mainForm());
}

void TestStartUp::closingTheCatalogueEndsWithoutCreatingAnything()
{
    test::Installation inst;
    inst.createStandard();
    ScriptedUi ui;
    // Rejecting the form is the operator closing the catalogue: run() returns false, without a
    // message, before any progress is reported and before the data module exists.
    ui.choose = [](app::CatalogueWindow &f) { f.reject(); };
    app::StartUp startUp(ui);
    QVERIFY(!startUp.run());
    QCOMPARE(ui.messages, QStringList());
    QVERIFY(!startUp.mainForm());
    QVERIFY(!startUp.dataModule());
    QVERIFY(ui.gauges.isEmpty());
}

void TestStartUp::wrongDirectoriesEndBeforeAnythingOpens_data()
{
    QTest::addColumn<QString>("workingDir");
    QTest::addColumn<QString>("referenceDir");
    QTest::addColumn<QString>("message");
    QTest::newRow("catalogue row names a missing directory")
        << "C:\\Dazud.Db\\Nowhere" << test::Installation::referenceDir()
        << "Каталог БД \"C:\\Dazud.Db\\Nowhere\" не найден. Работа программы завершается.";
    QTest::newRow("catalogue row without a directory")
        << "" << test::Installation::referenceDir()
        << "Для выбранной БД не указан каталог. Работа программы завершается.";
    QTest::newRow("reference path names a missing directory")
        << test::Installation::workingDir() << "C:\\Dazud.Db\\Spr"
        << "Каталог справочников \"C:\\Dazud.Db\\Spr\" не найден. Работа программы завершается.";
}

// Each row spoils either the catalogue's directory or the reference path and leaves the other
// usable, so the single message can be put down to the one that is wrong.
void TestStartUp::wrongDirectoriesEndBeforeAnythingOpens()
{
    QFETCH(QString, workingDir);
    QFETCH(QString, referenceDir);
    test::Installation inst;
    inst.createStandard();
    inst.createCatalogue({{QStringLiteral("Склад"), workingDir}});
    inst.setReferencePath(referenceDir);
    ScriptedUi ui;
    app::StartUp startUp(ui);
    QVERIFY(!startUp.run());
    // value(0) yields an empty string when nothing was reported, so a missing message shows up as
    // a failed comparison and not as an index out of range.
    QTEST(ui.messages.value(0), "message");
    QCOMPARE(ui.messages.size(), 1);
    QVERIFY(!startUp.dataModule());
    // A directory that was not found must not be made by the start-up either.
    QVERIFY(!QFileInfo::exists(platform::Paths::map(QStringLiteral("C:\\Dazud.Db\\Nowhere"))));
}

void TestStartUp::maintenancePassesCoverEveryTableButTheCatalogue()
{
    test::Installation inst;
    inst.createStandard();
    // The catalogue's name in other letter cases, in the working and an alias directory.
    engine::TableDef box = data::tablesOf(data::Db::Catalogue).first();
    // The two copies are real tables in directories the passes work through. Since fileNames does
    // not list them, the comparison below fails if a pass takes up either spelling.
    box.name = QStringLiteral("bOx");
    QVERIFY(inst.connection(test::Installation::workingDir())->createTable(box));
    box.name = QStringLiteral("Box");
    QVERIFY(inst.connection(test::Installation::accountDir())->createTable(box));

    ScriptedUi ui;
    ui.choose = chooseWith({QStringLiteral("CheckBoxRegIdx")});
    app::StartUp startUp(ui);
    QVERIFY(startUp.run());
    QCOMPARE(ui.messages, QStringList());

    // Pairs each maintained directory with the database whose definitions say which tables it
    // should hold.
    const struct
    {
        QString dir;
        data::Db db;
    } dirs[] = {{test::Installation::workingDir(), data::Db::Vespera},
                {test::Installation::buhDir(), data::Db::BuhBRD},
                {test::Installation::accountDir(), data::Db::Account}};
    for (const auto &d : dirs) {
        QStringList seen;
        for (const auto &t : ui.tablesIn(d.dir))
            seen << t.first;
        // Compares order as well as content: a table left out, done twice or taken out of turn
        // fails here.
        QCOMPARE(seen, fileNames(d.db));
    }
    // The maintenance passes leave the reference directory alone, even with the regeneration box
    // ticked.
    QCOMPARE(ui.tablesIn(test::Installation::referenceDir()).size(), 0);
}

void TestStartUp::gaugeRestartsForEachDirectory()
{
    test::Installation inst;
    inst.createStandard();
    ScriptedUi ui;
    ui.choose = chooseWith({QStringLiteral("CheckBoxRegIdx")});
    app::StartUp startUp(ui);
    QVERIFY(startUp.run());
    for (const QString &dir : {test::Installation::workingDir(), test::Installation::buhDir(),
                               test::Installation::accountDir()}) {
        const auto tables = ui.tablesIn(dir);
        // Without this an empty list would skip the loop below and the test would pass having
        // checked nothing.
        QVERIFY(!tables.isEmpty());
        // Within a directory the first table shows 1, the second 2 and so on. A gauge that ran on
        // from the previous directory would fail at i = 0.
        for (int i = 0; i < tables.size(); ++i)
            QCOMPARE(tables[i].second, i + 1);
    }
}

void TestStartUp::packOnlyWithTheRegenerationBox_data()
{
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<bool>("packed");
    QTest::newRow("regeneration only") << QStringList{"CheckBoxRegIdx"} << false;
    QTest::newRow("regeneration and pack") << QStringList{"CheckBoxRegIdx", "CheckBoxPack"} << true;
    // A leading minus unticks the box. Packing was asked for here, but it must not happen once
    // regeneration is off again.
    QTest::newRow("pack ticked, regeneration unticked again")
        << QStringList{"CheckBoxRegIdx", "CheckBoxPack", "-CheckBoxRegIdx"} << false;
}

void TestStartUp::packOnlyWithTheRegenerationBox()
{
    QFETCH(QStringList, boxes);
    QFETCH(bool, packed);
    test::Installation inst;
    inst.createStandard();
    {
        // The block gives up this connection before the start-up opens the same store.
        auto c = inst.connection(test::Installation::workingDir());
        // 250 Cyrillic letters take 500 bytes in UTF-8, so 2000 rows come to about 1 MB, large
        // enough to outweigh the rest of the store.
        const QString filler(250, u'х');
        // One transaction for all rows; otherwise SQLite would commit each of the 2000 inserts
        // separately, which is far slower.
        QVERIFY(c->begin());
        for (int i = 0; i < 2000; ++i)
            QVERIFY(c->insert(QStringLiteral("INSERT INTO Rashod (Name) VALUES (?)"), {filler}));
        QVERIFY(c->commit());
        // SQLite keeps the pages of deleted rows in the file as free pages, so the store stays
        // large until something packs it.
        QVERIFY(c->exec(QStringLiteral("DELETE FROM Rashod")));
    }
    const qint64 before = storeSize(test::Installation::workingDir());
    ScriptedUi ui;
    ui.choose = [boxes](app::CatalogueWindow &f) {
        for (const QString &b : boxes) {
            const bool on = !b.startsWith(u'-');
            f.findChild<QCheckBox *>(on ? b : b.mid(1))->setChecked(on);
        }
        ScriptedUi::press(f, "Button1");
    };
    app::StartUp startUp(ui);
    QVERIFY(startUp.run());
    QCOMPARE(ui.messages, QStringList());
    const qint64 after = storeSize(test::Installation::workingDir());
    // Packing has to bring the file below half its size, and without it the file must not shrink
    // that far, so one comparison serves the true and the false rows.
    QCOMPARE(after < before / 2, packed);
}

void TestStartUp::undefinedAliasSkipsItsPass_data()
{
    QTest::addColumn<QString>("alias");
    QTest::addColumn<QString>("dir");
    QTest::addColumn<QString>("other");
    QTest::newRow("BuhBRD") << "BuhBRD" << test::Installation::buhDir()
                            << test::Installation::accountDir();
    QTest::newRow("Account") << "Account" << test::Installation::accountDir()
                             << test::Installation::buhDir();
}

void TestStartUp::undefinedAliasSkipsItsPass()
{
    QFETCH(QString, alias);
    QFETCH(QString, dir);
    QFETCH(QString, other);
    test::Installation inst;
    inst.createCatalogue({{QStringLiteral("Склад 1"), test::Installation::workingDir()}});
    // Both alias databases are created on disk, so a pass that is skipped is skipped for want of
    // the alias and not for want of its store.
    inst.createDatabase(data::Db::Vado, test::Installation::referenceDir());
    inst.createDatabase(data::Db::Vespera, test::Installation::workingDir());
    inst.createDatabase(data::Db::BuhBRD, test::Installation::buhDir());
    inst.createDatabase(data::Db::Account, test::Installation::accountDir());
    inst.setReferencePath(test::Installation::referenceDir());
    // Defines just the alias that is not under test: for the row "BuhBRD" it defines Account with
    // accountDir and leaves BuhBRD undefined.
    inst.defineConfigAlias(alias == "BuhBRD" ? QStringLiteral("Account") : QStringLiteral("BuhBRD"),
                           other);
    ScriptedUi ui;
    ui.choose = chooseWith({QStringLiteral("CheckBoxRegIdx")});
    app::StartUp startUp(ui);
    QVERIFY(startUp.run());
    QCOMPARE(ui.messages.value(0),
             QStringLiteral("БД <") + alias + QStringLiteral("> не определена!"));
    // The undefined alias loses its own pass; the other alias and the working directory are still
    // maintained, and the data module is still made.
    QVERIFY(ui.tablesIn(dir).isEmpty());
    QVERIFY(!ui.tablesIn(other).isEmpty());
    QVERIFY(!ui.tablesIn(test::Installation::workingDir()).isEmpty());
    QVERIFY(startUp.dataModule());
}

void TestStartUp::failureInTheWorkingPassEndsOnlyThatPass()
{
    test::Installation inst;
    inst.createStandard();
    {
        // The table is opened exclusively to put a password on it, and the block closes it again
        // before the start-up runs. The pass then cannot open Dok, which is the failure this test
        // needs.
        engine::Table t;
        t.setDatabaseName(platform::Paths::map(test::Installation::workingDir()));
        t.setTableName(QStringLiteral("Dok.DB"));
        t.setExclusive(true);
        QVERIFY(t.open());
        QVERIFY(engine::setTablePassword(t, QStringLiteral("секрет")));
    }
    ScriptedUi ui;
    ui.choose = chooseWith({QStringLiteral("CheckBoxRegIdx")});
    app::StartUp startUp(ui);
    QVERIFY(startUp.run());
    const QStringList lines = ui.messages.value(0).split(u'\n');
    QCOMPARE(lines.value(0),
             QStringLiteral("Оказано в доступе к Таблицам БД-") + test::Installation::workingDir());
    QVERIFY2(lines.value(1).contains(QStringLiteral("Dok")), qPrintable(lines.value(1)));
    QStringList seen;
    for (const auto &t : ui.tablesIn(test::Installation::workingDir()))
        seen << t.first;
    // The name is reported before the table is opened, so the table that failed is the last one
    // seen. Karta comes later in the sorted order and is not reached.
    QCOMPARE(seen.last(), QStringLiteral("Dok.DB"));
    QVERIFY(!seen.contains(QStringLiteral("Karta.DB")));
    // The passes after the working one still run, and so does the rest of the start-up.
    QVERIFY(!ui.tablesIn(test::Installation::buhDir()).isEmpty());
    QVERIFY(startUp.dataModule());
}

void TestStartUp::failureInAnAliasPassEndsTheStartUp()
{
    test::Installation inst;
    inst.createStandard();
    {
        engine::Table t;
        // The same password trick as in the test before, but in an alias directory, where the
        // failure makes run() return false.
        t.setDatabaseName(platform::Paths::map(test::Installation::buhDir()));
        t.setTableName(QStringLiteral("SprCivil.DB"));
        t.setExclusive(true);
        QVERIFY(t.open());
        QVERIFY(engine::setTablePassword(t, QStringLiteral("секрет")));
    }
    ScriptedUi ui;
    ui.choose = chooseWith({QStringLiteral("CheckBoxRegIdx")});
    app::StartUp startUp(ui);
    QVERIFY(!startUp.run());
    QCOMPARE(ui.messages.size(), 1);
    QVERIFY(ui.messages.first().contains(QStringLiteral("SprCivil")));
    QVERIFY(!startUp.mainForm());
    QVERIFY(!startUp.dataModule());
    // The Account pass comes after BuhBRD, so it must not have begun when the start-up ends.
    QVERIFY(ui.tablesIn(test::Installation::accountDir()).isEmpty());
}

void TestStartUp::tableThatCannotBeOpened_data()
{
    QTest::addColumn<QString>("dir");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QStringList>("views");
    QTest::addColumn<bool>("journalled");
    // Klient_ is declared before the journal, Naklad after it.
    QTest::newRow("before the journal is open") << test::Installation::referenceDir() << "Klient_"
                                                << QStringList{"Klient_", "Klient_S"} << false;
    QTest::newRow("after the journal is open")
        << test::Installation::workingDir() << "Naklad"
        << QStringList{"Naklad", "Naklad_K", "Naklad_", "Naklad_Rekviz", "Naklad_Poruch"} << true;
}

void TestStartUp::tableThatCannotBeOpened()
{
    QFETCH(QString, dir);
    QFETCH(QString, table);
    QFETCH(QStringList, views);
    QFETCH(bool, journalled);
    test::Installation inst;
    inst.createStandard();
    // Drops one stored table from an otherwise complete installation. Several views read the same
    // table, and each of them has to report the failure under its own name.
    QVERIFY(inst.connection(dir)->dropTable(table));
    ScriptedUi ui;
    app::StartUp startUp(ui);
    // Tables that cannot be opened are reported, but they do not stop the start-up.
    QVERIFY(startUp.run());
    for (const QString &v : views)
        QVERIFY2(ui.messages.contains(QStringLiteral("Ошибка открытия таблицы ") + v +
                                      QStringLiteral(" из файла ") + table + QStringLiteral(".DB")),
                 qPrintable(v));
    // No message may name another file: the loss of one table must not spill over to views of
    // other tables.
    for (const QString &m : std::as_const(ui.messages))
        QVERIFY2(m.contains(QStringLiteral(" из файла ") + table + QStringLiteral(".DB")),
                 qPrintable(m));
    QVERIFY(startUp.dataModule()->table(QStringLiteral("Gurnal"))->isActive());
    QVERIFY(!startUp.dataModule()->table(views.first())->isActive());

    // Ordered by Kod, so the first row is the entry of the first view that failed.
    auto rows = inst.connection(test::Installation::referenceDir())
                    ->select(QStringLiteral("SELECT InfoOld FROM Gurnal ORDER BY Kod"));
    QVERIFY(rows);
    // Messages raised before Gurnal is open reach the operator but leave no row in the journal.
    if (!journalled) {
        QCOMPARE(rows->size(), 0);
        return;
    }
    QCOMPARE(rows->size(), views.size());
    // The message, then date and time in braces as dd.MM.yyyy hh:mm:ss, square brackets with
    // nothing in them, and the working directory in angle brackets.
    const QRegularExpression entry(QStringLiteral(
        "^Ошибка открытия таблицы Naklad из файла Naklad\\.DB\\{\\d\\d\\.\\d\\d\\.\\d{4} "
        "\\d\\d:\\d\\d:\\d\\d\\}\\[\\]<C:\\\\Dazud\\.Db\\\\Sklad1>$"));
    QVERIFY2(entry.match(rows->first().value(0).toString()).hasMatch(),
             qPrintable(rows->first().value(0).toString()));
}

void TestStartUp::gaugeDuringTheDataModule()
{
    test::Installation inst;
    inst.createStandard();
    ScriptedUi ui;
    app::StartUp startUp(ui);
    QVERIFY(startUp.run());
    // 0, label, 1 (main window), 2 (login), label, 3 (databases), then one per table from 4.
    const int at = ui.gauges.indexOf(3);
    QVERIFY(at > 0);
    QCOMPARE(ui.gauges.mid(0, at + 1), (QList<int>{0, 0, 1, 2, 2, 3}));
    // Index 7 when at is 5. value() gives 0 if the list is shorter, so a start-up that stopped
    // reporting fails here without reading past the end.
    QCOMPARE(ui.gauges.value(at + 2), 4);
}

void TestStartUp::anInstallationOfThePreviousVersionIsUpgraded()
{
    // The fixture writes today's tables and no version, as the previous program did.
    test::Installation inst;
    inst.createStandard();
    inst.createCatalogue({{QStringLiteral("Склад 1"), test::Installation::workingDir()}});
    ScriptedUi ui;
    ui.choose = [](app::CatalogueWindow &f) { ScriptedUi::press(f, "Button1"); };
    app::StartUp startUp(ui);
    QVERIFY(startUp.run());
    QCOMPARE(ui.messages, QStringList());
    // All five stores have to carry the current version afterwards, the catalogue's included, and
    // not just the working one.
    for (const QString &dir : {test::Installation::workingDir(), test::Installation::referenceDir(),
                               test::Installation::buhDir(), test::Installation::accountDir(),
                               app::CatalogueWindow::catalogueDirectory()})
        QCOMPARE(*engine::storedSchemaVersion(*inst.connection(dir)), data::kSchemaVersion);
}

void TestStartUp::aStoreOfANewerProgramEndsTheStartUp_data()
{
    QTest::addColumn<QString>("dir");
    QTest::addColumn<bool>("catalogueChosen");
    // The catalogue's own store is turned down before its form can be shown, so the operator gets
    // no choice; in the other rows the form comes first.
    QTest::newRow("catalogue") << app::CatalogueWindow::catalogueDirectory() << false;
    QTest::newRow("working database") << test::Installation::workingDir() << true;
    QTest::newRow("reference directory") << test::Installation::referenceDir() << true;
    QTest::newRow("cash documents") << test::Installation::buhDir() << true;
}

void TestStartUp::aStoreOfANewerProgramEndsTheStartUp()
{
    QFETCH(QString, dir);
    QFETCH(bool, catalogueChosen);
    test::Installation inst;
    inst.createStandard();
    inst.createCatalogue({{QStringLiteral("Склад 1"), test::Installation::workingDir()}});
    // One above the current version is the smallest number that must be refused.
    const int newer = data::kSchemaVersion + 1;
    VERIFY_OK(engine::setStoredSchemaVersion(*inst.connection(dir), newer));
    ScriptedUi ui;
    bool shown = false;
    ui.choose = [&shown](app::CatalogueWindow &f) {
        shown = true;
        ScriptedUi::press(f, "Button1");
    };
    app::StartUp startUp(ui);
    QVERIFY(!startUp.run());
    QCOMPARE(shown, catalogueChosen);
    QCOMPARE(ui.messages.size(), 1);
    QVERIFY2(
        ui.messages[0].contains(QStringLiteral("записана более новой версией программы (версия "
                                               "структуры %1")
                                    .arg(newer)),
        qPrintable(ui.messages[0]));
    // How far the start-up gets depends on the store. If the data module has been made by then,
    // its tables must still be closed.
    if (startUp.dataModule())
        QVERIFY(!startUp.dataModule()->table(QStringLiteral("Naklad"))->isActive());
    // The refused store keeps its number; writing the current version over it would hide that a
    // newer program had used it.
    QCOMPARE(*engine::storedSchemaVersion(*inst.connection(dir)), newer);
}

void TestStartUp::unusableStoreEndsWithOneMessage_data()
{
    // damage picks a branch in the test below, and reason is a piece of text the message must
    // contain. Rows may share a kind of damage but differ in the store it hits.
    QTest::addColumn<QString>("dir");
    QTest::addColumn<QString>("damage");
    QTest::addColumn<bool>("maintenance");
    QTest::addColumn<QString>("reason");
    const QString w = test::Installation::workingDir(), r = test::Installation::referenceDir();
    QTest::newRow("working store is garbage") << w << "garbage" << false << "поврежден";
    QTest::newRow("reference store truncated") << r << "truncated" << false << "поврежден";
    QTest::newRow("working directory without a store") << w << "missing" << false << "нет базы";
    QTest::newRow("reference directory without a store") << r << "missing" << false << "нет базы";
    QTest::newRow("alias directory without a store")
        << test::Installation::accountDir() << "missing" << false << "нет базы";
    QTest::newRow("store is a directory") << w << "directory" << false << "Не удается открыть";
    // The one row that ticks the regeneration box: its damage lies where opening the store does
    // not look, so the check has to run to find it.
    QTest::newRow("damage found by the check") << w << "pages" << true << "поврежден";
    // Damage the data module would otherwise meet once per view.
    QTest::newRow("working store of 0 bytes") << w << "empty" << false << "файл пуст";
    QTest::newRow("reference store of 0 bytes") << r << "empty" << false << "файл пуст";
    QTest::newRow("cash store of 0 bytes")
        << test::Installation::buhDir() << "empty" << false << "файл пуст";
    QTest::newRow("accounts store of 0 bytes")
        << test::Installation::accountDir() << "empty" << false << "файл пуст";
    QTest::newRow("working store with a damaged header") << w << "header" << false << "поврежден";
    QTest::newRow("working store damaged in pages 2-13")
        << w << "first pages" << false << "поврежден";
    QTest::newRow("reference store damaged in pages 2-13")
        << r << "first pages" << false << "поврежден";
    QTest::newRow("reference store is a directory")
        << r << "directory" << false << "Не удается открыть";
    // The stores the aliases name, damaged alike.
    const QString b = test::Installation::buhDir(), a = test::Installation::accountDir();
    QTest::newRow("cash store with a damaged header") << b << "header" << false << "поврежден";
    QTest::newRow("accounts store with a damaged header") << a << "header" << false << "поврежден";
    QTest::newRow("cash store is a directory") << b << "directory" << false << "Не удается открыть";
    QTest::newRow("accounts store is a directory")
        << a << "directory" << false << "Не удается открыть";
    QTest::newRow("accounts store is garbage") << a << "garbage" << false << "поврежден";
}

void TestStartUp::unusableStoreEndsWithOneMessage()
{
    QFETCH(QString, dir);
    QFETCH(QString, damage);
    QFETCH(bool, maintenance);
    QFETCH(QString, reason);
    test::Installation inst;
    inst.createStandard();
    // Lets go of idle connections first, since the file is about to be changed, removed or
    // replaced behind the engine's back.
    engine::Session::instance().closeUnused();
    const QString store = platform::Paths::map(dir) + QStringLiteral("/kestrel.sqlite");
    if (damage == "garbage") {
        QFile f(store);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QByteArray(4096, 'x'));
    } else if (damage == "truncated") {
        // Cuts the file to 3000 bytes, less than the first page of 4096.
        QVERIFY(QFile::resize(store, 3000));
    } else if (damage == "empty") {
        QVERIFY(QFile::resize(store, 0));
    } else if (damage == "header" || damage == "first pages") {
        // The header is the first 100 bytes of page 1; pages 2-13 hold the first tables.
        QFile f(store);
        QVERIFY(f.open(QIODevice::ReadWrite));
        const qint64 page = 4096;
        // Makes sure the write below falls on existing pages and does not lengthen the file: 13
        // pages are 53248 bytes, and 12 pages written from offset 4096 end exactly there.
        QVERIFY(f.size() > (damage == "header" ? 1 : 13) * page);
        QVERIFY(f.seek(damage == "header" ? 0 : page));
        f.write(damage == "header" ? QByteArray(100, '\x5a') : QByteArray(12 * page, '\x5a'));
    } else if (damage == "missing") {
        QVERIFY(QFile::remove(store));
    } else if (damage == "directory") {
        QVERIFY(QFile::remove(store));
        // mkpath makes a directory with the store's own name, so the path exists but cannot be
        // opened as a database.
        QVERIFY(QDir().mkpath(store));
    } else if (damage == "pages") {
        // The last pages of a table of its own, past the structure a plain open reads.
        {
            auto c = inst.connection(dir);
            QVERIFY(c->exec(QStringLiteral("CREATE TABLE Filler (x TEXT)")));
            // 400 rows of 500 two-byte letters are about 400 kB, so the end of the file belongs to
            // Filler and not to a table the program opens.
            for (int i = 0; i < 400; ++i)
                QVERIFY(
                    c->exec(QStringLiteral("INSERT INTO Filler VALUES (?)"), {QString(500, u'ф')}));
        }
        // Closes the connection that filled the table, so that the file on disk is complete before
        // its bytes are overwritten.
        engine::Session::instance().closeUnused();
        QFile f(store);
        QVERIFY(f.open(QIODevice::ReadWrite));
        // Starts two pages before the end and writes one, so the last page but one is ruined, the
        // last stays whole and the length does not change.
        QVERIFY(f.seek(f.size() - 8192));
        f.write(QByteArray(4096, '\x55'));
    }
    ScriptedUi ui;
    if (maintenance)
        ui.choose = chooseWith({QStringLiteral("CheckBoxRegIdx")});
    app::StartUp startUp(ui);
    QVERIFY(!startUp.run());
    // However many tables the damage touches, the operator gets a single message, with the real
    // path, the reason and the closing sentence.
    QCOMPARE(ui.messages.size(), 1);
    const QString m = ui.messages.first();
    QVERIFY2(m.contains(QDir::toNativeSeparators(platform::Paths::map(dir))), qPrintable(m));
    QVERIFY2(m.contains(reason), qPrintable(m));
    QVERIFY(m.endsWith(QStringLiteral("Работа программы завершается.")));
    QVERIFY(!startUp.dataModule());
    if (damage == "missing")
        QVERIFY(!QFileInfo::exists(store)); // and nothing was made in its place
}

void TestStartUp::waitsForALongWriteWithinTheBound()
{
    test::Installation inst;
    inst.createStandard();
    {
        auto key = platform::SettingsStore::instance().openKey(
            QStringLiteral("Software\\Kestrel\\Engine"), true);
        // Shortens the wait to one second, stored as text. The other process holds the store for
        // 60000 ms, so the two cannot be mixed up.
        QVERIFY(key.writeString(QStringLiteral("WaitSeconds"), QStringLiteral("1")));
    }
    engine::Session::instance().closeUnused();
    // Another workstation keeps the working store to itself far longer than the bound.
    QProcess other;
    other.start(QStringLiteral(ENGINE_PEER),
                {QStringLiteral("lockall"), platform::Paths::map(test::Installation::workingDir()),
                 QStringLiteral("60000")});
    // The start-up may begin only once the other process has printed "held"; before that the store
    // might still be free and the test would prove nothing.
    QVERIFY(other.waitForReadyRead(20000));
    QCOMPARE(other.readLine().trimmed(), QByteArray("held"));

    ScriptedUi ui;
    app::StartUp startUp(ui);
    const bool started = startUp.run();
    // Read before the kill below, as it shows whether the lock was still in place when run()
    // returned.
    const bool stillHeld = other.state() == QProcess::Running;
    other.kill();
    other.waitForFinished();
    // The session is shared by the whole process, so its timeout is set back to 10000 ms for
    // whatever runs later. This stands before the checks because a failing QVERIFY leaves the
    // function at once.
    engine::Session::instance().options().busyTimeoutMs = 10000;

    QVERIFY(!started);
    QVERIFY(stillHeld); // it gave up within its bound, not when the other let go
    // While it waits, the start-up has to say so through progress(), not leave the operator with a
    // still splash.
    QVERIFY(ui.infos.contains(QStringLiteral("Ожидание базы данных…")));
    QCOMPARE(ui.messages.size(), 1);
    QVERIFY2(
        ui.messages.first().contains(QStringLiteral("База данных занята другим пользователем…")),
        qPrintable(ui.messages.first()));
}

// Creates the QApplication the tests need, since the catalogue and the main window are real
// widgets even though ScriptedUi answers for the operator.
QTEST_MAIN(TestStartUp)
#include "tst_startup.moc"
