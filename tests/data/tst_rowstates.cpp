/*
 * Checks that the row states handed out by the data module follow the current rows of their
 * tables: emptiness, locks, editability, operator and monitor texts. Most tests take a state
 * pointer once, then add or post rows through the fixture and read the same object again, so the
 * state has to be updated in place. Each test builds its own DmFixture and checks it is valid
 * before using the data module.
 */
#include "dmfixture.h"

#include "../support/verifyok.h"
#include "data/rowstate.h"
#include "engine/table.h"

#include <QSignalSpy>
#include <QtTest>

using namespace kestrel;

class TestRowStates : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void everySteeringSourceHasAState();
    void invoiceLock_data();
    void invoiceLock();
    void receiptLinesMonitor();
    void receiptDocument();
    void cashOrderEditableUntilFinal();
    void postedInvoiceShowsOnTheClientPage();
};

// Looks each source up by name and expects a non-null state. The name is passed as the failure
// message, and QVERIFY2 leaves the function at the first one missing.
void TestRowStates::everySteeringSourceHasAState()
{
    test::DmFixture f;
    QVERIFY(f.isValid());
    for (const char *ds :
         {"DSNaklad",        "DSRashod",   "DSNaklad_K",    "DSHistoryP",     "DSHistory",
          "DSDok",           "DSDetail",   "DSTableDetail", "DSTableDetailR", "DSKarta",
          "DSKplus",         "DSKMinus",   "DSKartaOborot", "DSKateg",        "DSKategTovar",
          "DSTovar",         "DSZakaz",    "DSDetZakaz",    "DSZDetail",      "DSPoruch",
          "DSNaklad_Poruch", "DSREKVIZ",   "DSPorucDok",    "DSDokFree",      "DSDokPoruc",
          "DSKlient_",       "DSDokKassa", "DSProdCust",    "DSZAKAZCAR",     "DSSprCar",
          "DSSCarTip"})
        QVERIFY2(f.dm().rowState(QLatin1String(ds)), ds);
}

// The column names must match the QFETCH names in invoiceLock, which runs once per row. A code of
// 17.0 has to appear in the lock text as a whole number, [17].
void TestRowStates::invoiceLock_data()
{
    QTest::addColumn<double>("poruch");
    QTest::addColumn<bool>("locked");
    QTest::addColumn<QString>("lockText");
    QTest::newRow("free invoice") << 0.0 << false << "";
    QTest::newRow("agent commission") << 17.0 << true << "Код поручения [17]";
}

void TestRowStates::invoiceLock()
{
    QFETCH(double, poruch);
    QFETCH(bool, locked);
    QFETCH(QString, lockText);
    test::DmFixture f;
    QVERIFY(f.isValid());
    data::RowState *invoice = f.dm().rowState("DSNaklad");
    data::RowState *lines = f.dm().rowState("DSRashod");
    // With no row yet the state is both empty and not editable, so a false editable does not by
    // itself mean a lock.
    QVERIFY(invoice->empty);
    QVERIFY(!invoice->editable);
    // The spy has to exist before the row is added, or the signals from that add would be missed.
    QSignalSpy spy(invoice, &data::RowState::changed);
    f.add("Naklad", {{"KodPoruch", poruch}});
    QVERIFY(spy.count() > 0);
    QVERIFY(!invoice->empty);
    QCOMPARE(invoice->locked, locked);
    QCOMPARE(invoice->lockText, lockText);
    QCOMPARE(invoice->editable, !locked);
    QVERIFY(lines->empty);
    f.add("Rashod", {{"Name", "Строка"}});
    QVERIFY(!lines->empty);
    // The line carries no commission code itself; its editability follows the invoice, so code 17
    // blocks the lines too.
    QCOMPARE(lines->editable, !locked);
}

void TestRowStates::receiptLinesMonitor()
{
    test::DmFixture f;
    QVERIFY(f.isValid());
    data::RowState *s = f.dm().rowState("DSDetail");
    f.add("Dok", {});
    QCOMPARE(s->monitorText, QStringLiteral("НЕТ Товара для распределения между складами!"));
    f.add("Detail", {{"Old", false}});
    QCOMPARE(s->monitorText, QStringLiteral("Распределите товар между складами!!!"));
    QVERIFY(s->monitorWarning);
    QVERIFY(s->editable);
    // Changes the existing line instead of adding one, so the text, the warning and editability
    // must all flip on a post.
    engine::Table &d = f.view("Detail");
    QVERIFY(d.edit());
    VERIFY_OK(d.fieldByName("Old").setValue(true));
    QVERIFY(d.post());
    QCOMPARE(s->monitorText, QStringLiteral("Товар распределен между складами!"));
    QVERIFY(!s->monitorWarning);
    QVERIFY(!s->editable);
}

void TestRowStates::receiptDocument()
{
    test::DmFixture f;
    QVERIFY(f.isValid());
    data::RowState *s = f.dm().rowState("DSDok");
    const double me = f.dm().workSession().userKod().toDouble();
    f.add("Dok", {{"KodPoruch", 4}, {"Kod_Prodavca", 2}});
    QCOMPARE(s->lockText, QStringLiteral("ВНИМАНИЕ - Документ разнесен в поручение [4]"));
    QVERIFY(s->operatorIsUser);
    QVERIFY(!s->editable);
    engine::Table &d = f.view("Dok");
    QVERIFY(d.edit());
    // Any code other than the session user's will do. The document is still editable afterwards,
    // so a foreign operator alone does not block editing.
    VERIFY_OK(d.fieldByName("Operator").setValue(me + 1));
    VERIFY_OK(d.fieldByName("Kod_Prodavca").setValue(0));
    VERIFY_OK(d.fieldByName("KodPoruch").setValue(0));
    QVERIFY(d.post());
    QVERIFY(!s->operatorIsUser);
    QVERIFY(s->editable);
    QVERIFY(s->lockText.isEmpty());
}

void TestRowStates::cashOrderEditableUntilFinal()
{
    test::DmFixture f;
    QVERIFY(f.isValid());
    data::RowState *s = f.dm().rowState("DSDokKassa");
    // This flag is set before the row is added and stays on, so the later loss of editability
    // comes from Chistovik alone.
    f.dm().controlState().cashOrderEditing = true;
    f.add("DokKassa", {{"Chistovik", false}});
    QVERIFY(s->editable);
    engine::Table &k = f.view("DokKassa");
    QVERIFY(k.edit());
    VERIFY_OK(k.fieldByName("Chistovik").setValue(true));
    QVERIFY(k.post());
    QVERIFY(!s->editable);
}

void TestRowStates::postedInvoiceShowsOnTheClientPage()
{
    test::DmFixture f;
    QVERIFY(f.isValid());
    const qint64 client = f.add("Klient_", {{"NAME", "Клиент"}});
    f.add("Naklad", {{"Kod_Klienta", double(client)}, {"SumSkid", 10}});
    engine::Table &k = f.view("Naklad_K");
    QCOMPARE(k.recordCount(), 1);
    engine::Table &n = f.view("Naklad");
    QVERIFY(n.edit());
    VERIFY_OK(n.fieldByName("SumSkid").setValue(20));
    QVERIFY(n.post());
    // The change was posted through the other view, and nothing here refreshes this one before it
    // is read.
    QCOMPARE(k.fieldByName("SumSkid").asFloat(), 20.0);
    QVERIFY(f.dm().rowState("DSNaklad_K")->operatorIsUser);
}

QTEST_GUILESS_MAIN(TestRowStates)
#include "tst_rowstates.moc"
