/*
 * Checks how invoice lines are grouped and split into net price, VAT and total for a tax invoice.
 * The first test reads one invoice through queryRashod, then changes the invoice and the seller's
 * settings and reads it again through the data module's current records. The second gathers lines
 * over the invoices of one commission with ofCommission. The sample price of 126 is chosen so that
 * both taxes divide out evenly.
 */
#include "data/dmfixture.h"

#include "../support/verifyok.h"
#include "data/linetaxes.h"
#include "engine/connection.h"
#include "engine/table.h"
#include "sales/rules/taxinvoicelines.h"

#include <QtTest>

using namespace kestrel;

class TestTaxInvoiceLines : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void queryRashodGroupsAndComputesTheLines();
    void agentLinesAreGroupedWithTheirTaxes();
};

void TestTaxInvoiceLines::queryRashodGroupsAndComputesTheLines()
{
    test::DmFixture f;
    QVERIFY(f.isValid());
    // Oplata starts as false, and the price of 126 then contains both taxes: 126 / 1.05 = 120
    // without the sales tax, and 120 / 1.2 = 100 without VAT.
    const qint64 invoice = f.add("Naklad", {{"Oplata", false}, {"Data", QDate(2003, 1, 1)}});
    const QVariantMap line{{"Name", "Чай"}, {"Kod_Kateg", 1}, {"Kod_Tovar1", 7}, {"CenaSkid", 126},
                           {"Nds", 20},     {"No", 5},        {"Met", 1},        {"Orig_Pak", 10},
                           {"Kol", 1},      {"SumSkid", 126}};
    f.add("Rashod", line);
    f.add("Rashod", line);
    // Keeps the goods code and price but has another name and no quantity, so it must come out as
    // a line of its own.
    QVariantMap empty = line;
    empty["Name"] = "Ящик";
    empty["Kol"] = 0;
    empty["SumSkid"] = 0;
    f.add("Rashod", empty);

    auto rows = data::queryRashod(int(invoice), false, false);
    QVERIFY2(rows, qPrintable(rows.error()));
    // Three stored lines give two results: the equal pair is merged and the empty one stays
    // separate.
    QCOMPARE(rows->size(), 2);
    const data::TaxInvoiceLine &tea = rows->at(0);
    QCOMPARE(tea.value("Name").toString(), QStringLiteral("Чай"));
    QCOMPARE(tea.value("Kol_").toDouble(), 2.0);
    QCOMPARE(tea.value("CenaNoNds_").toDouble(), 100.0);
    // Two units at 100 give 200 net, 20 percent of that is 40, and the total below is 240. The
    // sales tax is left out of that total.
    QCOMPARE(tea.value("SumNoNds_").toDouble(), 200.0);
    QCOMPARE(tea.value("SumNDS_").toDouble(), 40.0);
    QCOMPARE(tea.value("SumSkid_L").toDouble(), 240.0);
    // Two units out of 10 to a package make 0.2 of a package.
    QCOMPARE(tea.value("Pak_").toDouble(), 0.2);
    const data::TaxInvoiceLine &box = rows->at(1);
    // With a quantity of zero the computed columns are missing altogether instead of being zero,
    // so a reader must test for them first.
    QVERIFY(!box.values.contains("CenaNoNds_"));
    QVERIFY(!box.values.contains("Pak_"));

    // The "Настройка" variant of the seller's numbering row and the invoice's tax mode.
    VERIFY_OK(f.view("Naklad").edit());
    VERIFY_OK(f.view("Naklad").fieldByName("Oplata").setValue(true));
    QVERIFY(f.view("Naklad").post());
    const qint64 seller = f.add("REKVIZ", {{"NAME", "Фирма"}});
    // The test adds no TableSys row itself, so this relies on one being there for the new seller.
    QVERIFY(f.view("TableSys").locate("KOdProdavca", double(seller)));
    VERIFY_OK(f.view("TableSys").edit());
    VERIFY_OK(f.view("TableSys").fieldByName("Installations").setValue(true));
    VERIFY_OK(f.view("TableSys").fieldByName("Sum_Kontrol").setValue(1000000));
    QVERIFY(f.view("TableSys").post());
    // ofCurrentInvoice receives only the data module, so the views must already stand on the right
    // records before the call.
    QVERIFY(f.view("REKVIZ").locate("KOD", seller));
    QVERIFY(!f.view("system").isEmpty());
    auto fromSum = sales::TaxInvoiceLines::ofCurrentInvoice(f.dm());
    QVERIFY(fromSum);
    // Now only VAT is taken out of the stored sum: 252 / 1.2 = 210, which leaves 42 of VAT and 105
    // for each of the two units.
    QCOMPARE(fromSum->at(0).value("SumSkid_L").toDouble(), 252.0);
    QCOMPARE(fromSum->at(0).value("SumNDS_").toDouble(), 42.0);
    QCOMPARE(fromSum->at(0).value("CenaNoNds_").toDouble(), 105.0);
}

void TestTaxInvoiceLines::agentLinesAreGroupedWithTheirTaxes()
{
    test::DmFixture f;
    QVERIFY(f.isValid());
    auto c = f.store(data::Db::Vespera);
    const qint64 commission = 5;
    const qint64 inCommission =
        *c->insert("INSERT INTO Naklad (KodPoruch) VALUES (?)", {commission});
    // Belongs to no commission but gets the same lamp line. If it were let in, the lamp's quantity
    // would be 3 instead of 2.
    const qint64 outside = *c->insert("INSERT INTO Naklad (KodPoruch) VALUES (0)", {});
    // Two equal lines of one goods sum up; cash, sales tax 5 % included, VAT 20 %.
    for (qint64 invoice : {inCommission, inCommission, outside})
        QVERIFY(c->insert("INSERT INTO Rashod (Kod_Nakladnoi, Kod_Tovar1, Name, Kod_Kateg, "
                          "CenaSkid, Kol, SumSkid, Nds, No, Met, Oplata) "
                          "VALUES (?, 1, 'Лампа', 2, 126, 1, 126, 20, 5, 1, 0)",
                          {invoice}));
    // A line with zero quantity and a lower category number than the lamp's, which tests both the
    // sort order and the absence of computed columns.
    QVERIFY(c->insert("INSERT INTO Rashod (Kod_Nakladnoi, Kod_Tovar1, Name, Kod_Kateg, CenaSkid, "
                      "Kol, SumSkid, Nds, No, Met, Oplata) "
                      "VALUES (?, 3, 'Абажур', 1, 50, 0, 0, 20, 0, 2, 0)",
                      {inCommission}));
    auto lines = sales::TaxInvoiceLines::ofCommission(commission);
    QVERIFY2(lines, qPrintable(lines.error()));
    QCOMPARE(lines->size(), 2);
    // By category: the shade first, without quantity and so without computed columns.
    QCOMPARE(lines->at(0).value("Name").toString(), QStringLiteral("Абажур"));
    QVERIFY(!lines->at(0).value("SumSkid_L").isValid());
    const data::TaxInvoiceLine &lamp = lines->at(1);
    QCOMPARE(lamp.value("Kol_").toDouble(), 2.0);
    // The plain sum of the two stored lines, 2 × 126, with both taxes still inside. SumSkid_L
    // below is 240, the same sum without the sales tax.
    QCOMPARE(lamp.value("SumSkid_").toDouble(), 252.0);
    QCOMPARE(lamp.value("CenaNoNds_").toDouble(), 100.0);
    // This result spells the VAT column SumNds_, while the lines of the first test use SumNDS_.
    QCOMPARE(lamp.value("SumNds_").toDouble(), 40.0);
    QCOMPARE(lamp.value("SumSkid_L").toDouble(), 240.0);
}

QTEST_GUILESS_MAIN(TestTaxInvoiceLines)
#include "tst_taxinvoicelines.moc"
