/*
 * Checks the split of a line's price into net amount, VAT and total, first on the plain functions
 * and then on lines read from the database. The factor k, named in the data rows, takes the sales
 * tax out of the price: it is below 1 only for a cash line (met = 1) with a sales tax rate that is
 * already included in the price. Grouped, agent and order lines differ in whether they start from
 * the price or from the stored sum. The last test goes through queryRashod() and the module's
 * taxInvoiceLines(), which group equal lines before computing.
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
    void queryRashodGroupsAndComputesTheLines();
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
    QTest::newRow("cash, sales tax on top: k = 1")
        << 1.0 << 5.0 << true << 1.0 << 105.0 << 105.0 << 21.0 << 126.0;
    QTest::newRow("not cash: k = 1")
        << 2.0 << 5.0 << false << 1.0 << 105.0 << 105.0 << 21.0 << 126.0;
    QTest::newRow("no sales tax: k = 1")
        << 1.0 << 0.0 << false << 1.0 << 105.0 << 105.0 << 21.0 << 126.0;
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
    // The values are matched by position: price, quantity, VAT rate, sales tax rate, met, tax on
    // top. Swapping two numbers would still compile.
    data::LineTaxInput in{126, kol, 20, no, met, taxOnTop};
    const data::LineTaxes t = data::lineTaxes(in);
    QTEST(t.cenaNoNds, "cenaNoNds");
    QTEST(t.sumNoNds, "sumNoNds");
    QTEST(t.sumNds, "sumNds");
    QTEST(t.lineTotal, "lineTotal");
    // This is the price without VAT before k is applied, so it is 105 in every row, even where
    // cenaNoNds is 100.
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
    QTest::newRow("from the grouped sum") << true << true << 100.0 << 200.0 << 40.0 << 240.0;
    // Here the price alone leads to 126 / 1.05 * 2 = 240. The sales tax must not be taken out of
    // the grouped 240 a second time.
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
    // The total is the sum passed in, whatever the tax mode; price times quantity would give 252.
    QCOMPARE(data::agentLineTaxes({126, 2, 20, 5, 1, true}, 240).lineTotal, 240.0);
    QCOMPARE(data::agentLineTaxes({126, 2, 20, 5, 1, false}, 240).lineTotal, 240.0);
    QCOMPARE(data::agentLineTaxes({126, 2, 20, 0, 1, false}, 250).lineTotal, 250.0);
}

void TestLineTaxes::orderLineNeverTakesOutTheSalesTax()
{
    const data::LineTaxes t = data::orderLineTaxes(126, 2, 20, 250);
    QCOMPARE(t.cenaNoNds, 105.0);
    QCOMPARE(t.sumNoNds, 210.0);
    // The VAT is what is left of the given sum, 250 - 210 = 40, and not 20% of 210, which would be
    // 42.
    QCOMPARE(t.sumNds, 40.0);
}

void TestLineTaxes::queryRashodGroupsAndComputesTheLines()
{
    test::DmFixture f;
    QVERIFY(f.isValid());
    const qint64 invoice = f.add("Naklad", {{"Oplata", false}, {"Data", QDate(2003, 1, 1)}});
    const QVariantMap line{{"Name", "Чай"}, {"Kod_Kateg", 1}, {"Kod_Tovar1", 7}, {"CenaSkid", 126},
                           {"Nds", 20},     {"No", 5},        {"Met", 1},        {"Orig_Pak", 10},
                           {"Kol", 1},      {"SumSkid", 126}};
    f.add("Rashod", line);
    // The same line twice on purpose: both must come back as one row with quantity 2.
    f.add("Rashod", line);
    QVariantMap empty = line;
    empty["Name"] = "Ящик";
    empty["Kol"] = 0;
    empty["SumSkid"] = 0;
    // With a different name and no quantity this line stays a row of its own, used below for the
    // case where nothing can be computed.
    f.add("Rashod", empty);

    auto rows = data::queryRashod(int(invoice), false, false);
    QVERIFY2(rows, qPrintable(rows.error()));
    QCOMPARE(rows->size(), 2);
    const data::TaxInvoiceLine &tea = rows->at(0);
    QCOMPARE(tea.value("Name").toString(), QStringLiteral("Чай"));
    QCOMPARE(tea.value("Kol_").toDouble(), 2.0);
    QCOMPARE(tea.value("CenaNoNds_").toDouble(), 100.0);
    QCOMPARE(tea.value("SumNoNds_").toDouble(), 200.0);
    QCOMPARE(tea.value("SumNDS_").toDouble(), 40.0);
    // Computed from the price with the sales tax taken out, 2 * 120, so it is less than the stored
    // sums, 126 + 126 = 252. Pak_ is quantity over pack size, 2 / 10.
    QCOMPARE(tea.value("SumSkid_L").toDouble(), 240.0);
    QCOMPARE(tea.value("Pak_").toDouble(), 0.2);
    const data::TaxInvoiceLine &box = rows->at(1);
    // For a zero quantity the keys are absent, not zero, so a reader of the row has to allow for
    // missing values.
    QVERIFY(!box.values.contains("CenaNoNds_"));
    QVERIFY(!box.values.contains("Pak_"));

    // The "Настройка" variant of the seller's numbering row and the invoice's tax mode.
    VERIFY_OK(f.view("Naklad").edit());
    // Puts the sales tax on top of the price, so k becomes 1 and the net price rises from 100 to
    // 105.
    VERIFY_OK(f.view("Naklad").fieldByName("Oplata").setValue(true));
    QVERIFY(f.view("Naklad").post());
    const qint64 seller = f.add("REKVIZ", {{"NAME", "Фирма"}});
    // The test never adds a TableSys row itself; one for the new seller must already be there by
    // now, or the locate fails.
    QVERIFY(f.view("TableSys").locate("KOdProdavca", double(seller)));
    VERIFY_OK(f.view("TableSys").edit());
    VERIFY_OK(f.view("TableSys").fieldByName("Installations").setValue(true));
    VERIFY_OK(f.view("TableSys").fieldByName("Sum_Kontrol").setValue(1000000));
    QVERIFY(f.view("TableSys").post());
    // taxInvoiceLines() takes no arguments and works from the module's current rows, so the
    // cursors must stand on the right seller and invoice before the call.
    QVERIFY(f.view("REKVIZ").locate("KOD", seller));
    QVERIFY(!f.view("system").isEmpty());
    auto fromSum = f.dm().taxInvoiceLines();
    QVERIFY(fromSum);
    // The grouped sum, 126 + 126, equals price times quantity here, so both ways of computing give
    // 252 with 42 of VAT.
    QCOMPARE(fromSum->at(0).value("SumSkid_L").toDouble(), 252.0);
    QCOMPARE(fromSum->at(0).value("SumNDS_").toDouble(), 42.0);
    QCOMPARE(fromSum->at(0).value("CenaNoNds_").toDouble(), 105.0);
}

QTEST_GUILESS_MAIN(TestLineTaxes)
#include "tst_linetaxes.moc"
