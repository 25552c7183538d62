/*
 * Deletes payments, orders and requests through the data module's views and checks what else
 * changes: the paid sum of the invoice or receipt is recomputed, and lines go with their head row.
 * Results are read both from the views and by SQL from the store, since the two could disagree.
 * Each test has a fixture of its own and first puts the master views on the right row, because
 * rows added afterwards belong to that row. Two tests plant a trigger that refuses one statement,
 * to show that a failed delete leaves everything in place.
 */
#include "dmfixture.h"

#include "../support/verifyok.h"
#include "engine/connection.h"
#include "engine/table.h"

#include <QtTest>

using namespace kestrel;

namespace {

/// A client with one invoice and its payments; the client page shows that invoice.
struct Invoice
{
    // Stays 0 when the invoice could not be built.
    qint64 kod = 0;
    qint64 client = 0;
};

// Adds the client and the invoice, moves the client page to them, then adds one payment for each
// sum. The payments are given the payer but no invoice code, so both views must stand on the right
// rows before the loop.
Invoice invoiceWithPayments(test::DmFixture &f, const QList<double> &sums)
{
    Invoice inv;
    inv.client = f.add("Klient_", {{"NAME", "Ромашка"}});
    // The balance checks count from this 1000: with 150 paid, Balans has to be 850.
    inv.kod = f.add("Naklad", {{"Kod_Klienta", double(inv.client)}, {"SumSkid", 1000}});
    f.view("Klient_").locate("Kod", inv.client);
    f.view("Naklad_K").locate("Kod", inv.kod);
    double total = 0;
    for (double s : sums) {
        f.add("HistoryP", {{"SUM", s}, {"KOD_PLAT", double(inv.client)}});
        total += s;
    }
    // The total is written to the invoice explicitly, so the paid sum equals the payments before a
    // test deletes one.
    engine::Table &k = f.view("Naklad_K");
    if (!CHECKED_OK(k.edit()) || !CHECKED_OK(k.fieldByName("Payment").setValue(total)) ||
        !CHECKED_OK(k.post()))
        return {};
    return inv;
}

// Reads the paid sum by SQL, past the views and what they hold. A failed query gives -1, which no
// test expects, so it cannot be taken for an unpaid 0.
double storedPayment(test::DmFixture &f, const char *table, qint64 kod)
{
    // A table name cannot be a bound parameter, so it goes into the text, while the code is bound.
    auto v =
        f.store(data::Db::Vespera)
            ->scalar(
                QStringLiteral("SELECT Payment FROM %1 WHERE Kod = ?").arg(QLatin1String(table)),
                {kod});
    return v ? v->toDouble() : -1;
}

} // namespace

class TestPayments : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void deletingAPaymentRecomputesTheInvoice_data();
    void deletingAPaymentRecomputesTheInvoice();
    void theMessageNamesInvoiceClientAndSum();
    void aFailureLeavesPaymentAndInvoiceAsTheyWere();
    void invoicePaymentListKeepsThePaidSumToo();
    void supplierPaymentRecomputesTheDocument();
    void orderAndRequestTakeTheirLines();
    void aFailedCascadeKeepsTheLines();
};

void TestPayments::deletingAPaymentRecomputesTheInvoice_data()
{
    QTest::addColumn<QList<double>>("sums");
    QTest::addColumn<int>("deleteAt");
    QTest::addColumn<double>("payment");
    // Deleting index 1 takes away 250 and leaves 100 + 50 = 150.
    QTest::newRow("one of three") << QList<double>{100, 250, 50} << 1 << 150.0;
    // With no payment left the sum must become 0, although SUM over no rows is NULL in SQL.
    QTest::newRow("the last payment") << QList<double>{300} << 0 << 0.0;
}

void TestPayments::deletingAPaymentRecomputesTheInvoice()
{
    QFETCH(QList<double>, sums);
    QFETCH(int, deleteAt);
    QFETCH(double, payment);
    test::DmFixture f;
    QVERIFY(f.isValid());
    const Invoice inv = invoiceWithPayments(f, sums);
    engine::Table &hp = f.view("HistoryP");
    QCOMPARE(hp.recordCount(), sums.size());
    // The payment is found by its sum, so the sums in a data row have to differ from each other.
    QVERIFY(hp.locate("SUM", sums[deleteAt]));
    QVERIFY(hp.remove());
    QCOMPARE(hp.recordCount(), sums.size() - 1);
    // The new sum must be in the store, in the open client page and in the balance, without a
    // refresh by the test.
    QCOMPARE(storedPayment(f, "Naklad", inv.kod), payment);
    QCOMPARE(f.view("Naklad_K").fieldByName("Payment").asFloat(), payment);
    QCOMPARE(f.view("Naklad_K").fieldByName("Balans").asFloat(), 1000 - payment);
}

// The expected text shows 120.5 with a decimal comma and carries the invoice's own code.
void TestPayments::theMessageNamesInvoiceClientAndSum()
{
    test::DmFixture f;
    QVERIFY(f.isValid());
    const Invoice inv = invoiceWithPayments(f, {120.5});
    QVERIFY(f.view("HistoryP").remove());
    QCOMPARE(f.messages.messages,
             QStringList{
                 QStringLiteral("Удалена оплата в накладной №%1!\nКлиент: Ромашка\nСумма=[ 120,5 ]")
                     .arg(inv.kod)});
}

void TestPayments::aFailureLeavesPaymentAndInvoiceAsTheyWere()
{
    test::DmFixture f;
    QVERIFY(f.isValid());
    const Invoice inv = invoiceWithPayments(f, {100, 200});
    auto c = f.store(data::Db::Vespera);
    // The trigger refuses the update of the invoice, not the delete of the payment. The delete has
    // to fail as a whole, with both payments and the sum of 300 kept.
    QVERIFY(c->exec(
        "CREATE TRIGGER refuse BEFORE UPDATE ON Naklad BEGIN SELECT RAISE(ABORT, 'нет'); END"));
    engine::Table &hp = f.view("HistoryP");
    QVERIFY(!hp.remove());
    QCOMPARE(c->scalar("SELECT COUNT(*) FROM HistoryP")->toInt(), 2);
    QCOMPARE(storedPayment(f, "Naklad", inv.kod), 300.0);
    // A transaction left open would swallow the later statements of the test and block a new one.
    QVERIFY(!c->inTransaction());
    QVERIFY(c->exec("DROP TRIGGER refuse"));
    // The view is read again after the failed delete, and the same delete then succeeds once the
    // trigger is gone.
    QVERIFY(hp.refresh());
    QVERIFY(hp.remove());
    QCOMPARE(c->scalar("SELECT COUNT(*) FROM HistoryP")->toInt(), 1);
}

// The same rule through the second payment view, which follows Naklad rather than the client page.
// That is why Naklad is located separately.
void TestPayments::invoicePaymentListKeepsThePaidSumToo()
{
    test::DmFixture f;
    QVERIFY(f.isValid());
    const Invoice inv = invoiceWithPayments(f, {100, 200});
    engine::Table &own = f.view("HistoryP_Naklad");
    QVERIFY(f.view("Naklad").locate("Kod", inv.kod));
    QCOMPARE(own.recordCount(), 2);
    QVERIFY(own.locate("SUM", 200.0));
    QVERIFY(own.remove());
    QCOMPARE(storedPayment(f, "Naklad", inv.kod), 100.0);
    QCOMPARE(f.view("HistoryP").recordCount(), 1);
}

void TestPayments::supplierPaymentRecomputesTheDocument()
{
    test::DmFixture f;
    QVERIFY(f.isValid());
    const qint64 supplier = f.add("Klient_", {{"NAME", "Поставщик"}});
    // The receipt starts with 90 paid, which matches the payments of 40 and 50 added below.
    const qint64 dok = f.add("Dok", {{"Kod_Klienta", double(supplier)}, {"Payment", 90}});
    QVERIFY(f.view("Dok").locate("Kod", dok));
    f.add("History", {{"SUM", 40}});
    f.add("History", {{"SUM", 50}});
    engine::Table &h = f.view("History");
    QVERIFY(h.locate("SUM", 40.0));
    QVERIFY(h.remove());
    QCOMPARE(storedPayment(f, "Dok", dok), 50.0);
    QCOMPARE(f.view("Dok").fieldByName("Payment").asFloat(), 50.0);
    // No locate is needed: with 40 gone, the payment of 50 is the only row left.
    QVERIFY(h.remove());
    QCOMPARE(storedPayment(f, "Dok", dok), 0.0);
}

void TestPayments::orderAndRequestTakeTheirLines()
{
    test::DmFixture f;
    QVERIFY(f.isValid());
    auto c = f.store(data::Db::Vespera);
    f.add("Klient_", {{"NAME", "Заказчик"}});
    const qint64 keep = f.add("Zakaz", {});
    f.add("DetZakaz", {{"Name", "остаётся"}});
    const qint64 gone = f.add("Zakaz", {});
    f.add("DetZakaz", {{"Name", "a"}});
    f.add("DetZakaz", {{"Name", "b"}});
    // The order with two lines is deleted, and the one made first has to keep its single line.
    QVERIFY(f.view("Zakaz").locate("Kod", gone));
    QVERIFY(f.view("Zakaz").remove());
    QCOMPARE(c->scalar("SELECT COUNT(*) FROM DetZakaz")->toInt(), 1);
    QCOMPARE(c->scalar("SELECT COUNT(*) FROM Zakaz")->toInt(), 1);
    // The count alone would not show whose line survived, so its order code is compared as well.
    QCOMPARE(c->scalar("SELECT Kod_Nakladnoi FROM DetZakaz")->toLongLong(), keep);

    // Unlike DetZakaz, a ZDetail line is made with append and post, after the goods choice is set
    // and a Tovar row and a request exist.
    f.choices.goods = true;
    f.add("Tovar", {{"Name", "Рис"}});
    f.add("PokupSh", {});
    QVERIFY(f.view("ZDetail").append());
    QVERIFY(f.view("ZDetail").post());
    QCOMPARE(c->scalar("SELECT COUNT(*) FROM ZDetail")->toInt(), 1);
    QVERIFY(f.view("PokupSh").remove());
    QCOMPARE(c->scalar("SELECT COUNT(*) FROM ZDetail")->toInt(), 0);
    QCOMPARE(c->scalar("SELECT COUNT(*) FROM PokupSh")->toInt(), 0);
}

// The refusal comes from the lines this time. An order must not vanish while its lines stay
// behind, so both counts have to remain 1.
void TestPayments::aFailedCascadeKeepsTheLines()
{
    test::DmFixture f;
    QVERIFY(f.isValid());
    auto c = f.store(data::Db::Vespera);
    f.add("Zakaz", {});
    f.add("DetZakaz", {{"Name", "a"}});
    QVERIFY(c->exec(
        "CREATE TRIGGER refuse BEFORE DELETE ON DetZakaz BEGIN SELECT RAISE(ABORT, 'нет'); END"));
    QVERIFY(!f.view("Zakaz").remove());
    QCOMPARE(c->scalar("SELECT COUNT(*) FROM Zakaz")->toInt(), 1);
    QCOMPARE(c->scalar("SELECT COUNT(*) FROM DetZakaz")->toInt(), 1);
}

QTEST_GUILESS_MAIN(TestPayments)
#include "tst_payments.moc"
