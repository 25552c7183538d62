// The money rules of a sales invoice: line sums, VAT split, header totals, the client's total,
// and the price and totals commands over a store without windows.
#include "totalsfixture.h"

#include "support/teststore.h"
#include "support/verifyok.h"

#include "base/moneytext.h"

#include "engine/connection.h"
#include "engine/session.h"
#include "sales/rules/invoicepricing.h"
#include "sales/rules/invoicetotals.h"
#include "sales/rules/salesmessages.h"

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

// Compares with an absolute tolerance of 1e-6, far below a kopeck. It serves amounts that come out
// of a division, such as 100 * 100 / 120, and totals that should return to zero: QCOMPARE on
// doubles is relative, so a leftover of 1e-14 would fail it against 0.
bool near(double a, double b)
{
    return std::fabs(a - b) < 1e-6;
}

} // namespace

// Each slot with a `_data` partner runs once for each row its partner adds. The tests that touch a
// store build a TotalsFixture of their own, so they share no rows and may run in any order or
// alone.
class TestInvoiceTotals : public QObject
{
    Q_OBJECT

private:
    /// Every header equals the sum of its lines' shares, and every client total the sum of its
    /// invoices; the first difference is reported.
    static QString invariantBroken(TotalsFixture &fx);
    // The rules object is built afresh from the fixture's store and context at each call, so a
    // temporary is enough for one command, as in `totals(fx).writeIn(line)`.
    static InvoiceTotals totals(TotalsFixture &fx) { return {fx.store(), fx.context()}; }

private slots:
    void lineSums_data();
    void lineSums();
    void lineVat_data();
    void lineVat();
    void lineShareRates_data();
    void lineShareRates();
    void priceFromPercent_data();
    void priceFromPercent();
    void percentFromAmount_data();
    void percentFromAmount();

    void writeInAndReturn_data();
    void writeInAndReturn();
    void clientTotalFollowsTheSalesOption();
    void repriceTakesOutTheStoredShare();
    void percentBoxMovesVat();
    void priceWarning_data();
    void priceWarning();
    void refusalsChangeNothing_data();
    void refusalsChangeNothing();
    void recalcTwiceWithAPrintBetween();
    void recalcOfALockedInvoiceForAPrint();
    void simpleDiscount_data();
    void simpleDiscount();
    void noteDiscount_data();
    void noteDiscount();
    void methodChangeRebuildsTotals();
    void recalculateAll();
    void recalculateAllStopsBetweenChunks();
    void recalculateAllKeepsKopecks_data();
    void recalculateAllKeepsKopecks();
    void failureHalfWayLeavesNothing();
    void journal();
    void invariantAfterAnyMix();
    void workstationsAtOnce();
    void aRepriceWaitsForAnotherWorkstationsLock();
};

namespace {

// Another workstation: its own process and connections on the same directories, re-pricing
// and recalculating the same invoices as fast as it can.
int runPeer(const QString &work, const QString &ref, int seed, int rounds)
{
    // The aliases must be defined before openStore, which is given no path: the two directories
    // reach this process only as command-line arguments.
    engine::Session &session = engine::Session::instance();
    session.defineAlias(QStringLiteral("Vespera"), {QStringLiteral("PATH=") + work});
    session.defineAlias(QStringLiteral("Vado"), {QStringLiteral("PATH=") + ref});
    // The exit code tells the parent how far the peer came: 2 when the store does not open, 3 when
    // there are no lines to work on, 1 when a command fails, 0 when the rounds are done.
    auto store = InvoiceTotals::openStore();
    if (!store)
        return 2;
    SalesContext c;
    c.user = 1;
    c.catalogueKod = 1;
    InvoicePricing p(c);
    // Each peer is started with its own seed, so the processes take different paths through the
    // commands, while a single peer's choices can be repeated.
    QRandomGenerator rng(seed);
    // The line codes are read once, before the loop. That holds because the four commands below
    // change prices, totals and methods but neither add nor return a line. Column 0 is the line's
    // code, column 1 the code of its invoice.
    auto lines = (*store)->select(QStringLiteral("SELECT Kod, Kod_Nakladnoi FROM Rashod"));
    if (!lines || lines->isEmpty())
        return 3;
    for (int i = 0; i < rounds; ++i) {
        const QVariantList &l = (*lines)[rng.bounded(int(lines->size()))];
        Status s;
        switch (rng.bounded(4)) {
        case 0: {
            LineEdit e;
            // Gives prices from 1.00 to 100.99 in steps of a kopeck, so a price of zero is not
            // tried.
            e.price = 1 + rng.bounded(10000) / 100.0;
            s = Status::from(p.reprice(l.value(0).toLongLong(), e));
            break;
        }
        case 1:
            // The percent runs from 0 to 49 and is a markup, which keeps it inside the accepted
            // range and the price above zero.
            s = Status::from(p.changeByPercent(l.value(0).toLongLong(), rng.bounded(50), true));
            break;
        case 2:
            s = p.recalculate(l.value(1).toLongLong(), RecalcStart::Button);
            break;
        default:
            s = p.changePaymentMethod(l.value(1).toLongLong(), 1 + rng.bounded(2));
            break;
        }
        if (!s) {
            // A refusal is treated like a failure of the store. Waiting for another workstation's
            // lock must therefore end in success, or the peer stops here and its text reaches the
            // test's own error output.
            std::fprintf(stderr, "%s\n", qPrintable(s.error()));
            return 1;
        }
    }
    return 0;
}

} // namespace

// An empty string means that the stored totals agree with the lines. Any other text names the
// difference, which is why the tests pass the same call as the failure message.
QString TestInvoiceTotals::invariantBroken(TotalsFixture &fx)
{
    return fx.headersBroken();
}

// ---- arithmetic -----------------------------------------------------------------------------

void TestInvoiceTotals::lineSums_data()
{
    // `price` is the price as typed, and `onTop` decides how the sales tax relates to it: added to
    // price times quantity, or already contained in it.
    QTest::addColumn<double>("price");
    QTest::addColumn<double>("qty");
    QTest::addColumn<double>("salesTax");
    QTest::addColumn<bool>("onTop");
    QTest::addColumn<double>("sum");
    QTest::addColumn<double>("taxSum");
    // 100 x 2 = 200, and 5 % on top is 10, so the line comes to 210.
    QTest::newRow("5 % added: 100 x 2") << 100.0 << 2.0 << 5.0 << true << 210.0 << 10.0;
    // The same 210 reached from the other side: 105 x 2 already holds the tax, which is 210 * 5 /
    // 105 = 10. Taking 5 % of 210 would give 10.5 and fail.
    QTest::newRow("5 % included: 105 x 2") << 105.0 << 2.0 << 5.0 << false << 210.0 << 10.0;
    QTest::newRow("3 % added") << 10.0 << 3.0 << 3.0 << true << 30.9 << 0.9;
    // With a rate of zero both modes must agree: 10 x 3 = 30 and no tax.
    QTest::newRow("no tax, added") << 10.0 << 3.0 << 0.0 << true << 30.0 << 0.0;
    QTest::newRow("no tax, included") << 10.0 << 3.0 << 0.0 << false << 30.0 << 0.0;
}

void TestInvoiceTotals::lineSums()
{
    QFETCH(double, price);
    QFETCH(double, qty);
    QFETCH(double, salesTax);
    QFETCH(bool, onTop);
    const LineSums s = InvoiceTotals::lineSums(price, qty, salesTax, onTop);
    QFETCH(double, sum);
    QFETCH(double, taxSum);
    // Seventeen significant digits are enough to tell any two doubles apart, so the message shows
    // the difference even where a short form would print the expected number.
    QVERIFY2(near(s.sum, sum), qPrintable(QString::number(s.sum, 'g', 17)));
    QVERIFY2(near(s.salesTaxSum, taxSum), qPrintable(QString::number(s.salesTaxSum, 'g', 17)));
}

// Of the four inputs, one combination takes the sales tax out before the VAT is split: the mark
// set, method 1, a tax rate above zero and the tax included. There 105 / 1.05 = 100, of which
// 16.67 is VAT and 83.33 net. The rows after it each change one input and fall back to the plain
// split.
void TestInvoiceTotals::lineVat_data()
{
    QTest::addColumn<bool>("markT");
    QTest::addColumn<double>("lineMethod");
    QTest::addColumn<double>("salesTax");
    QTest::addColumn<bool>("onTop");
    QTest::addColumn<double>("vat");
    QTest::addColumn<double>("net");
    // 105 at 20 % VAT, quantity 1.
    QTest::newRow("M T, cash, 5 % included: tax out first")
        << true << 1.0 << 5.0 << false << 100.0 * (1 - 100.0 / 120) << 100.0 * 100 / 120;
    // The plain split works on the whole 105: VAT is 105 * 20 / 120 = 17.5 and net is 105 * 100 /
    // 120 = 87.5. The two add up to 105 here, but only to 100 in the row above.
    QTest::newRow("M other: plain split") << false << 1.0 << 5.0 << false << 17.5 << 87.5;
    QTest::newRow("M T, tax added: plain") << true << 1.0 << 5.0 << true << 17.5 << 87.5;
    QTest::newRow("M T, method 2: plain") << true << 2.0 << 5.0 << false << 17.5 << 87.5;
    QTest::newRow("M T, no sales tax: plain") << true << 1.0 << 0.0 << false << 17.5 << 87.5;
}

void TestInvoiceTotals::lineVat()
{
    QFETCH(bool, markT);
    QFETCH(double, lineMethod);
    QFETCH(double, salesTax);
    QFETCH(bool, onTop);
    QFETCH(double, vat);
    QFETCH(double, net);
    LineMoney l;
    l.price = 105;
    l.quantity = 1;
    l.salesTax = salesTax;
    l.vat = 20;
    l.method = lineMethod;
    // The braces take `onTop` first and `markT` second, the reverse of the column order. Both are
    // bool, so a swap would still compile.
    const VatShare v = InvoiceTotals::lineVat(l, {onTop, markT});
    QVERIFY2(near(v.vat, vat), qPrintable(QString::number(v.vat, 'g', 17)));
    QVERIFY2(near(v.net, net), qPrintable(QString::number(v.net, 'g', 17)));
    // For the one special case the result is also held against plain literals, so a mistake shared
    // by the rule and the formula in the data row would still show.
    if (markT && salesTax == 5 && lineMethod == 1 && !onTop) {
        QVERIFY(near(v.vat, 16.666666666666668));
        QVERIFY(near(v.net, 83.333333333333329));
    }
}

void TestInvoiceTotals::lineShareRates_data()
{
    QTest::addColumn<double>("vat");
    QTest::addColumn<double>("salesTax");
    QTest::addColumn<double>("vat10");
    QTest::addColumn<double>("vat20");
    QTest::addColumn<double>("noVat");
    QTest::addColumn<double>("np3Base");
    QTest::addColumn<double>("np5Base");
    // 110 x 2 = 220 included, no sales tax unless given.
    QTest::newRow("Nds 10") << 10.0 << 0.0 << 20.0 << 0.0 << 0.0 << 0.0 << 0.0;
    // VAT is taken out of a sum that includes it: 220 / 120 * 20 = 36.67. At 10 % the same step
    // gives 220 / 110 * 10 = 20.
    QTest::newRow("Nds 20") << 20.0 << 0.0 << 0.0 << 220.0 / 120 * 20 << 0.0 << 0.0 << 0.0;
    QTest::newRow("Nds 0 adds its sum to SUM0NDS")
        << 0.0 << 0.0 << 0.0 << 0.0 << 220.0 << 0.0 << 0.0;
    QTest::newRow("Nds 18 adds to no total") << 18.0 << 0.0 << 0.0 << 0.0 << 0.0 << 0.0 << 0.0;
    // A rate goes to a VAT total by matching 10 or 20, not by falling near it. A line at 10.0001
    // adds to neither VAT total, nor to the sum without VAT.
    QTest::newRow("Nds 10.0001 is not 10") << 10.0001 << 0.0 << 0.0 << 0.0 << 0.0 << 0.0 << 0.0;
    // VAT 18 is chosen for the sales tax rows because it reaches none of the VAT totals, so the
    // sales tax base is the one split column that can move. That base is the whole line sum of
    // 220, tax included.
    QTest::newRow("No 3") << 18.0 << 3.0 << 0.0 << 0.0 << 0.0 << 220.0 << 0.0;
    QTest::newRow("No 5") << 18.0 << 5.0 << 0.0 << 0.0 << 0.0 << 0.0 << 220.0;
    QTest::newRow("No 4 reaches no sales-tax total")
        << 18.0 << 4.0 << 0.0 << 0.0 << 0.0 << 0.0 << 0.0;
}

void TestInvoiceTotals::lineShareRates()
{
    QFETCH(double, vat);
    QFETCH(double, salesTax);
    LineMoney l;
    l.price = 110;
    l.quantity = 2;
    // The cost is per unit, while `purchaseSum` and `listSum` below are for the whole line.
    l.cost = 50;
    l.vat = vat;
    l.salesTax = salesTax;
    l.purchaseSum = 100;
    l.listSum = 240;
    // The line is recomputed from price and quantity before its share is taken. The default
    // options mean tax included: the sum stays at 110 x 2 = 220 even in the rows with a sales tax
    // of 3, 4 or 5 %.
    InvoiceTotals::recomputeLine(l, {});
    const HeaderTotals s = InvoiceTotals::lineShare(l, {});
    QFETCH(double, vat10);
    QFETCH(double, vat20);
    QFETCH(double, noVat);
    QFETCH(double, np3Base);
    QFETCH(double, np5Base);
    QVERIFY(near(s.vat10, vat10));
    QVERIFY(near(s.vat20, vat20));
    QVERIFY(near(s.noVat, noVat));
    QVERIFY(near(s.np3Base, np3Base));
    QVERIFY(near(s.np5Base, np5Base));
    QCOMPARE(s.sum, 220.0);
    // Income is the line sum less cost times quantity: 220 - 2 * 50 = 120. The rate rows do not
    // alter it, and the purchase and list sums pass into the share as they were given.
    QCOMPARE(s.income, 220.0 - 2 * 50);
    QCOMPARE(s.purchaseSum, 100.0);
    QCOMPARE(s.listSum, 240.0);
}

void TestInvoiceTotals::priceFromPercent_data()
{
    QTest::addColumn<double>("list");
    QTest::addColumn<double>("percent");
    QTest::addColumn<bool>("increase");
    QTest::addColumn<double>("price");
    // 10.05 * 1.07 = 10.7535, which is rounded to whole kopecks as 10.75.
    QTest::newRow("7 % on 10.05") << 10.05 << 7.0 << true << 10.75;
    QTest::newRow("10 % off 100") << 100.0 << 10.0 << false << 90.0;
    // 0.50 * 1.01 = 0.505 lies halfway between two kopecks. Rounding to the even digit would give
    // 0.50, so this row fixes the direction.
    QTest::newRow("half a kopeck rounds away from zero") << 0.5 << 1.0 << true << 0.51;
    QTest::newRow("0 % keeps the list price") << 12.34 << 0.0 << false << 12.34;
}

void TestInvoiceTotals::priceFromPercent()
{
    QFETCH(double, list);
    QFETCH(double, percent);
    QFETCH(bool, increase);
    QFETCH(double, price);
    QCOMPARE(InvoiceTotals::priceFromPercent(list, percent, increase), price);
}

void TestInvoiceTotals::percentFromAmount_data()
{
    QTest::addColumn<double>("amount");
    QTest::addColumn<double>("listSum");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<double>("percent");
    // The percent is the amount's part of the list sum: 100 * 100 / 1000 = 10.
    QTest::newRow("100 of 1000") << 100.0 << 1000.0 << true << 10.0;
    // The amount must be strictly below the list sum, so a discount of the full 100 % cannot be
    // entered as an amount.
    QTest::newRow("100 of 100 is refused") << 100.0 << 100.0 << false << 0.0;
    QTest::newRow("more than the list sum") << 150.0 << 100.0 << false << 0.0;
    QTest::newRow("below zero") << -1.0 << 100.0 << false << 0.0;
    // The same strict rule covers an invoice without lines: 0 is not below 0, so it is refused and
    // there is no division by a zero list sum.
    QTest::newRow("empty invoice") << 0.0 << 0.0 << false << 0.0;
    // 1 / 3 is 33.333... %, kept to two decimals.
    QTest::newRow("a third, rounded") << 1.0 << 3.0 << true << 33.33;
}

void TestInvoiceTotals::percentFromAmount()
{
    QFETCH(double, amount);
    QFETCH(double, listSum);
    QFETCH(bool, accepted);
    const Result<double> p = InvoiceTotals::percentFromAmount(amount, listSum);
    QCOMPARE(p.ok(), accepted);
    // The value is read only from an accepted result. The three refused rows, the negative amount
    // among them, must share one message.
    if (accepted) {
        QFETCH(double, percent);
        QCOMPARE(*p, percent);
    } else {
        QCOMPARE(p.error(), SalesMessages::amountNotBelowList());
    }
}

// ---- writing in and returning -----------------------------------------------------------------

void TestInvoiceTotals::writeInAndReturn_data()
{
    QTest::addColumn<bool>("onTop");
    QTest::addColumn<double>("price");
    QTest::addColumn<double>("sum");
    QTest::addColumn<double>("taxSum");
    // The two rows use different prices that lead to the same line: 100 x 2 plus 10 of tax, and
    // 105 x 2 with 10 of tax inside. The expected sums can then be equal while the tax mode
    // differs.
    QTest::newRow("tax added") << true << 100.0 << 210.0 << 10.0;
    QTest::newRow("tax included") << false << 105.0 << 210.0 << 10.0;
}

void TestInvoiceTotals::writeInAndReturn()
{
    QFETCH(bool, onTop);
    QFETCH(double, price);
    QFETCH(double, sum);
    QFETCH(double, taxSum);
    TotalsFixture fx;
    QVERIFY(fx.isValid());
    fx.addMethods();
    // Without this option the client's total stays where it is, and the checks on Klient_ below
    // would fail.
    fx.setOption(QStringLiteral("CheckBoxNakladSumKlient"), true);
    const qint64 client = fx.addClient();
    const qint64 inv = fx.addInvoice(client, 2, onTop);
    const qint64 line = fx.addLine(inv, 2, price, 5, 20);
    InvoiceTotals t = totals(fx);
    // The row is already in Rashod when writeIn runs. The call works out the line's sums and adds
    // its share to the header and to the client's total.
    VERIFY_OK(t.writeIn(line));
    QCOMPARE(fx.number(QStringLiteral("SELECT SumSkid FROM Rashod WHERE Kod = ?"), {line}), sum);
    QCOMPARE(fx.number(QStringLiteral("SELECT SumNo FROM Rashod WHERE Kod = ?"), {line}), taxSum);
    // The 5 % base is the full line sum with the tax in it, 210 in both rows, and not the 200
    // before tax.
    QCOMPARE(fx.number(QStringLiteral("SELECT NP5BazaSUM FROM Naklad")), sum);
    QCOMPARE(fx.number(QStringLiteral("SELECT NP5SUM FROM Naklad")), taxSum);
    QCOMPARE(fx.number(QStringLiteral("SELECT SumSkid FROM Naklad")), sum);
    // Sum_Prodagi follows the typed price and leaves out a tax added on top: 200 in the first row,
    // 210 in the second.
    QCOMPARE(fx.number(QStringLiteral("SELECT Sum_Prodagi FROM Naklad")), 2 * price);
    // The factor 0.6 is the fixture's purchase price as a part of the selling price. Income is
    // therefore 210 - 120 = 90 with the tax added and 210 - 126 = 84 with it included.
    QVERIFY(near(fx.number(QStringLiteral("SELECT Dohod FROM Naklad")), sum - 2 * price * 0.6));
    QCOMPARE(fx.number(QStringLiteral("SELECT Rashod FROM Vado.Klient_")), sum);
    QVERIFY2(invariantBroken(fx).isEmpty(), qPrintable(invariantBroken(fx)));

    // Returning is the reverse of writing in: the row is deleted and its share is taken out of the
    // header and the client's total.
    VERIFY_OK(t.returnLine(line));
    QCOMPARE(fx.number(QStringLiteral("SELECT COUNT(*) FROM Rashod")), 0.0);
    // The header has held this single line, so each total must come back to zero. The check uses
    // near() because adding and subtracting doubles may leave a tiny remainder. The column name
    // goes into the text, since SQL cannot bind a name as a parameter.
    for (const QString &f : HeaderTotals::fieldNames())
        QVERIFY2(near(fx.number(QStringLiteral("SELECT %1 FROM Naklad").arg(f)), 0), qPrintable(f));
    QVERIFY(near(fx.number(QStringLiteral("SELECT Rashod FROM Vado.Klient_")), 0));
}

void TestInvoiceTotals::clientTotalFollowsTheSalesOption()
{
    TotalsFixture fx;
    QVERIFY(fx.isValid());
    fx.addMethods();
    // The receipt side's option does not steer the sales total.
    fx.setOption(QStringLiteral("CheckBoxNakladSumKlient"), false);
    // This option is turned on while the sales one is off, so a rule that read the wrong one of
    // the two would move the total and be caught.
    fx.setOption(QStringLiteral("CheckBoxDokSumKlient"), true);
    // The client starts with a total of 7, which tells an untouched total from one that was reset
    // or rebuilt from the invoices.
    const qint64 client = fx.addClient(7);
    const qint64 inv = fx.addInvoice(client, 2, false);
    VERIFY_OK(totals(fx).writeIn(fx.addLine(inv, 1, 10, 0, 20)));
    QCOMPARE(fx.number(QStringLiteral("SELECT Rashod FROM Vado.Klient_")), 7.0);
    // Client code 0: nothing to move.
    fx.setOption(QStringLiteral("CheckBoxNakladSumKlient"), true);
    // The option is on now, so the client code of 0 is the one reason left for the total to stay
    // at 7.
    const qint64 anonymous = fx.addInvoice(0, 2, false);
    VERIFY_OK(totals(fx).writeIn(fx.addLine(anonymous, 1, 10, 0, 20)));
    QCOMPARE(fx.number(QStringLiteral("SELECT Rashod FROM Vado.Klient_")), 7.0);
}

// ---- "$" and the percent box ------------------------------------------------------------------

void TestInvoiceTotals::repriceTakesOutTheStoredShare()
{
    TotalsFixture fx;
    QVERIFY(fx.isValid());
    fx.addMethods();
    fx.setOption(QStringLiteral("CheckBoxNakladSumKlient"), true);
    const qint64 inv = fx.addInvoice(fx.addClient(), 1, false);
    // The two lines have different VAT rates, and only this one carries sales tax. Its share can
    // then be followed through the header without the other line hiding a mistake.
    const qint64 a = fx.addLine(inv, 2, 105, 5, 20);
    const qint64 b = fx.addLine(inv, 1, 50, 0, 10);
    VERIFY_OK(totals(fx).writeIn(a));
    VERIFY_OK(totals(fx).writeIn(b));
    InvoicePricing pricing(fx.context());
    LineEdit typed;
    typed.price = 120;
    // Re-pricing subtracts the share stored with the line and adds the new one. If the share to
    // subtract were worked out from the new price of 120, the header would keep part of the old
    // 210.
    auto r = pricing.reprice(a, typed);
    QVERIFY2(r, qPrintable(r.error()));
    QCOMPARE(fx.number(QStringLiteral("SELECT CenaSkid FROM Rashod WHERE Kod = ?"), {a}), 120.0);
    QCOMPARE(fx.number(QStringLiteral("SELECT SumSkid FROM Rashod WHERE Kod = ?"), {a}), 240.0);
    QVERIFY2(invariantBroken(fx).isEmpty(), qPrintable(invariantBroken(fx)));
    // Rates edited in the grid post with the line's "$": the share moves between totals.
    LineEdit rates;
    // Only the rates are set here, the price is left unset. VAT goes from 20 to 10 % and sales tax
    // from 5 to 3 %, so the old share must leave one pair of totals and the new share enter
    // another.
    rates.vat = 10;
    rates.salesTax = 3;
    VERIFY_OK(pricing.reprice(a, rates));
    // The other line is at 10 % VAT with no sales tax, so nothing else feeds NDS20 or NP5SUM and
    // both must fall to zero.
    QVERIFY(near(fx.number(QStringLiteral("SELECT NDS20 FROM Naklad")), 0));
    QVERIFY(near(fx.number(QStringLiteral("SELECT NP5SUM FROM Naklad")), 0));
    QVERIFY(fx.number(QStringLiteral("SELECT NP3SUM FROM Naklad")) > 0);
    QVERIFY2(invariantBroken(fx).isEmpty(), qPrintable(invariantBroken(fx)));
}

void TestInvoiceTotals::percentBoxMovesVat()
{
    TotalsFixture fx;
    QVERIFY(fx.isValid());
    fx.addMethods();
    const qint64 inv = fx.addInvoice(fx.addClient(), 2, false);
    const qint64 line = fx.addLine(inv, 1, 120, 0, 20);
    VERIFY_OK(totals(fx).writeIn(line));
    // 120 with 20 % VAT inside holds 120 * 20 / 120 = 20 of VAT.
    QVERIFY(near(fx.number(QStringLiteral("SELECT NDS20 FROM Naklad")), 20));
    InvoicePricing pricing(fx.context());
    VERIFY_OK(pricing.changeByPercent(line, 10, false));
    // 10 % off the list price of 120 gives 108, and the VAT in it is 108 * 20 / 120 = 18. The
    // header must move in the same command as the price.
    QCOMPARE(fx.number(QStringLiteral("SELECT CenaSkid FROM Rashod")), 108.0);
    QVERIFY(near(fx.number(QStringLiteral("SELECT NDS20 FROM Naklad")), 18));
    // "$" afterwards finds nothing left to move.
    VERIFY_OK(pricing.reprice(line));
    QVERIFY(near(fx.number(QStringLiteral("SELECT NDS20 FROM Naklad")), 18));
    QVERIFY2(invariantBroken(fx).isEmpty(), qPrintable(invariantBroken(fx)));
    // A percent over 100 is refused for a markup too, not just for a discount.
    QCOMPARE(pricing.changeByPercent(line, 101, true).error(), SalesMessages::percentOutOfRange());
}

void TestInvoiceTotals::priceWarning_data()
{
    QTest::addColumn<bool>("option");
    QTest::addColumn<double>("price");
    QTest::addColumn<bool>("warned");
    // The purchase price of the fixture's line is 60.
    QTest::newRow("below cost, option on") << true << 59.0 << true;
    // The limit itself counts: selling at exactly 60 brings a warning, 61 does not.
    QTest::newRow("equal to cost, option on") << true << 60.0 << true;
    QTest::newRow("above cost") << true << 61.0 << false;
    QTest::newRow("below cost, option off") << false << 59.0 << false;
}

void TestInvoiceTotals::priceWarning()
{
    QFETCH(bool, option);
    QFETCH(double, price);
    QFETCH(bool, warned);
    TotalsFixture fx;
    QVERIFY(fx.isValid());
    fx.addMethods();
    fx.setOption(QStringLiteral("CheckBoxSos"), option);
    const qint64 inv = fx.addInvoice(fx.addClient(), 2, false);
    // The purchase price is set by hand, so the rows can sit one unit either side of it whatever
    // the fixture would put there by itself.
    const qint64 line = fx.addLine(inv, 1, 100, 0, 20, {{"Cena", 60.0}});
    VERIFY_OK(totals(fx).writeIn(line));
    LineEdit e;
    e.price = price;
    auto r = InvoicePricing(fx.context()).reprice(line, e);
    // Selling below cost is reported in the outcome, not refused, so the result is a success in
    // each row and carries the codes of the lines concerned.
    QVERIFY(r);
    QCOMPARE(r->belowCostLines, warned ? QList<qint64>{line} : QList<qint64>{});
    // The change stands either way.
    QCOMPARE(fx.number(QStringLiteral("SELECT CenaSkid FROM Rashod")), price);
}

void TestInvoiceTotals::refusalsChangeNothing_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("message");
    QTest::newRow("another operator")
        << QStringLiteral("UPDATE Naklad SET Operator = 2") << SalesMessages::otherOperator();
    // The message carries the commission's code, so the 7 stored here must come back in the text.
    QTest::newRow("locked by a commission")
        << QStringLiteral("UPDATE Naklad SET KodPoruch = 7") << SalesMessages::locked(7);
    QTest::newRow("in production")
        << QStringLiteral("INSERT INTO ProdCust (Nakladnaj, Met_Raznoski) VALUES (1, 1)")
        << SalesMessages::manufacturing();
    // KodPrihoda holds the line's code, and Move_ = 1 marks the part as sent. The same kind of row
    // with Move_ = 0 does not stop a re-pricing.
    QTest::newRow("a part sent to another warehouse")
        << QStringLiteral("INSERT INTO Sklad_R (KodPrihoda, Kol, Move_) VALUES (1, 1, 1)")
        << SalesMessages::movedForPrice();
}

void TestInvoiceTotals::refusalsChangeNothing()
{
    QFETCH(QString, setup);
    QFETCH(QString, message);
    TotalsFixture fx;
    QVERIFY(fx.isValid());
    fx.addMethods();
    fx.setOption(QStringLiteral("CheckBoxNakladSumKlient"), true);
    fx.setOption(QStringLiteral("CheckBoxGurnal"), true);
    const qint64 inv = fx.addInvoice(fx.addClient(), 2, false);
    QCOMPARE(inv, qint64(1));
    // The goods are marked for discounts by the next insert. Without a marked line the simple
    // discount would have a second reason to refuse and could return a different message from the
    // one expected.
    const qint64 line = fx.addLine(inv, 2, 100, 5, 20, {{"Kod_Tovar1", 3}});
    QCOMPARE(line, qint64(1));
    fx.insert(QStringLiteral("Vado.Tovar"), {{"Kod", 3}, {"Check", 1}});
    // An unsent part: a successful "$" would delete it.
    fx.insert(QStringLiteral("Sklad_R"), {{"KodPrihoda", line}, {"Kol", 1}, {"Move_", 0}});
    VERIFY_OK(totals(fx).writeIn(line));
    VERIFY_OK(fx.store().exec(setup));
    // Taken after the setup statement, so the obstacle itself belongs to the state that has to
    // survive.
    const QString before = fx.snapshot();
    InvoicePricing p(fx.context());
    LineEdit e;
    e.price = 90;
    QCOMPARE(p.reprice(line, e).error(), message);
    QCOMPARE(p.changeByPercent(line, 10, true).error(), message);
    QCOMPARE(p.applySimpleDiscount(inv, {SimpleDiscount::Mode::Percent, false, 10}).error(),
             message);
    NoteDiscount note;
    note.percent = 5;
    QCOMPARE(p.applyNoteDiscount(inv, note).error(), message);
    // Checked here for the four price commands by themselves, and again at the end, so a failure
    // shows which group of commands left something behind.
    QCOMPARE(fx.snapshot(), before);
    // The full recalculation and the method change have no dispatch records to mind; the
    // production refusal is the button's alone.
    if (message != SalesMessages::movedForPrice()) {
        QCOMPARE(p.recalculate(inv, RecalcStart::Button).error(), message);
        // Only the rows for another operator and for the commission lock come this far. With the
        // production row the method change would go through and alter the snapshot.
        if (message != SalesMessages::manufacturing()) {
            QCOMPARE(p.changePaymentMethod(inv, 1).error(), message);
            QCOMPARE(totals(fx).returnLine(line).error(), message);
        }
    }
    QCOMPARE(fx.snapshot(), before);
}

// ---- "в/+" --------------------------------------------------------------------------------------

void TestInvoiceTotals::recalcTwiceWithAPrintBetween()
{
    TotalsFixture fx;
    QVERIFY(fx.isValid());
    fx.addMethods();
    fx.setOption(QStringLiteral("CheckBoxNakladSumKlient"), true);
    const qint64 inv = fx.addInvoice(fx.addClient(), 1, false);
    const qint64 a = fx.addLine(inv, 2, 105, 5, 20);
    const qint64 b = fx.addLine(inv, 1, 40, 0, 0);
    VERIFY_OK(totals(fx).writeIn(a));
    VERIFY_OK(totals(fx).writeIn(b));
    InvoicePricing p(fx.context());
    // Reads the header's tax mode: true means the sales tax is added on top of the price, false
    // that it is included.
    auto oplata = [&] { return fx.number(QStringLiteral("SELECT Oplata FROM Naklad")) != 0; };

    // The button flips the tax mode and recalculates. With 5 % now on top, the first line goes
    // from 210 to 2 * 105 * 1.05 = 220.5.
    VERIFY_OK(p.recalculate(inv, RecalcStart::Button));
    QCOMPARE(oplata(), true);
    QVERIFY(near(fx.number(QStringLiteral("SELECT SumSkid FROM Rashod WHERE Kod = ?"), {a}),
                 2 * 105 * 1.05));
    // The mode is stored on the line as well as on the header, and the two must agree.
    QCOMPARE(fx.number(QStringLiteral("SELECT Oplata FROM Rashod WHERE Kod = ?"), {a}), 1.0);
    QVERIFY2(invariantBroken(fx).isEmpty(), qPrintable(invariantBroken(fx)));

    // A start from anywhere but the button recalculates in the current mode. If it flipped the
    // mode too, a print between two presses would leave the invoice in the wrong one.
    VERIFY_OK(p.recalculate(inv, RecalcStart::Other));
    QCOMPARE(oplata(), true);
    QVERIFY2(invariantBroken(fx).isEmpty(), qPrintable(invariantBroken(fx)));

    // The second press flips the mode back and must land on the starting sums: 210 for the first
    // line, and 210 + 40 = 250 for the header.
    VERIFY_OK(p.recalculate(inv, RecalcStart::Button));
    QCOMPARE(oplata(), false);
    QCOMPARE(fx.number(QStringLiteral("SELECT SumSkid FROM Rashod WHERE Kod = ?"), {a}), 210.0);
    QCOMPARE(fx.number(QStringLiteral("SELECT SumSkid FROM Naklad")), 250.0);
    // The line without sales tax kept its sum throughout.
    QCOMPARE(fx.number(QStringLiteral("SELECT SumSkid FROM Rashod WHERE Kod = ?"), {b}), 40.0);
    QVERIFY2(invariantBroken(fx).isEmpty(), qPrintable(invariantBroken(fx)));
}

void TestInvoiceTotals::recalcOfALockedInvoiceForAPrint()
{
    TotalsFixture fx;
    QVERIFY(fx.isValid());
    fx.addMethods();
    const qint64 inv = fx.addInvoice(fx.addClient(), 1, false);
    VERIFY_OK(totals(fx).writeIn(fx.addLine(inv, 2, 105, 5, 20)));
    VERIFY_OK(fx.store().exec(QStringLiteral("UPDATE Naklad SET KodPoruch = 3")));
    const QString before = fx.snapshot();
    InvoicePricing p(fx.context());
    // For a print, a locked invoice is not an error: the call succeeds and writes nothing, so the
    // print can go on. The button asks for a change and gets the refusal.
    VERIFY_OK(p.recalculate(inv, RecalcStart::Other));
    QCOMPARE(fx.snapshot(), before);
    QCOMPARE(p.recalculate(inv, RecalcStart::Button).error(), SalesMessages::locked(3));
}

// ---- the discount windows -----------------------------------------------------------------------

void TestInvoiceTotals::simpleDiscount_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("markup");
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("markedPrice"); // the marked line's list price is 600
    QTest::addColumn<QString>("error");
    QTest::addColumn<bool>("anyMarked"); // goods 1 marked for discounts
    // The mode travels through the table as an int and is cast back in the test, so the enum needs
    // no registration with Qt's type system.
    const int pct = int(SimpleDiscount::Mode::Percent), sum = int(SimpleDiscount::Mode::Amount);
    QTest::newRow("10 % discount") << pct << false << 10.0 << 540.0 << QString() << true;
    // 600 * 1.07 = 642; the same value with `markup` off would be a reduction.
    QTest::newRow("7 % markup") << pct << true << 7.0 << 642.0 << QString() << true;
    // The amount is turned into a percent of the whole invoice, 600 + 400 = 1000, and that percent
    // is then applied to the marked line alone. The price falls by 60 to 540, so the invoice drops
    // by less than the 100 typed in.
    QTest::newRow("100 of 1000 is 10 %") << sum << false << 100.0 << 540.0 << QString() << true;
    QTest::newRow("1000 of 1000 is refused")
        << sum << false << 1000.0 << 600.0 << SalesMessages::amountNotBelowList() << true;
    // Refusals expect 600, the price the marked line started with.
    QTest::newRow("a discount over 100 %")
        << pct << false << 120.0 << 600.0 << SalesMessages::percentOutOfRange() << true;
    QTest::newRow("no goods marked, percent")
        << pct << false << 10.0 << 600.0 << SalesMessages::noGoodsMarkedForDiscount() << false;
    QTest::newRow("no goods marked, amount")
        << sum << false << 100.0 << 600.0 << SalesMessages::noGoodsMarkedForDiscount() << false;
}

void TestInvoiceTotals::simpleDiscount()
{
    QFETCH(int, mode);
    QFETCH(bool, markup);
    QFETCH(double, value);
    QFETCH(double, markedPrice);
    QFETCH(QString, error);
    QFETCH(bool, anyMarked);
    TotalsFixture fx;
    QVERIFY(fx.isValid());
    fx.addMethods();
    fx.setOption(QStringLiteral("CheckBoxNakladSumKlient"), true);
    // Check on the goods record decides whether a line takes part. Goods 2 stay unmarked in each
    // row, and goods 1 follow the `anyMarked` column.
    fx.insert(QStringLiteral("Vado.Tovar"), {{"Kod", 1}, {"Check", anyMarked ? 1 : 0}});
    fx.insert(QStringLiteral("Vado.Tovar"), {{"Kod", 2}, {"Check", 0}});
    const qint64 inv = fx.addInvoice(fx.addClient(), 2, false);
    const qint64 marked = fx.addLine(inv, 1, 600, 0, 20, {{"Kod_Tovar1", 1}});
    const qint64 plain = fx.addLine(inv, 1, 400, 0, 20, {{"Kod_Tovar1", 2}});
    VERIFY_OK(totals(fx).writeIn(marked));
    VERIFY_OK(totals(fx).writeIn(plain));
    auto r = InvoicePricing(fx.context())
                 .applySimpleDiscount(inv, {SimpleDiscount::Mode(mode), markup, value});
    // An empty expected error stands for success, so one column holds both the outcome and the
    // text.
    QCOMPARE(r.ok(), error.isEmpty());
    if (!r.ok())
        QCOMPARE(r.error(), error);
    QCOMPARE(fx.number(QStringLiteral("SELECT CenaSkid FROM Rashod WHERE Kod = ?"), {marked}),
             markedPrice);
    // The unmarked line must keep its 400 whether the discount was applied or refused.
    QCOMPARE(fx.number(QStringLiteral("SELECT CenaSkid FROM Rashod WHERE Kod = ?"), {plain}),
             400.0);
    QVERIFY2(invariantBroken(fx).isEmpty(), qPrintable(invariantBroken(fx)));
}

void TestInvoiceTotals::noteDiscount_data()
{
    QTest::addColumn<bool>("byPrice");
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("code");
    QTest::addColumn<bool>("byCategory");
    QTest::addColumn<QList<double>>(
        "prices"); // list prices 100 (goods 1, cat 1), 200 (2, 1), 300 (3, 2)
    // A code of 0 means no filter: 5 % off 100, 200 and 300 gives 95, 190 and 285.
    QTest::newRow("5 % off every line")
        << false << 5.0 << 0.0 << false << QList<double>{95, 190, 285};
    // The same kind of number is read as a goods code here and as a category code in the next row:
    // code 2 reaches one line, category 1 reaches the first two.
    QTest::newRow("by goods code") << false << 5.0 << 2.0 << false << QList<double>{100, 190, 300};
    QTest::newRow("by category") << false << 5.0 << 1.0 << true << QList<double>{95, 190, 300};
    // With `byPrice` the value is the new price itself, so the line in category 2 becomes 77
    // whatever its list price was.
    QTest::newRow("a new price by category")
        << true << 77.0 << 2.0 << true << QList<double>{100, 200, 77};
    // A code that matches no line is not an error: the call succeeds and the prices stay.
    QTest::newRow("a hostile code is only a number")
        << false << 5.0 << 1e9 << false << QList<double>{100, 200, 300};
}

void TestInvoiceTotals::noteDiscount()
{
    QFETCH(bool, byPrice);
    QFETCH(double, value);
    QFETCH(double, code);
    QFETCH(bool, byCategory);
    QFETCH(QList<double>, prices);
    TotalsFixture fx;
    QVERIFY(fx.isValid());
    fx.addMethods();
    const qint64 inv = fx.addInvoice(fx.addClient(), 1, false);
    QList<qint64> lines;
    // The lines differ in quantity, sales tax and VAT as well as in code and category, so the
    // totals check at the end covers shares that go to different header columns.
    lines << fx.addLine(inv, 1, 100, 5, 20, {{"Kod_Tovar1", 1}, {"Kod_Kateg", 1}})
          << fx.addLine(inv, 2, 200, 0, 10, {{"Kod_Tovar1", 2}, {"Kod_Kateg", 1}})
          << fx.addLine(inv, 3, 300, 3, 0, {{"Kod_Tovar1", 3}, {"Kod_Kateg", 2}});
    for (qint64 l : lines)
        VERIFY_OK(totals(fx).writeIn(l));
    NoteDiscount d;
    // The value goes into the one field that `byPrice` selects; the other keeps its default.
    d.byPrice = byPrice;
    (byPrice ? d.newPrice : d.percent) = value;
    d.filterCode = code;
    d.byCategory = byCategory;
    auto r = InvoicePricing(fx.context()).applyNoteDiscount(inv, d);
    QVERIFY2(r, qPrintable(r.error()));
    for (int i = 0; i < lines.size(); ++i)
        QCOMPARE(fx.number(QStringLiteral("SELECT CenaSkid FROM Rashod WHERE Kod = ?"), {lines[i]}),
                 prices[i]);
    QVERIFY2(invariantBroken(fx).isEmpty(), qPrintable(invariantBroken(fx)));
    // A new price must be above zero. The refusal is expected in each row, even in the one whose
    // filter matches no line, so it cannot depend on finding a line to price.
    d.byPrice = true;
    d.newPrice = 0;
    QCOMPARE(InvoicePricing(fx.context()).applyNoteDiscount(inv, d).error(),
             SalesMessages::priceNotPositive());
}

// ---- the payment method and the whole database --------------------------------------------------

void TestInvoiceTotals::methodChangeRebuildsTotals()
{
    TotalsFixture fx;
    QVERIFY(fx.isValid());
    fx.addMethods();
    fx.setOption(QStringLiteral("CheckBoxNakladSumKlient"), true);
    // A payment is already recorded, so the two method changes below can show when it is kept and
    // when it is cleared.
    const qint64 inv = fx.addInvoice(fx.addClient(), 2, false, {{"Payment", 105.0}});
    VERIFY_OK(totals(fx).writeIn(fx.addLine(inv, 1, 105, 5, 20)));
    // Under method 2 the VAT is split from the whole price: 105 * 20 / 120 = 17.5.
    QVERIFY(near(fx.number(QStringLiteral("SELECT NDS20 FROM Naklad")), 17.5));
    InvoicePricing p(fx.context());
    // Under method 1 the 5 % sales tax comes out first, leaving 100, and the VAT falls to 16.67.
    // The price is the same, so the header has to be rebuilt from the lines and not merely
    // relabelled.
    VERIFY_OK(p.changePaymentMethod(inv, 1));
    QVERIFY(near(fx.number(QStringLiteral("SELECT NDS20 FROM Naklad")), 100.0 * (1 - 100.0 / 120)));
    // The lines carry the method as well, and the VAT rule reads it from the line, so it must
    // change along with the header.
    QCOMPARE(fx.number(QStringLiteral("SELECT Met FROM Rashod")), 1.0);
    QCOMPARE(fx.number(QStringLiteral("SELECT Payment FROM Naklad")), 105.0);
    QCOMPARE(fx.number(QStringLiteral("SELECT Oplata FROM Naklad")), 0.0);
    QVERIFY2(invariantBroken(fx).isEmpty(), qPrintable(invariantBroken(fx)));
    // Going back restores the 17.5 and, unlike the change to method 1, sets the recorded payment
    // to zero.
    VERIFY_OK(p.changePaymentMethod(inv, 2));
    QVERIFY(near(fx.number(QStringLiteral("SELECT NDS20 FROM Naklad")), 17.5));
    QCOMPARE(fx.number(QStringLiteral("SELECT Payment FROM Naklad")), 0.0);
    QVERIFY2(invariantBroken(fx).isEmpty(), qPrintable(invariantBroken(fx)));
}

void TestInvoiceTotals::recalculateAll()
{
    TotalsFixture fx;
    QVERIFY(fx.isValid());
    fx.addMethods();
    fx.setOption(QStringLiteral("CheckBoxNakladSumKlient"), true);
    const qint64 client = fx.addClient();
    QList<qint64> invoices;
    for (int i = 0; i < 7; ++i) {
        // The invoices alternate between methods 1 and 2, and numbers 0, 3 and 6 have the tax on
        // top, so the run meets both modes under both methods.
        const qint64 inv = fx.addInvoice(client, 1 + i % 2, i % 3 == 0);
        invoices << inv;
        for (int n = 0; n < 3; ++n)
            VERIFY_OK(totals(fx).writeIn(
                fx.addLine(inv, 1 + n, 10 + i + n, n == 1 ? 5 : 0, 20, {{"Data", "2020-01-01"}})));
    }
    // Belongs to another operator, so the run must pass it by. Its line is not written in either,
    // which is why the sums compared below leave this invoice out.
    const qint64 foreign = fx.addInvoice(client, 1, false, {{"Operator", 2}});
    fx.addLine(foreign, 1, 10, 0, 20, {{"Data", "2020-01-01"}});
    // Prices typed straight into the lines: the header does not know them yet.
    VERIFY_OK(fx.store().exec(QStringLiteral("UPDATE Rashod SET CenaSkid = CenaSkid + 1")));
    QList<int> seen;
    // The first argument is the progress callback, the second the number of invoices in a chunk.
    auto r = InvoicePricing(fx.context())
                 .recalculateAll(
                     [&](int done, int all) {
                         seen << done;
                         // A failed QCOMPARE returns from the lambda only, so the run goes on, but
                         // the test is still marked as failed.
                         QCOMPARE(all, 8);
                     },
                     3);
    QVERIFY2(r, qPrintable(r.error()));
    // Seven invoices of three lines give 21. The skipped invoice appears in neither count, though
    // progress does count it among the 8.
    QCOMPARE(r->invoices, 7);
    QCOMPARE(r->lines, 21);
    QCOMPARE(r->skipped, 1);
    // Progress is reported once a chunk: 3, 6, and then 8 for the last chunk of two.
    QCOMPARE(seen, (QList<int>{3, 6, 8}));
    // The lines were entered with a date in 2020 and the recalculation stamps its own on them. The
    // one line still carrying the old date is the skipped invoice's.
    QCOMPARE(fx.number(QStringLiteral("SELECT COUNT(*) FROM Rashod WHERE Data <> '2026-12-01'")),
             1.0);
    QCOMPARE(fx.number(QStringLiteral("SELECT SUM(SumSkid) FROM Naklad WHERE Kod <> ?"), {foreign}),
             fx.number(QStringLiteral("SELECT SUM(SumSkid) FROM Rashod WHERE Kod_Nakladnoi <> ?"),
                       {foreign}));
    // The sums follow the prices typed in; the stored shares were taken out, so the headers
    // moved by exactly the difference.
    QVERIFY(near(fx.number(QStringLiteral("SELECT SumSkid FROM Rashod WHERE Kod = 1")), 11.0));
}

void TestInvoiceTotals::recalculateAllStopsBetweenChunks()
{
    TotalsFixture fx;
    QVERIFY(fx.isValid());
    fx.addMethods();
    const qint64 client = fx.addClient();
    QList<qint64> invoices;
    for (int i = 0; i < 5; ++i) {
        const qint64 inv = fx.addInvoice(client, 1, false);
        invoices << inv;
        VERIFY_OK(totals(fx).writeIn(fx.addLine(inv, 1, 10, 0, 20, {{"Data", "2020-01-01"}})));
    }
    // Stopped after the first chunk of two: those two are whole, the rest untouched.
    int asked = 0;
    // There is no progress callback here. The last argument is asked whether to stop, and answers
    // yes the first time.
    auto r = InvoicePricing(fx.context()).recalculateAll({}, 2, [&asked] { return ++asked == 1; });
    QVERIFY2(r, qPrintable(r.error()));
    QVERIFY(r->stopped);
    // Being asked exactly once shows that the question comes after a chunk and that no further
    // chunk begins after a yes.
    QCOMPARE(asked, 1);
    QCOMPARE(r->invoices, 2);
    // The old date tells which invoices were reached: the first two have no line left with it, the
    // other three still have theirs.
    for (int i = 0; i < invoices.size(); ++i)
        QCOMPARE(fx.number(QStringLiteral("SELECT COUNT(*) FROM Rashod WHERE Kod_Nakladnoi = ? "
                                          "AND Data = '2020-01-01'"),
                           {invoices[i]}),
                 i < 2 ? 0.0 : 1.0);
    QVERIFY2(invariantBroken(fx).isEmpty(), qPrintable(invariantBroken(fx)));
}

void TestInvoiceTotals::recalculateAllKeepsKopecks_data()
{
    QTest::addColumn<double>("offset"); // added to the first line's stored sum
    QTest::addColumn<bool>("taxOnTop");
    QTest::addColumn<bool>("written"); // the line, the header and the client's total move

    QTest::newRow("right") << 0.0 << false << false;
    QTest::newRow("right, tax on top") << 0.0 << true << false;
    // Differences of this size come from the order in which doubles are added and stand for no
    // money. They must not cause a write.
    QTest::newRow("1e-12 above") << 1e-12 << false << false;
    QTest::newRow("1e-12 below") << -1e-12 << false << false;
    QTest::newRow("1e-12 above, tax on top") << 1e-12 << true << false;
    // One kopeck is the smallest real difference, and it must be corrected in both directions.
    QTest::newRow("a kopeck above") << 0.01 << false << true;
    QTest::newRow("a kopeck below") << -0.01 << false << true;
    QTest::newRow("a kopeck above, tax on top") << 0.01 << true << true;
}

void TestInvoiceTotals::recalculateAllKeepsKopecks()
{
    QFETCH(double, offset);
    QFETCH(bool, taxOnTop);
    QFETCH(bool, written);
    TotalsFixture fx;
    QVERIFY(fx.isValid());
    fx.addMethods();
    fx.setOption(QStringLiteral("CheckBoxNakladSumKlient"), true);
    fx.setOption(QStringLiteral("CheckBoxGurnal"), true);
    const qint64 client = fx.addClient();
    // The invoice and its lines already carry the date that a recalculation would stamp on them,
    // so a changed date cannot be the reason for writing a row.
    const qint64 inv = fx.addInvoice(client, 1, taxOnTop, {{"Data", "2026-12-01"}});
    QList<qint64> lines;
    for (int n = 0; n < 3; ++n) {
        // The three lines bring in a sales tax on the second, VAT 10 on the third, and prices such
        // as 10.37 that have no exact binary form, so their sums do carry rounding noise.
        lines << fx.addLine(inv, 2.0 + n, 10.37 + n, n == 1 ? 5 : 0, n == 2 ? 10 : 20,
                            {{"Data", "2026-12-01"}});
        VERIFY_OK(totals(fx).writeIn(lines.last()));
    }
    // A second invoice of the same client, right: it is never written.
    const qint64 other = fx.addInvoice(client, 2, false, {{"Data", "2026-12-01"}});
    VERIFY_OK(totals(fx).writeIn(fx.addLine(other, 2, 7.15, 0, 0, {{"Data", "2026-12-01"}})));
    // The write-ins above were journalled. Clearing them leaves the count at the end to the
    // recalculation alone.
    VERIFY_OK(fx.store().exec(QStringLiteral("DELETE FROM Vado.Gurnal")));

    // These four are the right values, read before the offset is applied. After a corrected row
    // they are what the store must show again.
    const double lineSum =
        fx.number(QStringLiteral("SELECT SumSkid FROM Rashod WHERE Kod = ?"), {lines.first()});
    const double headerSum =
        fx.number(QStringLiteral("SELECT SumSkid FROM Naklad WHERE Kod = ?"), {inv});
    const double income =
        fx.number(QStringLiteral("SELECT Dohod FROM Naklad WHERE Kod = ?"), {inv});
    const double clientSum =
        fx.number(QStringLiteral("SELECT Rashod FROM Vado.Klient_ WHERE Kod = ?"), {client});
    // The first line (no sales tax, VAT 20) stored off its price by `offset`, and the header
    // and the client's total with it, as a write-in of that sum would have left them.
    if (offset != 0) {
        VERIFY_OK(
            fx.store().exec(QStringLiteral("UPDATE Rashod SET SumSkid = SumSkid + ? WHERE Kod = ?"),
                            {offset, lines.first()}));
        // Income takes the same offset as the sum, because the cost has not changed. The VAT
        // totals are left alone, so a correction must not shift them either.
        VERIFY_OK(fx.store().exec(
            QStringLiteral("UPDATE Naklad SET SumSkid = SumSkid + ?, Dohod = Dohod + ? WHERE "
                           "Kod = ?"),
            {offset, offset, inv}));
        VERIFY_OK(fx.store().exec(
            QStringLiteral("UPDATE Vado.Klient_ SET Rashod = Rashod + ? WHERE Kod = ?"),
            {offset, client}));
    }
    // Read again after the offset, because a row that is kept must be compared with what was
    // stored and not with the right value.
    const double storedHeader =
        fx.number(QStringLiteral("SELECT SumSkid FROM Naklad WHERE Kod = ?"), {inv});
    const double storedClient =
        fx.number(QStringLiteral("SELECT Rashod FROM Vado.Klient_ WHERE Kod = ?"), {client});
    // Whatever is kept must not even be written: the store refuses an update of those rows.
    VERIFY_OK(
        test::refuseChanges(fx.store(), QStringLiteral("BEFORE UPDATE"), QStringLiteral("Naklad"),
                            written ? QStringLiteral("OLD.Kod = %1").arg(other)
                                    : QStringLiteral("OLD.Kod IN (%1, %2)").arg(inv).arg(other)));
    // An empty condition refuses an update of any line. In the rows where a kopeck is wrong, only
    // the first line may be written. A needless write then fails the run itself instead of passing
    // unnoticed with equal numbers.
    VERIFY_OK(test::refuseChanges(
        fx.store(), QStringLiteral("BEFORE UPDATE"), QStringLiteral("Rashod"),
        written ? QStringLiteral("OLD.Kod <> %1").arg(lines.first()) : QString()));

    auto r = InvoicePricing(fx.context()).recalculateAll();
    QVERIFY2(r, qPrintable(r.error()));
    // The counts cover what was examined, 2 invoices with 3 + 1 lines, and not what was written.
    QCOMPARE(r->invoices, 2);
    QCOMPARE(r->lines, 4);

    // Corrected values are compared after rounding to kopecks, since adding and removing 0.01 need
    // not give back the same double.
    auto kopecks = [](double v) { return reports::roundMoney(v); };
    QCOMPARE(kopecks(fx.number(QStringLiteral("SELECT SumSkid FROM Rashod WHERE Kod = ?"),
                               {lines.first()})),
             kopecks(written ? lineSum : lineSum + offset));
    QCOMPARE(kopecks(fx.number(QStringLiteral("SELECT SumSkid FROM Naklad WHERE Kod = ?"), {inv})),
             kopecks(headerSum));
    QCOMPARE(kopecks(fx.number(QStringLiteral("SELECT Dohod FROM Naklad WHERE Kod = ?"), {inv})),
             kopecks(income));
    QCOMPARE(kopecks(fx.number(QStringLiteral("SELECT Rashod FROM Vado.Klient_ WHERE Kod = ?"),
                               {client})),
             kopecks(clientSum));
    if (!written) {
        // Not a binary digit moved.
        QCOMPARE(fx.number(QStringLiteral("SELECT SumSkid FROM Naklad WHERE Kod = ?"), {inv}),
                 storedHeader);
        QCOMPARE(
            fx.number(QStringLiteral("SELECT Rashod FROM Vado.Klient_ WHERE Kod = ?"), {client}),
            storedClient);
    }
    QVERIFY2(invariantBroken(fx).isEmpty(), qPrintable(invariantBroken(fx)));
    // A header that moved is journalled once, as "$" journals it; one kept is not.
    QCOMPARE(fx.number(QStringLiteral("SELECT COUNT(*) FROM Vado.Gurnal")), written ? 1.0 : 0.0);
    // The entry's text starts with the name of the operation, so the prefix shows which command
    // wrote it.
    if (written) {
        QVERIFY(fx.scalar(QStringLiteral("SELECT InfoNew FROM Vado.Gurnal"))
                    .toString()
                    .startsWith(QStringLiteral("Пересчет дохода * ")));
    }
}

void TestInvoiceTotals::failureHalfWayLeavesNothing()
{
    TotalsFixture fx;
    QVERIFY(fx.isValid());
    fx.addMethods();
    fx.setOption(QStringLiteral("CheckBoxNakladSumKlient"), true);
    const qint64 inv = fx.addInvoice(fx.addClient(), 1, false);
    QList<qint64> lines;
    for (int n = 0; n < 4; ++n) {
        // The prices are 100 to 103 and the codes 1 to 4, which is why the line added near the end
        // of the test is number 5.
        lines << fx.addLine(inv, 1, 100 + n, 5, 20);
        VERIFY_OK(totals(fx).writeIn(lines.last()));
    }
    // The third line has a part sent away: the apply stops there, and the two lines priced
    // before it go back as they were.
    fx.insert(QStringLiteral("Sklad_R"), {{"KodPrihoda", lines[2]}, {"Kol", 1}, {"Move_", 1}});
    QString before = fx.snapshot();
    NoteDiscount d;
    d.percent = 10;
    // The discount prices the lines in order inside one transaction, so the refusal on the third
    // has to undo the first two.
    QCOMPARE(InvoicePricing(fx.context()).applyNoteDiscount(inv, d).error(),
             SalesMessages::movedForPrice());
    QCOMPARE(fx.snapshot(), before);

    // The store itself fails at the last step (the journal table is gone): nothing stays.
    VERIFY_OK(fx.store().exec(QStringLiteral("DELETE FROM Sklad_R")));
    // Journalling has to be on, or the missing table would not be touched and the commands would
    // succeed.
    fx.setOption(QStringLiteral("CheckBoxGurnal"), true);
    VERIFY_OK(fx.store().exec(QStringLiteral("ALTER TABLE Vado.Gurnal RENAME TO Gurnal_away")));
    // Puts the header off by 1 on purpose. The recalculation then has something to correct and
    // journal, and so reaches the missing table.
    VERIFY_OK(fx.store().exec(QStringLiteral("UPDATE Naklad SET SumSkid = SumSkid + 1")));
    before = fx.snapshot();
    QVERIFY(!InvoicePricing(fx.context()).applyNoteDiscount(inv, d));
    QVERIFY(!InvoicePricing(fx.context()).recalculate(inv, RecalcStart::Other));
    QVERIFY(!totals(fx).writeIn(fx.addLine(inv, 1, 1, 0, 0)));
    VERIFY_OK(fx.store().exec(QStringLiteral("DELETE FROM Rashod WHERE Kod = 5")));
    QCOMPARE(fx.snapshot(), before);
    // After three failed commands no transaction may be left open, or the next command on this
    // store would run inside it.
    QVERIFY(!fx.store().inTransaction());
}

void TestInvoiceTotals::journal()
{
    TotalsFixture fx;
    QVERIFY(fx.isValid());
    fx.addMethods();
    fx.setOption(QStringLiteral("CheckBoxGurnal"), true);
    const qint64 inv = fx.addInvoice(fx.addClient(), 1, false);
    const qint64 line = fx.addLine(inv, 2, 105, 5, 20);
    VERIFY_OK(totals(fx).writeIn(line));
    auto entries = [&] { return fx.number(QStringLiteral("SELECT COUNT(*) FROM Vado.Gurnal")); };
    QCOMPARE(entries(), 1.0);
    // The old text describes the header before the line was added, so both sums are 0.
    QCOMPARE(
        fx.scalar(QStringLiteral("SELECT InfoOld FROM Vado.Gurnal")).toString(),
        QStringLiteral("Добавление товара * Код док.расх.=1 * №с/ф= * №накл= * ДАТА=01.12.2026 "
                       "* СУММА=0 * СУММАЗАКУП=0 * Клиент=1 * Фирма= * ДатаРеал= * №счета= * "
                       "Статус=ВНУТР * НСП+/в=в.т.ч.НСП * ТипОпл=1"));
    // The new text has the sum 2 x 105 = 210 and the purchase sum 210 * 0.6 = 126, and it ends
    // with the operator's name in brackets.
    QVERIFY(fx.scalar(QStringLiteral("SELECT InfoNew FROM Vado.Gurnal"))
                .toString()
                .endsWith(QStringLiteral("СУММА=210 * СУММАЗАКУП=126 * Клиент=1 * Фирма= * "
                                         "ДатаРеал= * №счета= * Статус=ВНУТР * НСП+/в=в.т.ч.НСП * "
                                         "ТипОпл=1 [Оператор]")));
    InvoicePricing p(fx.context());
    // The button is not journalled, though the text changes.
    VERIFY_OK(p.recalculate(inv, RecalcStart::Button));
    QCOMPARE(entries(), 1.0);
    // A print's recalculation is, when it changes the text.
    VERIFY_OK(p.recalculate(inv, RecalcStart::Other));
    // The button has already brought the sums in line with the new mode, so this recalculation
    // finds the same text and writes no entry.
    QCOMPARE(entries(), 1.0);
    // Spoils the header sum by hand, so that the next recalculation really changes the text and
    // must be journalled.
    VERIFY_OK(fx.store().exec(QStringLiteral("UPDATE Naklad SET SumSkid = 1")));
    VERIFY_OK(p.recalculate(inv, RecalcStart::Other));
    QCOMPARE(entries(), 2.0);
    // The newest entry has the highest code, and scalar() is used for a single value, so the
    // descending order picks the entry just written.
    QVERIFY(fx.scalar(QStringLiteral("SELECT InfoOld FROM Vado.Gurnal ORDER BY Kod DESC"))
                .toString()
                .startsWith(QStringLiteral("Пересчет НСП * ")));
    // A change of the payment method is the operator's change, under its own name.
    VERIFY_OK(p.changePaymentMethod(inv, 2));
    QCOMPARE(entries(), 3.0);
    QVERIFY(fx.scalar(QStringLiteral("SELECT InfoOld FROM Vado.Gurnal ORDER BY Kod DESC"))
                .toString()
                .startsWith(QStringLiteral("Смена типа оплаты * ")));
    // Off: nothing written.
    fx.setOption(QStringLiteral("CheckBoxGurnal"), false);
    LineEdit e;
    e.price = 50;
    QVERIFY(p.reprice(line, e));
    // The re-pricing itself succeeds, so the unchanged count comes from the option alone.
    QCOMPARE(entries(), 3.0);
}

void TestInvoiceTotals::invariantAfterAnyMix()
{
    TotalsFixture fx;
    QVERIFY(fx.isValid());
    fx.addMethods();
    fx.setOption(QStringLiteral("CheckBoxNakladSumKlient"), true);
    fx.setOption(QStringLiteral("CheckBoxSos"), true);
    // Odd goods are marked for discounts and even ones are not, so an invoice may hold marked
    // lines, unmarked ones or a mixture.
    for (int g = 1; g <= 6; ++g)
        fx.insert(QStringLiteral("Vado.Tovar"), {{"Kod", g}, {"Check", g % 2}});
    QList<qint64> clients{fx.addClient(), fx.addClient(), fx.addClient()};
    QList<qint64> invoices;
    // Each client gets two invoices, so a client's total is a real sum and a share booked to the
    // wrong client would show.
    for (int i = 0; i < 6; ++i)
        invoices << fx.addInvoice(clients[i % 3], 1 + i % 2, i % 4 == 0);
    // The fixed seed repeats the same 400 steps on each run, so the step number in a failure
    // message can be reached again.
    QRandomGenerator rng(20261219);
    InvoicePricing p(fx.context());
    // 18 is among the rates because it reaches no VAT total. A line that moves to or from it must
    // leave the VAT columns right.
    const double rates[] = {0, 10, 20, 18};
    const double salesTaxes[] = {0, 3, 5};
    int refused = 0;
    for (int step = 0; step < 400; ++step) {
        const qint64 inv = invoices[rng.bounded(int(invoices.size()))];
        // The codes are read afresh at each step, because an earlier step may have added or
        // returned lines of this invoice.
        auto lineKods = fx.store().select(
            QStringLiteral("SELECT Kod FROM Rashod WHERE Kod_Nakladnoi = ?"), {inv});
        QVERIFY(lineKods);
        const qint64 line = lineKods->isEmpty()
                                ? 0
                                : (*lineKods)[rng.bounded(int(lineKods->size()))][0].toLongLong();
        Status s;
        // Without a line the bound is 1, so the draw can only give 0 and the step adds a line. The
        // cases that need a line code are then not reached with 0.
        switch (rng.bounded(line ? 9 : 1)) {
        case 0: {
            const qint64 l =
                fx.addLine(inv, 1 + rng.bounded(5), 10 + rng.bounded(5000) / 100.0,
                           salesTaxes[rng.bounded(3)], rates[rng.bounded(4)],
                           {{"Kod_Tovar1", 1 + rng.bounded(6)}, {"Kod_Kateg", 1 + rng.bounded(2)}});
            s = totals(fx).writeIn(l);
            break;
        }
        case 1: {
            LineEdit e;
            e.price = 1 + rng.bounded(9000) / 100.0;
            // The price is set each time, but each rate in about one step out of three, so edits
            // of the price alone and of price and rates together both occur.
            if (rng.bounded(3) == 0)
                e.vat = rates[rng.bounded(4)];
            if (rng.bounded(3) == 0)
                e.salesTax = salesTaxes[rng.bounded(3)];
            s = Status::from(p.reprice(line, e));
            break;
        }
        case 2:
            // The percent covers 0 to 100 with both ends, in either direction. 101 would be
            // refused, and such a refusal is not among those allowed below.
            s = Status::from(p.changeByPercent(line, rng.bounded(101), rng.bounded(2)));
            break;
        case 3:
            // The value is 0 to 59, read either as a percent or as an amount. As an amount it can
            // reach the list sum of a small invoice, which gives one of the two refusals accepted
            // below.
            s = Status::from(p.applySimpleDiscount(
                inv, {rng.bounded(2) ? SimpleDiscount::Mode::Amount : SimpleDiscount::Mode::Percent,
                      bool(rng.bounded(2)), double(rng.bounded(60))}));
            break;
        case 4: {
            NoteDiscount d;
            d.byPrice = rng.bounded(2);
            // Starts at 5 because a new price of zero is refused. The filter code below can be 0,
            // which means no filter.
            d.newPrice = 5 + rng.bounded(100);
            d.percent = rng.bounded(30);
            d.filterCode = rng.bounded(3);
            d.byCategory = rng.bounded(2);
            s = Status::from(p.applyNoteDiscount(inv, d));
            break;
        }
        case 5:
            s = p.changePaymentMethod(inv, 1 + rng.bounded(2));
            break;
        case 6:
            s = totals(fx).returnLine(line);
            break;
        case 7:
            s = p.recalculate(inv, rng.bounded(2) ? RecalcStart::Button : RecalcStart::Other);
            break;
        default:
            // Re-pricing with no edit should find the totals already right, as in the percent box
            // test.
            s = Status::from(p.reprice(line));
            break;
        }
        // Only the simple discount may refuse here: an amount not below the list sum, or an
        // invoice with no line of goods marked for discounts.
        if (!s) {
            QVERIFY2(s.error() == SalesMessages::amountNotBelowList() ||
                         s.error() == SalesMessages::noGoodsMarkedForDiscount(),
                     qPrintable(s.error()));
            ++refused;
        }
        // Checked after each step, not once at the end, so a broken total is reported at the
        // command that broke it.
        const QString broken = invariantBroken(fx);
        QVERIFY2(broken.isEmpty(), qPrintable(QStringLiteral("step %1: %2").arg(step).arg(broken)));
    }
    // Guards against an empty pass: with no lines left, headers of zero would satisfy the check
    // without proving anything.
    QVERIFY(fx.number(QStringLiteral("SELECT COUNT(*) FROM Rashod")) > 0);
    auto all = p.recalculateAll();
    QVERIFY(all);
    QVERIFY2(invariantBroken(fx).isEmpty(), qPrintable(invariantBroken(fx)));
}

void TestInvoiceTotals::workstationsAtOnce()
{
    TotalsFixture fx;
    QVERIFY(fx.isValid());
    fx.addMethods();
    const qint64 client = fx.addClient();
    // Three invoices with four lines each are few for three peers, so the processes often meet on
    // the same invoice.
    for (int i = 0; i < 3; ++i) {
        const qint64 inv = fx.addInvoice(client, 1 + i % 2, false);
        for (int n = 0; n < 4; ++n)
            VERIFY_OK(totals(fx).writeIn(fx.addLine(inv, 1 + n, 20 + n, n % 2 ? 5 : 0, 20)));
    }
    QList<QProcess *> peers;
    for (int i = 0; i < 3; ++i) {
        auto *peer = new QProcess(this);
        peer->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // Starts this same program again. The flag and its four arguments send it to runPeer
        // instead of the tests, here with the seeds 1 to 3 and 60 rounds each.
        peer->start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--peer"), fx.workDir(), fx.refDir(), QString::number(i + 1),
                     QStringLiteral("60")});
        peers << peer;
    }
    // The waiting is a loop of its own, after all the peers have started. Waiting inside the first
    // loop would run them one after another, and they would not compete.
    for (QProcess *peer : std::as_const(peers)) {
        QVERIFY(peer->waitForFinished(120000));
        QCOMPARE(peer->exitStatus(), QProcess::NormalExit);
        QCOMPARE(peer->exitCode(), 0);
    }
    // Read after the peers have ended. A share lost between two processes, where one overwrites a
    // total that the other has just changed, would show here.
    QVERIFY2(invariantBroken(fx).isEmpty(), qPrintable(invariantBroken(fx)));
}

void TestInvoiceTotals::aRepriceWaitsForAnotherWorkstationsLock()
{
    TotalsFixture fx;
    QVERIFY(fx.isValid());
    fx.addMethods();
    const qint64 inv = fx.addInvoice(fx.addClient(), 1, false);
    const qint64 line = fx.addLine(inv, 2, 100, 0, 20);
    VERIFY_OK(totals(fx).writeIn(line));
    const QString before = fx.snapshot();
    // Another workstation, on a connection of its own, is locking the invoice for a
    // commission.
    auto other = engine::Connection::open(fx.workDir(), {});
    QVERIFY2(other, qPrintable(other.error()));
    // Held in an optional so that the transaction can be ended from inside commitWhileRunning
    // while this function still owns the variable.
    std::optional<engine::Transaction> tx;
    tx.emplace(**other, engine::Connection::Isolation::RowLocks);
    // Beginning a transaction can fail, so its status is checked before anything is written under
    // it.
    VERIFY_OK(tx->status());
    VERIFY_OK(
        (*other)->exec(QStringLiteral("UPDATE Naklad SET KodPoruch = 7 WHERE Kod = ?"), {inv}));
    // This one re-prices the line meanwhile: it waits for the other and then finds the invoice
    // locked. Reading the header before the other committed would re-price a locked invoice.
    std::optional<Result<PriceOutcome>> repriced;
    QVERIFY(TotalsFixture::commitWhileRunning(tx, [&] {
        LineEdit e;
        e.price = 50;
        repriced = InvoicePricing(fx.context()).reprice(line, e);
    }));
    // Both parts matter: the optional must hold a result, and that result must be a refusal.
    QVERIFY(repriced && !*repriced);
    QCOMPARE(repriced->error(), SalesMessages::locked(7));
    // The commission's lock is this test's own change. Taking it off first lets the snapshot show
    // that the refused re-pricing left nothing behind.
    VERIFY_OK(
        fx.store().exec(QStringLiteral("UPDATE Naklad SET KodPoruch = 0 WHERE Kod = ?"), {inv}));
    QCOMPARE(fx.snapshot(), before);
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Six arguments are the program name, the flag, the two directories, the seed and the rounds.
    // Any other command line goes on to the test runner with its arguments untouched.
    if (argc == 6 && QByteArray(argv[1]) == "--peer")
        return runPeer(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
                       QByteArray(argv[4]).toInt(), QByteArray(argv[5]).toInt());
    TestInvoiceTotals t;
    return QTest::qExec(&t, argc, argv);
}
#include "tst_invoicetotals.moc"
