// The lock an agent commission puts on an invoice, read from its `KodPoruch`, and the look-up of
// the invoice that took a lot (the sticker search).
#include "support/verifyok.h"
#include "totalsfixture.h"

#include "engine/table.h"
#include "sales/rules/invoicelock.h"
#include "sales/rules/invoicelookup.h"

#include <QtTest>

using namespace kestrel;
using sales::InvoiceLock;
using sales::InvoiceLookup;

// Checks the lock rule in three forms: a bare commission code, the current row of an open Naklad
// table, and the control state worked out from it. It then checks the search from a lot code back
// to the invoice holding it. The two database tests each fill a TotalsFixture of their own, while
// the other two pass plain values and open no table. controls() runs once for each row that
// controls_data() adds.
class TestInvoiceLockAndLookup : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void lockedAboveZero();
    void lockedByTheCurrentRow();
    void controls_data();
    void controls();
    void invoiceOfLot();
};

void TestInvoiceLockAndLookup::lockedAboveZero()
{
    QVERIFY(!InvoiceLock::isLocked(0));
    // A negative code counts as unlocked, so the rule is "above zero" and not "other than zero".
    QVERIFY(!InvoiceLock::isLocked(-3));
    // 0.5 would become 0 if the code were cut to an integer before the comparison.
    QVERIFY(InvoiceLock::isLocked(0.5));
    QVERIFY(InvoiceLock::isLocked(17));
}

void TestInvoiceLockAndLookup::lockedByTheCurrentRow()
{
    test::TotalsFixture fx;
    QVERIFY(fx.isValid());
    fx.addMethods();
    const qint64 client = fx.addClient();
    const qint64 open = fx.addInvoice(client, 1, false);
    const qint64 held = fx.addInvoice(client, 1, false, {{"KodPoruch", 4}});
    engine::Table naklad;
    naklad.setDatabaseName(QStringLiteral("Vespera"));
    naklad.setTableName(QStringLiteral("Naklad"));
    VERIFY_OK(naklad.open());
    // isLocked(naklad) judges the row the cursor stands on, so each locate() has to succeed before
    // the check that follows it.
    QVERIFY(naklad.locate(QStringLiteral("Kod"), open));
    QVERIFY(!InvoiceLock::isLocked(naklad));
    QVERIFY(naklad.locate(QStringLiteral("Kod"), held));
    QVERIFY(InvoiceLock::isLocked(naklad));
}

void TestInvoiceLockAndLookup::controls_data()
{
    QTest::addColumn<bool>("anyInvoice");
    QTest::addColumn<double>("commission");
    QTest::addColumn<bool>("hasLines");
    QTest::addColumn<bool>("changes");
    QTest::addColumn<bool>("listed");
    QTest::addColumn<bool>("lines");
    QTest::addColumn<QString>("lockText");
    QTest::newRow("empty list") << false << 0.0 << false << false << false << false << QString();
    // With no invoice the other two inputs carry no weight: code 4 with lines still gives three
    // false flags and no text.
    QTest::newRow("empty list, a stale lock")
        << false << 4.0 << true << false << false << false << QString();
    QTest::newRow("open, no lines") << true << 0.0 << false << true << true << false << QString();
    QTest::newRow("open, lines") << true << 0.0 << true << true << true << true << QString();
    QTest::newRow("negative commission")
        << true << -1.0 << true << true << true << true << QString();
    // A lock turns off changes and lines but leaves listed on, and the code is shown without
    // decimals: 12.0 gives [12].
    QTest::newRow("locked, lines")
        << true << 12.0 << true << false << true << false << QStringLiteral("Код поручения [12]");
    QTest::newRow("locked, no lines")
        << true << 3.0 << false << false << true << false << QStringLiteral("Код поручения [3]");
}

void TestInvoiceLockAndLookup::controls()
{
    QFETCH(bool, anyInvoice);
    QFETCH(double, commission);
    QFETCH(bool, hasLines);
    const sales::InvoiceControlState s = InvoiceLock::controls(anyInvoice, commission, hasLines);
    QTEST(s.changes, "changes");
    QTEST(s.listed, "listed");
    QTEST(s.lines, "lines");
    QTEST(s.lockText, "lockText");
}

void TestInvoiceLockAndLookup::invoiceOfLot()
{
    test::TotalsFixture fx;
    QVERIFY(fx.isValid());
    fx.addMethods();
    const qint64 client = fx.addClient();
    const qint64 first = fx.addInvoice(client, 1, false);
    const qint64 second = fx.addInvoice(client, 1, false);
    fx.addLine(first, 1, 10, 0, 0, {{"KodPrihoda", 70}});
    // The two invoices hold different lots, so a search that ignored the lot and took the first
    // line would return the wrong invoice for 77.
    fx.addLine(second, 2, 10, 0, 0, {{"KodPrihoda", 77}});
    const Result<QVariant> found = InvoiceLookup::invoiceOfLot(77);
    QVERIFY2(found.ok(), qPrintable(found.error()));
    QCOMPARE(found->toLongLong(), second);
    // A lot that no line holds is a success with a null value, so ok() alone does not tell a
    // caller that an invoice was found.
    const Result<QVariant> none = InvoiceLookup::invoiceOfLot(78);
    QVERIFY2(none.ok(), qPrintable(none.error()));
    QVERIFY(none->isNull());
}

QTEST_GUILESS_MAIN(TestInvoiceLockAndLookup)
#include "tst_invoicelockandlookup.moc"
