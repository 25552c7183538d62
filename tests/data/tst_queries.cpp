/*
 * Runs three queries of the data module over rows inserted by SQL straight into the Vespera store,
 * so the expected figures follow from the inserted numbers alone. Each test fills a fixture of its
 * own, and its rows include some that the query has to leave out. A result carries either a value
 * or an error, so it is tested before it is read, and the error text is shown on failure.
 */
#include "dmfixture.h"

#include "engine/connection.h"

#include <QtTest>

using namespace kestrel;

class TestQueries : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void goodsRemainderSumsEveryCardOfTheGoods();
    void componentStockKeepsComponentsWithStock();
    void agentLinesAreGroupedWithTheirTaxes();
};

// Stock lies in two columns of each card, and goods can have several cards, so the sum runs across
// both.
void TestQueries::goodsRemainderSumsEveryCardOfTheGoods()
{
    test::DmFixture f;
    QVERIFY(f.isValid());
    auto c = f.store(data::Db::Vespera);
    // Goods 7 has 3 + 2 on one card and 1.5 + 0 on the other, 6.5 in all. The 100 of goods 8 would
    // show a missing filter at once.
    for (const auto &[goods, a, b] :
         {std::tuple{7.0, 3.0, 2.0}, std::tuple{7.0, 1.5, 0.0}, std::tuple{8.0, 100.0, 0.0}})
        QVERIFY(c->insert("INSERT INTO Karta (Kod_Tovar, Ostatok_Kol_SkladN1, "
                          "Ostatok_Kol_SkladN2) VALUES (?, ?, ?)",
                          {goods, a, b}));
    auto seven = f.dm().goodsRemainder(7);
    QVERIFY2(seven, qPrintable(seven.error()));
    QCOMPARE(*seven, 6.5);
    // Goods without a card are no error: the call succeeds and gives 0.
    auto none = f.dm().goodsRemainder(9);
    QVERIFY(none);
    QCOMPARE(*none, 0.0);
}

// Components are picked by the order they belong to, joined to their cards by goods code, and kept
// only if something is in stock.
void TestQueries::componentStockKeepsComponentsWithStock()
{
    test::DmFixture f;
    QVERIFY(f.isValid());
    auto c = f.store(data::Db::Vespera);
    const qint64 order = *c->insert("INSERT INTO ProdCust (NAME) VALUES ('Набор')", {});
    const qint64 other = *c->insert("INSERT INTO ProdCust (NAME) VALUES ('Другой')", {});
    // Two components belong to the order asked for and the third to another order.
    for (const auto &[batch, goods, name] :
         {std::tuple{order, 1.0, "Винт"}, std::tuple{order, 2.0, "Гайка"},
          std::tuple{other, 3.0, "Шайба"}})
        QVERIFY(c->insert("INSERT INTO Molekula (KodNewTovara, KodTovara, Name) VALUES (?, ?, ?)",
                          {batch, goods, QString::fromUtf8(name)}));
    // Goods 1 has two cards, 4 + 6 = 10. Goods 2 has a card with 0 and drops out, and the 9 of
    // goods 3 belongs to the other order.
    for (const auto &[goods, rest] :
         {std::pair{1.0, 4.0}, std::pair{1.0, 6.0}, std::pair{2.0, 0.0}, std::pair{3.0, 9.0}})
        QVERIFY(c->insert("INSERT INTO Karta (Kod_Tovar, NAME, Ostatok_Kol_SkladN1) "
                          "VALUES (?, 'карта', ?)",
                          {goods, rest}));
    auto rows = f.dm().componentStock(double(order));
    QVERIFY2(rows, qPrintable(rows.error()));
    // One row for two cards: they are summed, not listed.
    QCOMPARE(rows->size(), 1);
    QCOMPARE(rows->first().value("NameMolekula").toString(), QStringLiteral("Винт"));
    QCOMPARE(rows->first().value("NAME_Karta").toString(), QStringLiteral("карта"));
    QCOMPARE(rows->first().value("KartaOstatok_Kol").toDouble(), 10.0);
}

void TestQueries::agentLinesAreGroupedWithTheirTaxes()
{
    test::DmFixture f;
    QVERIFY(f.isValid());
    auto c = f.store(data::Db::Vespera);
    // No agent row with code 5 is made; the code in the invoices is enough for the query.
    const qint64 commission = 5;
    const qint64 inCommission =
        *c->insert("INSERT INTO Naklad (KodPoruch) VALUES (?)", {commission});
    const qint64 outside = *c->insert("INSERT INTO Naklad (KodPoruch) VALUES (0)", {});
    // Two equal lines of one goods sum up; cash, sales tax 5 % included, VAT 20 %.
    for (qint64 invoice : {inCommission, inCommission, outside})
        QVERIFY(c->insert("INSERT INTO Rashod (Kod_Nakladnoi, Kod_Tovar1, Name, Kod_Kateg, "
                          "CenaSkid, Kol, SumSkid, Nds, No, Met, Oplata) "
                          "VALUES (?, 1, 'Лампа', 2, 126, 1, 126, 20, 5, 1, 0)",
                          {invoice}));
    // The quantity is 0, so no unit price can be worked out, and category 1 places this line
    // before the lamps of category 2.
    QVERIFY(c->insert("INSERT INTO Rashod (Kod_Nakladnoi, Kod_Tovar1, Name, Kod_Kateg, CenaSkid, "
                      "Kol, SumSkid, Nds, No, Met, Oplata) "
                      "VALUES (?, 3, 'Абажур', 1, 50, 0, 0, 20, 0, 2, 0)",
                      {inCommission}));
    auto lines = f.dm().agentLines(commission);
    QVERIFY2(lines, qPrintable(lines.error()));
    // Four lines were inserted. The one outside the commission is left out and the two equal lamps
    // become one, which leaves two.
    QCOMPARE(lines->size(), 2);
    // By category: the shade first, without quantity and so without computed columns.
    QCOMPARE(lines->at(0).value("Name").toString(), QStringLiteral("Абажур"));
    QVERIFY(!lines->at(0).value("SumSkid_L").isValid());
    // One lamp costs 126. Without 5 % sales tax that is 126 / 1.05 = 120, and without 20 % VAT 120
    // / 1.2 = 100. For two lamps the VAT is 2 x 20 = 40, the sum without sales tax 240 and the
    // full sum 252.
    const data::TaxInvoiceLine &lamp = lines->at(1);
    QCOMPARE(lamp.value("Kol_").toDouble(), 2.0);
    QCOMPARE(lamp.value("SumSkid_").toDouble(), 252.0);
    QCOMPARE(lamp.value("CenaNoNds_").toDouble(), 100.0);
    QCOMPARE(lamp.value("SumNds_").toDouble(), 40.0);
    QCOMPARE(lamp.value("SumSkid_L").toDouble(), 240.0);
}

QTEST_GUILESS_MAIN(TestQueries)
#include "tst_queries.moc"
