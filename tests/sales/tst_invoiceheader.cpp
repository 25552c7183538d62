// The header commands of a sales invoice over a store without windows: number draws, a new
// invoice, its delete, the client, dates, type and seller, and the invoice list's expression
// filter; several processes drawing numbers at once.
#include "totalsfixture.h"

#include "support/verifyok.h"

#include "engine/connection.h"
#include "engine/session.h"
#include "engine/table.h"
#include "sales/rules/documentnumbers.h"
#include "sales/rules/invoiceheadercommands.h"
#include "sales/rules/invoicelistfilter.h"
#include "sales/rules/invoicetotals.h"
#include "sales/rules/salesmessages.h"

#include <QProcess>
#include <QtTest>

#include <cstdio>

using namespace kestrel;
using namespace kestrel::sales;
using kestrel::test::TotalsFixture;

// Makes DocumentNumber storable in the data tables: addColumn and QFETCH pass cells by meta type.
// The macro has to stand at global scope and ahead of the first addColumn that uses the type.
Q_DECLARE_METATYPE(kestrel::sales::DocumentNumber)

namespace {

// Parent and child processes run the same binary, so this one code ties the numbering record the
// parent inserts to the draws its children make. It is a double because the store's numbers are
// compared as doubles here.
constexpr double kSeller = 7;

// The seller's own row, which a new invoice needs.
void addSeller(TotalsFixture &fx)
{
    fx.insert(QStringLiteral("Vado.REKVIZ"), {{"KOD", kSeller}, {"NAME", QStringLiteral("Фирма")}});
}

// The seller's numbering record: receipt orders 10, certificates 20, tax invoices 30.
void addNumbering(TotalsFixture &fx, double defaultClient = 0)
{
    // The counters start ten apart so that a draw on the wrong one shows in the result: 11 or 12
    // can only come from N_po, 21 from N_ScetFact, 31 or 32 from N_SHET. Sum_User holds the code
    // of the client a new invoice starts with, and 0 there means no default.
    fx.insert(QStringLiteral("Vado.system"), {{"KOdProdavca", kSeller},
                                              {"N_po", 10},
                                              {"N_ScetFact", 20},
                                              {"N_SHET", 30},
                                              {"Sum_User", defaultClient},
                                              {"Sum_Kontrol", 0}});
}

// Draws in a child process: `rounds` invoices of its own, each drawing a receipt-order and a
// tax-invoice number.
int runPeer(const QString &work, const QString &ref, int rounds)
{
    // A child has no TotalsFixture, so it points both aliases at the parent's directories itself.
    // This has to precede the first command, which finds its tables through them.
    engine::Session &session = engine::Session::instance();
    session.defineAlias(QStringLiteral("Vespera"), {QStringLiteral("PATH=") + work});
    session.defineAlias(QStringLiteral("Vado"), {QStringLiteral("PATH=") + ref});
    SalesContext c;
    // create stamps the invoice with this user and draw refuses an invoice of another operator, so
    // both objects share one context.
    c.user = 1;
    c.catalogueKod = 1;
    InvoiceHeaderCommands commands(c);
    DocumentNumbers numbers(c);
    for (int i = 0; i < rounds; ++i) {
        // The invoice is made external on purpose. An internal one gets no receipt-order number,
        // and the peer would then stop with "no number".
        auto inv = commands.create({kSeller, true});
        if (!inv) {
            // The parent forwards this channel, so the reason for a child's failure appears in the
            // main test's output.
            std::fprintf(stderr, "%s\n", qPrintable(inv.error()));
            return 1;
        }
        for (DocumentNumber kind : {DocumentNumber::ReceiptOrder, DocumentNumber::TaxInvoice}) {
            // The result has two layers: the outer one fails with an error, the inner one is empty
            // when the draw went through but the invoice gets no number. Both end the peer here,
            // since the parent expects one number from each draw.
            auto n = numbers.draw(inv->kod, kind, kSeller);
            if (!n || !n->has_value()) {
                std::fprintf(stderr, "%s\n", n ? "no number" : qPrintable(n.error()));
                return 1;
            }
        }
    }
    return 0;
}

} // namespace

// Tests the header commands against real tables: each test function builds its own TotalsFixture,
// fills in the rows it needs, runs a command and reads the store back with SQL. Where a command
// must refuse, a snapshot taken after the setup is compared with one taken after the call, so a
// partly done change is caught as well as a wrong message. Functions ending in _data supply the
// rows for the test of the same name, and Qt Test runs that test once per row. The last test
// differs: it starts this same program several times as child processes that work on one store.
class TestInvoiceHeader : public QObject
{
    Q_OBJECT

private slots:
    void draws_data();
    void draws();
    void drawRefusals();
    void drawRefusesAnotherOperatorsInvoice_data();
    void drawRefusesAnotherOperatorsInvoice();
    void newInvoice_data();
    void newInvoice();
    void deleteInvoice_data();
    void deleteInvoice();
    void changeClient();
    void changeClientRefusals_data();
    void changeClientRefusals();
    void clientChoiceAllowed();
    void sellersDirectory_data();
    void sellersDirectory();
    void datesAndType();
    void seller();
    void parties_data();
    void parties();
    void note();
    void builder_data();
    void builder();
    void workstationsDrawAtOnce();
};

void TestInvoiceHeader::draws_data()
{
    // Cells are matched to columns by position and exact type, so a number for a double column is
    // written 12.0; a plain 12 would be an int and trip Qt Test's type check.
    QTest::addColumn<DocumentNumber>("kind");
    QTest::addColumn<bool>("legal");
    QTest::addColumn<int>("entries");
    QTest::addColumn<double>("number"); // the invoice's number after the entries; 0 = none
    QTest::addColumn<double>("counter");
    // Two draws take the counter from 10 to 11 and then 12. The invoice keeps the later number, so
    // both expected values are 12.
    QTest::newRow("receipt order, external, two entries")
        << DocumentNumber::ReceiptOrder << true << 2 << 12.0 << 12.0;
    // An internal invoice is not an error: draw succeeds with an empty number and the counter
    // stays at 10.
    QTest::newRow("receipt order, internal: none")
        << DocumentNumber::ReceiptOrder << false << 2 << 0.0 << 10.0;
    QTest::newRow("certificate order, external")
        << DocumentNumber::CertificateOrder << true << 1 << 21.0 << 21.0;
    QTest::newRow("certificate order, internal: none")
        << DocumentNumber::CertificateOrder << false << 1 << 0.0 << 20.0;
    // Legal is 0 here, yet two draws still go from 30 to 32: the internal rule covers the two
    // order kinds but not the tax invoice.
    QTest::newRow("tax invoice, internal too")
        << DocumentNumber::TaxInvoice << false << 2 << 32.0 << 32.0;
}

void TestInvoiceHeader::draws()
{
    QFETCH(DocumentNumber, kind);
    QFETCH(bool, legal);
    QFETCH(int, entries);
    QFETCH(double, number);
    QFETCH(double, counter);
    TotalsFixture fx;
    QVERIFY(fx.isValid());
    // Switches the journal on, since the entry counts further down depend on it.
    fx.setOption(QStringLiteral("CheckBoxGurnal"), true);
    addNumbering(fx);
    const qint64 inv = fx.addInvoice(fx.addClient(), 1, false, {{"Legal", legal ? 1 : 0}});
    DocumentNumbers numbers(fx.context());
    double last = 0;
    for (int i = 0; i < entries; ++i) {
        auto n = numbers.draw(inv, kind, kSeller, QStringLiteral("Смена № ПО"));
        VERIFY_OK(n);
        // Whether a number comes back at all follows from the row: an expected 0 means every draw
        // must return the empty value.
        QCOMPARE(n->has_value(), number != 0);
        if (n->has_value()) {
            // The first star opens the result, the second the optional number. A repeated draw on
            // the same invoice must give a higher number, not hand back the one it already has.
            QVERIFY(**n > last);
            last = **n;
        }
    }
    // Column names cannot be bound as parameters, so they go in through arg. They come from the
    // mapping for the enum value, while the invoice code stays a bound value.
    const QString field = DocumentNumbers::invoiceField(kind);
    // COALESCE turns an empty column into 0, which lets the rows without a number share the same
    // comparison.
    QCOMPARE(
        fx.number(QStringLiteral("SELECT COALESCE(%1, 0) FROM Naklad WHERE Kod = ?").arg(field),
                  {inv}),
        number);
    // The query needs no WHERE because addNumbering put in a single record.
    QCOMPARE(
        fx.number(
            QStringLiteral("SELECT %1 FROM Vado.system").arg(DocumentNumbers::counterField(kind))),
        counter);
    // Each draw that changed the invoice's text left one journal entry.
    const double journalled = fx.number(QStringLiteral("SELECT COUNT(*) FROM Vado.Gurnal"));
    if (kind == DocumentNumber::CertificateOrder)
        QCOMPARE(journalled, 0.0); // the certificate number is not part of the journal text
    else
        QCOMPARE(journalled, number != 0 ? double(entries) : 0.0);
    // The label passed to draw names the receipt order, but the newest journal entry must open
    // with the tax invoice's own label: for this kind the caller's label is not used.
    if (kind == DocumentNumber::TaxInvoice)
        QVERIFY(fx.scalar(QStringLiteral("SELECT InfoNew FROM Vado.Gurnal ORDER BY Kod DESC"))
                    .toString()
                    .startsWith(QStringLiteral("Смена № с/ф * ")));
}

void TestInvoiceHeader::drawRefusals()
{
    TotalsFixture fx;
    QVERIFY(fx.isValid());
    // Both invoices are external, so a receipt order would normally get a number. Only the
    // commission code 4 in KodPoruch sets the second one apart, and the refusal must carry that 4.
    const qint64 free = fx.addInvoice(0, 1, false, {{"Legal", 1}});
    const qint64 locked = fx.addInvoice(0, 1, false, {{"Legal", 1}, {"KodPoruch", 4}});
    DocumentNumbers numbers(fx.context());
    const QString before = fx.snapshot();
    // Drawn before addNumbering on purpose: without a numbering record for the seller the draw is
    // an error, unlike the empty result for an internal invoice.
    auto none = numbers.draw(free, DocumentNumber::TaxInvoice, kSeller);
    QVERIFY(!none);
    QCOMPARE(none.error(), SalesMessages::noNumbering());
    QCOMPARE(fx.snapshot(), before);
    addNumbering(fx);
    // A fresh snapshot is needed because addNumbering has just changed the store; the earlier one
    // could no longer match.
    const QString numbered = fx.snapshot();
    auto refused = numbers.draw(locked, DocumentNumber::ReceiptOrder, kSeller);
    QVERIFY(!refused);
    QCOMPARE(refused.error(), SalesMessages::locked(4));
    QCOMPARE(fx.snapshot(), numbered);
    QCOMPARE(fx.number(QStringLiteral("SELECT N_po FROM Vado.system")), 10.0);
}

void TestInvoiceHeader::drawRefusesAnotherOperatorsInvoice_data()
{
    QTest::addColumn<DocumentNumber>("kind");
    QTest::newRow("receipt order") << DocumentNumber::ReceiptOrder;
    QTest::newRow("certificate order") << DocumentNumber::CertificateOrder;
    QTest::newRow("tax invoice") << DocumentNumber::TaxInvoice;
}

// Operator 2 draws no number on operator 1's invoice, whatever window asks: the counter, the
// invoice and the journal stay as they were; operator 1 then draws it.
void TestInvoiceHeader::drawRefusesAnotherOperatorsInvoice()
{
    QFETCH(DocumentNumber, kind);
    TotalsFixture fx;
    QVERIFY(fx.isValid());
    addNumbering(fx);
    // With Legal 1 all three kinds would give a number, so the operator is the only possible
    // reason for the refusal.
    const qint64 inv = fx.addInvoice(0, 1, false, {{"Legal", 1}});
    // A copy of the context with only the user changed, which keeps the two draws otherwise alike.
    SalesContext other = fx.context();
    other.user = 2;
    const QString before = fx.snapshot();
    auto refused = DocumentNumbers(other).draw(inv, kind, kSeller, QStringLiteral("Смена № ПО"));
    QVERIFY(!refused);
    QCOMPARE(refused.error(), SalesMessages::otherOperator());
    // Pins the wording itself as well as the message function, so a change to the text shows up
    // here.
    QCOMPARE(refused.error(), QStringLiteral("Документ введен другим оператором!"));
    QCOMPARE(fx.snapshot(), before);
    // The same draw by the owner must succeed. This shows that the refusal came from the operator
    // and not from the numbering record or the invoice.
    auto own = DocumentNumbers(fx.context()).draw(inv, kind, kSeller, QStringLiteral("Смена № ПО"));
    QVERIFY2(own, qPrintable(own.error()));
    QVERIFY(own->has_value());
}

void TestInvoiceHeader::newInvoice_data()
{
    QTest::addColumn<bool>("numbering");
    QTest::addColumn<double>("defaultClient");
    QTest::addColumn<bool>("legal");
    QTest::addColumn<bool>("chooseClient");
    QTest::addColumn<double>("client");
    QTest::addColumn<bool>("external");
    // The default client 5 goes straight into the invoice, so the caller is not asked to choose
    // one.
    QTest::newRow("default client") << true << 5.0 << true << false << 5.0 << true;
    // With a numbering record but default 0 the invoice is made with client 0, and chooseClient
    // tells the caller to ask for one.
    QTest::newRow("no default: choose at once") << true << 0.0 << false << true << 0.0 << false;
    // Legal is asked for but the invoice comes out internal, and chooseClient stays false although
    // there is no client: both depend on the numbering record.
    QTest::newRow("no numbering record: legal ignored")
        << false << 0.0 << true << false << 0.0 << false;
}

void TestInvoiceHeader::newInvoice()
{
    QFETCH(bool, numbering);
    QFETCH(double, defaultClient);
    QFETCH(bool, legal);
    QFETCH(bool, chooseClient);
    QFETCH(double, client);
    QFETCH(bool, external);
    TotalsFixture fx;
    QVERIFY(fx.isValid());
    // Added in every row, even the one without numbering: the seller's row is required, the
    // numbering record is not.
    addSeller(fx);
    if (numbering)
        addNumbering(fx, defaultClient);
    // A new invoice carries no amount, so creating it must leave the clients' totals at 0.
    const double clientTotal = 0;
    auto made = InvoiceHeaderCommands(fx.context()).create({kSeller, legal});
    VERIFY_OK(made);
    QCOMPARE(made->chooseClient, chooseClient);
    auto row = fx.store().select(
        QStringLiteral("SELECT Kod_Klienta, Kod_GruzPol, Legal, Operator, Payment, NP3SUM, NP5SUM, "
                       "Data, DateReal, Kod_Prodavca FROM Naklad WHERE Kod = ?"),
        {made->kod});
    VERIFY_OK(row);
    QCOMPARE(row->size(), 1);
    // The indexes below follow the column order of the SELECT; inserting a column there shifts
    // them.
    const QVariantList &r = row->first();
    // The consignee starts out equal to the client, whether that is the default 5 or 0.
    QCOMPARE(r[0].toDouble(), client);
    QCOMPARE(r[1].toDouble(), client);
    QCOMPARE(r[2].toDouble() != 0, external);
    QCOMPARE(r[3].toDouble(), 1.0);
    QCOMPARE(r[4].toDouble() + r[5].toDouble() + r[6].toDouble(), 0.0);
    // Two empty dates would also compare equal, so the null check after this line is what proves
    // that a date was set.
    QCOMPARE(r[7], r[8]);
    QVERIFY(!r[7].isNull());
    QCOMPARE(r[9].toDouble(), kSeller);
    // SUM over no rows is null, and this test adds no client row, so COALESCE is needed to get a 0
    // to compare.
    QCOMPARE(fx.number(QStringLiteral("SELECT COALESCE(SUM(Rashod), 0) FROM Vado.Klient_")),
             clientTotal);
}

void TestInvoiceHeader::deleteInvoice_data()
{
    QTest::addColumn<bool>("withLine");
    QTest::addColumn<int>("payments");
    QTest::addColumn<double>("commission");
    QTest::addColumn<double>("operatorKod");
    QTest::addColumn<QString>("refusal"); // empty: answered without a refusal
    QTest::addColumn<bool>("deleted");
    QTest::newRow("empty invoice") << false << 0 << 0.0 << 1.0 << QString() << true;
    QTest::newRow("with a line") << true << 0 << 0.0 << 1.0 << SalesMessages::hasGoods() << false;
    // A payment does not produce an error: the call succeeds, reports deleted as false and returns
    // the payments for the caller to show.
    QTest::newRow("with a payment: listed, kept") << false << 1 << 0.0 << 1.0 << QString() << false;
    QTest::newRow("with two payments") << false << 2 << 0.0 << 1.0 << QString() << false;
    QTest::newRow("locked") << false << 0 << 3.0 << 1.0 << SalesMessages::locked(3) << false;
    QTest::newRow("another operator")
        << false << 0 << 0.0 << 2.0 << SalesMessages::otherOperator() << false;
}

void TestInvoiceHeader::deleteInvoice()
{
    QFETCH(bool, withLine);
    QFETCH(int, payments);
    QFETCH(double, commission);
    QFETCH(double, operatorKod);
    QFETCH(QString, refusal);
    QFETCH(bool, deleted);
    TotalsFixture fx;
    QVERIFY(fx.isValid());
    fx.addMethods();
    // The client's total starts at 500 and the invoice's SumSkid is 120, so a delete must leave
    // 380, while a kept invoice leaves 500.
    const qint64 client = fx.addClient(500);
    const qint64 inv = fx.addInvoice(client, 1, false,
                                     {{"SumSkid", 120.0},
                                      {"KodPoruch", commission},
                                      {"Operator", operatorKod},
                                      {"Payment", 30.0 * payments}});
    if (withLine)
        fx.addLine(inv, 1, 10, 0, 20);
    // The first payment is dated 1 December but noted as number 0, because only the date uses i +
    // 1. The blanks around the note are there to check that the listing trims them.
    for (int i = 0; i < payments; ++i)
        fx.insert(QStringLiteral("HistoryP"), {{"KOD_SHETA", inv},
                                               {"DATA", QStringLiteral("2026-12-0%1").arg(i + 1)},
                                               {"SUM", 30.0},
                                               {"PS", QStringLiteral("  оплата %1  ").arg(i)}});
    // Taken after all rows are in place, so any difference later is the work of remove alone.
    const QString before = fx.snapshot();
    auto out = InvoiceHeaderCommands(fx.context()).remove(inv);
    // An empty refusal means the call must succeed, not that the invoice is deleted; the payment
    // rows go on below with deleted false.
    if (!refusal.isEmpty()) {
        QVERIFY(!out);
        QCOMPARE(out.error(), refusal);
        QCOMPARE(fx.snapshot(), before);
        return;
    }
    VERIFY_OK(out);
    QCOMPARE(out->deleted, deleted);
    QCOMPARE(int(out->payments.size()), payments);
    QCOMPARE(fx.number(QStringLiteral("SELECT COUNT(*) FROM Naklad")), deleted ? 0.0 : 1.0);
    QCOMPARE(fx.number(QStringLiteral("SELECT Rashod FROM Vado.Klient_")), deleted ? 380.0 : 500.0);
    if (payments > 0) {
        QCOMPARE(out->payments.first().note, QStringLiteral("оплата 0"));
        QCOMPARE(out->payments.first().date, QDate(2026, 12, 1));
        // Read from the invoice's own Payment field, which the setup keeps equal to the sum of the
        // history: two payments of 30 give 60.
        QCOMPARE(out->invoicePayment, 30.0 * payments);
        // Listing the payments must leave the store untouched, the client's total included.
        QCOMPARE(fx.snapshot(), before);
    }
}

void TestInvoiceHeader::changeClient()
{
    TotalsFixture fx;
    QVERIFY(fx.isValid());
    fx.setOption(QStringLiteral("CheckBoxGurnal"), true);
    fx.addMethods();
    const qint64 oldClient = fx.addClient(300);
    const qint64 newClient = fx.addClient(50);
    const qint64 inv = fx.addInvoice(oldClient, 1, false, {{"SumSkid", 100.0}});
    // The line holds its own copy of the client code, which has to move along with the invoice's.
    fx.addLine(inv, 1, 100, 0, 20, {{"Kod_klienta", oldClient}});
    // The invoice's 100 moves between the totals: the old client goes from 300 to 200, the new one
    // from 50 to 150.
    VERIFY_OK(InvoiceHeaderCommands(fx.context()).changeClient(inv, newClient));
    QCOMPARE(
        fx.number(QStringLiteral("SELECT Rashod FROM Vado.Klient_ WHERE Kod = ?"), {oldClient}),
        200.0);
    QCOMPARE(
        fx.number(QStringLiteral("SELECT Rashod FROM Vado.Klient_ WHERE Kod = ?"), {newClient}),
        150.0);
    // Changing the client also replaces the consignee, although changing the consignee alone
    // leaves the client as it is.
    QCOMPARE(fx.number(QStringLiteral("SELECT Kod_GruzPol FROM Naklad")), double(newClient));
    QCOMPARE(fx.number(QStringLiteral("SELECT Kod_klienta FROM Rashod")), double(newClient));
    QVERIFY(fx.scalar(QStringLiteral("SELECT InfoNew FROM Vado.Gurnal"))
                .toString()
                .startsWith(QStringLiteral("Смена клиента * ")));
}

void TestInvoiceHeader::changeClientRefusals_data()
{
    QTest::addColumn<double>("commission");
    QTest::addColumn<double>("operatorKod");
    QTest::addColumn<bool>("moved");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("moved dispatch") << 0.0 << 1.0 << true << SalesMessages::movedForClient();
    QTest::newRow("locked") << 2.0 << 1.0 << false << SalesMessages::locked(2);
    QTest::newRow("another operator") << 0.0 << 9.0 << false << SalesMessages::otherOperator();
}

void TestInvoiceHeader::changeClientRefusals()
{
    QFETCH(double, commission);
    QFETCH(double, operatorKod);
    QFETCH(bool, moved);
    QFETCH(QString, refusal);
    TotalsFixture fx;
    QVERIFY(fx.isValid());
    fx.addMethods();
    const qint64 oldClient = fx.addClient(300);
    const qint64 newClient = fx.addClient(50);
    const qint64 inv =
        fx.addInvoice(oldClient, 1, false,
                      {{"SumSkid", 100.0}, {"KodPoruch", commission}, {"Operator", operatorKod}});
    const qint64 line = fx.addLine(inv, 1, 100, 0, 20);
    // A dispatch record points at the invoice line through KodPrihoda. Move_ 1 marks it as moved,
    // which blocks the change; in the other rows the record is there with 0, so its mere presence
    // is not what refuses.
    fx.insert(QStringLiteral("Sklad_R"),
              {{"KodPrihoda", line}, {"Kol", 1}, {"Move_", moved ? 1 : 0}});
    const QString before = fx.snapshot();
    // Asked before the directory opens, the same refusal; and again by the change itself.
    const Status asked = InvoiceHeaderCommands(fx.context()).mayChangeClient(inv);
    QVERIFY(!asked);
    QCOMPARE(asked.error(), refusal);
    const Status s = InvoiceHeaderCommands(fx.context()).changeClient(inv, newClient);
    QVERIFY(!s);
    QCOMPARE(s.error(), refusal);
    // One comparison covers both calls: neither the question nor the refused change may leave a
    // trace, such as 100 already taken off the old client's total.
    QCOMPARE(fx.snapshot(), before);
}

void TestInvoiceHeader::clientChoiceAllowed()
{
    TotalsFixture fx;
    QVERIFY(fx.isValid());
    fx.addMethods();
    const qint64 inv = fx.addInvoice(fx.addClient(300), 1, false, {{"SumSkid", 100.0}});
    const qint64 line = fx.addLine(inv, 1, 100, 0, 20);
    // The counterpart of the moved-dispatch refusal: a record that has not been moved does not
    // stand in the way.
    fx.insert(QStringLiteral("Sklad_R"), {{"KodPrihoda", line}, {"Kol", 1}, {"Move_", 0}});
    const QString before = fx.snapshot();
    VERIFY_OK(InvoiceHeaderCommands(fx.context()).mayChangeClient(inv));
    QCOMPARE(fx.snapshot(), before); // asking changes nothing
}

void TestInvoiceHeader::sellersDirectory_data()
{
    QTest::addColumn<double>("commission");
    QTest::addColumn<double>("operatorKod");
    QTest::addColumn<bool>("moved");
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<double>("recordsLeft"); // of the two dispatch records
    QTest::newRow("open invoice") << 0.0 << 1.0 << false << QString() << 0.0;
    QTest::newRow("moved dispatch") << 0.0 << 1.0 << true << SalesMessages::movedForSeller() << 2.0;
    // A locked invoice, like another operator's below, still lets the directory open without an
    // error, but its dispatch records are kept.
    QTest::newRow("locked") << 2.0 << 1.0 << false << QString() << 2.0;
    QTest::newRow("another operator") << 0.0 << 9.0 << false << QString() << 2.0;
    // When both apply, the moved dispatch decides: the call is refused although a lock alone would
    // let it through.
    QTest::newRow("locked, moved") << 2.0 << 1.0 << true << SalesMessages::movedForSeller() << 2.0;
}

void TestInvoiceHeader::sellersDirectory()
{
    QFETCH(double, commission);
    QFETCH(double, operatorKod);
    QFETCH(bool, moved);
    QFETCH(QString, refusal);
    QFETCH(double, recordsLeft);
    TotalsFixture fx;
    QVERIFY(fx.isValid());
    fx.addMethods();
    const qint64 inv = fx.addInvoice(
        0, 1, false, {{"KodPoruch", commission}, {"Operator", operatorKod}, {"Kod_Prodavca", 5}});
    const qint64 a = fx.addLine(inv, 1, 10, 0, 20);
    const qint64 b = fx.addLine(inv, 1, 10, 0, 20);
    fx.insert(QStringLiteral("Sklad_R"), {{"KodPrihoda", a}, {"Kol", 1}, {"Move_", 0}});
    // Only the second record is ever marked as moved. Since both must survive in that case, the
    // check has to look at all the lines before the first record is deleted.
    fx.insert(QStringLiteral("Sklad_R"), {{"KodPrihoda", b}, {"Kol", 1}, {"Move_", moved ? 1 : 0}});
    const Status s = InvoiceHeaderCommands(fx.context()).prepareSellersDirectory(inv);
    QCOMPARE(s.ok(), refusal.isEmpty());
    if (!s)
        QCOMPARE(s.error(), refusal);
    QCOMPARE(fx.number(QStringLiteral("SELECT COUNT(*) FROM Sklad_R")), recordsLeft);
    // The directory changes no invoice: the seller stays.
    QCOMPARE(fx.number(QStringLiteral("SELECT Kod_Prodavca FROM Naklad")), 5.0);
}

void TestInvoiceHeader::datesAndType()
{
    TotalsFixture fx;
    QVERIFY(fx.isValid());
    fx.setOption(QStringLiteral("CheckBoxGurnal"), true);
    fx.addMethods();
    const qint64 inv = fx.addInvoice(0, 1, false, {{"Legal", 0}});
    fx.addLine(inv, 1, 10, 0, 20);
    // A linked row in a further table that holds its own copy of the invoice date and has to
    // follow it.
    fx.insert(QStringLiteral("ProdCust"), {{"Nakladnaj", inv}, {"Data", "2026-12-01"}});
    InvoiceHeaderCommands commands(fx.context());
    // The two dates differ on purpose: 5 November for the invoice, 4 November for its creation.
    // With equal days a write to the wrong column would go unnoticed.
    VERIFY_OK(commands.changeDate(inv, InvoiceDate::Data, QDate(2026, 11, 5)));
    VERIFY_OK(commands.changeDate(inv, InvoiceDate::CreateDate, QDate(2026, 11, 4)));
    QCOMPARE(fx.scalar(QStringLiteral("SELECT Data FROM Rashod")),
             fx.scalar(QStringLiteral("SELECT Data FROM Naklad")));
    QCOMPARE(fx.scalar(QStringLiteral("SELECT Data FROM ProdCust")),
             fx.scalar(QStringLiteral("SELECT Data FROM Naklad")));
    QCOMPARE(fx.scalar(QStringLiteral("SELECT CreateDate FROM Rashod")),
             fx.scalar(QStringLiteral("SELECT CreateDate FROM Naklad")));
    // Without this the copies compared above could all agree even if both changes had landed on
    // the same day.
    QVERIFY(fx.scalar(QStringLiteral("SELECT CreateDate FROM Naklad")) !=
            fx.scalar(QStringLiteral("SELECT Data FROM Naklad")));
    // The realization date follows the invoice date on a double-click.
    VERIFY_OK(commands.changeRealizationDate(inv, QDate()));
    QCOMPARE(fx.scalar(QStringLiteral("SELECT DateReal FROM Naklad")),
             fx.scalar(QStringLiteral("SELECT Data FROM Naklad")));
    // Legal starts at 0, so one toggle gives 1, and the line's copy must follow.
    VERIFY_OK(commands.toggleType(inv));
    QCOMPARE(fx.number(QStringLiteral("SELECT Legal FROM Naklad")), 1.0);
    QCOMPARE(fx.number(QStringLiteral("SELECT Legal FROM Rashod")), 1.0);
    // Collects the part of each journal text before the first " * ", which is the label, in the
    // order the entries were written. Four changes were made but only two labels are expected, so
    // neither the creation date nor the realization date left an entry.
    const QStringList labels = [&fx] {
        QStringList l;
        auto rows =
            fx.store().select(QStringLiteral("SELECT InfoNew FROM Vado.Gurnal ORDER BY Kod"));
        for (const QVariantList &r : *rows)
            l << r.value(0).toString().section(QStringLiteral(" * "), 0, 0);
        return l;
    }();
    QCOMPARE(labels, (QStringList{
                         QStringLiteral("Смена даты расхода"),
                         QStringLiteral("Смена статуса")})); // the creation date is not in the text
    QVERIFY(!commands.changeDate(inv, InvoiceDate::Data, QDate()));
}

void TestInvoiceHeader::seller()
{
    TotalsFixture fx;
    QVERIFY(fx.isValid());
    fx.addMethods();
    const qint64 inv = fx.addInvoice(0, 1, false);
    const qint64 a = fx.addLine(inv, 1, 10, 0, 20);
    const qint64 b = fx.addLine(inv, 1, 10, 0, 20);
    fx.insert(QStringLiteral("Sklad_R"), {{"KodPrihoda", a}, {"Kol", 1}, {"Move_", 0}});
    // The key of the moved record is kept so that exactly this one can be removed later, leaving
    // the open record on the first line in place.
    const qint64 moved =
        fx.insert(QStringLiteral("Sklad_R"), {{"KodPrihoda", b}, {"Kol", 1}, {"Move_", 1}});
    // The new seller's own row, present before the change to seller 3 is tried.
    fx.insert(QStringLiteral("Vado.REKVIZ"), {{"KOD", 3}, {"NAME", QStringLiteral("Фирма")}});
    InvoiceHeaderCommands commands(fx.context());
    const QString before = fx.snapshot();
    const Status refused = commands.changeSeller(inv, 3);
    QVERIFY(!refused);
    QCOMPARE(refused.error(), SalesMessages::movedForSeller());
    QCOMPARE(fx.snapshot(), before); // a moved record deletes none
    // With the moved record gone the same call must pass, which shows that this record was the
    // only obstacle. The change then deletes the remaining open record itself.
    VERIFY_OK(fx.store().exec(QStringLiteral("DELETE FROM Sklad_R WHERE Kod = ?"), {moved}));
    VERIFY_OK(commands.changeSeller(inv, 3));
    QCOMPARE(fx.number(QStringLiteral("SELECT COUNT(*) FROM Sklad_R")), 0.0);
    // MIN covers both lines in one query: a line left at a lower code, such as 0, would pull the
    // result below 3.
    QCOMPARE(fx.number(QStringLiteral("SELECT MIN(Kod_Prodavca) FROM Rashod")), 3.0);
    QCOMPARE(fx.number(QStringLiteral("SELECT Kod_Prodavca FROM Naklad")), 3.0);
    // Sets the receipt number directly, so that copying it to the lines is tested without a
    // numbering record or a draw.
    VERIFY_OK(fx.store().exec(QStringLiteral("UPDATE Naklad SET N_nakladnoi = 77")));
    VERIFY_OK(commands.copyReceiptNumberToLines(inv));
    QCOMPARE(fx.number(QStringLiteral("SELECT MIN(N_Nakladnoi) FROM Rashod")), 77.0);
}

void TestInvoiceHeader::parties_data()
{
    QTest::addColumn<bool>("consignee");
    QTest::addColumn<double>("commission");
    QTest::addColumn<double>("operatorKod");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("consignee") << true << 0.0 << 1.0 << QString();
    QTest::newRow("shipper") << false << 0.0 << 1.0 << QString();
    QTest::newRow("consignee, locked") << true << 4.0 << 1.0 << SalesMessages::locked(4);
    QTest::newRow("shipper, another operator")
        << false << 0.0 << 2.0 << SalesMessages::otherOperator();
}

void TestInvoiceHeader::parties()
{
    QFETCH(bool, consignee);
    QFETCH(double, commission);
    QFETCH(double, operatorKod);
    QFETCH(QString, refusal);
    TotalsFixture fx;
    QVERIFY(fx.isValid());
    fx.addMethods();
    const qint64 client = fx.addClient();
    const qint64 party = fx.addClient();
    // The consignee starts as the client and the shipper as 0. Both differ from the new party, so
    // it is visible which of the two columns was written.
    const qint64 inv = fx.addInvoice(client, 1, false,
                                     {{"KodPoruch", commission},
                                      {"Operator", operatorKod},
                                      {"Kod_GruzPol", client},
                                      {"Kod_GruzOut", 0}});
    const QString before = fx.snapshot();
    InvoiceHeaderCommands commands(fx.context());
    const Status s =
        consignee ? commands.changeConsignee(inv, party) : commands.changeShipper(inv, party);
    if (!refusal.isEmpty()) {
        QVERIFY(!s);
        QCOMPARE(s.error(), refusal);
        QCOMPARE(fx.snapshot(), before);
        return;
    }
    VERIFY_OK(s);
    // Each command must write its own column and leave the other at its starting value.
    QCOMPARE(fx.number(QStringLiteral("SELECT Kod_GruzPol FROM Naklad")),
             double(consignee ? party : client));
    QCOMPARE(fx.number(QStringLiteral("SELECT Kod_GruzOut FROM Naklad")),
             double(consignee ? 0 : party));
    // The client and its total stay as they were.
    QCOMPARE(fx.number(QStringLiteral("SELECT Kod_Klienta FROM Naklad")), double(client));
}

void TestInvoiceHeader::note()
{
    TotalsFixture fx;
    QVERIFY(fx.isValid());
    fx.addMethods();
    // Another operator's locked invoice still has its note opened.
    const qint64 inv = fx.addInvoice(fx.addClient(), 1, false, {{"KodPoruch", 2}, {"Operator", 5}});
    InvoiceHeaderCommands commands(fx.context());
    auto first = commands.ensureNote(inv);
    VERIFY_OK(first);
    // The second call must find the note made by the first and return the same code; the count
    // after it shows that no second row was added.
    auto again = commands.ensureNote(inv);
    VERIFY_OK(again);
    QCOMPARE(*again, *first);
    QCOMPARE(fx.number(QStringLiteral("SELECT COUNT(*) FROM PS WHERE Kod_Shet = ?"), {inv}), 1.0);
    // No invoice has this code. The call must refuse and not create a note without an invoice, so
    // the total stays at 1.
    auto missing = commands.ensureNote(inv + 100);
    QVERIFY(!missing);
    QCOMPARE(missing.error(), SalesMessages::invoiceMissing());
    QCOMPARE(fx.number(QStringLiteral("SELECT COUNT(*) FROM PS")), 1.0);
}

void TestInvoiceHeader::builder_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<int>>("shown"); // invoice numbers 1..4 the list shows; {-1} = refused
    // Invoices: 1 on 05.01.02 client 11 order 500 sums 100/90; 2 on 20.01.02 client 12 order 0
    // sums 200/210; 3 on 10.02.02 client 11 sums 50/50; 4 on 01.01.02 client 13 with a quote in
    // nothing but its number 4.
    QTest::newRow("ready: one month")
        << "Data>='01.01.02' and Data<='31.01.02'" << QList<int>{1, 2, 4};
    QTest::newRow("ready: one day") << "Data='01.01.02'" << QList<int>{4};
    QTest::newRow("ready: order, aliased") << "NZakaz= 500" << QList<int>{1};
    QTest::newRow("ready: client, aliased") << "KodKlient= 11" << QList<int>{1, 3};
    QTest::newRow("ready: method") << "Met= 2" << QList<int>{2};
    // The blanks inside the quotes are dropped before the date is read, so this means from 1
    // February on and leaves only invoice 3.
    QTest::newRow("buttons' blanks inside quotes") << "Data >= ' 01.02.02 '" << QList<int>{3};
    // Invoice 1 gives 100 - 90 = 10, invoice 2 gives -10, the others 0.
    QTest::newRow("arithmetic") << "Sum_Prodagi - SumSkid > 5" << QList<int>{1};
    // For invoice 3 both sides are 100: 50 * 2 and 50 + 50. Invoice 1 gives 180 against 150.
    QTest::newRow("arithmetic both sides") << "SumSkid * 2 = Sum_Prodagi + 50" << QList<int>{3};
    // The brackets matter: invoice 2 gives 410 / 2 = 205 and invoice 1 only 95. Without them
    // invoice 1 would give 100 + 45 = 145 and be shown too.
    QTest::newRow("division and brackets") << "(Sum_Prodagi + SumSkid) / 2 >= 100" << QList<int>{2};
    QTest::newRow("field to field") << "SumSkid > Sum_Prodagi" << QList<int>{2};
    // Checks the binding order Not, And, Or. Invoice 4 passes the And part and invoice 1 comes in
    // through its order number. If Or were bound before And, client 11 would be ruled out and only
    // invoice 4 would be left.
    QTest::newRow("not and or") << "Not Kod_Klienta = 11 And Met = 1 Or N_Zakaz = 500"
                                << QList<int>{1, 4};
    // Only -210 lies below -100; invoice 1 gives -90.
    QTest::newRow("unary minus") << "-SumSkid < -100" << QList<int>{2};
    // The doubled quote stands for one quote character inside the literal, so the whole rest is a
    // single text. That text is no date, and the filter is refused.
    QTest::newRow("hostile quote stays text") << "Data = '01.01.02'' or 1=1'" << QList<int>{-1};
    QTest::newRow("quote inside a number comparison")
        << "Kod_Klienta = '11'' OR ''1''=''1'" << QList<int>{-1};
    QTest::newRow("semicolon") << "Met = 1; DELETE FROM Naklad" << QList<int>{-1};
    QTest::newRow("comment") << "Met = 1 -- and Met = 2" << QList<int>{-1};
    QTest::newRow("unknown name") << "Nope = 1" << QList<int>{-1};
    QTest::newRow("dangling operator") << "Met = 1 And" << QList<int>{-1};
    QTest::newRow("unclosed quote") << "Data = '01.01.02" << QList<int>{-1};
}

void TestInvoiceHeader::builder()
{
    QFETCH(QString, text);
    QFETCH(QList<int>, shown);
    TotalsFixture fx;
    QVERIFY(fx.isValid());
    fx.addMethods();
    // The expected lists name invoices by their code, which follows the order of these four
    // inserts; reordering them breaks the data table. The second argument is the method that the
    // Met rows look for.
    fx.addInvoice(
        11, 1, false,
        {{"Data", "2002-01-05"}, {"N_Zakaz", 500}, {"Sum_Prodagi", 100.0}, {"SumSkid", 90.0}});
    fx.addInvoice(
        12, 2, false,
        {{"Data", "2002-01-20"}, {"N_Zakaz", 0}, {"Sum_Prodagi", 200.0}, {"SumSkid", 210.0}});
    fx.addInvoice(
        11, 1, false,
        {{"Data", "2002-02-10"}, {"N_Zakaz", 0}, {"Sum_Prodagi", 50.0}, {"SumSkid", 50.0}});
    fx.addInvoice(
        13, 1, false,
        {{"Data", "2002-01-01"}, {"N_Zakaz", 0}, {"Sum_Prodagi", 10.0}, {"SumSkid", 10.0}});
    engine::Table naklad;
    naklad.setDatabaseName(QStringLiteral("Vespera"));
    naklad.setTableName(QStringLiteral("Naklad"));
    VERIFY_OK(naklad.open());
    // Filtering is switched on before the text is applied, because the walk below has to see the
    // table through its filter.
    VERIFY_OK(naklad.setFiltered(true));
    const Status s = InvoiceListFilter::apply(naklad, text);
    if (shown == QList<int>{-1}) {
        QVERIFY(!s);
        QVERIFY(!s.error().isEmpty());
        // A refused text must not leave half a condition behind: the filter is empty and all four
        // invoices are listed again.
        QVERIFY(naklad.filter().isEmpty()); // the expression filter is off
        QCOMPARE(naklad.recordCount(), 4);
        return;
    }
    VERIFY_OK(s);
    QList<int> seen;
    // The walk ends at the first failed step as well as at the end of the table, and an empty
    // result never enters it.
    for (Status m = naklad.first(); m && !naklad.eof() && !naklad.isEmpty(); m = naklad.next())
        seen << int(naklad.fieldByName(QStringLiteral("Kod")).asInteger());
    // The order of the list is not part of the expectation, so the codes are sorted before the
    // comparison.
    std::sort(seen.begin(), seen.end());
    QCOMPARE(seen, shown);
    QCOMPARE(fx.number(QStringLiteral("SELECT COUNT(*) FROM Naklad")), 4.0);
}

void TestInvoiceHeader::workstationsDrawAtOnce()
{
    TotalsFixture fx;
    QVERIFY(fx.isValid());
    // Both rows must be in the store before the first child starts: create needs the seller and
    // draw needs the numbering record.
    addSeller(fx);
    addNumbering(fx);
    // Four peers with 60 rounds each make 240 invoices and 480 draws on the two counters.
    constexpr int kPeers = 4;
    constexpr int kRounds = 60;
    QList<QProcess *> peers;
    for (int i = 0; i < kPeers; ++i) {
        auto *peer = new QProcess(this);
        peer->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // Starts this same executable again; main recognises the --peer argument and runs runPeer
        // on the parent's directories.
        peer->start(
            QCoreApplication::applicationFilePath(),
            {QStringLiteral("--peer"), fx.workDir(), fx.refDir(), QString::number(kRounds)});
        peers << peer;
    }
    // Waiting is kept out of the starting loop: waiting there would run the children one after
    // another and nothing would be drawn at the same time.
    for (QProcess *peer : std::as_const(peers)) {
        QVERIFY(peer->waitForFinished(240000));
        // Checked before the exit code, which means nothing for a process that crashed.
        QCOMPARE(peer->exitStatus(), QProcess::NormalExit);
        QCOMPARE(peer->exitCode(), 0);
    }
    const double invoices = kPeers * kRounds;
    QCOMPARE(fx.number(QStringLiteral("SELECT COUNT(*) FROM Naklad")), invoices);
    for (const char *field : {"N_nakladnoi", "N_SHET"}) {
        // COUNT(DISTINCT) skips nulls, so 240 rules out both a number given twice and an invoice
        // left without one.
        QCOMPARE(fx.number(QStringLiteral("SELECT COUNT(DISTINCT %1) FROM Naklad").arg(field)),
                 invoices);
    }
    // No gap either when nothing failed: the counters moved by exactly one per draw.
    QCOMPARE(fx.number(QStringLiteral("SELECT MAX(N_nakladnoi) FROM Naklad")), 10 + invoices);
    QCOMPARE(fx.number(QStringLiteral("SELECT N_po FROM Vado.system")), 10 + invoices);
    // The tax-invoice counter had its own 240 draws and ends at 30 + 240 = 270.
    QCOMPARE(fx.number(QStringLiteral("SELECT N_SHET FROM Vado.system")), 30 + invoices);
}

int main(int argc, char **argv)
{
    // Created before anything else because the parent needs it for applicationFilePath and the
    // children run under it too.
    QCoreApplication app(argc, argv);
    // Five arguments are the program, --peer, the two directories and the number of rounds. The
    // check has to come before qExec, which would reject --peer as an unknown option.
    if (argc == 5 && QByteArray(argv[1]) == "--peer")
        return runPeer(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
                       QByteArray(argv[4]).toInt());
    TestInvoiceHeader t;
    return QTest::qExec(&t, argc, argv);
}
#include "tst_invoiceheader.moc"
