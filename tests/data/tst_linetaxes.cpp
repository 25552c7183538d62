/*
 * Checks how a price that includes taxes is split into a net price, a net sum, the VAT and a line
 * total. Four calculations are covered: an invoice line, a line of a grouped invoice, an agent's
 * line and an order line. They differ in whether sales tax is taken out first and whether the sums
 * start from the price or from a ready sum. The functions get plain numbers, so no fixture or
 * database is opened.
 */
#include "dmfixture.h"

#include "../support/verifyok.h"
#include "data/linetaxes.h"
#include "engine/table.h"

#include <QtTest>

using namespace kestrel;

class TestLineTaxes : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void invoiceLine_data();
    void invoiceLine();
    void groupedLine_data();
    void groupedLine();
    void agentLineTakesTheGroupedSumWithoutSalesTax();
    void orderLineNeverTakesOutTheSalesTax();
};

void TestLineTaxes::invoiceLine_data()
{
    QTest::addColumn<double>("met");
    QTest::addColumn<double>("no");
    QTest::addColumn<bool>("taxOnTop");
    QTest::addColumn<double>("kol");
    QTest::addColumn<double>("cenaNoNds");
    QTest::addColumn<double>("sumNoNds");
    QTest::addColumn<double>("sumNds");
    QTest::addColumn<double>("lineTotal");
    // Price 126, VAT 20 throughout.
    QTest::newRow("cash, sales tax included: k < 1")
        << 1.0 << 5.0 << false << 1.0 << 100.0 << 100.0 << 20.0 << 120.0;
    // With k = 1 only VAT comes out: 126 / 1.2 = 105, leaving 21 of VAT. When sales tax is
    // included it comes out first: 126 / 1.05 = 120, then 120 / 1.2 = 100, leaving 20.
    QTest::newRow("cash, sales tax on top: k = 1")
        << 1.0 << 5.0 << true << 1.0 << 105.0 << 105.0 << 21.0 << 126.0;
    // Sales tax is taken out only for met 1 with a nonzero rate and the tax not on top. This row
    // and the next each break one of those conditions and get the k = 1 figures.
    QTest::newRow("not cash: k = 1")
        << 2.0 << 5.0 << false << 1.0 << 105.0 << 105.0 << 21.0 << 126.0;
    QTest::newRow("no sales tax: k = 1")
        << 1.0 << 0.0 << false << 1.0 << 105.0 << 105.0 << 21.0 << 126.0;
    // The unit price stays at 100 while the sums are multiplied by the quantity: 300 net plus 60
    // of VAT is 360.
    QTest::newRow("three pieces, k < 1")
        << 1.0 << 5.0 << false << 3.0 << 100.0 << 300.0 << 60.0 << 360.0;
    QTest::newRow("three pieces, k = 1")
        << 1.0 << 5.0 << true << 3.0 << 105.0 << 315.0 << 63.0 << 378.0;
}

void TestLineTaxes::invoiceLine()
{
    QFETCH(double, met);
    QFETCH(double, no);
    QFETCH(bool, taxOnTop);
    QFETCH(double, kol);
    data::LineTaxInput in{126, kol, 20, no, met, taxOnTop};
    const data::LineTaxes t = data::lineTaxes(in);
    QTEST(t.cenaNoNds, "cenaNoNds");
    QTEST(t.sumNoNds, "sumNoNds");
    QTEST(t.sumNds, "sumNds");
    QTEST(t.lineTotal, "lineTotal");
    // This value is the same for every row: it is 126 / 1.2, whatever the payment, the sales tax
    // or the quantity.
    QCOMPARE(t.dNds, 105.0);
}

void TestLineTaxes::groupedLine_data()
{
    QTest::addColumn<bool>("taxOnTop");
    QTest::addColumn<bool>("fromSum");
    QTest::addColumn<double>("cenaNoNds");
    QTest::addColumn<double>("sumNoNds");
    QTest::addColumn<double>("sumNds");
    QTest::addColumn<double>("lineTotal");
    // Price 126, two pieces, VAT 20, sales tax 5, cash; the grouped sum is 240 (a discount).
    QTest::newRow("from the price") << true << false << 105.0 << 210.0 << 42.0 << 252.0;
    // Works back from the grouped sum: 240 / 1.2 = 200 net, 40 of VAT and 200 / 2 = 100 a piece.
    QTest::newRow("from the grouped sum") << true << true << 100.0 << 200.0 << 40.0 << 240.0;
    // The price alone explains these figures: 252 / 1.05 = 240, of which 200 is net and 40 is VAT.
    QTest::newRow("sales tax included ignores the option")
        << false << true << 100.0 << 200.0 << 40.0 << 240.0;
}

void TestLineTaxes::groupedLine()
{
    QFETCH(bool, taxOnTop);
    QFETCH(bool, fromSum);
    const data::LineTaxes t = data::groupedLineTaxes({126, 2, 20, 5, 1, taxOnTop}, 240, fromSum);
    QTEST(t.cenaNoNds, "cenaNoNds");
    QTEST(t.sumNoNds, "sumNoNds");
    QTEST(t.sumNds, "sumNds");
    QTEST(t.lineTotal, "lineTotal");
}

void TestLineTaxes::agentLineTakesTheGroupedSumWithoutSalesTax()
{
    // The line total equals the grouped sum passed in, with the sales tax on top, included or
    // absent. In the last call it is 250, although the price gives 252.
    QCOMPARE(data::agentLineTaxes({126, 2, 20, 5, 1, true}, 240).lineTotal, 240.0);
    QCOMPARE(data::agentLineTaxes({126, 2, 20, 5, 1, false}, 240).lineTotal, 240.0);
    QCOMPARE(data::agentLineTaxes({126, 2, 20, 0, 1, false}, 250).lineTotal, 250.0);
}

void TestLineTaxes::orderLineNeverTakesOutTheSalesTax()
{
    // The net figures come from the price, 126 / 1.2 = 105 and 210 for two pieces, but the VAT is
    // what remains of the given sum: 250 - 210 = 40, not the 42 that the price would give.
    const data::LineTaxes t = data::orderLineTaxes(126, 2, 20, 250);
    QCOMPARE(t.cenaNoNds, 105.0);
    QCOMPARE(t.sumNoNds, 210.0);
    QCOMPARE(t.sumNds, 40.0);
}

QTEST_GUILESS_MAIN(TestLineTaxes)
#include "tst_linetaxes.moc"
