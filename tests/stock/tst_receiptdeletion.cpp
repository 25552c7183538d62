/*
 * Checks that deleting supplier payments and whole receipts keeps the document, its lines and its
 * payments in step. Two tests work through the fixture's table views, where the installed delete
 * rules take part. The other two call SupplierPayments and ReceiptDeletion directly on the
 * connection and insert their rows by SQL. Results are read back from the database, so a view's
 * own state cannot hide a missing write.
 */
#include "data/dmfixture.h"

#include "engine/connection.h"
#include "engine/table.h"
#include "stock/rules/receiptdeleterules.h"
#include "stock/rules/receiptdeletion.h"
#include "stock/rules/supplierpayments.h"

#include <QtTest>

using namespace kestrel;

namespace {

/// The data module with the receipt delete rules, as the program sets them.
struct ReceiptFixture : test::DmFixture
{
    ReceiptFixture() { stock::installReceiptDeleteRules(dm()); }
};

double storedPayment(test::DmFixture &f, qint64 dok)
{
    // A failed query gives -1, which no expected sum here equals, so it cannot pass for a paid sum
    // of 0.
    auto v = f.store(data::Db::Vespera)->scalar("SELECT Payment FROM Dok WHERE Kod = ?", {dok});
    return v ? v->toDouble() : -1;
}

} // namespace

class TestReceiptDeletion : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void supplierPaymentRecomputesTheDocument();
    void aFailureLeavesPaymentAndDocumentAsTheyWere();
    void receiptDeletion_data();
    void receiptDeletion();
    void documentViewDeleteFollowsTheRule();
};

void TestReceiptDeletion::supplierPaymentRecomputesTheDocument()
{
    ReceiptFixture f;
    QVERIFY(f.isValid());
    const qint64 supplier = f.add("Klient_", {{"NAME", "Поставщик"}});
    const qint64 dok = f.add("Dok", {{"Kod_Klienta", double(supplier)}, {"Payment", 90}});
    // The History rows below name no document: they belong to the one that is current here, so
    // this has to come first.
    QVERIFY(f.view("Dok").locate("Kod", dok));
    f.add("History", {{"SUM", 40}});
    f.add("History", {{"SUM", 50}});
    engine::Table &h = f.view("History");
    QVERIFY(h.locate("SUM", 40.0));
    QVERIFY(h.remove());
    QCOMPARE(storedPayment(f, dok), 50.0);
    // The view has to show the new sum without a refresh by the caller: 90 - 40 = 50.
    QCOMPARE(f.view("Dok").fieldByName("Payment").asFloat(), 50.0);
    // No new locate: after the first removal the view stands on the remaining payment of 50.
    QVERIFY(h.remove());
    QCOMPARE(storedPayment(f, dok), 0.0);
}

void TestReceiptDeletion::aFailureLeavesPaymentAndDocumentAsTheyWere()
{
    ReceiptFixture f;
    QVERIFY(f.isValid());
    auto c = f.store(data::Db::Vespera);
    const qint64 dok = *c->insert("INSERT INTO Dok (Payment) VALUES (?)", {30.0});
    const qint64 pay =
        *c->insert("INSERT INTO History (KOD_SHETA, SUM) VALUES (?, ?)", {dok, 30.0});
    // With updates of Dok refused, the payment's delete cannot be completed by the new sum, so
    // both have to be undone together.
    QVERIFY(test::refuseChanges(*c, "BEFORE UPDATE", "Dok"));
    QVERIFY(!stock::SupplierPayments(*c).deletePayment(pay, 1));
    QCOMPARE(c->scalar("SELECT COUNT(*) FROM History")->toInt(), 1);
    QCOMPARE(storedPayment(f, dok), 30.0);
    QVERIFY(!c->inTransaction());
}

void TestReceiptDeletion::receiptDeletion_data()
{
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("payments");
    QTest::addColumn<bool>("deleted");
    QTest::newRow("empty document goes") << 0 << 0 << true;
    QTest::newRow("payments go with it") << 0 << 2 << true;
    QTest::newRow("lines keep it") << 1 << 1 << false;
}

void TestReceiptDeletion::receiptDeletion()
{
    QFETCH(int, lines);
    QFETCH(int, payments);
    QFETCH(bool, deleted);
    ReceiptFixture f;
    QVERIFY(f.isValid());
    auto c = f.store(data::Db::Vespera);
    // A second document with its own payment shows that the deletion stays within the given
    // document.
    const qint64 other = *c->insert("INSERT INTO Dok (Payment) VALUES (0)", {});
    QVERIFY(c->insert("INSERT INTO History (KOD_SHETA, SUM) VALUES (?, 5)", {other}));
    const qint64 dok = *c->insert("INSERT INTO Dok (Payment) VALUES (0)", {});
    for (int i = 0; i < lines; ++i)
        QVERIFY(c->insert("INSERT INTO Detail (Nakladnaj) VALUES (?)", {dok}));
    for (int i = 0; i < payments; ++i)
        QVERIFY(c->insert("INSERT INTO History (KOD_SHETA, SUM) VALUES (?, 10)", {dok}));
    auto out = stock::ReceiptDeletion(*c).deleteReceipt(dok);
    // Lines that keep the document are a normal outcome, not an error, so this holds for all three
    // rows.
    QVERIFY2(out, qPrintable(out.error()));
    QCOMPARE(*out == stock::ReceiptDeletion::Outcome::Deleted, deleted);
    QCOMPARE(c->scalar("SELECT COUNT(*) FROM Dok")->toInt(), deleted ? 1 : 2);
    // Two payments deleted leave 1, the other document's; the refused case keeps 1 + 1 = 2.
    QCOMPARE(c->scalar("SELECT COUNT(*) FROM History")->toInt(), 1 + (deleted ? 0 : payments));
    QCOMPARE(c->scalar("SELECT COUNT(*) FROM Detail")->toInt(), lines);
    QVERIFY(!c->inTransaction());
}

void TestReceiptDeletion::documentViewDeleteFollowsTheRule()
{
    ReceiptFixture f;
    QVERIFY(f.isValid());
    const qint64 supplier = f.add("Klient_", {{"NAME", "Поставщик"}});
    const qint64 dok = f.add("Dok", {{"Kod_Klienta", double(supplier)}});
    f.add("Detail", {{"Kol_All", 3}});
    engine::Table &view = f.view("Dok");
    QVERIFY(view.locate("Kod", dok));
    // Through the view the refusal arrives as a failed Status carrying the message, not as an
    // Outcome.
    const Status refused = view.remove();
    QVERIFY(!refused);
    QCOMPARE(refused.error(), stock::ReceiptDeletion::hasLinesMessage());
    QCOMPARE(f.store(data::Db::Vespera)->scalar("SELECT COUNT(*) FROM Dok")->toInt(), 1);
}

QTEST_GUILESS_MAIN(TestReceiptDeletion)
#include "tst_receiptdeletion.moc"
