// The schema version a store keeps and the upgrade of an older store at start-up: numbered
// steps in one transaction, a newer store refused and left as it was.
#include "fixture.h"

#include "engine/schemaversion.h"

using namespace kestrel;
using engine::SchemaStep;

class TestSchemaVersion : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void upgradeRunsTheStepsAboveTheStoredVersion_data();
    void upgradeRunsTheStepsAboveTheStoredVersion();
    void aFailedStepLeavesTheStoreAsItWas();
    void aNewerStoreIsRefusedAndLeftAsItWas();
    void aStoreWithoutTablesIsLeftAlone();
};

namespace {

// Steps 1 to 3, each noting that it ran; step 2 adds a field, step 3 fills it.
QList<SchemaStep> steps(QStringList *ran, int failing = 0)
{
    // Each step keeps its own copy of v and failing, but only the pointer ran, so the caller's
    // list must outlive every run of the steps.
    QList<SchemaStep> list;
    for (int v = 1; v <= 3; ++v) {
        list.append({v, QStringLiteral("шаг %1").arg(v), [=](engine::Connection &c) -> Status {
                         *ran << QString::number(v);
                         // The step has already noted its number here, so a failing step still
                         // shows up in the caller's list. The default failing = 0 matches no step,
                         // because v starts at 1.
                         if (v == failing)
                             return Status::failure(QStringLiteral("отказ"));
                         if (v == 2)
                             return c.exec(
                                 QStringLiteral("ALTER TABLE Tovar ADD COLUMN Extra VARCHAR(10)"));
                         if (v == 3)
                             return c.exec(QStringLiteral("UPDATE Tovar SET Extra = 'да'"));
                         return {};
                     }});
    }
    return list;
}

} // namespace

void TestSchemaVersion::upgradeRunsTheStepsAboveTheStoredVersion_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<QStringList>("ran");
    // A stored version of 0 is below every step, so all three run in ascending order. With 2
    // stored only step 3 is left, and with 3 stored none is.
    QTest::newRow("a store written before versions were kept") << 0 << QStringList{"1", "2", "3"};
    QTest::newRow("one version behind") << 2 << QStringList{"3"};
    QTest::newRow("current") << 3 << QStringList();
}

void TestSchemaVersion::upgradeRunsTheStepsAboveTheStoredVersion()
{
    QFETCH(int, stored);
    QFETCH(QStringList, ran);
    test::EngineFixture fx;
    fx.createGoods();
    fx.addGoods(QStringLiteral("Гвозди"), 1, 10, 5);
    // A store said to be at version 2 or later must already have the field that step 2 adds.
    // Without it, step 3's UPDATE would fail for the row that starts at 2, since step 2 is skipped
    // there.
    if (stored >= 2)
        VERIFY_OK(fx.conn->exec(QStringLiteral("ALTER TABLE Tovar ADD COLUMN Extra VARCHAR(10)")));
    VERIFY_OK(engine::setStoredSchemaVersion(*fx.conn, stored));

    QStringList done;
    VERIFY_OK(engine::upgradeSchema(*fx.conn, 3, steps(&done)));
    QCOMPARE(done, ran);
    QCOMPARE(*engine::storedSchemaVersion(*fx.conn), 3);
    // The row written before the upgrade must come through it unchanged.
    QCOMPARE(fx.conn->scalar(QStringLiteral("SELECT Name FROM Tovar"))->toString(),
             QStringLiteral("Гвозди"));
}

void TestSchemaVersion::aFailedStepLeavesTheStoreAsItWas()
{
    test::EngineFixture fx;
    fx.createGoods();
    fx.addGoods(QStringLiteral("Гвозди"), 1, 10, 5);
    QStringList done;
    const Status s = engine::upgradeSchema(*fx.conn, 3, steps(&done, 3));
    QVERIFY(!s);
    // All three numbers are here because step 3 notes itself before it fails. Steps 1 and 2 had
    // therefore succeeded, and there was real work to undo.
    QCOMPARE(done, (QStringList{"1", "2", "3"}));
    QVERIFY2(s.error().contains(QStringLiteral("до версии 3 (шаг 3): отказ")),
             qPrintable(s.error()));
    // Step 2's new field went with the rest.
    QCOMPARE(*engine::storedSchemaVersion(*fx.conn), 0);
    // The next check has to see the table as the store now holds it, not a definition remembered
    // from the time when step 2's field existed.
    fx.conn->invalidateSchema();
    QVERIFY(!fx.conn->tableDef(QStringLiteral("Tovar"))->field(QStringLiteral("Extra")));
    // A failed upgrade must also end its transaction, or later work on this connection would run
    // inside it.
    QVERIFY(!fx.conn->inTransaction());
}

void TestSchemaVersion::aNewerStoreIsRefusedAndLeftAsItWas()
{
    test::EngineFixture fx;
    fx.createGoods();
    VERIFY_OK(engine::setStoredSchemaVersion(*fx.conn, 7));
    QStringList done;
    const Status s = engine::upgradeSchema(*fx.conn, 3, steps(&done));
    QVERIFY(!s);
    // The refusal has to come before the first step, so an empty list is required here as well as
    // an error.
    QVERIFY(done.isEmpty());
    QVERIFY2(s.error().contains(QStringLiteral("записана более новой версией программы (версия "
                                               "структуры 7, эта программа знает версии до 3)")),
             qPrintable(s.error()));
    QVERIFY2(s.error().contains(QDir::toNativeSeparators(fx.dir)), qPrintable(s.error()));
    QCOMPARE(*engine::storedSchemaVersion(*fx.conn), 7);
}

void TestSchemaVersion::aStoreWithoutTablesIsLeftAlone()
{
    // No createGoods here: the store has no Tovar, so step 2's ALTER TABLE would fail if it ran.
    // The upgrade must succeed without running a step and leave the version at 0, not raise it to
    // 3.
    test::EngineFixture fx;
    QStringList done;
    VERIFY_OK(engine::upgradeSchema(*fx.conn, 3, steps(&done)));
    QVERIFY(done.isEmpty());
    QCOMPARE(*engine::storedSchemaVersion(*fx.conn), 0);
}

QTEST_GUILESS_MAIN(TestSchemaVersion)
#include "tst_schemaversion.moc"
