// Stores keep their schema version; the data module upgrades a store written by the previous
// version of the program when it connects, and refuses one that a newer program wrote.
#include "dmfixture.h"

#include "../support/verifyok.h"
#include "data/schemaupgrades.h"
#include "engine/connection.h"
#include "engine/schemaversion.h"
#include "engine/table.h"

#include <QTest>

using namespace kestrel;
using data::Db;

namespace {

const QList<Db> kStores{Db::Vespera, Db::Vado, Db::BuhBRD, Db::Account};

} // namespace

class TestSchema : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void stepsAreNumberedUpToTheProgramsVersion();
    void aStoreOfThePreviousVersionIsUpgradedWithItsRows();
    void aNewerStoreIsRefusedAndNothingOpensOnIt();
    void versionOneGainsTheLaterIndexes();
    void versionFiveGainsTheSearchIndexes();
};

void TestSchema::stepsAreNumberedUpToTheProgramsVersion()
{
    for (const Db db : kStores) {
        const QList<engine::SchemaStep> steps = data::schemaSteps(db);
        for (int i = 0; i < steps.size(); ++i)
            QCOMPARE(steps[i].version, i + 1);
        QCOMPARE(steps.size(), data::kSchemaVersion);
    }
}

void TestSchema::aStoreOfThePreviousVersionIsUpgradedWithItsRows()
{
    // The fixture builds today's tables with no version kept, as the previous version of the
    // program did, and connects the data module to them.
    test::DmFixture f;
    QVERIFY(f.isValid());
    for (const Db db : kStores)
        QCOMPARE(*engine::storedSchemaVersion(*f.store(db)), data::kSchemaVersion);

    // Once more with a row in it, through a switch of the working database.
    VERIFY_OK(f.store(Db::Vado)->insert(QStringLiteral("INSERT INTO Klient_ (NAME) VALUES (?)"),
                                        {QStringLiteral("Ромашка")}));
    VERIFY_OK(engine::setStoredSchemaVersion(*f.store(Db::Vado), 0));
    VERIFY_OK(f.dm().reopenAll(f.location(Db::Vespera), f.location(Db::Vado), nullptr, 1));
    QCOMPARE(*engine::storedSchemaVersion(*f.store(Db::Vado)), data::kSchemaVersion);
    engine::Table &clients = f.view(QStringLiteral("Klient_S"));
    QVERIFY(clients.isActive());
    QVERIFY(clients.locate(QStringLiteral("NAME"), QStringLiteral("Ромашка")));
}

void TestSchema::aNewerStoreIsRefusedAndNothingOpensOnIt()
{
    test::DmFixture f;
    QVERIFY(f.isValid());
    VERIFY_OK(engine::setStoredSchemaVersion(*f.store(Db::Vado), data::kSchemaVersion + 1));
    const Status s = f.dm().reopenAll(f.location(Db::Vespera), f.location(Db::Vado), nullptr, 1);
    QVERIFY(!s);
    QVERIFY2(s.error().contains(QStringLiteral("записана более новой версией программы")),
             qPrintable(s.error()));
    QVERIFY2(s.error().contains(QStringLiteral("установите новую версию программы")),
             qPrintable(s.error()));
    QCOMPARE(*engine::storedSchemaVersion(*f.store(Db::Vado)), data::kSchemaVersion + 1);
    QVERIFY(!f.view(QStringLiteral("Tovar")).isActive());
}

void TestSchema::versionOneGainsTheLaterIndexes()
{
    // A working store of version 1 was made before cards and receipt lines had their goods
    // code index and invoices their date index; the upgrade adds them.
    test::DmFixture f;
    QVERIFY(f.isValid());
    VERIFY_OK(f.store(Db::Vespera)->exec(QStringLiteral("DROP INDEX \"Karta.KodTovar\"")));
    VERIFY_OK(f.store(Db::Vespera)->exec(QStringLiteral("DROP INDEX \"Detail.KodTovar\"")));
    VERIFY_OK(f.store(Db::Vespera)->exec(QStringLiteral("DROP INDEX \"Naklad.Data\"")));
    VERIFY_OK(engine::setStoredSchemaVersion(*f.store(Db::Vespera), 1));
    VERIFY_OK(f.dm().reopenAll(f.location(Db::Vespera), f.location(Db::Vado), nullptr, 1));
    // The switch connects afresh.
    engine::Connection &working = *f.store(Db::Vespera);
    QCOMPARE(*engine::storedSchemaVersion(working), data::kSchemaVersion);
    const QList<QPair<QString, QString>> added{
        {QStringLiteral("Karta"), QStringLiteral("KodTovar")},
        {QStringLiteral("Detail"), QStringLiteral("KodTovar")},
        {QStringLiteral("Naklad"), QStringLiteral("Data")}};
    for (const auto &[table, index] : added) {
        auto def = working.tableDef(table);
        QVERIFY2(def.ok(), qPrintable(def.error()));
        bool found = false;
        for (const engine::IndexDef &ix : def->indexes)
            found = found || ix.name == index;
        QVERIFY2(found, qPrintable(table));
    }
}

void TestSchema::versionFiveGainsTheSearchIndexes()
{
    // A store of version 5 searched names by reading every row; the upgrade builds the search
    // indexes over the rows it holds, and a search goes through them.
    test::DmFixture f;
    QVERIFY(f.isValid());
    engine::Connection &goods = *f.store(Db::Vado);
    VERIFY_OK(goods.insert(QStringLiteral("INSERT INTO Tovar (Name) VALUES (?)"),
                           {QStringLiteral("Гвоздь строительный")}));
    const QString name = QStringLiteral("kestrel_search.Tovar.Name");
    if (goods.kind() == engine::Connection::Kind::Postgres) {
        VERIFY_OK(goods.exec(QStringLiteral("DROP INDEX \"%1\"").arg(name.toLower())));
    } else {
        for (const char *trigger : {".insert", ".delete", ".update"})
            VERIFY_OK(goods.exec(
                QStringLiteral("DROP TRIGGER \"%1%2\"").arg(name, QLatin1String(trigger))));
        VERIFY_OK(goods.exec(QStringLiteral("DROP TABLE \"%1\"").arg(name)));
        VERIFY_OK(goods.exec(QStringLiteral("DROP VIEW \"%1.text\"").arg(name)));
    }
    goods.invalidateSchema();
    QVERIFY(goods.tableDef(QStringLiteral("Tovar"))->searched.isEmpty());
    const auto before =
        goods.contains(QStringLiteral("Tovar"), QStringLiteral("Name"), QStringLiteral("гвозд"));
    QVERIFY(before.sql.startsWith(QStringLiteral("instr(")));
    VERIFY_OK(engine::setStoredSchemaVersion(goods, 5));
    VERIFY_OK(f.dm().reopenAll(f.location(Db::Vespera), f.location(Db::Vado), nullptr, 1));
    engine::Connection &upgraded = *f.store(Db::Vado);
    QCOMPARE(*engine::storedSchemaVersion(upgraded), data::kSchemaVersion);
    QCOMPARE(upgraded.tableDef(QStringLiteral("Tovar"))->searched,
             QStringList{QStringLiteral("Name")});
    const auto after =
        upgraded.contains(QStringLiteral("Tovar"), QStringLiteral("Name"), QStringLiteral("гвозд"));
    QVERIFY(!after.sql.startsWith(QStringLiteral("instr(")));
    auto found = upgraded.scalar(QStringLiteral("SELECT COUNT(*) FROM Tovar WHERE ") + after.sql,
                                 after.params);
    QVERIFY2(found.ok(), qPrintable(found.error()));
    QCOMPARE(found->toInt(), 1);
}

QTEST_GUILESS_MAIN(TestSchema)
#include "tst_schema.moc"
