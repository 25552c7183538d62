/*
 * Checks that deleting payments, invoices, orders and requests keeps the paid sum, the dependent
 * lines and the client's total in step. A test builds its own fixture with the delete rules
 * installed, fills it through the data module's tables or with SQL, deletes through a table's
 * remove() or a service class, and reads the result back from the store. Some tests force a
 * failure with a trigger that refuses a change, then expect the rows to be as they were. Tests
 * that delete through a view depend on its current row, so they locate the record first when there
 * is more than one.
 */
#include "data/dmfixture.h"

#include "../support/verifyok.h"
#include "engine/connection.h"
#include "engine/table.h"
#include "sales/rules/accountdeletion.h"
#include "sales/rules/invoicedeleterules.h"
#include "sales/rules/invoicedeletion.h"
#include "sales/rules/payments.h"

#include <QtTest>

using namespace kestrel;

namespace {

/// A client with one invoice and its payments; the client page shows that invoice.
struct Invoice
{
    // Key of the row in Naklad; it stays 0 when the helper below could not save the paid sum.
    qint64 kod = 0;
    qint64 client = 0;
};

/// The data module with the sales delete rules, as the program sets them.
struct SalesFixture : test::DmFixture
{
    SalesFixture() { sales::installInvoiceDeleteRules(dm()); }
};

// Adds the client, the invoice and one payment per sum, then saves the total as the invoice's
// Payment. With SumSkid 1000, the sums 100, 250 and 50 store a Payment of 400.
Invoice invoiceWithPayments(test::DmFixture &f, const QList<double> &sums)
{
    Invoice inv;
    inv.client = f.add("Klient_", {{"NAME", "Ромашка"}});
    inv.kod = f.add("Naklad", {{"Kod_Klienta", double(inv.client)}, {"SumSkid", 1000}});
    // Client and invoice are made current before the payments are added: a payment gets only its
    // sum and client here, so its tie to the invoice has to come from the current row.
    f.view("Klient_").locate("Kod", inv.client);
    f.view("Naklad_K").locate("Kod", inv.kod);
    double total = 0;
    for (double s : sums) {
        f.add("HistoryP", {{"SUM", s}, {"KOD_PLAT", double(inv.client)}});
        total += s;
    }
    engine::Table &k = f.view("Naklad_K");
    // The steps are chained so that the first failure skips the rest, and the caller then gets an
    // Invoice with zero keys.
    if (!CHECKED_OK(k.edit()) || !CHECKED_OK(k.fieldByName("Payment").setValue(total)) ||
        !CHECKED_OK(k.post()))
        return {};
    return inv;
}

// Reads Payment from the database instead of a view's field, so an edit that was not saved cannot
// satisfy a check. A failed query gives -1, which no test expects as a paid sum.
double storedPayment(test::DmFixture &f, const char *table, qint64 kod)
{
    // The table name is put into the text because a placeholder cannot stand for an identifier;
    // the key is bound.
    auto v =
        f.store(data::Db::Vespera)
            ->scalar(
                QStringLiteral("SELECT Payment FROM %1 WHERE Kod = ?").arg(QLatin1String(table)),
                {kod});
    return v ? v->toDouble() : -1;
}

} // namespace

// QtTest runs each private slot as a test, and a slot ending in _data supplies the rows for the
// slot named without that ending. No members are shared, so a test can run alone or in any order.
class TestPayments : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void deletingAPaymentRecomputesTheInvoice_data();
    void deletingAPaymentRecomputesTheInvoice();
    void theMessageNamesInvoiceClientAndSum();
    void aFailureLeavesPaymentAndInvoiceAsTheyWere();
    void invoicePaymentListKeepsThePaidSumToo();
    void orderAndRequestTakeTheirLines();
    void aFailedCascadeKeepsTheLines();
    void serviceDeletesAPaymentWithoutAView();
    void aPaymentDeletedElsewhereIsReported();
    void theViewDeletesOnlyTheOperatorsPayments();
    void invoiceDeletion_data();
    void invoiceDeletion();
    void invoiceViewDeleteFollowsTheRule();
};

void TestPayments::deletingAPaymentRecomputesTheInvoice_data()
{
    QTest::addColumn<QList<double>>("sums");
    QTest::addColumn<int>("deleteAt");
    QTest::addColumn<double>("payment");
    // Removing index 1 of 100, 250 and 50 leaves 150. The second row removes the only payment, so
    // the sum over no rows must come out as 0.
    QTest::newRow("one of three") << QList<double>{100, 250, 50} << 1 << 150.0;
    QTest::newRow("the last payment") << QList<double>{300} << 0 << 0.0;
}

void TestPayments::deletingAPaymentRecomputesTheInvoice()
{
    QFETCH(QList<double>, sums);
    QFETCH(int, deleteAt);
    QFETCH(double, payment);
    SalesFixture f;
    QVERIFY(f.isValid());
    const Invoice inv = invoiceWithPayments(f, sums);
    engine::Table &hp = f.view("HistoryP");
    QCOMPARE(hp.recordCount(), sums.size());
    // The payment is found by its sum, so the sums within one data row must differ.
    QVERIFY(hp.locate("SUM", sums[deleteAt]));
    QVERIFY(hp.remove());
    QCOMPARE(hp.recordCount(), sums.size() - 1);
    QCOMPARE(storedPayment(f, "Naklad", inv.kod), payment);
    // The client page must show the new values too, with no refresh by the test. For the first
    // data row Payment is 150 and Balans is 1000 - 150 = 850.
    QCOMPARE(f.view("Naklad_K").fieldByName("Payment").asFloat(), payment);
    QCOMPARE(f.view("Naklad_K").fieldByName("Balans").asFloat(), 1000 - payment);
}

void TestPayments::theMessageNamesInvoiceClientAndSum()
{
    SalesFixture f;
    QVERIFY(f.isValid());
    const Invoice inv = invoiceWithPayments(f, {120.5});
    QVERIFY(f.view("HistoryP").remove());
    // Comparing the whole list also proves that exactly one message was shown. The sum 120.5 must
    // be written with a decimal comma.
    QCOMPARE(f.messages.messages,
             QStringList{
                 QStringLiteral("Удалена оплата в накладной №%1!\nКлиент: Ромашка\nСумма=[ 120,5 ]")
                     .arg(inv.kod)});
}

void TestPayments::aFailureLeavesPaymentAndInvoiceAsTheyWere()
{
    SalesFixture f;
    QVERIFY(f.isValid());
    const Invoice inv = invoiceWithPayments(f, {100, 200});
    auto c = f.store(data::Db::Vespera);
    // Deleting a payment also has to update its invoice. With updates of Naklad refused, the
    // deletion must be undone as a whole: two payments, the paid sum of 300 and no open
    // transaction.
    VERIFY_OK(test::refuseChanges(*c, "BEFORE UPDATE", "Naklad"));
    engine::Table &hp = f.view("HistoryP");
    QVERIFY(!hp.remove());
    QCOMPARE(c->scalar("SELECT COUNT(*) FROM HistoryP")->toInt(), 2);
    QCOMPARE(storedPayment(f, "Naklad", inv.kod), 300.0);
    QVERIFY(!c->inTransaction());
    // The server names a trigger within its table.
    VERIFY_OK(c->exec(c->kind() == engine::Connection::Kind::Postgres
                          ? QStringLiteral("DROP TRIGGER refuse_naklad ON Naklad")
                          : QStringLiteral("DROP TRIGGER refuse_naklad")));
    // The view is read again after the failed attempt; with the trigger gone, the same deletion
    // must now succeed.
    QVERIFY(hp.refresh());
    QVERIFY(hp.remove());
    QCOMPARE(c->scalar("SELECT COUNT(*) FROM HistoryP")->toInt(), 1);
}

void TestPayments::invoicePaymentListKeepsThePaidSumToo()
{
    SalesFixture f;
    QVERIFY(f.isValid());
    const Invoice inv = invoiceWithPayments(f, {100, 200});
    engine::Table &own = f.view("HistoryP_Naklad");
    // The payment list follows the current row of Naklad, so the invoice is located there before
    // the two payments are counted.
    QVERIFY(f.view("Naklad").locate("Kod", inv.kod));
    QCOMPARE(own.recordCount(), 2);
    QVERIFY(own.locate("SUM", 200.0));
    QVERIFY(own.remove());
    QCOMPARE(storedPayment(f, "Naklad", inv.kod), 100.0);
    // The row removed through one view must also be gone from the other view of the same payments.
    QCOMPARE(f.view("HistoryP").recordCount(), 1);
    // Only the client page's list tells what it deleted.
    QVERIFY(f.messages.messages.isEmpty());
}

void TestPayments::orderAndRequestTakeTheirLines()
{
    SalesFixture f;
    QVERIFY(f.isValid());
    auto c = f.store(data::Db::Vespera);
    f.add("Klient_", {{"NAME", "Заказчик"}});
    // A line is added without an order key and belongs to the order added just before it, so this
    // order gets one line and the next one two.
    const qint64 keep = f.add("Zakaz", {});
    f.add("DetZakaz", {{"Name", "остаётся"}});
    const qint64 gone = f.add("Zakaz", {});
    f.add("DetZakaz", {{"Name", "a"}});
    f.add("DetZakaz", {{"Name", "b"}});
    QVERIFY(f.view("Zakaz").locate("Kod", gone));
    QVERIFY(f.view("Zakaz").remove());
    QCOMPARE(c->scalar("SELECT COUNT(*) FROM DetZakaz")->toInt(), 1);
    QCOMPARE(c->scalar("SELECT COUNT(*) FROM Zakaz")->toInt(), 1);
    // The count alone would not tell which line survived; the key shows that it is the line of the
    // order that stays.
    QCOMPARE(c->scalar("SELECT Kod_Nakladnoi FROM DetZakaz")->toLongLong(), keep);

    f.choices.goods = true;
    f.add("Tovar", {{"Name", "Рис"}});
    f.add("PokupSh", {});
    QVERIFY(f.view("ZDetail").append());
    QVERIFY(f.view("ZDetail").post());
    // The line is proved to be stored first; otherwise the 0 after the removal could come from a
    // line that was never there.
    QCOMPARE(c->scalar("SELECT COUNT(*) FROM ZDetail")->toInt(), 1);
    QVERIFY(f.view("PokupSh").remove());
    QCOMPARE(c->scalar("SELECT COUNT(*) FROM ZDetail")->toInt(), 0);
    QCOMPARE(c->scalar("SELECT COUNT(*) FROM PokupSh")->toInt(), 0);
}

void TestPayments::aFailedCascadeKeepsTheLines()
{
    SalesFixture f;
    QVERIFY(f.isValid());
    auto c = f.store(data::Db::Vespera);
    f.add("Zakaz", {});
    f.add("DetZakaz", {{"Name", "a"}});
    VERIFY_OK(test::refuseChanges(*c, "BEFORE DELETE", "DetZakaz"));
    // The order must not go while its lines cannot, or they would be left pointing at an order
    // that no longer exists.
    QVERIFY(!f.view("Zakaz").remove());
    QCOMPARE(c->scalar("SELECT COUNT(*) FROM Zakaz")->toInt(), 1);
    QCOMPARE(c->scalar("SELECT COUNT(*) FROM DetZakaz")->toInt(), 1);
}

void TestPayments::serviceDeletesAPaymentWithoutAView()
{
    SalesFixture f;
    QVERIFY(f.isValid());
    const Invoice inv = invoiceWithPayments(f, {70, 30});
    auto c = f.store(data::Db::Vespera);
    // The two sums differ, so the sum is enough to find the key of the payment.
    const qint64 kod = c->scalar("SELECT KOD FROM HistoryP WHERE SUM = 70")->toLongLong();
    auto gone = sales::Payments(*c).deletePayment(kod, 1);
    QVERIFY2(gone, qPrintable(gone.error()));
    QCOMPARE(gone->invoice, inv.kod);
    QCOMPARE(gone->sum, 70.0);
    // Of 70 + 30, the 30 must be both in the returned result and in the stored invoice.
    QCOMPARE(gone->paid, 30.0);
    QCOMPARE(storedPayment(f, "Naklad", inv.kod), 30.0);
    // A whole sum is written without decimals: 70, not 70,00.
    QCOMPARE(sales::Payments::deletedMessage(*gone, QStringLiteral("Ромашка")),
             QStringLiteral("Удалена оплата в накладной №%1!\nКлиент: Ромашка\nСумма=[ 70 ]")
                 .arg(inv.kod));
    QVERIFY(!c->inTransaction());

    // A paid sum that drifted is set back from the payments.
    QVERIFY(c->exec("UPDATE Naklad SET Payment = 999"));
    // The returned value is the newly stored one: 30 from the single payment left, not the 999
    // just written.
    auto paid = sales::Payments(*c).recomputePaid(inv.kod);
    QVERIFY(paid);
    QCOMPARE(*paid, 30.0);
    QCOMPARE(storedPayment(f, "Naklad", inv.kod), 30.0);
}

void TestPayments::aPaymentDeletedElsewhereIsReported()
{
    SalesFixture f;
    QVERIFY(f.isValid());
    const Invoice inv = invoiceWithPayments(f, {40, 60});
    auto c = f.store(data::Db::Vespera);
    engine::Table &hp = f.view("HistoryP");
    QVERIFY(hp.locate("SUM", 40.0));
    // Another workstation deletes the same payment first.
    QVERIFY(c->exec("DELETE FROM HistoryP WHERE SUM = 40"));
    // The view still holds the row that the store has lost, so the removal must fail and show no
    // message. The direct DELETE recomputed nothing, so Payment stays 100; a 60 would mean that
    // the failed removal had touched the invoice.
    QVERIFY(!hp.remove());
    QVERIFY(f.messages.messages.isEmpty());
    QCOMPARE(storedPayment(f, "Naklad", inv.kod), 100.0);
}

// The delete rule passes the operator at work: a payment of another operator's invoice stays,
// with the refusal, until the invoice is the operator's own.
void TestPayments::theViewDeletesOnlyTheOperatorsPayments()
{
    SalesFixture f;
    QVERIFY(f.isValid());
    const Invoice inv = invoiceWithPayments(f, {70, 30});
    auto c = f.store(data::Db::Vespera);
    const qint64 me = f.dm().workSession().userKod().toLongLong();
    // Adding 1 just gives a key that differs from the current operator's.
    QVERIFY(c->exec("UPDATE Naklad SET Operator = ? WHERE Kod = ?", {me + 1, inv.kod}));
    engine::Table &hp = f.view("HistoryP");
    QVERIFY(hp.locate("SUM", 70.0));
    QVERIFY(!hp.remove());
    QCOMPARE(c->scalar("SELECT COUNT(*) FROM HistoryP")->toInt(), 2);
    QCOMPARE(storedPayment(f, "Naklad", inv.kod), 100.0);
    QVERIFY(c->exec("UPDATE Naklad SET Operator = ? WHERE Kod = ?", {me, inv.kod}));
    // The payment is located again so that the second attempt does not depend on where the refused
    // one left the view.
    QVERIFY(hp.locate("SUM", 70.0));
    QVERIFY(hp.remove());
    QCOMPARE(c->scalar("SELECT COUNT(*) FROM HistoryP")->toInt(), 1);
    QCOMPARE(storedPayment(f, "Naklad", inv.kod), 30.0);
}

void TestPayments::invoiceDeletion_data()
{
    QTest::addColumn<int>("lines");
    QTest::addColumn<QList<double>>("payments");
    QTest::addColumn<int>("refusal");
    QTest::newRow("empty invoice goes") << 0 << QList<double>{} << 0;
    // This invoice has both lines and a payment, and the expected 1 shows that lines are reported
    // ahead of payments.
    QTest::newRow("lines keep it") << 2 << QList<double>{50} << 1;
    QTest::newRow("payments keep it") << 0 << QList<double>{50, 25} << 2;
}

void TestPayments::invoiceDeletion()
{
    QFETCH(int, lines);
    QFETCH(QList<double>, payments);
    QFETCH(int, refusal);
    SalesFixture f;
    QVERIFY(f.isValid());
    auto c = f.store(data::Db::Vespera);
    auto vado = f.store(data::Db::Vado);
    // The client is in one store and the invoice in the other, so the effect of the deletion is
    // checked in both.
    const qint64 client = *vado->insert("INSERT INTO Klient_ (NAME, Rashod) VALUES (?, ?)",
                                        {QStringLiteral("Ромашка"), 500.0});
    const qint64 kod = *c->insert("INSERT INTO Naklad (Payment, Kod_Klienta, SumSkid) VALUES "
                                  "(?, ?, ?)",
                                  {75.0, double(client), 120.0});
    for (int i = 0; i < lines; ++i)
        QVERIFY(c->insert("INSERT INTO Rashod (Kod_Nakladnoi) VALUES (?)", {kod}));
    for (double s : payments)
        QVERIFY(c->insert("INSERT INTO HistoryP (KOD_SHETA, SUM, PS) VALUES (?, ?, ?)",
                          {kod, s, QStringLiteral(" за товар ")}));
    // With this option on, deleting the invoice takes its SumSkid off the client's Rashod: 500 -
    // 120 = 380.
    f.setOption(QStringLiteral("CheckBoxNakladSumKlient"), true);
    sales::SalesContext context;
    context.catalogueKod = 1;
    auto out = sales::InvoiceDeletion(context).deleteInvoice(kod);
    QVERIFY2(out, qPrintable(out.error()));
    QCOMPARE(int(out->refusal), refusal);
    QCOMPARE(out->deleted, refusal == 0);
    QCOMPARE(c->scalar("SELECT COUNT(*) FROM Naklad")->toInt(), refusal == 0 ? 0 : 1);
    QCOMPARE(c->scalar("SELECT COUNT(*) FROM Rashod")->toInt(), lines);
    QCOMPARE(c->scalar("SELECT COUNT(*) FROM HistoryP")->toInt(), payments.size());
    // The client's total loses the invoice's sum only with the invoice.
    QCOMPARE(vado->scalar("SELECT Rashod FROM Klient_ WHERE Kod = ?", {client})->toDouble(),
             refusal == 0 ? 380.0 : 500.0);
    if (refusal == 2) {
        QCOMPARE(out->payments.size(), payments.size());
        QCOMPARE(out->payments.first().sum, payments.first());
        // The note was stored with a space at each end and must come back trimmed.
        QCOMPARE(out->payments.first().note, QStringLiteral("за товар"));
        QCOMPARE(out->paid, 75.0);
    }
    QVERIFY(!c->inTransaction());
}

void TestPayments::invoiceViewDeleteFollowsTheRule()
{
    SalesFixture f;
    QVERIFY(f.isValid());
    const qint64 kept = f.add("Naklad", {});
    f.add("Rashod", {{"Name", "Рис"}});
    engine::Table &naklad = f.view("Naklad");
    QVERIFY(naklad.locate("Kod", kept));
    // The status is kept so that its message can be compared, not only the fact of the refusal.
    const Status refused = naklad.remove();
    QVERIFY(!refused);
    QCOMPARE(refused.error(), sales::InvoiceDeletion::hasLinesMessage());
    const qint64 empty = f.add("Naklad", {});
    QVERIFY(naklad.locate("Kod", empty));
    QVERIFY(naklad.remove());
    auto c = f.store(data::Db::Vespera);
    QCOMPARE(c->scalar("SELECT COUNT(*) FROM Naklad")->toInt(), 1);
}

// Runs under a core application without a GUI. The moc file is included because the Q_OBJECT class
// is defined in this source file.
QTEST_GUILESS_MAIN(TestPayments)
#include "tst_payments.moc"
