// The commands that write stock cards off into invoice lines and return them: the header and
// the client's total follow every line, a refusal writes nothing, and workstations writing the
// same cards off at once lose nothing and never take a card below zero.
#include "totalsfixture.h"

#include "support/verifyok.h"

#include "engine/connection.h"
#include "engine/session.h"
#include "sales/rules/documentnumbers.h"
#include "sales/rules/invoiceheadercommands.h"
#include "sales/rules/invoiceposting.h"
#include "sales/rules/invoicepricing.h"
#include "sales/rules/invoicetotals.h"
#include "sales/rules/salesmessages.h"
#include "stock/rules/stockcards.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>
#include <QtTest>

#include <cmath>
#include <cstdio>
#include <optional>

using namespace kestrel;
using namespace kestrel::sales;
using kestrel::test::TotalsFixture;

namespace {

// Drives the posting commands against a fixture database, then recomputes headers, client totals
// and card remainders from the lines to see that they agree. Refusal cases compare text snapshots
// from before and after the command. The same executable also plays the other workstations: main()
// sends a run started with --peer to runPeer(), which works on the parent's directories and
// answers through standard output and its exit code. Sums are doubles, so most are compared by
// near() with an absolute tolerance of 1e-6, under which a NaN is near nothing.
bool near(double a, double b)
{
    return std::fabs(a - b) < 1e-6;
}

// A peer process has no TotalsFixture to ask for a context, so it builds this one. The user
// matters: a write-off into another operator's invoice is refused, and that would end the peer.
SalesContext operatorOne()
{
    SalesContext c;
    c.user = 1;
    c.userName = QStringLiteral("Оператор");
    c.catalogueKod = 1;
    c.warehouse = 1;
    return c;
}

// A card of goods `goods` holding `kol` units at sale price `price`, bought at 60 % of it.
qint64 addCard(TotalsFixture &fx, qint64 goods, double kol, double price, double vat,
               double salesTax)
{
    const double cost = price * 0.6;
    // The whole receipt lies in SkladN2 with nothing issued yet, so received, stocked and
    // remaining quantities start equal, which is what invariantBroken() counts from. For 10 units
    // at price 100 the cost is 60 and both SkladN2 sums are 600.
    QVariantMap v{{"Kod_Tovar", goods},
                  {"Kod_Kategorii", 1},
                  {"NAME", QStringLiteral("Товар %1").arg(goods)},
                  {"Cena", cost},
                  {"Cena_Pokup", cost},
                  {"Cena_Prodag", price},
                  {"Nds", vat},
                  {"No", salesTax},
                  {"Kol_All", kol},
                  {"Kol_SkladN2", kol},
                  {"Sum_SkladN2", kol * cost},
                  {"Ostatok_Kol_SkladN2", kol},
                  {"Ostatok_Sum_SkladN2", kol * cost},
                  {"Old", 0}};
    // SQL arithmetic on a NULL gives NULL, so the remaining quantity and sum columns are set to 0
    // outright.
    for (const char *zero :
         {"Kol_SkladN1", "Sum_SkladN1", "Rashod_Kol_SkladN1", "Rashod_Sum_SkladN1",
          "Ostatok_Kol_SkladN1", "Ostatok_Sum_SkladN1", "Rashod_Kol_SkladN2", "Rashod_Sum_SkladN2",
          "BeginOstatok_Kol_SkladN1", "BeginOstatok_Sum_SkladN1", "BeginOstatok_Kol_SkladN2",
          "BeginOstatok_Sum_SkladN2"})
        v.insert(QLatin1String(zero), 0.0);
    return fx.insert(QStringLiteral("Karta"), v);
}

// Shared by both sides of the concurrency test: the parent inserts the seller's records under this
// code, and the peers create invoices and draw numbers for it.
constexpr double kSeller = 7;

// Another workstation: its own process and connections on the same directories, writing the
// same cards off into the same invoices as fast as it can, now and then returning a line and
// now and then starting an invoice of its own that draws its receipt-order and tax-invoice
// numbers (its later write-offs go into it too). Prints the number of refused write-offs;
// any refusal but a short card fails it.
int runPeer(const QString &work, const QString &ref, int seed, int rounds)
{
    engine::Session &session = engine::Session::instance();
    // Both aliases have to point at the parent's directories before openStore() is called, or the
    // peer would not work on the parent's tables.
    session.defineAlias(QStringLiteral("Vespera"), {QStringLiteral("PATH=") + work});
    session.defineAlias(QStringLiteral("Vado"), {QStringLiteral("PATH=") + ref});
    auto store = InvoiceTotals::openStore();
    // The exit codes tell the stages apart: 2 for setting up the store, 3 for no cards or invoices
    // to work on, 1 for a command that failed. The parent accepts only 0.
    if (!store)
        return 2;
    if (!test::TestStore::relaxDurability(**store))
        return 2;
    auto cards = (*store)->select(QStringLiteral("SELECT Kod FROM Karta ORDER BY Kod"));
    // Read once, at the start. A peer that starts late may already find invoices made by another
    // one, so the picks can differ between runs even though the seeds are fixed.
    auto invoices = (*store)->select(QStringLiteral("SELECT Kod FROM Naklad ORDER BY Kod"));
    if (!cards || !invoices || cards->isEmpty() || invoices->isEmpty())
        return 3;
    InvoicePosting posting(**store, operatorOne());
    QRandomGenerator rng(seed);
    // Lines this peer wrote off and has not returned. Returns are drawn only from here, so two
    // peers never compete to return the same line.
    QList<qint64> mine;
    int refused = 0;
    QList<qint64> targets;
    for (const QVariantList &r : std::as_const(*invoices))
        targets << r.value(0).toLongLong();
    InvoiceHeaderCommands header(operatorOne());
    DocumentNumbers numbers(operatorOne());
    for (int i = 0; i < rounds; ++i) {
        // One round in ten starts an invoice and one in ten of the rest returns a line, if there
        // is one. Of 500 rounds that is about 50 new invoices, 45 returns and 405 write-offs.
        if (rng.bounded(10) == 0) {
            auto made = header.create({kSeller, true});
            if (!made) {
                std::fprintf(stderr, "new invoice: %s\n", qPrintable(made.error()));
                return 1;
            }
            for (const DocumentNumber kind :
                 {DocumentNumber::ReceiptOrder, DocumentNumber::TaxInvoice}) {
                auto drawn = numbers.draw(made->kod, kind, kSeller);
                // There are two ways to get no number: the Result holds an error, or it succeeds
                // with an empty optional. Both end the peer, because the parent expects numbers on
                // every invoice a peer has added.
                if (!drawn || !drawn->has_value()) {
                    std::fprintf(stderr, "draw: %s\n",
                                 drawn ? "no number" : qPrintable(drawn.error()));
                    return 1;
                }
            }
            targets << made->kod;
            continue;
        }
        if (!mine.isEmpty() && rng.bounded(10) == 0) {
            // takeLast() removes the line from the list before the command runs. That is harmless,
            // as a failed return ends the process.
            if (Status s = posting.returnLine(mine.takeLast()); !s) {
                std::fprintf(stderr, "return: %s\n", qPrintable(s.error()));
                return 1;
            }
            continue;
        }
        const qint64 card = (*cards)[rng.bounded(int(cards->size()))].value(0).toLongLong();
        const qint64 invoice = targets[rng.bounded(int(targets.size()))];
        // bounded(3) gives 0 to 2, so each write-off asks for 1 to 3 whole units.
        auto line = posting.writeOff(invoice, card, 1 + rng.bounded(3));
        if (line) {
            mine.append(*line);
        } else if (line.error() == stock::StockCards::quantityError()) {
            // Running short is expected while the peers compete for the last units. It is
            // recognised by its exact message, so wrapping that text inside writeOff() would turn
            // these refusals into peer failures.
            ++refused;
        } else {
            std::fprintf(stderr, "write-off: %s\n", qPrintable(line.error()));
            return 1;
        }
    }
    // The parent converts everything on standard output with toInt(), which yields 0 for text that
    // is not a number. Diagnostics therefore go to stderr, and nothing else may be printed here.
    std::printf("%d\n", refused);
    return 0;
}

} // namespace

// Each test fills a TotalsFixture of its own and shares no state through members. The two helpers
// stand outside the slots section, since Qt Test would run a private slot without arguments as a
// test and looks at nothing else.
class TestInvoicePosting : public QObject
{
    Q_OBJECT

private:
    /// Every header equals the sum of its lines' shares, every client total the sum of its
    /// invoices, and every card's remainder its receipt less its lines; the first difference
    /// is reported.
    static QString invariantBroken(TotalsFixture &fx);
    /// Every table the commands write, as text.
    static QString snapshot(TotalsFixture &fx);

private slots:
    void writeOffAndReturn_data();
    void writeOffAndReturn();
    void everyCommandKeepsTheTotals();
    void clientTotalFollowsTheOption();
    void refusalsWriteNothing_data();
    void refusalsWriteNothing();
    void workstationsWriteOffTheSameCards();
    void aWriteOffWaitsForAnotherWorkstationsChangeOfItsCard();
    void priceBoxDeletesUnsentRecords();
};

// An empty string means that everything agrees. Headers are checked first, so a card difference
// shows up only once the headers are right.
QString TestInvoicePosting::invariantBroken(TotalsFixture &fx)
{
    if (QString broken = fx.headersBroken(); !broken.isEmpty())
        return broken;
    // Rashod.Kod_Tovar is matched with the card's Kod, although the column of the same name in
    // Karta holds the goods code. COALESCE gives 0 for a card with no lines, where SUM alone would
    // give NULL.
    auto cards = fx.store().select(QStringLiteral(
        "SELECT k.Kod, k.Kol_All, k.Ostatok_Kol_SkladN2, "
        "(SELECT COALESCE(SUM(Kol), 0) FROM Rashod r WHERE r.Kod_Tovar = k.Kod) FROM Karta k"));
    if (!cards)
        return cards.error();
    for (const QVariantList &c : *cards) {
        const double received = c.value(1).toDouble(), left = c.value(2).toDouble(),
                     sold = c.value(3).toDouble();
        // A card that received 900 and has 897 in lines must have 3 left. The sign needs its own
        // check, because -1 left and 901 in lines would also add up to 900.
        if (left < 0 || !near(left + sold, received))
            return QStringLiteral("card %1: received %2, left %3, in lines %4")
                .arg(c.value(0).toLongLong())
                .arg(received)
                .arg(left)
                .arg(sold);
    }
    return {};
}

// Adds the cards to the fixture's own snapshot. The order by Kod makes two snapshots of unchanged
// data equal as text, so a plain string comparison is enough.
QString TestInvoicePosting::snapshot(TotalsFixture &fx)
{
    QString out = fx.snapshot();
    auto rows = fx.store().select(QStringLiteral("SELECT * FROM Karta ORDER BY Kod"));
    for (const QVariantList &r : *rows) {
        QStringList cells;
        for (const QVariant &v : r)
            cells << v.toString();
        out += cells.join(u'|') + u'\n';
    }
    return out;
}

void TestInvoicePosting::writeOffAndReturn_data()
{
    QTest::addColumn<double>("vat");
    QTest::addColumn<double>("salesTax");
    QTest::addColumn<bool>("taxOnTop");
    QTest::addColumn<double>("method");
    QTest::addColumn<double>("quantity");
    QTest::newRow("VAT 20, no sales tax, part") << 20.0 << 0.0 << false << 1.0 << 3.0;
    QTest::newRow("VAT 10, sales tax 5 included, cash") << 10.0 << 5.0 << false << 1.0 << 2.5;
    QTest::newRow("VAT 20, sales tax 3 on top") << 20.0 << 3.0 << true << 2.0 << 1.0;
    // 10 is the full stock of the card that writeOffAndReturn() adds, so this row takes the
    // remainder down to exactly zero.
    QTest::newRow("no VAT, the whole card") << 0.0 << 0.0 << false << 2.0 << 10.0;
}

// Takes one line out and puts it back, checking the invariants after each step. The expected sum
// comes from InvoiceTotals::lineSums(), so this proves that posting stores what the formula gives,
// not that the formula is right.
void TestInvoicePosting::writeOffAndReturn()
{
    QFETCH(double, vat);
    QFETCH(double, salesTax);
    QFETCH(bool, taxOnTop);
    QFETCH(double, method);
    QFETCH(double, quantity);
    TotalsFixture fx;
    QVERIFY(fx.isValid());
    fx.addMethods();
    const qint64 client = fx.addClient();
    const qint64 invoice = fx.addInvoice(client, method, taxOnTop);
    const qint64 card = addCard(fx, 7, 10, 100, vat, salesTax);
    fx.setOption(QStringLiteral("CheckBoxGurnal"), true);
    InvoicePosting posting(fx.store(), fx.context());
    // Ordering by rowid downwards puts the newest entry first, so the same query serves after the
    // write-off and again after the return.
    const QString journal = QStringLiteral("SELECT InfoNew FROM Vado.Gurnal ORDER BY rowid DESC");

    auto line = posting.writeOff(invoice, card, quantity);
    VERIFY_OK(line);
    QVERIFY2(invariantBroken(fx).isEmpty(), qPrintable(invariantBroken(fx)));
    const double sum =
        fx.number(QStringLiteral("SELECT SumSkid FROM Rashod WHERE Kod = ?"), {*line});
    const double expected = InvoiceTotals::lineSums(100, quantity, salesTax, taxOnTop).sum;
    QVERIFY(near(sum, expected));
    // These queries need no WHERE because the test adds a single client, invoice and card. Adding
    // another would make them ambiguous.
    QVERIFY(near(fx.number(QStringLiteral("SELECT SumSkid FROM Naklad")), expected));
    QVERIFY(near(fx.number(QStringLiteral("SELECT Rashod FROM Vado.Klient_")), expected));
    QVERIFY(
        near(fx.number(QStringLiteral("SELECT Ostatok_Kol_SkladN2 FROM Karta")), 10 - quantity));
    QCOMPARE(fx.number(QStringLiteral("SELECT Operator FROM Rashod")), 1.0);
    QVERIFY(fx.scalar(journal).toString().startsWith(QStringLiteral("Добавление товара * ")));

    VERIFY_OK(posting.returnLine(*line));
    QVERIFY2(invariantBroken(fx).isEmpty(), qPrintable(invariantBroken(fx)));
    QCOMPARE(fx.number(QStringLiteral("SELECT COUNT(*) FROM Rashod")), 0.0);
    // Adding and then subtracting doubles may leave a tiny residue, so the sums are tested with
    // near(), while the count of lines above is exact.
    QVERIFY(near(fx.number(QStringLiteral("SELECT SumSkid FROM Naklad")), 0));
    QVERIFY(near(fx.number(QStringLiteral("SELECT Rashod FROM Vado.Klient_")), 0));
    QVERIFY(near(fx.number(QStringLiteral("SELECT Ostatok_Kol_SkladN2 FROM Karta")), 10));
    QVERIFY(fx.scalar(journal).toString().startsWith(QStringLiteral("Удаление товара * ")));
}

// Runs each kind of write-off and return on one invoice in turn, so every command starts from what
// the earlier ones left. The expected quantities below therefore depend on the order of the calls.
void TestInvoicePosting::everyCommandKeepsTheTotals()
{
    TotalsFixture fx;
    QVERIFY(fx.isValid());
    fx.addMethods();
    const qint64 invoice = fx.addInvoice(fx.addClient(), 1, false);
    // The four cards start with 4, 6, 9 and 3 units, 22 in all, which is the sum expected again at
    // the end. The first two are the same goods at different prices.
    const qint64 a = addCard(fx, 7, 4, 100, 20, 5);
    const qint64 b = addCard(fx, 7, 6, 120, 20, 5);
    const qint64 c = addCard(fx, 8, 9, 50, 10, 0);
    const qint64 d = addCard(fx, 9, 3, 70, 0, 3);
    InvoicePosting posting(fx.store(), fx.context());

    // Goods 7 over its two cards: the first card whole, the rest from the second.
    auto goods = posting.writeOffGoods(invoice, 7, 7);
    VERIFY_OK(goods);
    // Seven units take all 4 of the first card and 3 of the 6 on the second, with one line for
    // each card.
    QCOMPARE(goods->size(), 2);
    QVERIFY(near(
        fx.number(QStringLiteral("SELECT Ostatok_Kol_SkladN2 FROM Karta WHERE Kod = ?"), {a}), 0));
    QVERIFY(near(
        fx.number(QStringLiteral("SELECT Ostatok_Kol_SkladN2 FROM Karta WHERE Kod = ?"), {b}), 3));
    QVERIFY2(invariantBroken(fx).isEmpty(), qPrintable(invariantBroken(fx)));

    // The last entry asks for exactly the 3 units left on b, which is allowed. Afterwards c has 7
    // left, d has 2 and b none.
    auto many = posting.writeOffCards(invoice, {{c, 2, 0}, {d, 1, 0}, {b, 3, 0}});
    VERIFY_OK(many);
    QCOMPARE(many->size(), 3);
    QVERIFY2(invariantBroken(fx).isEmpty(), qPrintable(invariantBroken(fx)));

    auto whole = posting.writeOffWholeCard(invoice, c);
    VERIFY_OK(whole);
    // Card c received 9 and gave 2 to the list above, so the whole card now means the remaining 7.
    QCOMPARE(fx.number(QStringLiteral("SELECT Kol FROM Rashod WHERE Kod = ?"), {*whole}), 7.0);
    QVERIFY2(invariantBroken(fx).isEmpty(), qPrintable(invariantBroken(fx)));
    // Two lines from the goods, three from the list and one from the whole card.
    QCOMPARE(fx.number(QStringLiteral("SELECT COUNT(*) FROM Rashod")), 6.0);

    // Returning one line by itself first leaves five for returnAll() and shows that the totals
    // also hold on a partly returned invoice.
    VERIFY_OK(posting.returnLine(many->at(1)));
    QVERIFY2(invariantBroken(fx).isEmpty(), qPrintable(invariantBroken(fx)));

    VERIFY_OK(posting.returnAll(invoice));
    QVERIFY2(invariantBroken(fx).isEmpty(), qPrintable(invariantBroken(fx)));
    QCOMPARE(fx.number(QStringLiteral("SELECT COUNT(*) FROM Rashod")), 0.0);
    QCOMPARE(fx.number(QStringLiteral("SELECT SUM(Ostatok_Kol_SkladN2) FROM Karta")), 22.0);
    // Every total in the header has to come back to zero, not just the main sum. The field name
    // goes in through arg() because SQL cannot bind a column name as a parameter.
    for (const QString &f : HeaderTotals::fieldNames())
        QVERIFY2(near(fx.number(QStringLiteral("SELECT %1 FROM Naklad").arg(f)), 0), qPrintable(f));
}

// With the option off, the client's total stays at its starting 40 while the header still moves to
// 2 x 100 = 200. The return has to respect the option too: subtracting what was never added would
// leave 40 - 200 = -160. invariantBroken() is not used here, since the client's total is meant to
// differ from the sum of the invoices.
void TestInvoicePosting::clientTotalFollowsTheOption()
{
    TotalsFixture fx;
    QVERIFY(fx.isValid());
    fx.addMethods();
    fx.setOption(QStringLiteral("CheckBoxNakladSumKlient"), false);
    const qint64 client = fx.addClient(40);
    const qint64 invoice = fx.addInvoice(client, 2, false);
    const qint64 card = addCard(fx, 7, 10, 100, 20, 0);
    InvoicePosting posting(fx.store(), fx.context());
    auto line = posting.writeOff(invoice, card, 2);
    VERIFY_OK(line);
    QCOMPARE(fx.number(QStringLiteral("SELECT Rashod FROM Vado.Klient_")), 40.0);
    QCOMPARE(fx.number(QStringLiteral("SELECT SumSkid FROM Naklad")), 200.0);
    VERIFY_OK(posting.returnLine(*line));
    QCOMPARE(fx.number(QStringLiteral("SELECT Rashod FROM Vado.Klient_")), 40.0);
}

void TestInvoicePosting::refusalsWriteNothing_data()
{
    // The command name picks the branch in refusalsWriteNothing(), and setup is SQL run once two
    // lines are already in the invoice. Only writeOff and goods read the quantity, so it is a
    // filler elsewhere. The message has to match exactly.
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("setup");
    QTest::addColumn<double>("quantity");
    QTest::addColumn<QString>("message");
    const QString quantity = stock::StockCards::quantityError();
    QTest::newRow("locked") << "writeOff"
                            << "UPDATE Naklad SET KodPoruch = 12" << 1.0
                            << SalesMessages::locked(12);
    QTest::newRow("another operator")
        << "writeOff"
        << "UPDATE Naklad SET Operator = 2" << 1.0 << SalesMessages::otherOperator();
    QTest::newRow("manufacturing")
        << "writeOff"
        << "INSERT INTO ProdCust (Nakladnaj, Met_Raznoski) SELECT Kod, 1 FROM Naklad" << 1.0
        << SalesMessages::manufacturing();
    // Card a holds 5 units and the earlier lines come from card b, so 5.5 is just over the limit.
    QTest::newRow("above the remainder") << "writeOff"
                                         << "" << 5.5 << quantity;
    QTest::newRow("zero") << "writeOff"
                          << "" << 0.0 << quantity;
    QTest::newRow("negative") << "writeOff"
                              << "" << -2.0 << quantity;
    // Every ordering comparison with NaN is false, so a check written only as "more than the
    // remainder" or "not above zero" would let it through.
    QTest::newRow("not a number") << "writeOff"
                                  << "" << double(NAN) << quantity;
    // MIN(Kod) stands for card a, which the test adds first and which the "whole" command then
    // asks for.
    QTest::newRow("a card used up") << "whole"
                                    << "UPDATE Karta SET Ostatok_Kol_SkladN2 = 0 WHERE Kod = "
                                       "(SELECT MIN(Kod) FROM Karta)"
                                    << 0.0 << quantity;
    QTest::newRow("whole card, locked")
        << "whole"
        << "UPDATE Naklad SET KodPoruch = 3" << 0.0 << SalesMessages::locked(3);
    // Goods 7 have a single card with 5 units, so 9 cannot be gathered. The expected text includes
    // the name that addCard() gives the goods.
    QTest::newRow("goods above their cards")
        << "goods"
        << "" << 9.0 << QStringLiteral("Недостаточно компонента Товар 7с кодом 7");
    QTest::newRow("goods, zero") << "goods"
                                 << "" << 0.0 << quantity;
    // The entries are 2 of a, 1 of b and 4 of a. Only 3 of a's 5 units are left when the last one
    // is reached, so the first two have to be undone as well.
    QTest::newRow("\"++\" with one bad card") << "cards"
                                              << "" << 0.0 << quantity;
    QTest::newRow("\"++\", another operator")
        << "cards"
        << "UPDATE Naklad SET Operator = 2" << 0.0 << SalesMessages::otherOperator();
    QTest::newRow("return, locked")
        << "return"
        << "UPDATE Naklad SET KodPoruch = 5" << 0.0 << SalesMessages::locked(5);
    QTest::newRow("return, another operator")
        << "return"
        << "UPDATE Naklad SET Operator = 2" << 0.0 << SalesMessages::otherOperator();
    QTest::newRow("return, manufacturing")
        << "return"
        << "INSERT INTO ProdCust (Nakladnaj, Met_Raznoski) SELECT Kod, 1 FROM Naklad" << 0.0
        << QStringLiteral("Товар отправлен в производство!");
    // Here KodPrihoda in Sklad_R holds the Kod of an invoice line. A record with Move_ = 1 blocks
    // the return of that line.
    QTest::newRow("return, sent on")
        << "return"
        << "INSERT INTO Sklad_R (KodPrihoda, Move_) SELECT MAX(Kod), 1 "
           "FROM Rashod"
        << 0.0
        << QStringLiteral("Товар разнесен на другие склады -\nДля "
                          "возврата верните товар с других складов!");
    // The window's checks before it asks a quantity or a question, and the price box's walk.
    QTest::newRow("before the quantity, another operator")
        << "mayWriteOff"
        << "UPDATE Naklad SET Operator = 2" << 0.0 << SalesMessages::otherOperator();
    QTest::newRow("before the quantity, manufacturing")
        << "mayWriteOff"
        << "INSERT INTO ProdCust (Nakladnaj, Met_Raznoski) SELECT Kod, 1 FROM Naklad" << 0.0
        << SalesMessages::manufacturing();
    QTest::newRow("before the return question, manufacturing")
        << "mayReturn"
        << "INSERT INTO ProdCust (Nakladnaj, Met_Raznoski) SELECT Kod, 1 FROM Naklad" << 0.0
        << SalesMessages::sentToProduction();
    QTest::newRow("before the return question, locked")
        << "mayReturn"
        << "UPDATE Naklad SET KodPoruch = 4" << 0.0 << SalesMessages::locked(4);
    // One line gets an unsent and a sent record, inserted in that order. A walk that deleted
    // records as it met them could lose the first before the second made it refuse.
    QTest::newRow("price box, one record sent on deletes none")
        << "priceBox"
        << "INSERT INTO Sklad_R (KodPrihoda, Move_) SELECT MAX(Kod), 0 FROM Rashod UNION ALL "
           "SELECT MAX(Kod), 1 FROM Rashod"
        << 0.0 << SalesMessages::movedForPrice();
    QTest::newRow("price box, manufacturing")
        << "priceBox"
        << "INSERT INTO ProdCust (Nakladnaj, Met_Raznoski) SELECT Kod, 1 FROM Naklad" << 0.0
        << SalesMessages::manufacturing();
    QTest::newRow("price box, another operator")
        << "priceBox"
        << "UPDATE Naklad SET Operator = 2" << 0.0 << SalesMessages::otherOperator();
    // Only the newest of the two lines is sent on, yet the whole command has to refuse and leave
    // the other line in place too.
    QTest::newRow("return all, sent on")
        << "returnAll"
        << "INSERT INTO Sklad_R (KodPrihoda, Move_) SELECT MAX(Kod), 1 FROM Rashod" << 0.0
        << QStringLiteral("Товар разнесен на другие склады -\nДля возврата верните товар с "
                          "других складов!");
}

// Each row has to meet three conditions: the command fails, it gives exactly the expected message,
// and the snapshot is the same to the last character.
void TestInvoicePosting::refusalsWriteNothing()
{
    QFETCH(QString, command);
    QFETCH(QString, setup);
    QFETCH(double, quantity);
    QFETCH(QString, message);
    TotalsFixture fx;
    QVERIFY(fx.isValid());
    fx.addMethods();
    fx.setOption(QStringLiteral("CheckBoxGurnal"), true);
    const qint64 invoice = fx.addInvoice(fx.addClient(), 1, false);
    const qint64 a = addCard(fx, 7, 5, 100, 20, 0);
    // Card b starts with 3 units and the two lines below take 2, leaving 1. That is just what the
    // list command asks of b, so in that case a is the card that falls short.
    const qint64 b = addCard(fx, 8, 3, 40, 10, 5);
    InvoicePosting posting(fx.store(), fx.context());
    // Two lines already in, for the returns to refuse.
    VERIFY_OK(posting.writeOff(invoice, b, 1));
    VERIFY_OK(posting.writeOff(invoice, b, 1));
    if (!setup.isEmpty())
        VERIFY_OK(fx.store().exec(setup));
    // Taken after the setup SQL, so the changes made by the setup do not count as a difference.
    const QString before = snapshot(fx);

    // The commands return different value types, and Status::from() reduces them to one so that a
    // single set of checks serves all. The last branch runs returnAll() for any name not listed
    // above it, so a new command needs a branch of its own.
    Status s;
    if (command == u"writeOff")
        s = Status::from(posting.writeOff(invoice, a, quantity));
    else if (command == u"whole")
        s = Status::from(posting.writeOffWholeCard(invoice, a));
    else if (command == u"goods")
        s = Status::from(posting.writeOffGoods(invoice, 7, quantity));
    else if (command == u"cards")
        s = Status::from(posting.writeOffCards(invoice, {{a, 2, 0}, {b, 1, 0}, {a, 4, 0}}));
    else if (command == u"mayWriteOff")
        s = posting.mayWriteOff(invoice);
    else if (command == u"mayReturn")
        s = posting.mayReturn(invoice);
    else if (command == u"priceBox")
        s = InvoicePricing(fx.context())
                .enterPriceBox(
                    fx.scalar(QStringLiteral("SELECT MAX(Kod) FROM Rashod")).toLongLong());
    else if (command == u"return")
        s = posting.returnLine(
            fx.scalar(QStringLiteral("SELECT MAX(Kod) FROM Rashod")).toLongLong());
    else
        s = posting.returnAll(invoice);
    QVERIFY(!s);
    QCOMPARE(s.error(), message);
    QCOMPARE(snapshot(fx), before);
}

// Runs four copies of this executable at once on the fixture's directories and checks the database
// only after all have ended. The timing is left to chance, so the checks are on rules that hold
// for any interleaving and not on fixed totals.
void TestInvoicePosting::workstationsWriteOffTheSameCards()
{
    constexpr int kPeers = 4;
    // Four peers make about 1620 write-offs of 2 units on average, some 3240 units, and returns
    // give back about 360. The net 2880 exceeds the 2700 units on the three cards. Fewer rounds or
    // more stock could leave no refusals, and the test requires some.
    constexpr int kRounds = 500;
    TotalsFixture fx;
    QVERIFY(fx.isValid());
    fx.addMethods();
    const qint64 client = fx.addClient();
    fx.addInvoice(client, 1, false);
    // This invoice shares its client with the one before it, so peers writing into different
    // invoices still meet at one client total.
    fx.addInvoice(client, 2, true);
    fx.addInvoice(fx.addClient(), 1, false);
    // The seller and its numbering record; the peers' own invoices go to its default client.
    fx.insert(QStringLiteral("Vado.REKVIZ"), {{"KOD", kSeller}, {"NAME", QStringLiteral("Фирма")}});
    // The starting counters 10 and 30 for N_po and N_SHET are repeated in the last two checks and
    // have to change together with them.
    fx.insert(QStringLiteral("Vado.system"), {{"KOdProdavca", kSeller},
                                              {"N_po", 10},
                                              {"N_ScetFact", 20},
                                              {"N_SHET", 30},
                                              {"Sum_User", double(client)},
                                              {"Sum_Kontrol", 0}});
    const double invoicesBefore = fx.number(QStringLiteral("SELECT COUNT(*) FROM Naklad"));
    // Fewer units than the peers ask for: the cards run out on the way.
    addCard(fx, 7, 900, 100, 20, 5);
    addCard(fx, 7, 900, 35, 10, 3);
    addCard(fx, 8, 900, 12.5, 0, 0);
    QElapsedTimer clock;
    clock.start();
    QList<QProcess *> peers;
    for (int i = 0; i < kPeers; ++i) {
        // The test object owns the processes, so they are still deleted when a failed check leaves
        // this function early.
        auto *peer = new QProcess(this);
        // Peer errors go straight to this process's stderr, while standard output stays separate
        // for the count read below.
        peer->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // start() does not wait for the peer to finish, so the peers overlap; waiting inside this
        // loop would run them one by one. The five arguments and the program name make the argc of
        // 6 that main() looks for.
        peer->start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--peer"), fx.workDir(), fx.refDir(), QString::number(i + 1),
                     QString::number(kRounds)});
        peers << peer;
    }
    int refused = 0;
    for (QProcess *peer : std::as_const(peers)) {
        // The limit of two minutes for each wait turns a deadlock between the peers into a failed
        // test instead of a hang.
        QVERIFY(peer->waitForFinished(120000));
        QCOMPARE(peer->exitStatus(), QProcess::NormalExit);
        QCOMPARE(peer->exitCode(), 0);
        refused += peer->readAllStandardOutput().trimmed().toInt();
    }
    qInfo("%d x %d commands in %lld ms, %d write-offs refused for a short card", kPeers, kRounds,
          clock.elapsed(), refused);
    // Without a refusal no card was ever short, and the contest for the last units would have gone
    // untested.
    QVERIFY(refused > 0);
    QVERIFY2(invariantBroken(fx).isEmpty(), qPrintable(invariantBroken(fx)));
    // Every invoice the peers started drew two numbers no other invoice has, and the counters
    // moved by exactly one per draw: no duplicate and, nothing having failed, no gap.
    const double drawn = fx.number(QStringLiteral("SELECT COUNT(*) FROM Naklad")) - invoicesBefore;
    // Invoices are started at random. With none, the comparisons below would hold without showing
    // anything.
    QVERIFY(drawn > 0);
    // A number given to two invoices would count once and make the result smaller than drawn. The
    // condition "> 0" leaves out invoices that have no number, and one arg() call fills both
    // places of %1.
    for (const char *field : {"N_nakladnoi", "N_SHET"}) {
        QCOMPARE(fx.number(QStringLiteral("SELECT COUNT(DISTINCT %1) FROM Naklad WHERE %1 > 0")
                               .arg(QLatin1String(field))),
                 drawn);
    }
    // If the peers started 190 invoices, for example, N_po has to stand at 200 and N_SHET at 220.
    QCOMPARE(fx.number(QStringLiteral("SELECT N_po FROM Vado.system")), 10 + drawn);
    QCOMPARE(fx.number(QStringLiteral("SELECT N_SHET FROM Vado.system")), 30 + drawn);
}

// Fixes the order of events that the test with many peers only meets by chance: a write-off begins
// while another connection holds an uncommitted change to the same card.
void TestInvoicePosting::aWriteOffWaitsForAnotherWorkstationsChangeOfItsCard()
{
    TotalsFixture fx;
    QVERIFY(fx.isValid());
    fx.addMethods();
    const qint64 invoice = fx.addInvoice(fx.addClient(), 1, false);
    const qint64 card = addCard(fx, 7, 10, 100, 20, 0);
    // Another workstation, on a connection of its own, in the middle of taking 8 of the 10.
    auto other = engine::Connection::open(fx.workDir(), {});
    QVERIFY2(other, qPrintable(other.error()));
    // The optional lets commitWhileRunning() be handed the transaction and end it while this
    // function is still in scope.
    std::optional<engine::Transaction> tx;
    // The UPDATE below keeps its hold on the card's row until this transaction ends, and that is
    // what the write-off has to wait for.
    tx.emplace(**other, engine::Connection::Isolation::RowLocks);
    // A constructor returns no value, so a failure to begin the transaction has to be read from
    // status() before any work is done in it.
    VERIFY_OK(tx->status());
    VERIFY_OK((*other)->exec(
        QStringLiteral("UPDATE Karta SET Ostatok_Kol_SkladN2 = 2 WHERE Kod = ?"), {card}));
    // This one asks for 5 meanwhile: it waits for the other and then finds 2 left. Reading
    // the card before the other committed would let it take 5 and write 10 - 5 over the 2.
    std::optional<Result<qint64>> line;
    QVERIFY(TotalsFixture::commitWhileRunning(
        tx, [&] { line = InvoicePosting(fx.store(), fx.context()).writeOff(invoice, card, 5); }));
    // The outer optional shows that the command ran at all, and the Result inside it shows that it
    // was refused.
    QVERIFY(line && !*line);
    QCOMPARE(line->error(), stock::StockCards::quantityError());
    // The 2 is the other workstation's value, left as it was. A write from a stale reading would
    // leave 5, and a subtraction without a check would leave -3.
    QCOMPARE(
        fx.number(QStringLiteral("SELECT Ostatok_Kol_SkladN2 FROM Karta WHERE Kod = ?"), {card}),
        2.0);
    QCOMPARE(fx.number(QStringLiteral("SELECT COUNT(*) FROM Rashod")), 0.0);
}

// Entering the price box for one line deletes both of its unsent records and leaves the record of
// the other line on the same invoice and card. The deletion thus has to go by line, not by card or
// invoice.
void TestInvoicePosting::priceBoxDeletesUnsentRecords()
{
    TotalsFixture fx;
    QVERIFY(fx.isValid());
    fx.addMethods();
    const qint64 invoice = fx.addInvoice(fx.addClient(), 1, false);
    const qint64 card = addCard(fx, 7, 5, 100, 20, 0);
    InvoicePosting posting(fx.store(), fx.context());
    auto line = posting.writeOff(invoice, card, 2);
    VERIFY_OK(line);
    auto other = posting.writeOff(invoice, card, 1);
    VERIFY_OK(other);
    VERIFY_OK(fx.store().exec(QStringLiteral("INSERT INTO Sklad_R (KodPrihoda, Move_) VALUES (?, "
                                             "0), (?, 0), (?, 0)"),
                              {*line, *line, *other}));
    // The walk never changes a total, so the invoice stays as the write-offs made it.
    const QString headers = fx.headersBroken();
    // The refusal rows show the other side: a single sent record on the line would stop this call
    // before it deleted anything.
    VERIFY_OK(InvoicePricing(fx.context()).enterPriceBox(*line));
    QCOMPARE(
        fx.number(QStringLiteral("SELECT COUNT(*) FROM Sklad_R WHERE KodPrihoda = ?"), {*line}),
        0.0);
    QCOMPARE(
        fx.number(QStringLiteral("SELECT COUNT(*) FROM Sklad_R WHERE KodPrihoda = ?"), {*other}),
        1.0);
    // Compared with the text from before the call and not with an empty string, so the check is
    // only about what the call changed.
    QCOMPARE(fx.headersBroken(), headers);
}

// A main of its own takes the place of the Qt Test macro, so that a peer run is caught before Qt
// Test reads the arguments.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Both the count and the first argument have to match. Anything else goes on to Qt Test, so
    // its usual options keep working.
    if (argc == 6 && QByteArray(argv[1]) == "--peer")
        return runPeer(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
                       QByteArray(argv[4]).toInt(), QByteArray(argv[5]).toInt());
    // Declared after app and so destroyed before it, together with the QProcess objects it owns.
    TestInvoicePosting t;
    return QTest::qExec(&t, argc, argv);
}
#include "tst_invoiceposting.moc"
