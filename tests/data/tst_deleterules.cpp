/*
 * Checks how Table::remove() and the data module's delete rules work together. A view on the
 * module's ruled list refuses deletion until setDeleteRule() gives it a rule; the rule then does
 * the deleting, its text goes to the operator on success, and its error comes back from remove()
 * on failure. Row counts are read with SQL through the fixture's store, so they show the table
 * itself and not what a view displays.
 */
#include "dmfixture.h"

#include "engine/connection.h"
#include "engine/table.h"

#include <QtTest>

using namespace kestrel;

class TestDeleteRules : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void ruledViewsRefuseAPlainDelete_data();
    void ruledViewsRefuseAPlainDelete();
    void aRuleRunsInPlaceOfThePlainDelete();
    void aFailingRuleKeepsTheRow();
};

// The rows come from the module's own list, so a view added there is tested without a change here.
void TestDeleteRules::ruledViewsRefuseAPlainDelete_data()
{
    QTest::addColumn<QString>("view");
    for (const QString &v : data::DataModule::ruledDeleteViews())
        QTest::newRow(qPrintable(v)) << v;
}

void TestDeleteRules::ruledViewsRefuseAPlainDelete()
{
    QFETCH(QString, view);
    test::DmFixture f;
    QVERIFY(f.isValid());
    // Rows under every master the views follow.
    const qint64 client = f.add("Klient_", {{"NAME", "Клиент"}});
    // Makes the client current before rows are added under it; the invoice is located in Naklad_K
    // for the same reason.
    f.view("Klient_").locate("Kod", client);
    const qint64 invoice = f.add("Naklad", {{"Kod_Klienta", double(client)}});
    f.view("Naklad_K").locate("Kod", invoice);
    f.add("Dok", {{"Kod_Klienta", double(client)}});
    // Views whose names begin with HistoryP share the table HistoryP; for the others the view name
    // serves as the table name in the count below.
    const QString table =
        view.startsWith(QLatin1String("HistoryP")) ? QStringLiteral("HistoryP") : view;
    f.add(view, {});
    engine::Table &t = f.view(view);
    QVERIFY2(!t.isEmpty(), qPrintable(view));
    const Status s = t.remove();
    // Failing is not enough: the text must be the one for a missing rule, so that an unrelated
    // error does not pass the test.
    QVERIFY(!s);
    QVERIFY2(s.error().contains(QStringLiteral("правило удаления не подключено")),
             qPrintable(s.error()));
    QCOMPARE(f.store(data::Db::Vespera)
                 ->scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table))
                 ->toInt(),
             1);
}

void TestDeleteRules::aRuleRunsInPlaceOfThePlainDelete()
{
    test::DmFixture f;
    QVERIFY(f.isValid());
    f.add("Zakaz", {});
    QStringList ran;
    // The rule receives the view standing on the row to delete. It must delete the row itself, as
    // nothing else does; the text it returns is shown to the operator.
    f.dm().setDeleteRule(QStringLiteral("Zakaz"), [&ran, &f](engine::Table &t) -> Result<QString> {
        ran << t.fieldByName(QStringLiteral("Kod")).asString();
        auto n = f.store(data::Db::Vespera)->write(QStringLiteral("DELETE FROM Zakaz"));
        if (!n)
            return Result<QString>::failure(n.error());
        return QStringLiteral("удалено");
    });
    QVERIFY(f.view("Zakaz").remove());
    QCOMPARE(ran.size(), 1);
    QCOMPARE(f.messages.messages, QStringList{QStringLiteral("удалено")});
    QVERIFY(f.view("Zakaz").isEmpty());
    // Any view can take a rule; removing it gives the plain delete back.
    f.add("Kateg", {{"NAME", "Крупы"}});
    f.dm().setDeleteRule(QStringLiteral("Kateg"), [](engine::Table &) -> Result<QString> {
        return Result<QString>::failure(QStringLiteral("нельзя"));
    });
    QVERIFY(!f.view("Kateg").remove());
    // An empty function takes the rule away, and the remove() that was refused a moment ago
    // succeeds.
    f.dm().setDeleteRule(QStringLiteral("Kateg"), {});
    QVERIFY(f.view("Kateg").remove());
}

void TestDeleteRules::aFailingRuleKeepsTheRow()
{
    test::DmFixture f;
    QVERIFY(f.isValid());
    f.add("PokupSh", {});
    f.dm().setDeleteRule(QStringLiteral("PokupSh"), [](engine::Table &) -> Result<QString> {
        return Result<QString>::failure(QStringLiteral("нет"));
    });
    const Status s = f.view("PokupSh").remove();
    QCOMPARE(s.error(), QStringLiteral("нет"));
    // The error reaches the caller in the returned status alone; no message is shown.
    QVERIFY(f.messages.messages.isEmpty());
    QCOMPARE(f.store(data::Db::Vespera)->scalar("SELECT COUNT(*) FROM PokupSh")->toInt(), 1);
}

QTEST_GUILESS_MAIN(TestDeleteRules)
#include "tst_deleterules.moc"
