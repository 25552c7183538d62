/*
 * Checks how the data module opens, links and switches its views, mostly by comparing the live
 * tables with the declarations in dataModuleViews(). Each test builds its own Installation before
 * the DataModule, so the module is destroyed first and the installation outlasts it. Tests that
 * open tables create the databases, prepare rows or settings, connect the module to the working
 * and reference directories and then call openAll, in that order. The tests of names and links
 * alone need neither files nor a connection.
 */
#include "installation.h"

#include "data/datamodule.h"
#include "data/views.h"
#include "engine/datasource.h"
#include "engine/session.h"
#include "engine/table.h"
#include "platform/settingsstore.h"

#include <QtTest>

using namespace kestrel;

namespace {

// Keeps what openAll reports, with errors apart from labels, so a test can compare the exact
// messages and count the steps. Tests that don't look at progress pass a null pointer instead.
class RecordingProgress : public data::OpenProgress
{
public:
    void setLabel(const QString &text) override { labels << text; }
    void advance() override { ++steps; }
    void error(const QString &text) override { errors << text; }

    QStringList labels;
    QStringList errors;
    int steps = 0;
};

} // namespace

class TestDataModule : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void everyViewOpensOnAFreshInstallation();
    void viewsAreNamedAndLinkedAsDeclared();
    void databasesPointAtTheChosenDirectories();
    void detailFollowsItsMaster();
    void dataSourceNamesMapToViews();
    void certificatesFollowTheOption_data();
    void certificatesFollowTheOption();
    void aMissingTableIsReportedAndTheRestOpens();
    void reopenAllSwitchesTheWorkingDatabase();
};

void TestDataModule::everyViewOpensOnAFreshInstallation()
{
    test::Installation inst;
    inst.createStandard();
    data::DataModule dm;
    QVERIFY(
        dm.connectDatabases(test::Installation::workingDir(), test::Installation::referenceDir()));
    RecordingProgress progress;
    dm.openAll(&progress, 1);
    // Comparing with an empty list, rather than testing for emptiness, makes a failure print the
    // first message that differs.
    QCOMPARE(progress.errors, QStringList());
    QCOMPARE(progress.steps, int(data::dataModuleViews().size()));
    // The first and last labels pin the opening order to the ends of the declared list: it starts
    // with a table of Vado and ends with one of Account.
    QCOMPARE(progress.labels.first(), QStringLiteral("Открывается таблица Klient_ из БД Vado"));
    QCOMPARE(progress.labels.last(), QStringLiteral("Открывается таблица ") +
                                         data::dataModuleViews().last().component +
                                         QStringLiteral(" из БД Account"));
    for (const data::ViewDef &v : data::dataModuleViews())
        QVERIFY2(dm.table(v.component)->isActive(), qPrintable(v.component));
}

void TestDataModule::viewsAreNamedAndLinkedAsDeclared()
{
    test::Installation inst;
    // Nothing is created or connected here, so the tables, their names and their master links must
    // already exist once the module is constructed.
    data::DataModule dm;
    QCOMPARE(dm.components().size(), data::dataModuleViews().size());
    for (const data::ViewDef &v : data::dataModuleViews()) {
        engine::Table *t = dm.table(v.component);
        QVERIFY2(t, qPrintable(v.component));
        QCOMPARE(t->objectName(), v.component);
        QCOMPARE(t->databaseName(), data::dbName(v.db));
        // The declaration holds the bare table name and the module adds the extension, as in PS
        // and PS.DB.
        QCOMPARE(t->tableName(), v.table + QStringLiteral(".DB"));
        QCOMPARE(dm.sourceOf(v.component)->objectName(), QStringLiteral("DS") + v.component);
        QCOMPARE(dm.sourceOf(v.component)->table(), t);
        // A view declared without a master must have no master source at all; otherwise its table
        // would be narrowed by another table's current record.
        if (v.masterSource.isEmpty()) {
            QVERIFY2(!t->masterSource(), qPrintable(v.component));
        } else {
            QCOMPARE(t->masterSource(), dm.sourceOf(v.masterSource));
            QCOMPARE(t->masterFields(), v.masterFields);
        }
    }
}

void TestDataModule::databasesPointAtTheChosenDirectories()
{
    test::Installation inst;
    inst.createStandard();
    data::DataModule dm;
    // The spaces around the path are deliberate: the alias must hold it trimmed, as the expected
    // PATH line shows.
    QVERIFY(dm.connectDatabases(QStringLiteral("  C:\\Dazud.Db\\Sklad1 "),
                                test::Installation::referenceDir()));
    const QStringList expected{QStringLiteral("PATH=C:\\Dazud.Db\\Sklad1"),
                               QStringLiteral("ENABLE BCD=TRUE"),
                               QStringLiteral("DEFAULT DRIVER=PARADOX")};
    // The whole list is compared, so the order of the parameters counts as well as their values.
    // For Vado only the path, which comes first, is checked.
    QCOMPARE(engine::Session::instance().aliasParams(QStringLiteral("Vespera")), expected);
    QCOMPARE(engine::Session::instance().aliasParams(QStringLiteral("Vado")).value(0),
             QStringLiteral("PATH=C:\\Dazud.Db\\Db"));
}

void TestDataModule::detailFollowsItsMaster()
{
    test::Installation inst;
    inst.createStandard();
    auto c = inst.connection(test::Installation::workingDir());
    for (int n = 1; n <= 2; ++n) {
        QVERIFY(c->insert(QStringLiteral("INSERT INTO Naklad (Kod) VALUES (?)"), {n}));
        // Invoice n gets n lines: one for the first and two for the second. The differing counts
        // show which invoice the detail table is following.
        for (int line = 0; line < n; ++line)
            QVERIFY(
                c->insert(QStringLiteral("INSERT INTO Rashod (Kod_Nakladnoi) VALUES (?)"), {n}));
    }
    // The test's own connection is let go before the data module opens the same database.
    c.reset();
    data::DataModule dm;
    QVERIFY(
        dm.connectDatabases(test::Installation::workingDir(), test::Installation::referenceDir()));
    dm.openAll(nullptr, 1);
    engine::Table *naklad = dm.table(QStringLiteral("Naklad"));
    engine::Table *rashod = dm.table(QStringLiteral("Rashod"));
    QCOMPARE(naklad->fieldByName(QStringLiteral("Kod")).asInteger(), 1);
    QCOMPARE(rashod->recordCount(), 1);
    QVERIFY(naklad->next());
    QCOMPARE(naklad->fieldByName(QStringLiteral("Kod")).asInteger(), 2);
    // Rashod is not refreshed or moved here. Stepping Naklad from 1 to 2 must by itself change the
    // detail from one row to two.
    QCOMPARE(rashod->recordCount(), 2);
    QCOMPARE(rashod->fieldByName(QStringLiteral("Kod_Nakladnoi")).asInteger(), 2);
}

void TestDataModule::dataSourceNamesMapToViews()
{
    test::Installation inst;
    data::DataModule dm;
    QCOMPARE(dm.source(QStringLiteral("DSTableDetail")),
             dm.sourceOf(QStringLiteral("TableDetail")));
    // Taking the DS prefix off gives SCarTip, while the view is called S_CarTip, so this name
    // cannot be resolved by cutting the prefix alone. An unknown name gives a null pointer, as the
    // next checks show.
    QCOMPARE(dm.source(QStringLiteral("DSSCarTip")), dm.sourceOf(QStringLiteral("S_CarTip")));
    QCOMPARE(dm.source(QStringLiteral("DSNoSuchView")), nullptr);
    QCOMPARE(dm.table(QStringLiteral("NoSuchView")), nullptr);
}

void TestDataModule::certificatesFollowTheOption_data()
{
    QTest::addColumn<QString>("stored"); // empty: no value
    QTest::addColumn<int>("kod");
    QTest::addColumn<QString>("detailSource");
    QTest::addColumn<QString>("detailMaster");
    QTest::addColumn<QString>("rashodSource");
    QTest::addColumn<QString>("rashodMaster");
    QTest::addColumn<QString>("order");

    QTest::newRow("no settings stored") << QString() << 1 << "DSDetail"
                                        << "Kod_Tovar"
                                        << "DSRashod"
                                        << "Kod_Tovar1"
                                        << "Kod_Tovar";
    QTest::newRow("option off") << "false" << 1 << "DSDetail"
                                << "Kod_Tovar"
                                << "DSRashod"
                                << "Kod_Tovar1"
                                << "Kod_Tovar";
    QTest::newRow("option on") << "true" << 1 << "DSTableDetail"
                               << "Kod"
                               << "DSTableDetailR"
                               << "Kod"
                               << "Kod_Prihod";
    // The setting is always written under FormAdmCFG1, so opening with number 2 must give the same
    // links as with the option off.
    QTest::newRow("option on for another database") << "true" << 2 << "DSDetail"
                                                    << "Kod_Tovar"
                                                    << "DSRashod"
                                                    << "Kod_Tovar1"
                                                    << "Kod_Tovar";
}

void TestDataModule::certificatesFollowTheOption()
{
    QFETCH(QString, stored);
    QFETCH(int, kod);
    test::Installation inst;
    inst.createStandard();
    // An empty string leaves the key uncreated, which is a different case from a stored false,
    // though both expect the default links. The setting is written before the module opens its
    // tables.
    if (!stored.isEmpty()) {
        auto key = platform::SettingsStore::instance().openKey(
            QStringLiteral("Software\\Brindle\\Kestrel-2000+\\FormAdmCFG1"), true);
        QVERIFY(key.writeBool(QStringLiteral("CheckBoxSertifChecked"), stored == "true"));
    }
    data::DataModule dm;
    QVERIFY(
        dm.connectDatabases(test::Installation::workingDir(), test::Installation::referenceDir()));
    dm.openAll(nullptr, kod);
    engine::Table *detail = dm.table(QStringLiteral("Sertif_Detail"));
    engine::Table *rashod = dm.table(QStringLiteral("Sertif_Rashod"));
    QVERIFY(detail->isActive());
    QVERIFY(rashod->isActive());
    // QTEST compares with the named column of the current data row, so the name in quotes must
    // match an addColumn above.
    QTEST(detail->masterSource()->objectName(), "detailSource");
    QTEST(detail->masterFields(), "detailMaster");
    QTEST(rashod->masterSource()->objectName(), "rashodSource");
    QTEST(rashod->masterFields(), "rashodMaster");
    // The fields are joined with semicolons, so an expected value without one also proves that the
    // view is ordered by a single field. Both certificate views share this column.
    QTEST(detail->orderFields().join(u';'), "order");
    QTEST(rashod->orderFields().join(u';'), "order");
}

void TestDataModule::aMissingTableIsReportedAndTheRestOpens()
{
    test::Installation inst;
    inst.createStandard();
    // The table is dropped before the module connects, so openAll meets a real gap in the
    // database.
    QVERIFY(inst.connection(test::Installation::workingDir())->dropTable(QStringLiteral("PS")));
    data::DataModule dm;
    QVERIFY(
        dm.connectDatabases(test::Installation::workingDir(), test::Installation::referenceDir()));
    RecordingProgress progress;
    dm.openAll(&progress, 1);
    // The exact list is expected: one missing table gives one message, and no other view may fail
    // because of it.
    QCOMPARE(progress.errors,
             QStringList{QStringLiteral("Ошибка открытия таблицы PS из файла PS.DB")});
    QVERIFY(!dm.table(QStringLiteral("PS"))->isActive());
    QVERIFY(dm.table(QStringLiteral("Sklad_R"))->isActive());
}

void TestDataModule::reopenAllSwitchesTheWorkingDatabase()
{
    test::Installation inst;
    inst.createStandard();
    const QString second = QStringLiteral("C:\\Dazud.Db\\Sklad2");
    inst.createDatabase(data::Db::Vespera, second);
    // Only the second database holds an invoice, and its code is 7. An empty Naklad therefore
    // means the first database is open, and a 7 means the second.
    QVERIFY(
        inst.connection(second)->insert(QStringLiteral("INSERT INTO Naklad (Kod) VALUES (7)"), {}));
    data::DataModule dm;
    QVERIFY(
        dm.connectDatabases(test::Installation::workingDir(), test::Installation::referenceDir()));
    dm.openAll(nullptr, 1);
    QVERIFY(dm.table(QStringLiteral("Naklad"))->isEmpty());
    engine::Table *before = dm.table(QStringLiteral("Naklad"));
    QVERIFY(dm.reopenAll(second, test::Installation::referenceDir(), nullptr, 2));
    // Reopening must keep the same table object, because code that holds a pointer to it from
    // before the switch goes on using it. Only the data behind it changes.
    QCOMPARE(dm.table(QStringLiteral("Naklad")), before);
    QCOMPARE(dm.table(QStringLiteral("Naklad"))->fieldByName(QStringLiteral("Kod")).asInteger(), 7);
    QCOMPARE(dm.workingDirectory(), second);
}

QTEST_MAIN(TestDataModule)
#include "tst_datamodule.moc"
