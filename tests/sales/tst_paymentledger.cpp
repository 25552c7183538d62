/*
 * Runs the payment ledger against a real store: a test writes documents straight in with SQL,
 * calls the ledger, then reads the tables back. Invoices sit in Naklad with their payments in
 * HistoryP, receipts in Dok with theirs in History, and the document's own Payment column holds
 * the sum paid so far. The checks therefore look at both places, the payment rows and the stored
 * sum, which have to agree after a ledger call that changes payments. For the race between two
 * workstations the program starts itself again with --peer, and main then makes one cash payment
 * instead of running the tests.
 */
#include "data/dmfixture.h"

#include "../support/verifyok.h"
#include "engine/connection.h"
#include "sales/rules/clientbalance.h"
#include "sales/rules/paymentledger.h"
#include "sales/rules/payments.h"
#include "sales/rules/salesmessages.h"

#include <QProcess>
#include <QtTest>

#include <cstdio>

using namespace kestrel;
using sales::PaymentBook;
using sales::PaymentLedger;

namespace {

// Me and Other are operators. Client has a different number from Me, so a ledger that swapped
// payer and operator would fail the row check in payInCash.
constexpr qint64 Me = 1;
constexpr qint64 Other = 2;
constexpr qint64 Client = 7;

/// A working store with documents written straight into it, and its ledgers.
struct Ledger
{
    // Must stay above c: members are initialised in order of declaration and c is opened from f.
    // On destruction the order reverses, so this reference to the connection goes before the
    // fixture does.
    test::DmFixture f;
    std::shared_ptr<engine::Connection> c = f.store(data::Db::Vespera);

    // Returns the new key, or 0 if the insert failed. The method goes into Met, where the tests
    // use 1 for cash and 2 for bank. Payment starts at 0 and Operator is not set, so a test that
    // depends on the document's operator has to write it afterwards.
    qint64 invoice(double sum, int method, const QDate &date = QDate(2026, 3, 14),
                   qint64 client = Client)
    {
        auto kod = c->insert(QStringLiteral("INSERT INTO Naklad (Kod_Klienta, Data, SumSkid, Met, "
                                            "Payment) VALUES (?, ?, ?, ?, 0)"),
                             {double(client), date.toString(Qt::ISODate), sum, double(method)});
        return kod ? *kod : 0;
    }
    // The total of a receipt is kept in SUM_Sertifikat, not SumSkid as for an invoice. Met is
    // fixed at 1.
    qint64 receipt(double sum, const QDate &date = QDate(2026, 3, 14))
    {
        auto kod = c->insert(QStringLiteral("INSERT INTO Dok (Kod_Klienta, Data, SUM_Sertifikat, "
                                            "Met, Payment) VALUES (?, ?, ?, 1, 0)"),
                             {double(Client), date.toString(Qt::ISODate), sum});
        return kod ? *kod : 0;
    }
    // Adds the payment row only and leaves the document's Payment as it was. Several tests use
    // that gap to tell a sum recomputed from the rows from one that was merely increased. The
    // table name is spliced into the text because an SQL placeholder cannot stand for a table.
    qint64 payment(const char *table, qint64 doc, double sum, qint64 op = Me,
                   const QDate &date = QDate(2026, 3, 14))
    {
        auto kod = c->insert(QStringLiteral("INSERT INTO %1 (KOD_SHETA, KOD_PLAT, DATA, SUM, "
                                            "Operator) VALUES (?, ?, ?, ?, ?)")
                                 .arg(QLatin1String(table)),
                             {doc, double(Client), date.toString(Qt::ISODate), sum, op});
        return kod ? *kod : 0;
    }
    // A failed query gives -1, so it cannot pass for the 0 that many checks expect.
    double number(const QString &sql, const QVariantList &p = {})
    {
        auto v = c->scalar(sql, p);
        return v ? v->toDouble() : -1;
    }
    // Reads the sum stored in the document, not the total of its payment rows; payments() covers
    // the rows.
    double paid(qint64 kod, const char *table = "Naklad")
    {
        return number(
            QStringLiteral("SELECT Payment FROM %1 WHERE Kod = ?").arg(QLatin1String(table)),
            {kod});
    }
    int payments(qint64 doc, const char *table = "HistoryP")
    {
        return int(number(
            QStringLiteral("SELECT COUNT(*) FROM %1 WHERE KOD_SHETA = ?").arg(QLatin1String(table)),
            {doc}));
    }
    // Each call makes a new ledger on the same connection, so nothing can carry over between two
    // calls except through the store.
    PaymentLedger invoices() { return PaymentLedger(*c, PaymentBook::invoices()); }
    PaymentLedger receipts() { return PaymentLedger(*c, PaymentBook::receipts()); }
};

/// A payment the window has read and edited, or why it could not be read.
struct PaymentDraftOrError
{
    sales::PaymentDraft draft;
    // Empty when the payment was read. Otherwise draft is a default one and must not be posted.
    QString error;
};

/// A second workstation: opens the working store and presses "Оплачено" on one invoice.
int runPeer(const QString &dir, qint64 invoice)
{
    auto c = engine::Connection::open(dir, {});
    if (!c)
        return 2;
    // The result holds either an error or a bool saying whether a payment was made. Only the error
    // matters here: the peer that comes second gets false, which is a normal outcome.
    auto paid = PaymentLedger(**c, PaymentBook::invoices()).payInCash(invoice, Me);
    if (!paid)
        std::fprintf(stderr, "%s\n", qPrintable(paid.error()));
    // Exit codes: 0 for an answer of either kind, 1 for a ledger error, 2 for a store that did not
    // open.
    return paid ? 0 : 1;
}

} // namespace

// Qt Test runs the private slots in order of declaration, and a slot ending in _data supplies the
// rows for the slot of the same name. Tests that need a store build their own Ledger, so they do
// not depend on that order.
class TestPaymentLedger : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void payInCash_data();
    void payInCash();
    void aSecondPressDoesNothing();
    void twoWorkstationsGiveOnePayment();
    void payAllPaysOnlyCashInvoices();
    void payAllIsAllOrNone();
    void post_data();
    void post();
    void anEditRecomputesThePaidSum();
    void receiptsKeepTheirOwnBook();
    void storedReadsWhatWasPosted_data();
    void storedReadsWhatWasPosted();
    void aDeletedPaymentIsNotRead();
    void document_data();
    void document();
    void mayDelete_data();
    void mayDelete();
    void deletingTheOnlyPaymentLeavesZero();
    void anotherOperatorsDocumentIsRefused_data();
    void anotherOperatorsDocumentIsRefused();
    void balance_data();
    void balance();
    void balanceText();
};

void TestPaymentLedger::payInCash_data()
{
    QTest::addColumn<double>("sum");
    QTest::addColumn<int>("method");
    QTest::addColumn<double>("earlier"); // a payment the invoice already has, 0 for none
    QTest::addColumn<bool>("pays");
    QTest::newRow("cash invoice") << 1234.50 << 1 << 0.0 << true;
    QTest::newRow("bank invoice") << 1234.50 << 2 << 0.0 << false;
    // A part payment is enough to stop a cash payment: with 100 paid of 1234.50, the remaining
    // 1134.50 is not added.
    QTest::newRow("paid already") << 1234.50 << 1 << 100.0 << false;
}

void TestPaymentLedger::payInCash()
{
    QFETCH(double, sum);
    QFETCH(int, method);
    QFETCH(double, earlier);
    QFETCH(bool, pays);
    Ledger l;
    QVERIFY(l.f.isValid());
    const QDate day(2026, 3, 14);
    const qint64 inv = l.invoice(sum, method, day);
    // The helper inserts only the row, so Payment is set by hand to make the document and its book
    // agree.
    if (earlier != 0) {
        l.payment("HistoryP", inv, earlier);
        QVERIFY(l.c->exec("UPDATE Naklad SET Payment = ? WHERE Kod = ?", {earlier, inv}));
    }
    auto paid = l.invoices().payInCash(inv, Me);
    // Two separate questions: first that the call did not fail, then whether it paid. Declining a
    // bank or paid invoice is not an error.
    QVERIFY2(paid, qPrintable(paid.error()));
    QCOMPARE(*paid, pays);
    // The condition groups as (pays || earlier != 0) ? 1 : 0. The cash invoice has its new row,
    // the bank invoice none, and the paid one still just its earlier row.
    QCOMPARE(l.payments(inv), pays || earlier != 0 ? 1 : 0);
    QCOMPARE(l.paid(inv), pays ? sum : earlier);
    if (pays) {
        // No WHERE is needed: the store is new, and in this case the table holds just the one
        // payment.
        auto row = l.c->select("SELECT SUM, DATA, KOD_PLAT, Operator, TIME FROM HistoryP");
        QVERIFY(row && row->size() == 1);
        QCOMPARE(row->first().value(0).toDouble(), sum);
        // The payment takes the date of the invoice, not the day on which the button is pressed.
        QCOMPARE(row->first().value(1).toString(), day.toString(Qt::ISODate));
        QCOMPARE(row->first().value(2).toDouble(), double(Client));
        QCOMPARE(row->first().value(3).toLongLong(), Me);
        QVERIFY(!row->first().value(4).toString().isEmpty());
    }
}

void TestPaymentLedger::aSecondPressDoesNothing()
{
    Ledger l;
    QVERIFY(l.f.isValid());
    const qint64 inv = l.invoice(1234.50, 1);
    QCOMPARE(*l.invoices().payInCash(inv, Me), true);
    // The second call answers false without an error, and the checks below show neither a second
    // row nor a doubled sum.
    QCOMPARE(*l.invoices().payInCash(inv, Me), false);
    QCOMPARE(l.payments(inv), 1);
    QCOMPARE(l.paid(inv), 1234.50);
}

void TestPaymentLedger::twoWorkstationsGiveOnePayment()
{
    Ledger l;
    QVERIFY(l.f.isValid());
    QList<qint64> invoices;
    // Five invoices give five rounds, since a race may well not show in a single one. Their sums
    // run from 100 to 104.
    for (int i = 0; i < 5; ++i)
        invoices << l.invoice(100 + i, 1);
    for (qint64 inv : std::as_const(invoices)) {
        // Both peers are started before either is waited for; waiting inside the first loop would
        // run them one after the other and there would be no race.
        QList<QProcess *> peers;
        for (int i = 0; i < 2; ++i) {
            // Owned by the test object, so the process objects are still freed when a failed check
            // leaves the function early.
            auto *peer = new QProcess(this);
            // Lets the message that runPeer prints on an error appear in the output of this run.
            peer->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            // Starts this same program. With its own name, the three arguments make the argc of 4
            // that main looks for.
            peer->start(QCoreApplication::applicationFilePath(),
                        {QStringLiteral("--peer"), l.c->directory(), QString::number(inv)});
            peers << peer;
        }
        for (QProcess *peer : std::as_const(peers)) {
            QVERIFY(peer->waitForFinished(60000));
            // The losing peer must also exit with 0: finding the invoice already paid is not a
            // failure.
            QCOMPARE(peer->exitCode(), 0);
        }
        QCOMPARE(l.payments(inv), 1);
        // Payment must equal the invoice sum. Had both peers paid the first invoice, it would have
        // two rows for a sum of 100.
        QCOMPARE(l.paid(inv), l.number("SELECT SumSkid FROM Naklad WHERE Kod = ?", {inv}));
    }
}

void TestPaymentLedger::payAllPaysOnlyCashInvoices()
{
    Ledger l;
    QVERIFY(l.f.isValid());
    const qint64 a = l.invoice(100, 1);
    const qint64 b = l.invoice(200, 1);
    const qint64 bank = l.invoice(300, 2);
    auto n = l.invoices().payAllInCash({a, b, bank}, Me);
    QVERIFY2(n, qPrintable(n.error()));
    // The result counts the invoices paid, not those passed in: 2 of 3 here. The bank invoice is
    // skipped without failing the others.
    QCOMPARE(*n, 2);
    QCOMPARE(l.paid(a), 100.0);
    QCOMPARE(l.paid(b), 200.0);
    QCOMPARE(l.paid(bank), 0.0);
    QCOMPARE(l.payments(bank), 0);
}

void TestPaymentLedger::payAllIsAllOrNone()
{
    Ledger l;
    QVERIFY(l.f.isValid());
    const qint64 a = l.invoice(100, 1);
    const qint64 b = l.invoice(200, 1);
    // Makes updates of Naklad fail for invoice b alone, so a by itself would have gone through.
    // Whatever was already written for a must then be undone.
    VERIFY_OK(test::refuseChanges(*l.c, "BEFORE UPDATE", "Naklad",
                                  QStringLiteral("NEW.Kod = %1").arg(b)));
    QVERIFY(!l.invoices().payAllInCash({a, b}, Me));
    // The connection is shared, so a transaction left open after the failure would swallow the
    // work that follows.
    QVERIFY(!l.c->inTransaction());
    QCOMPARE(l.number("SELECT COUNT(*) FROM HistoryP"), 0.0);
    QCOMPARE(l.paid(a), 0.0);
}

void TestPaymentLedger::post_data()
{
    QTest::addColumn<double>("sum");
    QTest::addColumn<int>("rows");
    // A sum of 0 is a success that writes nothing, and the key returned is then 0.
    QTest::newRow("closed at 0 leaves no row") << 0.0 << 0;
    QTest::newRow("50 is posted") << 50.0 << 1;
}

void TestPaymentLedger::post()
{
    QFETCH(double, sum);
    QFETCH(int, rows);
    Ledger l;
    QVERIFY(l.f.isValid());
    const qint64 inv = l.invoice(300, 2);
    // The invoice now has a row of 100 while its Payment is still 0.
    l.payment("HistoryP", inv, 100);
    sales::PaymentDraft d;
    d.document = inv;
    d.payer = 9;
    d.date = QDate(2026, 4, 1);
    d.sum = sum;
    d.note = QStringLiteral("касса");
    d.type = 2;
    d.firm = 3;
    auto posted = l.invoices().post(d, Me);
    QVERIFY2(posted, qPrintable(posted.error()));
    QCOMPARE(l.payments(inv), 1 + rows);
    QCOMPARE(posted->kod != 0, rows == 1);
    if (rows == 1) {
        // 100 + 50 = 150 shows that the sum is taken from the rows. Adding to the stored Payment
        // would have given 0 + 50 = 50.
        QCOMPARE(posted->paid, 100 + sum);
        QCOMPARE(l.paid(inv), 100 + sum);
        auto row = l.c->select("SELECT KOD_PLAT, DATA, PS, TipPlat, Firm, Operator FROM HistoryP "
                               "WHERE KOD = ?",
                               {posted->kod});
        QVERIFY(row && row->size() == 1);
        QCOMPARE(row->first(),
                 (QVariantList{9.0, QStringLiteral("2026-04-01"), d.note, 2.0, 3.0, qint64(Me)}));
    } else {
        // The row of 100 exists, yet Payment stays 0: posting a sum of 0 does not even recompute.
        QCOMPARE(l.paid(inv), 0.0); // untouched
    }
}

void TestPaymentLedger::anEditRecomputesThePaidSum()
{
    Ledger l;
    QVERIFY(l.f.isValid());
    const qint64 inv = l.invoice(300, 2);
    l.payment("HistoryP", inv, 100);
    const qint64 kod = l.payment("HistoryP", inv, 50);
    sales::PaymentDraft d;
    // A key in the draft makes post change that row instead of adding one.
    d.kod = kod;
    d.document = inv;
    d.payer = Client;
    d.date = QDate(2026, 4, 1);
    d.sum = 80;
    // Operator 2 succeeds although operator 1 entered the payment, because invoice() gave the
    // document no operator. When the document belongs to someone else, the edit is refused, as
    // anotherOperatorsDocumentIsRefused shows.
    auto posted = l.invoices().post(d, Other);
    QVERIFY(posted);
    QCOMPARE(posted->kod, kod);
    // 100 + 80 = 180: the new 80 replaces the old 50. A row added instead would have made 230.
    QCOMPARE(l.paid(inv), 180.0);
    // The operator who entered it stays.
    QCOMPARE(l.number("SELECT Operator FROM HistoryP WHERE KOD = ?", {kod}), double(Me));
    // A key that matches no row must fail, not turn into a new payment, and the paid sum stays at
    // 180.
    d.kod = 999;
    QVERIFY(!l.invoices().post(d, Me));
    QCOMPARE(l.paid(inv), 180.0);
}

void TestPaymentLedger::receiptsKeepTheirOwnBook()
{
    Ledger l;
    QVERIFY(l.f.isValid());
    const qint64 dok = l.receipt(500);
    sales::PaymentDraft d;
    d.document = dok;
    d.payer = Client;
    d.date = QDate(2026, 4, 1);
    d.sum = 50;
    QVERIFY(l.receipts().post(d, Me));
    QCOMPARE(l.paid(dok, "Dok"), 50.0);
    QCOMPARE(l.payments(dok, "History"), 1);
    // The payment went to History alone; the invoices' book is still empty.
    QCOMPARE(l.number("SELECT COUNT(*) FROM HistoryP"), 0.0);
}

void TestPaymentLedger::storedReadsWhatWasPosted_data()
{
    QTest::addColumn<bool>("receipts");
    QTest::newRow("a client payment") << false;
    QTest::newRow("a payment to a supplier") << true;
}

void TestPaymentLedger::storedReadsWhatWasPosted()
{
    QFETCH(bool, receipts);
    Ledger l;
    QVERIFY(l.f.isValid());
    sales::PaymentDraft d;
    d.document = receipts ? l.receipt(500) : l.invoice(300, 2);
    d.payer = 9;
    d.date = QDate(2026, 4, 1);
    d.sum = 120.5;
    d.note = QStringLiteral("касса");
    d.type = 2;
    d.firm = 3;
    // The same draft goes through either book, so both must store and return every field compared
    // below.
    PaymentLedger ledger = receipts ? l.receipts() : l.invoices();
    auto posted = ledger.post(d, Me);
    QVERIFY2(posted, qPrintable(posted.error()));
    auto read = ledger.stored(posted->kod);
    QVERIFY2(read, qPrintable(read.error()));
    QCOMPARE(read->kod, posted->kod);
    QCOMPARE(read->document, d.document);
    QCOMPARE(read->payer, d.payer);
    QCOMPARE(read->date, d.date);
    QCOMPARE(read->sum, d.sum);
    QCOMPARE(read->note, d.note);
    QCOMPARE(read->type, d.type);
    QCOMPARE(read->firm, d.firm);
    // The other book does not hold it.
    QVERIFY(!(receipts ? l.invoices() : l.receipts()).stored(posted->kod));
}

void TestPaymentLedger::aDeletedPaymentIsNotRead()
{
    Ledger l;
    QVERIFY(l.f.isValid());
    // The store is new and holds no payments, so the key matches nothing. The error names the key
    // for the user.
    auto read = l.invoices().stored(999);
    QVERIFY(!read);
    QCOMPARE(read.error(), QStringLiteral("Оплата 999 уже удалена другим пользователем"));
}

void TestPaymentLedger::document_data()
{
    QTest::addColumn<bool>("receipts");
    QTest::addColumn<bool>("exists");
    QTest::addColumn<double>("total");
    QTest::newRow("an invoice") << false << true << 300.0;
    QTest::newRow("a receipt") << true << true << 500.0;
    QTest::newRow("an invoice gone") << false << false << 0.0;
}

void TestPaymentLedger::document()
{
    QFETCH(bool, receipts);
    QFETCH(bool, exists);
    QFETCH(double, total);
    Ledger l;
    QVERIFY(l.f.isValid());
    const qint64 kod = receipts ? l.receipt(500) : l.invoice(300, 2);
    const char *table = receipts ? "Dok" : "Naklad";
    // Payment is set to 120 with no payment row behind it, so the 120 expected below can only come
    // from the document's own column.
    QVERIFY(l.c->exec(QStringLiteral("UPDATE %1 SET N_nakladnoi = 36980, Payment = 120 WHERE "
                                     "Kod = ?")
                          .arg(QLatin1String(table)),
                      {kod}));
    // For the missing case the key is moved on by 100, past the only document in the table.
    auto doc = (receipts ? l.receipts() : l.invoices()).document(exists ? kod : kod + 100);
    QVERIFY2(doc, qPrintable(doc.error()));
    // A document that is gone is not an error: the call succeeds and the optional inside it is
    // empty.
    QCOMPARE(doc->has_value(), exists);
    if (!exists)
        return;
    QCOMPARE((*doc)->number, QStringLiteral("36980"));
    QCOMPARE((*doc)->paid, 120.0);
    // The total comes from a different column in each table: 300 from SumSkid for the invoice, 500
    // from SUM_Sertifikat for the receipt.
    QCOMPARE((*doc)->total, total);
}

void TestPaymentLedger::mayDelete_data()
{
    QTest::addColumn<qint64>("enteredBy");
    QTest::addColumn<bool>("allowed");
    QTest::newRow("own payment") << Me << true;
    QTest::newRow("another operator's") << Other << false;
}

void TestPaymentLedger::mayDelete()
{
    QFETCH(qint64, enteredBy);
    QFETCH(bool, allowed);
    Ledger l;
    QVERIFY(l.f.isValid());
    const qint64 inv = l.invoice(300, 2);
    const qint64 kod = l.payment("HistoryP", inv, 100, enteredBy);
    // The answer follows the operator stored in the payment row; the invoice itself has none here.
    QCOMPARE(*l.invoices().mayDelete(kod, Me), allowed);
    // Asking changes nothing.
    QCOMPARE(l.payments(inv), 1);
    QCOMPARE(PaymentLedger::notYoursMessage(),
             QStringLiteral("У Вас нет прав удаления оплаты, введенной другим оператором!"));
}

void TestPaymentLedger::deletingTheOnlyPaymentLeavesZero()
{
    Ledger l;
    QVERIFY(l.f.isValid());
    const qint64 inv = l.invoice(1234.50, 1);
    QVERIFY(*l.invoices().payInCash(inv, Me));
    // payInCash returns no key, so it is read back from the table, which holds only this payment.
    const qint64 kod = qint64(l.number("SELECT KOD FROM HistoryP"));
    QVERIFY(*l.invoices().mayDelete(kod, Me));
    // The deletion goes through Payments, not the ledger, and has to bring the invoice's stored
    // sum down as well.
    auto gone = sales::Payments(*l.c).deletePayment(kod, Me);
    QVERIFY2(gone, qPrintable(gone.error()));
    QCOMPARE(gone->paid, 0.0);
    QCOMPARE(l.paid(inv), 0.0);
    QCOMPARE(l.payments(inv), 0);
    // Paid no more, it may be paid in cash again.
    QVERIFY(*l.invoices().payInCash(inv, Me));
}

void TestPaymentLedger::anotherOperatorsDocumentIsRefused_data()
{
    QTest::addColumn<QString>("command");
    // These names must match the comparisons in run() letter for letter. A name that run() does
    // not recognise falls through to its last line and deletes a payment.
    for (const char *c :
         {"pay in cash", "pay all in cash", "new payment", "payment edited", "payment moved away",
          "payment moved in", "payment deleted", "new receipt payment", "receipt payment edited"})
        QTest::newRow(c) << QString::fromLatin1(c);
}

// Operator 2 changes no payment of operator 1's invoice or receipt, through whichever window
// it calls the ledger: nothing changes, and operator 1 then does the same.
void TestPaymentLedger::anotherOperatorsDocumentIsRefused()
{
    QFETCH(QString, command);
    Ledger l;
    QVERIFY(l.f.isValid());
    // Sets the operator of the document itself, which the insert helpers leave out and on which
    // the refusal depends.
    const auto enteredBy = [&](const char *table, qint64 kod, qint64 op) {
        return bool(l.c->exec(
            QStringLiteral("UPDATE %1 SET Operator = ? WHERE Kod = ?").arg(QLatin1String(table)),
            {op, kod}));
    };
    // Operator 1's unpaid cash invoice, his invoice and receipt with a payment each; operator
    // 2's own unpaid cash invoice and an invoice with his payment.
    const qint64 cash = l.invoice(300, 1);
    const qint64 inv = l.invoice(500, 2);
    const qint64 rec = l.receipt(200);
    const qint64 othersCash = l.invoice(100, 1);
    const qint64 othersInv = l.invoice(50, 2);
    QVERIFY(enteredBy("Naklad", cash, Me) && enteredBy("Naklad", inv, Me) &&
            enteredBy("Dok", rec, Me) && enteredBy("Naklad", othersCash, Other) &&
            enteredBy("Naklad", othersInv, Other));
    const qint64 invPay = l.payment("HistoryP", inv, 100);
    const qint64 recPay = l.payment("History", rec, 50);
    const qint64 othersPay = l.payment("HistoryP", othersInv, 10, Other);
    // A snapshot of both books and of the paid sums in both document tables, one line of text per
    // row. The fixed order of rows lets two snapshots be compared directly, so a stray change in
    // the wrong book shows up too.
    const auto state = [&] {
        QStringList out;
        for (const char *sql :
             {"SELECT KOD, KOD_SHETA, SUM, PS, Operator FROM HistoryP ORDER BY KOD",
              "SELECT KOD, KOD_SHETA, SUM, PS, Operator FROM History ORDER BY KOD",
              "SELECT Kod, Payment FROM Naklad ORDER BY Kod",
              "SELECT Kod, Payment FROM Dok ORDER BY Kod"}) {
            auto rows = l.c->select(QString::fromLatin1(sql));
            if (!rows)
                return QStringList{rows.error()};
            for (const QVariantList &r : *rows) {
                QStringList cells;
                for (const QVariant &v : r)
                    cells << v.toString();
                out << cells.join(u'|');
            }
        }
        return out;
    };
    // Does what an edit window does: reads the stored payment and changes it. The sum grows by 1
    // and the note changes, so an edit that got through would be visible in state().
    const auto edited = [&](PaymentLedger ledger, qint64 kod) {
        auto d = ledger.stored(kod);
        PaymentDraftOrError out{d ? *d : sales::PaymentDraft(), d ? QString() : d.error()};
        out.draft.sum += 1;
        out.draft.note = QStringLiteral("исправлено");
        return out;
    };
    // Runs the chosen command as the given user and reduces its result to success or error, so
    // that both operators can be put through exactly the same steps.
    const auto run = [&](qint64 user) -> Status {
        if (command == u"pay in cash")
            return Status::from(l.invoices().payInCash(cash, user));
        // Operator 2's own invoice comes first in the list. The refusal over the other one must
        // leave that one unpaid too.
        if (command == u"pay all in cash")
            return Status::from(l.invoices().payAllInCash({othersCash, cash}, user));
        if (command == u"new payment" || command == u"new receipt payment") {
            const bool receipt = command == u"new receipt payment";
            sales::PaymentDraft d;
            d.document = receipt ? rec : inv;
            d.payer = Client;
            d.date = QDate(2026, 3, 15);
            d.sum = 40;
            return Status::from((receipt ? l.receipts() : l.invoices()).post(d, user));
        }
        if (command == u"payment edited" || command == u"receipt payment edited") {
            const bool receipt = command == u"receipt payment edited";
            auto e = edited(receipt ? l.receipts() : l.invoices(), receipt ? recPay : invPay);
            if (!e.error.isEmpty())
                return Status::failure(e.error);
            return Status::from((receipt ? l.receipts() : l.invoices()).post(e.draft, user));
        }
        if (command == u"payment moved away" || command == u"payment moved in") {
            // Away: operator 1's payment onto operator 2's invoice; in: the other way round.
            const bool away = command == u"payment moved away";
            auto e = edited(l.invoices(), away ? invPay : othersPay);
            if (!e.error.isEmpty())
                return Status::failure(e.error);
            // An edit that changes the document touches two invoices, the old and the new. Each
            // direction gives operator 2 one of his own and one of operator 1's, so checking just
            // one end would let one of the moves through.
            e.draft.document = away ? othersInv : inv;
            return Status::from(l.invoices().post(e.draft, user));
        }
        return Status::from(sales::Payments(*l.c).deletePayment(invPay, user));
    };
    const QStringList before = state();
    const Status refused = run(Other);
    QVERIFY(!refused);
    QCOMPARE(refused.error(), sales::SalesMessages::otherOperator());
    QCOMPARE(refused.error(), QStringLiteral("Документ введен другим оператором!"));
    // The refusal must leave no partial work, neither in the rows nor in the sums.
    QCOMPARE(state(), before);
    QVERIFY(!l.c->inTransaction());
    if (command == u"pay all in cash" || command == u"payment moved away" ||
        command == u"payment moved in")
        return; // they touch a document of each operator: no one may run them
    // The same command from the owner must succeed, which shows that it was refused because of the
    // operator and not because the request was bad.
    const Status own = run(Me);
    QVERIFY2(own, qPrintable(own.error()));
    QVERIFY(state() != before);
}

void TestPaymentLedger::balance_data()
{
    QTest::addColumn<QDate>("cutoff");
    // Invoices count against the client, payments and receipts in his favour: 50 + 30 - 100 - 200
    // = -220.
    QTest::addColumn<double>("balance");
    // Invoices of 100 and 200, a payment received of 50 and a receipt of 30, all dated up to
    // the cut-off; one invoice of 1000 dated after it.
    QTest::newRow("the example") << QDate(2026, 3, 20) << -220.0;
    QTest::newRow("the cut-off day counts") << QDate(2026, 3, 14) << -220.0;
    QTest::newRow("before everything") << QDate(2026, 3, 13) << 0.0;
    // From its own day the later invoice counts as well: -220 - 1000 = -1220.
    QTest::newRow("the later invoice") << QDate(2026, 3, 21) << -1220.0;
}

void TestPaymentLedger::balance()
{
    QFETCH(QDate, cutoff);
    QFETCH(double, balance);
    Ledger l;
    QVERIFY(l.f.isValid());
    const QDate day(2026, 3, 14);
    const qint64 a = l.invoice(100, 1, day);
    l.invoice(200, 2, day);
    l.invoice(1000, 2, QDate(2026, 3, 21));
    // Dated within the range, so only the client number keeps these 5000 out of the balance.
    l.invoice(5000, 2, day, Client + 1); // another client's
    // The invoice's Payment stays 0, so the 50 in the balance has to come from the payment row.
    l.payment("HistoryP", a, 50);
    l.receipt(30, day);
    auto b = sales::ClientBalance(*l.c).balance(Client, cutoff);
    QVERIFY2(b, qPrintable(b.error()));
    QCOMPARE(*b, balance);
}

void TestPaymentLedger::balanceText()
{
    // A whole amount is shown without decimals. 12.345 below is rounded to two places and uses the
    // decimal separator of the current locale.
    QCOMPARE(sales::ClientBalance::text(-220), QStringLiteral("[ -220 ]"));
    QCOMPARE(sales::ClientBalance::text(12.345),
             QStringLiteral("[ 12") + QLocale().decimalPoint() + QStringLiteral("35 ]"));
    QCOMPARE(sales::ClientBalance::idleText(), QStringLiteral("[баланс клиента]"));
}

int main(int argc, char **argv)
{
    // Has to exist before either branch: the tests ask it for the path of this program and run
    // child processes.
    QCoreApplication app(argc, argv);
    // Checked before qExec, which would otherwise try to read --peer as an option of its own.
    if (argc == 4 && QByteArray(argv[1]) == "--peer")
        return runPeer(QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]).toLongLong());
    TestPaymentLedger t;
    return QTest::qExec(&t, argc, argv);
}
#include "tst_paymentledger.moc"
